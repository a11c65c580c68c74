/*
 * Plays Select1 as a player would, with taps and drags on the headless stage, and checks its
 * state, result, pictures, labels and pixels. The fixture prepares one menu on the stage layer and
 * ticks its update() once per frame. A test usually fills the menu with offer(), opens it with
 * openMenu(), taps a row or the back button, steps until isBusy() is false and then reads the
 * result. Items and captions go in before start(), and a result has to be read before clear(),
 * which drops it.
 */
#include "ui/Select1.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "MenuFixture.h"
#include "engine/RenderTestSupport.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/layout/LayoutReader.h"
#include "support/ScopedState.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"

using engine::Vec2;

namespace {

// The list of the game's layout: 380 x 520 centred at (1100, 440), so its top
// edge is at y 700; rows are 100 high at a pitch of 105.
constexpr float kListX = 1100;
constexpr float kListTop = 700;
// The fifth shown row is centred at y 230 and ends exactly here, since five rows and four gaps
// make 5 * 100 + 4 * 5 = 520.
constexpr float kListBottom = 180;
const Vec2 kBackButton{1190, 96};
constexpr int kOpenFrames = 17;
constexpr int kCloseFrames = 8;

// Centre of a place in the view, not of an item: rowAt(0) is y 650 and rowAt(1) is y 545 however
// far the list is scrolled. A test that has scrolled must work out which item lies there.
Vec2 rowAt(int shownRow) { return {kListX, kListTop - 50 - 105.0f * static_cast<float>(shownRow)}; }

class Select1Test : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        menu.prepare(flags.data(), 206, 212, 1, stage, "fonts/Hannari.ttf", 40);
        drive([this] { menu.update(0); });
    }
    void TearDown() override {
        // The menu lets go of its nodes while the stage and the resource root it was prepared with
        // are still in place.
        menu.clear();
        MenuTest::TearDown();
    }
    /// Clears the menu and offers rows with ids 100, 101, ... in order.
    void offer(std::initializer_list<const char*> texts) {
        menu.clear();
        int id = 100;
        for (const char* text : texts) menu.setItem(id++, 0, sjis(text), 0);
    }
    void openMenu() {
        menu.start();
        step(kOpenFrames);
        // A fatal failure in a helper only leaves the helper, so callers wrap openMenu() in
        // ASSERT_NO_FATAL_FAILURE to stop the test too.
        ASSERT_EQ(menu.getState(), Select1::CHOOSING);
    }
    // Names the picture a button shows by comparing its texture pointer with the cached texture of
    // each candidate file: command pictures first, plain ones after, normal before "_on". Gives
    // "?" for a null button or a texture that matches none, so a failed comparison still prints
    // something readable.
    static std::string picture(const engine::ui::Button* button) {
        const engine::Texture2D* shown = button ? button->getShownPicture()->getTexture() : nullptr;
        for (const auto& command : Select1::kCommandImages)
            for (const char* suffix : {"", "_on"}) {
                std::string name = "images/Main/" + std::string(command.image) + suffix + ".png";
                if (shown && engine::TextureCache::getInstance()->getTextureForKey(name) == shown) return name;
            }
        for (int i = 1; i <= Select1::kPlainPictures; ++i)
            for (const char* suffix : {"", "_on"}) {
                std::string name = "images/Main/bt_layer2_" + std::to_string(i) + suffix + ".png";
                if (shown && engine::TextureCache::getInstance()->getTextureForKey(name) == shown) return name;
            }
        return "?";
    }

    // prepare() gets a raw pointer into this array. Being declared before `menu`, it is destroyed
    // after it.
    std::array<int, 256> flags{};
    Select1 menu;
};

TEST_F(Select1Test, TappingARowChoosesItAndTheMenuClosesAfterEightFrames) {
    offer({"見る", "話す", "手帳"});
    ASSERT_NO_FATAL_FAILURE(openMenu());
    tap(rowAt(1));
    EXPECT_EQ(menu.getState(), Select1::CLOSING);
    EXPECT_EQ(menu.getFocus(), 1);
    // The chosen row keeps its pressed picture while the menu fades.
    EXPECT_EQ(picture(menu.getButton(1)), "images/Main/bt_tell_on.png");
    EXPECT_EQ(picture(menu.getButton(0)), "images/Main/bt_look.png");
    // The tap's frame ran the first closing update; busy through the 8th.
    step(kCloseFrames - 2);
    EXPECT_TRUE(menu.isBusy());
    step();
    EXPECT_FALSE(menu.isBusy());
    EXPECT_EQ(menu.getResult(), 101);
    EXPECT_EQ(menu.getResultItem(), "話す");
    EXPECT_TRUE(menu.hasResult());
    // Layouts and captions are gone from the stage; the result stays readable until clear.
    EXPECT_EQ(menu.getLayout(), nullptr);
    EXPECT_EQ(stage->getChildrenCount(), 0u);
    menu.clear();
    EXPECT_FALSE(menu.hasResult());
}

TEST_F(Select1Test, TapsWhileOpeningAndWhileClosingChooseNothing) {
    offer({"見る", "話す", "移動"});
    menu.start();
    // The slide ends after 15 frames; the rows take touches only once 17 updates have run.
    step(kOpenFrames - 1);
    // Input is handled before the tick, so this tap arrives after 16 updates and is ignored; the
    // 17th then runs in the same frame and brings the menu to CHOOSING.
    tap(rowAt(0));
    EXPECT_EQ(menu.getState(), Select1::CHOOSING);
    EXPECT_EQ(menu.getFocus(), Select1::kNoFocus);
    tap(rowAt(2));
    ASSERT_EQ(menu.getState(), Select1::CLOSING);
    tap(rowAt(0));
    tap(kBackButton);
    stepUntil([&] { return !menu.isBusy(); });
    EXPECT_EQ(menu.getResult(), 102);
}

TEST_F(Select1Test, TheBackItemTurnsOnTheBackButtonInsteadOfARow) {
    offer({"話す"});
    // An item with this text makes no row: the count stays 1, and its index is kBackIndex instead
    // of a row number. Its id, 77, is still what getResult() reports.
    menu.setItem(77, 0, sjis("戻る"), 4);
    EXPECT_EQ(menu.getItemCount(), 1);
    EXPECT_EQ(menu.getBackIndex(), Select1::kBackIndex);
    ASSERT_NO_FATAL_FAILURE(openMenu());
    auto* back = dynamic_cast<engine::ui::Button*>(menu.getLayout()->findChildByName("bt_return"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isVisible());
    tap(kBackButton);
    EXPECT_TRUE(back->isHighlighted());
    stepUntil([&] { return !menu.isBusy(); });
    EXPECT_EQ(menu.getResult(), 77);
    EXPECT_EQ(menu.getResultItem(), "戻る");
}

TEST_F(Select1Test, WithoutABackItemTheBackButtonIsHiddenAndTakesNoTap) {
    offer({"話す"});
    ASSERT_NO_FATAL_FAILURE(openMenu());
    EXPECT_FALSE(menu.getLayout()->findChildByName("bt_return")->isVisible());
    tap(kBackButton);
    EXPECT_EQ(menu.getState(), Select1::CHOOSING);
}

TEST_F(Select1Test, ADragThatScrollsChoosesNothingAndTheListStillWorks) {
    offer({"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10"});
    ASSERT_NO_FATAL_FAILURE(openMenu());
    // At the top of the list the offset is the view height less the content height: 10 rows are
    // 1045 high, giving 520 - 1045 = -525. It rises to 0 at the end, so scrolling towards the end
    // makes y larger.
    const float before = menu.getScrollView()->getContentOffset().y;
    // Down on row 1, drag the list up by 210 (two rows), back down a little, release.
    drag(rowAt(1), rowAt(1) + Vec2(0, 210), 10);
    EXPECT_EQ(menu.getState(), Select1::CHOOSING);
    EXPECT_EQ(menu.getFocus(), Select1::kNoFocus);
    const float after = menu.getScrollView()->getContentOffset().y;
    EXPECT_GT(after, before + 100);
    // Releasing on the row the drag started on (it moved with the finger) chose nothing either.
    drag(rowAt(1), rowAt(1) + Vec2(0, 30), 6);
    drag(rowAt(1) + Vec2(0, 30), rowAt(1), 6);
    EXPECT_EQ(menu.getState(), Select1::CHOOSING);
    // The row now shown second from the top is chosen by a tap.
    const float scrolled = menu.getScrollView()->getContentOffset().y - before;
    // Turns the scrolled distance into the index of the item at the top. With 210 scrolled it is
    // 2, so rowAt(1) shows item 3 and the expected id is 100 + 2 + 1 = 103. The check that follows
    // keeps the rounding from hiding a list that stopped between rows.
    const int firstShown = static_cast<int>(std::lround(scrolled / 105));
    ASSERT_NEAR(scrolled, 105.0f * static_cast<float>(firstShown), 0.5f) << "scrolled by whole rows";
    tap(rowAt(1));
    stepUntil([&] { return !menu.isBusy(); });
    EXPECT_EQ(menu.getResult(), 100 + firstShown + 1);
}

TEST_F(Select1Test, ArrowsShowWhereTheListGoesOn) {
    offer({"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8"});
    ASSERT_NO_FATAL_FAILURE(openMenu());
    engine::Node* up = menu.getOverlayLayout()->findChildByName("bt_up");
    engine::Node* down = menu.getOverlayLayout()->findChildByName("bt_down");
    ASSERT_TRUE(up && down);
    EXPECT_FALSE(up->isVisible());
    EXPECT_TRUE(down->isVisible());
    // 8 rows are 835 high in a 520 view: two drags of 210 reach the end.
    drag(rowAt(3), rowAt(3) + Vec2(0, 210), 10);
    EXPECT_TRUE(up->isVisible());
    EXPECT_TRUE(down->isVisible());
    // The 835 high content leaves 315 out of view: the first drag scrolls 210 and leaves 105, so
    // this second one is stopped at offset 0.
    drag(rowAt(3), rowAt(3) + Vec2(0, 210), 10);
    EXPECT_TRUE(up->isVisible());
    EXPECT_FALSE(down->isVisible());
    EXPECT_FLOAT_EQ(menu.getScrollView()->getContentOffset().y, 0);
    // The arrows blink: they never take a touch.
    EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(up)->isTouchEnabled());
}

TEST_F(Select1Test, AShortListStartsAtTheTopOfTheViewWithoutArrows) {
    offer({"a1", "a2", "a3"});
    ASSERT_NO_FATAL_FAILURE(openMenu());
    EXPECT_FALSE(menu.getOverlayLayout()->findChildByName("bt_up")->isVisible());
    EXPECT_FALSE(menu.getOverlayLayout()->findChildByName("bt_down")->isVisible());
    // The box is in the coordinates of the button's parent, the container, hence the conversion
    // through it. With y pointing up, the top-left corner is (minX, maxY), expected at x 1100 -
    // 190 = 910, the left edge of the 380 wide list.
    const engine::Rect top = menu.getButton(0)->getBoundingBox();
    const Vec2 topLeft = menu.getContainer()->convertToWorldSpace(Vec2(top.minX(), top.maxY()));
    EXPECT_FLOAT_EQ(topLeft.y, kListTop);
    EXPECT_FLOAT_EQ(topLeft.x, kListX - 190);
}

TEST_F(Select1Test, TheTouchGuardSwallowsTouchesOutsideTheList) {
    // A button of the stage beneath the menu, and one under the rows scrolled away above the view.
    std::string normal = png("stage_button.png", 200, 80, {200, 0, 0, 255});
    auto* stageButton = engine::ui::Button::create(normal);
    stageButton->setTouchEnabled(true);
    stageButton->setPosition(Vec2(300, 600));
    stage->addChild(stageButton, 0);
    uitest::TouchRecord record;
    record.attach(stageButton);

    offer({"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8"});
    ASSERT_NO_FATAL_FAILURE(openMenu());
    tap(Vec2(300, 600));
    EXPECT_EQ(record.clicks, 0);
    // Scroll one row: row 0 now lies above the view's top edge, under the finger at y 740.
    drag(rowAt(2), rowAt(2) + Vec2(0, 105), 10);
    // Row 0 now spans y 705 to 805, so this tap at 710 is inside the row but outside the view; the
    // next, at 175, is just below the view. Neither may choose.
    tap(Vec2(kListX, kListTop + 10));
    tap(Vec2(kListX, kListBottom - 5));
    EXPECT_EQ(menu.getState(), Select1::CHOOSING);
    EXPECT_EQ(menu.getFocus(), Select1::kNoFocus);

    tap(rowAt(0));  // row 1 now
    stepUntil([&] { return !menu.isBusy(); });
    EXPECT_EQ(menu.getResult(), 101);
    // Once the menu has closed the stage takes touches again.
    tap(Vec2(300, 600));
    EXPECT_EQ(record.clicks, 1);
}

// One parameter set: `name` becomes the suffix of the test's name, so it must be unique and hold
// only letters, digits and underscores; `picture` is the file expected while the row is not
// pressed.
struct PictureCase {
    const char* name;
    const char* text;
    const char* picture;
    bool labelShown;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name << " (" << c.text << ")"; }

class Select1PictureTest : public Select1Test, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(Select1PictureTest, CommandRowsShowTheirPictureAndPlainRowsALabel) {
    const PictureCase& c = GetParam();
    offer({c.text});
    ASSERT_NO_FATAL_FAILURE(openMenu());
    EXPECT_EQ(picture(menu.getButton(0)), c.picture);
    ASSERT_NE(menu.getItemLabel(0), nullptr);
    EXPECT_EQ(menu.getItemLabel(0)->isVisible(), c.labelShown);
    EXPECT_EQ(menu.getItemLabel(0)->getString(), c.text);
    EXPECT_EQ(menu.getButton(0)->getName(), "bt_select0");
    if (c.labelShown) {
        EXPECT_EQ(menu.getItemLabel(0)->getTextColor(), (engine::Color4B{0, 0, 0, 255}));
        EXPECT_EQ(menu.getItemLabel(0)->getPosition(), menu.getButton(0)->getPosition());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Select1PictureTest,
                         ::testing::Values(PictureCase{"look", "見る", "images/Main/bt_look.png", false},
                                           PictureCase{"tell", "話す", "images/Main/bt_tell.png", false},
                                           PictureCase{"smoke", "煙草を吸う", "images/Main/bt_tobacco.png", false},
                                           PictureCase{"belongings", "持ち物", "images/Main/bt_trunk.png", false},
                                           PictureCase{"move", "移動", "images/Main/bt_move.png", false},
                                           PictureCase{"notebook", "手帳", "images/Main/bt_layer2_1.png", true},
                                           PictureCase{"place", "駅前", "images/Main/bt_layer2_1.png", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Select1Test, PlainPicturesCycleByRowIndexCountingCommandRows) {
    offer({"a", "見る", "b", "c", "d", "e", "f"});
    ASSERT_NO_FATAL_FAILURE(openMenu());
    // Row i gets plain picture i % 5 + 1: row 2 gets 3, row 5 starts over at 1, row 6 gets 2. Row
    // 1 is a command, so number 2 is skipped there instead of passing to the next plain row.
    const char* expected[] = {"images/Main/bt_layer2_1.png", "images/Main/bt_look.png",
                              "images/Main/bt_layer2_3.png", "images/Main/bt_layer2_4.png",
                              "images/Main/bt_layer2_5.png", "images/Main/bt_layer2_1.png",
                              "images/Main/bt_layer2_2.png"};
    // Five rows show and one more waits below; the last is built once it comes near.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(picture(menu.getButton(i)), expected[i]) << "row " << i;
    EXPECT_EQ(menu.getButton(6), nullptr);
    drag(rowAt(3), rowAt(3) + Vec2(0, 105), 10);
    EXPECT_EQ(picture(menu.getButton(6)), expected[6]);
}

TEST_F(Select1Test, LongTextsBreakIntoTwoLinesByCharacters) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // Seven characters stay on one line; the longer texts are split in half, the first line taking
    // the odd one: 8 give 4 + 4, 9 give 5 + 4. Latin letters count like kanji, by characters and
    // not by bytes.
    const Case cases[] = {
        {"一二三四五六七", "一二三四五六七"},
        {"一二三四五六七八", "一二三四\n五六七八"},
        {"一二三四五六七八九", "一二三四五\n六七八九"},
        {"abcdefgh", "abcd\nefgh"},
    };
    for (const Case& c : cases) {
        offer({c.text});
        ASSERT_EQ(menu.getItemTexts().size(), 1u);
        EXPECT_EQ(menu.getItemTexts()[0], c.shown) << c.text;
    }
    offer({"一二三四五六七八"});
    ASSERT_NO_FATAL_FAILURE(openMenu());
    tap(rowAt(0));
    stepUntil([&] { return !menu.isBusy(); });
    EXPECT_EQ(menu.getResultItem(), "一二三四\n五六七八");
}

TEST_F(Select1Test, TheCommandFrameShowsOnlyForCommandsWithoutBackButton) {
    struct Case {
        std::initializer_list<const char*> rows;
        bool back;
        bool frameShown;
    };
    // A command row shows the frame (first case), a back item hides it (second), and a list
    // without commands does not have it (third); 手帳 does not count as a command.
    const Case cases[] = {{{"見る", "手帳"}, false, true}, {{"見る"}, true, false}, {{"駅前", "手帳"}, false, false}};
    for (const Case& c : cases) {
        offer(c.rows);
        if (c.back) menu.setItem(9, 0, sjis("戻る"), 0);
        // Visibility is settled in start() itself, so no frame is stepped; the next offer() clears
        // the half-opened menu.
        menu.start();
        engine::Node* frame = menu.getOverlayLayout()->findChildByName("menu_base02");
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->isVisible(), c.frameShown) << *c.rows.begin() << (c.back ? " with back" : "");
    }
}

TEST_F(Select1Test, CaptionsArePlacedLineByLineInEitherStyle) {
    for (bool outline : {false, true}) {
        offer({"見る"});
        menu.setOutline(outline);
        menu.setCaption(0, sjis("どうする？"));
        menu.setCaption(1, sjis("二行目"));
        menu.start();
        for (int i = 0; i < Select1::kCaptionCount; ++i) {
            engine::Label* label = menu.getCaptionLabel(i);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getParent(), stage);
            EXPECT_EQ(label->getFontSize(), outline ? 36 : 40);
            EXPECT_EQ(label->getOutlineSize(), outline ? 3 : 0);
            const engine::Rect box = label->getBoundingBox();
            // Top-left corners step down by the full font size + 2, also in outline mode.
            EXPECT_FLOAT_EQ(box.minX(), 206);
            EXPECT_FLOAT_EQ(box.maxY(), 212 - 42.0f * static_cast<float>(i));
        }
        EXPECT_EQ(menu.getCaptionLabel(0)->getString(), "どうする？");
        EXPECT_EQ(menu.getCaptionLabel(0)->getTextColor(), (engine::Color4B{255, 255, 255, 255}));
    }
    // Restyling a shown menu: the labels change, their places do not.
    const Vec2 at = menu.getCaptionLabel(0)->getPosition();
    // The last pass left the outline on, so this turns it off while the menu is open; refresh()
    // applies the new style to the labels.
    menu.setOutline(false);
    menu.refresh();
    EXPECT_EQ(menu.getCaptionLabel(0)->getFontSize(), 40);
    EXPECT_EQ(menu.getCaptionLabel(0)->getOutlineSize(), 0);
    EXPECT_EQ(menu.getCaptionLabel(0)->getPosition(), at);
}

TEST_F(Select1Test, CaptionsPastTheFourthAreNotShownWithOneLogLine) {
    offer({"見る"});
    // Captions 4 and 5 have no slot. They share a single log line instead of one each, and caption
    // 3 is left as set.
    for (int i = 0; i < 6; ++i) menu.setCaption(i, sjis("行" + std::to_string(i)));
    EXPECT_EQ(menu.getCaption(3), "行3");
    EXPECT_EQ(logLines("caption line").size(), 1u);
}

TEST_F(Select1Test, AMenuWithNothingToChooseClosesAtOnceWithOneLogLine) {
    menu.clear();
    menu.setCaption(0, sjis("どこへ？"));
    menu.start();
    // No step has run: start() itself finds nothing to offer and leaves the menu idle, with no
    // captions left on the stage and -1 and an empty text as the result.
    EXPECT_FALSE(menu.isBusy());
    EXPECT_FALSE(menu.hasResult());
    EXPECT_EQ(menu.getResult(), -1);
    EXPECT_EQ(menu.getResultItem(), "");
    EXPECT_EQ(stage->getChildrenCount(), 0u);
    EXPECT_EQ(logLines("no rows and no back item").size(), 1u);
    // A menu of only the back item is shown: the player can close it.
    menu.setItem(5, 0, sjis("戻る"), 0);
    ASSERT_NO_FATAL_FAILURE(openMenu());
    tap(kBackButton);
    stepUntil([&] { return !menu.isBusy(); });
    EXPECT_EQ(menu.getResult(), 5);
}

TEST_F(Select1Test, ADamagedLayoutClosesTheMenuAtOnceWithALogLine) {
    struct Case {
        const char* name;
        const char* content;  // of a SelectScene.csb found before the game's own
        const char* logged;
    };
    const Case cases[] = {
        {"no list area", R"({"root": {"type": "node", "children": [{"type": "node", "name": "bt_return"}]}})",
         "\"rect_scroll\" is missing"},
        {"not JSON", "{\"root\": ", "cannot be read"},
    };
    testing_support::ScopedFileLookup restoreLookup;
    engine::FileUtils::getInstance()->setSearchPaths({dir});
    std::filesystem::create_directories(dir + "/images/Main");
    for (const Case& c : cases) {
        // The unnamed stream is destroyed at the end of this statement, which writes out and
        // closes the file before the menu reads it.
        std::ofstream(dir + "/images/Main/SelectScene.csb") << c.content;
        // The path is the same in each case, so a layout cached from the previous one would hide
        // the new content. Clearing the log likewise keeps each count to its own case.
        engine::LayoutReader::purgeCache();
        engine::Log::clearCaptured();
        offer({"見る"});
        menu.start();
        EXPECT_FALSE(menu.isBusy()) << c.name;
        EXPECT_FALSE(menu.hasResult()) << c.name;
        EXPECT_EQ(stage->getChildrenCount(), 0u) << c.name;
        EXPECT_EQ(logLines(c.logged).size(), 1u) << c.name;
    }
}

TEST_F(Select1Test, AHugeListBuildsOnlyTheRowsInViewAndReachesItsEnd) {
    menu.clear();
    constexpr int kRows = 5000;
    for (int i = 0; i < kRows; ++i) menu.setItem(i, 0, sjis("場所" + std::to_string(i)), i % 7);
    ASSERT_NO_FATAL_FAILURE(openMenu());
    EXPECT_LE(menu.getBuiltRowCount(), 7);
    // 12 % 7 = 5: the fourth argument of setItem() is kept for each row, built or not.
    EXPECT_EQ(menu.getItemBgNos()[12], 5);
    // Jump to the end as a long fling would, then choose the last row.
    menu.getScrollView()->setContentOffset(Vec2(0, 0));
    EXPECT_LE(menu.getBuiltRowCount(), 7);
    EXPECT_EQ(menu.getButton(0), nullptr);
    ASSERT_NE(menu.getButton(kRows - 1), nullptr);
    // At the end the last row sits on the view's lower edge, so its centre is 50 above it, at y
    // 230.
    tap(Vec2(kListX, kListBottom + 50));
    stepUntil([&] { return !menu.isBusy(); });
    EXPECT_EQ(menu.getResult(), kRows - 1);
}

TEST_F(Select1Test, ScreenshotOfTheCommandMenuWithCaptions) {
    // A stand-in stage: a dim room and a message window along the bottom.
    stage->addChild(engine::LayerColor::create(engine::Color4B{52, 58, 70, 255}), -2);
    auto* window = engine::LayerColor::create(engine::Color4B{10, 12, 24, 200}, 1294, 250);
    window->setPosition(Vec2(20, 12));
    stage->addChild(window, -1);
    offer({"見る", "話す", "煙草を吸う", "持ち物", "移動", "手帳"});
    menu.setOutline(true);
    menu.setCaption(0, sjis("事務所に戻ってきた。"));
    menu.setCaption(1, sjis("どうする？"));
    ASSERT_NO_FATAL_FAILURE(openMenu());
    engine::SurfacePtr frame = shot("menu_command");
    ASSERT_TRUE(frame);
    // The first row's picture (navy body) fills the top of the list; the caption's white letters show.
    const engine::PixelRgba body = rendertest::pixelAt(frame.get(), 960, rowAt(0).y);
    EXPECT_LT(body.r, 70);
    EXPECT_GT(body.b, 65);
    // The box from y 212 down to 130 holds the two caption lines, 42 each. Counting bright pixels
    // against a low bound keeps the check independent of the exact glyph shapes.
    EXPECT_GT(rendertest::countPixels(frame.get(), engine::Rect(206, 130, 500, 82),
                                      [](engine::PixelRgba p) { return p.r > 230 && p.g > 230 && p.b > 230; }),
              200);
    // The down arrow blinks in below the list once its fade has begun.
    step(20);
    frame = shot("menu_command_arrow");
    EXPECT_GT(rendertest::countPixels(frame.get(), engine::Rect(1064, 142, 72, 34),
                                      [](engine::PixelRgba p) { return p.r > 150 && p.g > 110 && p.b < 120; }),
              50);
}

TEST_F(Select1Test, ScreenshotOfTheMapMenu) {
    stage->addChild(engine::LayerColor::create(engine::Color4B{60, 72, 60, 255}), -2);
    menu.clear();
    menu.setType(2);
    menu.setCaption(0, sjis("どこへ行く？"));
    const char* places[] = {"事務所", "駅前の喫茶店", "港の倉庫街", "被害者の自宅", "警察署", "古書店"};
    int id = 1;
    for (const char* place : places) {
        // `id` doubles as the fourth argument, so the rows carry 1 to 6 in both; the back item,
        // 99, is added last and takes no row.
        menu.setItem(id, 0, sjis(place), id);
        ++id;
    }
    menu.setItem(99, 0, sjis("戻る"), 0);
    ASSERT_NO_FATAL_FAILURE(openMenu());
    engine::SurfacePtr frame = shot("menu_map");
    ASSERT_TRUE(frame);
    // Plain rows are light paper with black lettering; the back button is shown.
    const engine::PixelRgba paper = rendertest::pixelAt(frame.get(), 940, rowAt(0).y);
    EXPECT_GT(paper.r, 200);
    EXPECT_GT(rendertest::countPixels(frame.get(), engine::Rect(1000, rowAt(1).y - 30, 200, 60),
                                      [](engine::PixelRgba p) { return p.r < 60 && p.g < 60 && p.b < 60; }),
              100);
    EXPECT_TRUE(menu.getLayout()->findChildByName("bt_return")->isVisible());
    EXPECT_EQ(menu.getType(), 2);
}

}  // namespace
