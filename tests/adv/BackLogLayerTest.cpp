/*
 * Drives the back log layer without a window: the tests write pages and name plates into an
 * AdvGame's text log, call show(), advance frames, then inspect nodes, captured log lines or
 * rendered pixels. The fixture builds a fresh layer for each test and changes the resource root
 * and the log's destination, both shared by the whole process, so it puts them back afterwards.
 * Line contents can be checked right after show(), but the scroll bar and the close button exist
 * or appear only once the opening frames have passed. Displayed lines are numbered upwards from
 * the newest, at the bottom.
 */
#include "adv/BackLogLayer.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "adv/AdvGame.h"
#include "app/MoCommonUtil.h"
#include "engine/RenderTestSupport.h"
#include "engine/base/JoinText.h"
#include "engine/base/Log.h"
#include "engine/render/FontLookup.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/StageFixture.h"
#include "engine/window/HeadlessSurface.h"
#include "stage/ScrollBarView.h"

using engine::Vec2;

namespace {

// The game's log takes Shift_JIS while this source and the labels use UTF-8, so Japanese text is
// converted on its way in. ASCII letters and digits have the same bytes in both encodings, which
// is why many tests pass them unconverted.
std::string sjis(const std::string& utf8) { return MoCommonUtil::utf8ToSjis(utf8); }
std::string utf8(const std::string& sjisText) { return MoCommonUtil::sjisToUtf8(sjisText); }

// The back log as AdvGame::prepare places it: in the stage layer at z 20000,
// at the visible origin + (0, 60); pictures from the game's assets.
class BackLogLayerTest : public uitest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        // The old root is kept for TearDown. The new one must be set before
        // BackLogLayer::create(), because the close button's picture is already expected on a
        // layer that has not been shown.
        oldRoot = engine::FileUtils::getInstance()->getResourceRoot();
        engine::FileUtils::getInstance()->setResourceRoot(std::string(MIROKAN_SOURCE_DIR) + "/assets");
        // The stand-in font is announced once per run: not among the lines checked here.
        engine::FontLookup::resolve("fonts/Hannari.ttf");
        engine::Log::toCapture();
        // Some tests compare the whole captured list, so it must start empty.
        engine::Log::clearCaptured();
        stage = engine::Layer::create();
        scene->addChild(stage);
        backLog = BackLogLayer::create();
        ASSERT_NE(backLog, nullptr);
        backLog->setPosition(0, 60);
        stage->addChild(backLog, 20000);
    }
    void TearDown() override {
        engine::Log::clearCaptured();
        // Later tests in the same process would otherwise keep logging into the capture buffer and
        // look for their files under this fixture's root.
        engine::Log::toStderr();
        engine::FileUtils::getInstance()->setResourceRoot(oldRoot);
        StageTest::TearDown();
    }
    /// A completed page of the given Shift_JIS lines.
    void page(const std::vector<std::string>& lines) {
        // The index l is the line's slot within the current entry; completeTextLog() then closes
        // that entry and moves on to the next. An empty vector completes an entry without lines,
        // which adds nothing to the displayed count.
        for (std::size_t l = 0; l < lines.size(); ++l) game.storeTextLogLine(static_cast<int>(l), lines[l], true);
        game.completeTextLog();
    }
    /// The UTF-8 text of displayed line k (its renderer's labels, in order).
    std::string shownLine(int k) const {
        const MsgCtrl& r = backLog->getRenderer(k);
        std::string text;
        // A renderer holds one label per character, so the line is put together again column by
        // column. Columns without a label, or with a hidden one, are skipped.
        for (int p = 0; p < BackLogLayer::kColumns; ++p)
            if (engine::Label* label = r.getLabel(0, p); label && label->isVisible()) text += label->getString();
        return text;
    }
    /// Visible labels in the panel, whichever renderer made them.
    int visibleLabelsInPanel() const {
        // Counts the container's children instead of asking the renderers, because a renderer that
        // has been reused gives access only to the labels of its latest line.
        int n = 0;
        for (engine::Node* child : backLog->getContainer()->getChildren())
            if (dynamic_cast<engine::Label*>(child) && child->isVisible()) ++n;
        return n;
    }
    // Holds for a label anchored at its vertical middle: half the height above its position is the
    // top edge, in the container's coordinates.
    static float top(const engine::Label* label) { return label->getPositionY() + label->getContentSize().height / 2; }
    // The button's position is relative to the close menu, which sits at (0, 0) in the layer, so
    // adding the layer's own offset of (0, 60) gives the point to tap.
    Vec2 closeButtonOnScreen() const { return backLog->getCloseButton()->getPosition() + backLog->getPosition(); }
    void openFully() {
        backLog->show(&game);
        // After these frames the state is IDLE again, now with the scroll bar made and the close
        // menu visible.
        step(BackLogLayer::kOpenFrames);
    }

    std::string oldRoot;
    AdvGame game;
    // The fixture does not delete these two: they are nodes in the scene's tree, and the pointers
    // are for use within one test.
    engine::Layer* stage = nullptr;
    BackLogLayer* backLog = nullptr;
};

TEST_F(BackLogLayerTest, StartsIdleWithTheCloseButtonInsideThePanelsTopRightCorner) {
    EXPECT_FALSE(backLog->isActive());
    EXPECT_FALSE(backLog->getTouchListener()->isEnabled());
    engine::Node* menu = backLog->getCloseMenu();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(menu->getLocalZOrder(), 1002);
    EXPECT_EQ(menu->getPosition(), Vec2(0, 0));
    // The expected position is the button's centre, so it lies half a button in from the right
    // edge, 389.5 + 555 = 944.5, and from the top edge, 67 + 616 = 683.
    const engine::Size button = backLog->getCloseButton()->getContentSize();
    ASSERT_GT(button.width, 0);  // the picture was found
    // The panel spans x 389.5 .. 944.5 and y 67 .. 683 in the layer.
    EXPECT_EQ(backLog->getCloseButton()->getPosition(),
              Vec2(944.5f - button.width / 2, 683 - button.height / 2));
    EXPECT_EQ(backLog->getScrollView(), nullptr);
}

TEST_F(BackLogLayerTest, EmptyLogOpensAnEmptyPanelOfFullHeight) {
    backLog->show(&game);
    EXPECT_TRUE(backLog->isActive());
    EXPECT_EQ(backLog->getState(), BackLogLayer::OPENING);
    EXPECT_EQ(backLog->getLineCount(), 0);
    ASSERT_NE(backLog->getScrollView(), nullptr);
    EXPECT_EQ(backLog->getScrollView()->getPosition(), Vec2(389.5f, 67));
    EXPECT_EQ(backLog->getScrollView()->getViewSize(), engine::Size(555, 616));
    // With no lines the container still takes the view's full height, so there is nothing to
    // scroll.
    EXPECT_EQ(backLog->getContainer()->getContentSize(), engine::Size(555, 616));
    EXPECT_EQ(backLog->getScrollView()->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(backLog->getScrollView()->getDirection(), engine::ui::ScrollView::Direction::VERTICAL);
    EXPECT_FALSE(backLog->getScrollView()->isBounceable());
    // The shade covers the screen from its corner.
    EXPECT_EQ(backLog->getShade()->getPosition(), Vec2(0, -60));
    // A negative order puts the shade behind the layer's other content. Its y of -60 cancels the
    // layer's offset, so it starts at the bottom of the 1334 x 750 screen.
    EXPECT_EQ(backLog->getShade()->getLocalZOrder(), -2);
    EXPECT_EQ(backLog->getShade()->getContentSize(), engine::Size(1334, 750));
}

TEST_F(BackLogLayerTest, ShowsNonEmptyLinesNewestAtTheBottom) {
    page({"a0", "a1"});
    // An entry without lines between two filled ones must leave no gap: a1 comes directly above
    // c0.
    page({});
    page({"c0", "c1", "c2", "c3", "c4"});
    backLog->show(&game);
    ASSERT_EQ(backLog->getLineCount(), 7);
    const std::vector<std::string> expected{"c4", "c3", "c2", "c1", "c0", "a1", "a0"};
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(shownLine(k), expected[static_cast<std::size_t>(k)]) << k;
        EXPECT_FLOAT_EQ(top(backLog->getRenderer(k).getLabel(0, 0)), 28.0f * static_cast<float>(k + 1)) << k;
    }
    EXPECT_EQ(backLog->getContainer()->getContentSize(), engine::Size(555, 616));
}

TEST_F(BackLogLayerTest, TallLogMakesATallPanelShownFromItsBottom) {
    for (int i = 0; i < 10; ++i) page({engine::joinText({"x", std::to_string(i)}), "y", "z"});
    backLog->show(&game);
    EXPECT_EQ(backLog->getLineCount(), 30);
    EXPECT_EQ(backLog->getContainer()->getContentSize(), engine::Size(555, 840));
    EXPECT_EQ(backLog->getScrollView()->getContentOffset(), Vec2(0, 0));
}

TEST_F(BackLogLayerTest, NewestNamePlateIsLeftToThePlateOlderOnesAreShown) {
    game.writeNamePlateLog(sjis("探偵"));
    page({sjis("こんにちは")});
    // No page follows this plate, so it is still the newest one and must not appear. The earlier
    // plate is shown above its text, with the brackets that writeNamePlateLog() was not given.
    game.writeNamePlateLog(sjis("助手"));
    backLog->show(&game);
    ASSERT_EQ(backLog->getLineCount(), 2);
    EXPECT_EQ(shownLine(0), "こんにちは");
    EXPECT_EQ(shownLine(1), "【探偵】");
}

TEST_F(BackLogLayerTest, NamePlateIsABracketedLine) {
    // Both brackets are required, but the name between them may be empty. The empty string and a
    // lone opening bracket check that short input is refused; in Shift_JIS each bracket takes two
    // bytes, so the shortest plate has four.
    const std::pair<std::string, bool> cases[] = {
        {sjis("【探偵】"), true}, {sjis("【】"), true},        {sjis("【探偵"), false},
        {sjis("探偵】"), false},  {sjis("「探偵」"), false},  {"", false},
        {sjis("【"), false},
    };
    for (const auto& [line, plate] : cases) EXPECT_EQ(BackLogLayer::isNamePlate(line), plate) << utf8(line);
}

// Each entry holds one line naming the page that wrote it.
struct WrapCase {
    // Becomes the suffix of the generated test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    int pages;
    const char* current;  // written into the current entry, or null
    int lines;
    std::string newest, oldest;
};

class BackLogWrap : public BackLogLayerTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(BackLogWrap, ShowsTheEntriesBeforeTheCurrentOne) {
    for (int p = 0; p < GetParam().pages; ++p) page({engine::joinText({"page", std::to_string(p)})});
    // Written after the pages and never completed, so the text stays in the entry that is current
    // when the log is shown.
    if (GetParam().current) game.storeTextLogLine(0, GetParam().current, true);
    backLog->show(&game);
    ASSERT_EQ(backLog->getLineCount(), GetParam().lines);
    EXPECT_EQ(shownLine(0), GetParam().newest);
    EXPECT_EQ(shownLine(GetParam().lines - 1), GetParam().oldest);
}

// The log is a ring of 28 entries, and the walk runs backwards from the one before the current.
// After 40 pages the current entry is 40 - 28 = 12: entries 11 to 0 hold page39 to page28, and
// entries 27 to 13 hold page27 to page13, 27 lines in all. Entry 12 is reached only when the walk
// does not wrap, as in the cases with 28 pages.
INSTANTIATE_TEST_SUITE_P(
    Ring, BackLogWrap,
    ::testing::Values(WrapCase{"Count3", 3, nullptr, 3, "page2", "page0"},
                      WrapCase{"Count27", 27, nullptr, 27, "page26", "page0"},
                      // Exactly 28: entries 27 down to 0, entry 0 being the current one.
                      WrapCase{"Count28", 28, nullptr, 27, "page27", "page1"},
                      WrapCase{"Count28WithACurrentLine", 28, "now", 28, "page27", "now"},
                      WrapCase{"Count29", 29, "now", 27, "page28", "page2"},
                      WrapCase{"Count40", 40, "now", 27, "page39", "page13"}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST_F(BackLogLayerTest, RendererReusedPast112LinesLeavesTheEarlierLineOnScreen) {
    for (int p = 0; p < 28; ++p) page({"a", "bb", "ccc", "dddd", "eeeee"});
    // After 28 pages the current entry is entry 0 again. Filling it gives 28 entries of five
    // lines, 140 in all, so that line numbers go past 112.
    for (int l = 0; l < 5; ++l) game.storeTextLogLine(l, std::string(static_cast<std::size_t>(l + 1), 'f'), true);
    backLog->show(&game);
    ASSERT_EQ(backLog->getLineCount(), 140);
    // Each entry has 1 + 2 + 3 + 4 + 5 = 15 characters, so 420 visible labels mean that the reused
    // renderers left their earlier labels in the container.
    EXPECT_EQ(visibleLabelsInPanel(), 28 * 15);
    EXPECT_EQ(shownLine(112), shownLine(0));  // the renderer of line 0 now shows line 112
    EXPECT_FLOAT_EQ(top(backLog->getRenderer(112).getLabel(0, 0)), 28.0f * 113);
}

TEST_F(BackLogLayerTest, ColourSequencesKeepTheirColourOtherTextIsPink) {
    // The colour sequences take no column: a and b are labels 0 and 1, c and d are 2 and 3, and e
    // is 4. The bare %C ends the colour begun by %C3.
    page({"ab%C3cd%Ce"});
    backLog->show(&game);
    const MsgCtrl& r = backLog->getRenderer(0);
    const engine::Color4B pink = BackLogLayer::kTextColour;
    EXPECT_EQ(r.getLabel(0, 0)->getTextColor(), pink);
    EXPECT_EQ(r.getLabel(0, 2)->getTextColor(), (engine::Color4B{102, 204, 255, 255}));
    EXPECT_EQ(r.getLabel(0, 4)->getTextColor(), pink);
    EXPECT_FLOAT_EQ(r.getLabel(0, 0)->getFontSize(), 21);
    EXPECT_EQ(r.getLabel(0, 0)->getParent(), backLog->getContainer());
}

// The longest lines the message window types (its 48 columns: 24 double-byte
// characters) show whole in the panel, left of the scroll bar's knob.
TEST_F(BackLogLayerTest, AFullLineOfTheMessageWindowShowsWholeInThePanel) {
    const std::vector<std::string> lines = {
        "一二三四五六七八九十一二三四五六七八九十一二三四",
        "「二〇一六年、%C3港の倉庫%Cで見つかった手紙には……」",
        "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸ",
        "午前5時6分、12号室の扉が開いていた。――誰が？",
    };
    // Eight rounds of four lines make 32 lines, or 896 units against a view of 616, so the scroll
    // bar is shown and its knob takes room from the text.
    for (int round = 0; round < 8; ++round) {
        std::vector<std::string> entry;
        for (const std::string& line : lines) entry.push_back(sjis(line));
        page(entry);
    }
    openFully();
    ASSERT_NE(backLog->getScrollBar(), nullptr);
    ASSERT_TRUE(backLog->getScrollBar()->isVisible()) << "the log is taller than the panel";
    // The panel spans x 389.5 .. 944.5 on the screen; the knob runs down its right edge.
    const float panelLeft = 389.5f, textRight = 944.5f - ScrollBarView::kKnobWidth;
    for (int k = 0; k < static_cast<int>(lines.size()); ++k) {
        const MsgCtrl& r = backLog->getRenderer(k);
        float right = 0;
        int shown = 0;
        for (int p = 0; p < BackLogLayer::kColumns; ++p) {
            engine::Label* label = r.getLabel(0, p);
            if (!label || !label->isVisible()) continue;
            ++shown;
            const engine::Size size = label->getContentSize();
            // The label's right edge is converted to screen coordinates, because the container,
            // the scroll view and the layer each have their own origin.
            right = std::max(right, label->convertToWorldSpace(Vec2(size.width, 0)).x);
            EXPECT_GE(label->convertToWorldSpace(Vec2(0, 0)).x, panelLeft) << k;
        }
        // Without this a line with no visible labels would pass the check of its right end, since
        // right would still be 0.
        EXPECT_GE(shown, 20) << k;
        EXPECT_LE(right, textRight) << "line " << k << " ends at " << right;
    }

    // As a player sees it: the newest line's last characters are drawn, and
    // nothing of the text lies under the knob.
    engine::HeadlessSurface surface;
    ASSERT_TRUE(surface.ok());
    auto& ctx = surface.context();
    ctx.beginFrame({0, 0, 0, 255});
    scene->visit(ctx, engine::Affine{}, 255);
    rendertest::keepArtifact(ctx, "backlog_full_lines");
    engine::SurfacePtr frame = ctx.capture();
    ASSERT_TRUE(frame);
    const auto pinkish = [](engine::PixelRgba p) { return p.r > 150 && p.g < 120 && p.b > 60 && p.b < 160; };
    // The bottom four lines: the panel's bottom is at screen y 127.
    const engine::Rect ends(panelLeft + 470, 127, 40, 4 * 28);
    const engine::Rect underKnob(textRight, 127, 944.5f - textRight, 4 * 28);
    EXPECT_GT(rendertest::countPixels(frame.get(), ends, pinkish), 100) << "the ends of the lines are drawn";
    EXPECT_EQ(rendertest::countPixels(frame.get(), underKnob, pinkish), 0) << "no text under the knob";
}

TEST_F(BackLogLayerTest, OpensInSeventeenFramesAndClosesInSeventeen) {
    constexpr int kFrames = 17;  // the game's number, not the class's constant
    page({"line"});
    backLog->show(&game);
    EXPECT_FLOAT_EQ(backLog->getScrollView()->getScale(), 0);
    // The scaling takes 15 frames and the state changes on the 17th, so after 16 the panel has its
    // full size but still counts as opening.
    step(kFrames - 1);
    EXPECT_EQ(backLog->getState(), BackLogLayer::OPENING);
    EXPECT_FALSE(backLog->getCloseMenu()->isVisible());
    EXPECT_EQ(backLog->getScrollBar(), nullptr);
    EXPECT_FLOAT_EQ(backLog->getScrollView()->getScale(), 1);  // 0.25 s: 15 frames
    step();
    EXPECT_EQ(backLog->getState(), BackLogLayer::IDLE);
    EXPECT_TRUE(backLog->getCloseMenu()->isVisible());
    ASSERT_NE(backLog->getScrollBar(), nullptr);
    EXPECT_EQ(backLog->getScrollBar()->getParent(), backLog);
    // IDLE alone does not tell an open log from a closed one; isActive() does.
    EXPECT_TRUE(backLog->isActive());  // open: the listener still swallows

    tap(closeButtonOnScreen());
    EXPECT_EQ(backLog->getState(), BackLogLayer::CLOSING);
    EXPECT_FALSE(backLog->getCloseMenu()->isVisible());
    EXPECT_FALSE(backLog->getTouchListener()->isEnabled());
    EXPECT_FALSE(backLog->getScrollBar()->getKnob()->isVisible());
    // Closing takes the tap's frame, these 15 and one more: 17 in all.
    step(kFrames - 2);  // the tap's frame was the first
    EXPECT_TRUE(backLog->isActive());
    EXPECT_NE(backLog->getScrollView(), nullptr);
    step();
    EXPECT_FALSE(backLog->isActive());
    EXPECT_EQ(backLog->getScrollView(), nullptr);
    EXPECT_EQ(backLog->getScrollBar(), nullptr);
    EXPECT_EQ(backLog->getShade(), nullptr);
    // Nothing the opening made is left behind: only the close menu remains.
    EXPECT_EQ(backLog->getChildrenCount(), 1u);
    EXPECT_FALSE(backLog->isUpdateScheduled());
}

TEST_F(BackLogLayerTest, ShowWhileOpenOrClosingIsRefusedWithALogLine) {
    openFully();
    engine::Log::clearCaptured();
    backLog->show(&game);
    // The whole list is compared, so the refusal must log this line exactly once and nothing else.
    EXPECT_EQ(engine::Log::captured(), std::vector<std::string>{"FATAL ERROR STATUS"});
    tap(closeButtonOnScreen());
    step(3);
    engine::Log::clearCaptured();
    backLog->show(&game);  // during the closing frames
    EXPECT_EQ(engine::Log::captured(), std::vector<std::string>{"FATAL ERROR STATUS"});
    // The refused call must not disturb the closing, which runs on to its end.
    EXPECT_EQ(backLog->getState(), BackLogLayer::CLOSING);
    step(BackLogLayer::kOpenFrames);
    EXPECT_FALSE(backLog->isActive());
    engine::Log::clearCaptured();
    page({"again"});
    backLog->show(&game);
    EXPECT_TRUE(engine::Log::captured().empty());
    EXPECT_EQ(backLog->getLineCount(), 1);
    EXPECT_EQ(shownLine(0), "again");
}

TEST_F(BackLogLayerTest, SwallowsEveryTouchWhileOpen) {
    int below = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&below](engine::Touch*, engine::Event*) {
        ++below;
        return true;
    };
    engine::Node* under = engine::LayerColor::create({0, 0, 0, 0});
    stage->addChild(under, 0);
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, under);
    // This tap, before the log opens, shows that the lower listener does receive touches;
    // otherwise an unchanged count later would prove nothing.
    tap(Vec2(100, 100));
    EXPECT_EQ(below, 1);
    backLog->show(&game);
    tap(Vec2(100, 100));  // while opening
    step(BackLogLayer::kOpenFrames);
    tap(Vec2(100, 100));  // open
    EXPECT_EQ(below, 1);
    tap(closeButtonOnScreen());
    step(BackLogLayer::kOpenFrames);
    tap(Vec2(100, 100));
    // Only the first and the last tap were counted, so the one on the close button did not reach
    // the lower listener either.
    EXPECT_EQ(below, 2);
}

TEST_F(BackLogLayerTest, DraggingThePanelScrollsUpAndMovesTheBarsKnob) {
    for (int i = 0; i < 28; ++i) page({"a", "b", "c", "d", "e"});
    openFully();
    ScrollBarView* bar = backLog->getScrollBar();
    ASSERT_NE(bar, nullptr);
    const float before = bar->getKnob()->getPositionY();
    // The panel spans screen y 127 .. 743; the swallowing listener beneath it
    // leaves the drag to the scroll view.
    drag(Vec2(600, 600), Vec2(600, 300));
    // Dragging down moves the content down, so the offset turns negative and older lines come into
    // view, while the knob moves up. The drag covers 300 units; the check asks for just over 200.
    EXPECT_LT(backLog->getScrollView()->getContentOffset().y, -200);
    EXPECT_GT(bar->getKnob()->getPositionY(), before);
    EXPECT_EQ(backLog->getState(), BackLogLayer::IDLE);
    EXPECT_TRUE(backLog->isActive());
}

// The back log over a stand-in stage, more than one screen of entries, the
// newest at the bottom. Kept as a picture for a person to look at.
TEST_F(BackLogLayerTest, ScreenshotOfAnOpenLogLongerThanOneScreen) {
    engine::HeadlessSurface surface;
    ASSERT_TRUE(surface.ok());
    stage->addChild(engine::LayerColor::create({70, 110, 150, 255}), 0);
    // This layer covers only the lowest 260 units, so the pixels sampled at y 700 and y 600 show
    // the first layer's colour.
    stage->addChild(engine::LayerColor::create({150, 120, 80, 255}, 1334, 260), 1);
    const std::vector<std::vector<std::string>> script = {
        {"【探偵】"},
        {"雨の音が、事務所の窓を叩いていた。", "依頼人はまだ来ない。"},
        {"【助手】"},
        {"先生、%C3手紙%Cが届いています。", "差出人の名前はありません。"},
        {"封筒の中には、古い%C1写真%Cが一枚。", "裏には日付だけが書かれていた。", "――十年前の、あの夜の日付だ。"},
        {"【探偵】"},
        {"……この屋敷、見覚えがある。"},
    };
    for (int round = 0; round < 3; ++round)
        for (const auto& entry : script) {
            if (entry.size() == 1 && entry[0].rfind("【", 0) == 0) {
                // Each bracket takes three bytes in UTF-8, so this cuts off one at either end:
                // 【探偵】 has 12 bytes, and the 6 from offset 3 are the name. writeNamePlateLog()
                // takes the name without brackets.
                const std::string name = entry[0].substr(3, entry[0].size() - 6);
                game.writeNamePlateLog(sjis(name));
                continue;
            }
            std::vector<std::string> lines;
            for (const std::string& l : entry) lines.push_back(sjis(l));
            page(lines);
        }
    openFully();
    // The view holds 22 lines, so at least 23 are needed for the picture to show a log that
    // scrolls.
    ASSERT_GT(backLog->getLineCount() * 28, 616);

    auto& ctx = surface.context();
    ctx.beginFrame({0, 0, 0, 255});
    scene->visit(ctx, engine::Affine{}, 255);
    rendertest::keepArtifact(ctx, "backlog_open");
    engine::SurfacePtr frame = ctx.capture();
    ASSERT_TRUE(frame);
    // Outside the panel: the stage dimmed by the shade (half of 70, 110, 150).
    EXPECT_TRUE(rendertest::near(rendertest::pixelAt(frame.get(), 100, 700), {35, 55, 75, 255}, 3));
    // Inside, away from text: dimmed twice (shade and panel).
    EXPECT_TRUE(rendertest::near(rendertest::pixelAt(frame.get(), 900, 600), {17, 27, 37, 255}, 3));
    // The bottom line (newest, y 60 + 67 + 28 down to the panel's bottom) carries pink glyphs.
    const auto pinkish = [](engine::PixelRgba p) { return p.r > 150 && p.g < 120 && p.b > 60 && p.b < 160; };
    EXPECT_GT(rendertest::countPixels(frame.get(), engine::Rect(389, 127, 555, 28), pinkish), 50);
    // A light-blue word sits somewhere in the panel.
    const auto blue = [](engine::PixelRgba p) { return p.r < 140 && p.g > 160 && p.b > 200; };
    EXPECT_GT(rendertest::countPixels(frame.get(), engine::Rect(389, 127, 555, 616), blue), 30);
}

}  // namespace
