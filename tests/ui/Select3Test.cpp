/*
 * Checks the question menu, Select3, from its list of answers to the confirmation that ends it,
 * then the confirmation dialog by itself. start() puts a QuestionLayer on the stage; a tap on an
 * answer adds a SelectConfirmDialogLayer as a child of that list; OK closes the dialog, then the
 * list, and only after that is the result ready. The fixture drives no update of its own: stepping
 * the scene moves the layers on. Pointers to the list and the dialog are to be used only until
 * their closing ends, unless a reference is held.
 */
#include "ui/Select3.h"

#include <array>
#include <filesystem>

#include "MenuFixture.h"
#include "engine/RenderTestSupport.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/layout/LayoutReader.h"
#include "engine/render/FontLookup.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "ui/QuestionLayer.h"
#include "ui/SelectConfirmDialogLayer.h"

using engine::Vec2;

namespace {

// The table is 686 x 720 at (324, 55): cell k (top down) is centred at y 685 - 180 k.
Vec2 cellAt(int k) { return {667, 685 - 180.0f * static_cast<float>(k)}; }
// The dialog's buttons in images/adv/SelectConfirmDialog.csb.
const Vec2 kOk{467, 235};
const Vec2 kCancel{867, 235};
constexpr int kListFrames = 17;
constexpr int kDialogOpenFrames = 16;
constexpr int kDialogCloseFrames = 17;

class Select3Test : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        question.prepare(flags.data(), 206, 212, 41, stage, "fonts/Hannari.ttf", 40);
    }
    void TearDown() override {
        question.clear();
        MenuTest::TearDown();
    }
    // Converts each line to Shift_JIS, the form in which the question takes its texts; the labels
    // are later compared with UTF-8 again.
    std::vector<std::string> lines(std::initializer_list<const char*> utf8) {
        std::vector<std::string> out;
        for (const char* line : utf8) out.push_back(sjis(line));
        return out;
    }
    /// Three answers of 1, 2 and 4 lines with ids 10, 20, 30.
    void offerThree() {
        question.clear();
        question.setCaption(0, sjis("犯人は誰だ？"));
        question.setItem(10, lines({"執事"}));
        question.setItem(20, lines({"庭師の", "兄"}));
        question.setItem(30, lines({"一", "二", "三", "四"}));
    }
    // Uses EXPECT because GoogleTest's ASSERT macros can only stand in functions that return void.
    // It may therefore return null, and callers check the list before using it.
    QuestionLayer* openList() {
        question.start();
        step(kListFrames);
        QuestionLayer* list = question.getQuestionLayer();
        EXPECT_NE(list, nullptr);
        if (list) {
            EXPECT_EQ(list->getState(), QuestionLayer::READY);
        }
        return list;
    }
    // Looks only at direct children of the list and returns the first dialog, or null when there
    // is none, which the tests also use to show that it has gone.
    static SelectConfirmDialogLayer* dialogOf(QuestionLayer* list) {
        for (engine::Node* child : list->getChildren())
            if (auto* dialog = dynamic_cast<SelectConfirmDialogLayer*>(child)) return dialog;
        return nullptr;
    }

    std::array<int, 256> flags{};
    Select3 question;
};

TEST_F(Select3Test, AConfirmedAnswerReportsItsIdAfterTheDialogAndTheListHaveClosed) {
    offerThree();
    QuestionLayer* list = openList();
    ASSERT_NE(list, nullptr);
    // Four cells: three answers and one empty filler.
    EXPECT_EQ(list->numberOfCellsInTableView(list->getTableView()), 4);
    for (int k = 0; k < 3; ++k) EXPECT_NE(list->getTableView()->cellAtIndex(k)->getChildByName("bg"), nullptr);
    EXPECT_EQ(list->getTableView()->cellAtIndex(3)->getChildrenCount(), 0u);

    tap(cellAt(1));
    SelectConfirmDialogLayer* dialog = dialogOf(list);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->getItemLabel(), nullptr);
    EXPECT_EQ(dialog->getItemLabel()->getString(), "庭師の\n兄");
    EXPECT_EQ(dialog->getItemLabel()->getTextColor(), (engine::Color4B{255, 255, 0, 255}));
    EXPECT_FALSE(dialog->getLayout()->findChildByName("close")->isVisible());

    // The tap's frame ran the dialog's first step; OK during its 16 opening frames does nothing.
    step(kDialogOpenFrames - 2);
    tap(kOk);
    EXPECT_EQ(dialog->getState(), SelectConfirmDialogLayer::READY);
    EXPECT_EQ(dialog->getResult(), 0);
    tap(kOk);
    EXPECT_EQ(dialog->getState(), SelectConfirmDialogLayer::CLOSING);

    // 17 frames of the dialog closing (the tap's frame ran the first), then 17 of the list.
    int frames = 1 + stepUntil([&] { return list->getState() == QuestionLayer::CLOSING; });
    EXPECT_EQ(frames, kDialogCloseFrames);
    EXPECT_TRUE(question.isBusy());
    // The list starts closing once the dialog has answered, and its first closing step comes in
    // the next frame, so all 17 are counted here.
    frames = stepUntil([&] { return !question.isBusy(); });
    EXPECT_EQ(frames, kListFrames);
    EXPECT_EQ(question.getResult(), 20);
    EXPECT_TRUE(question.hasResult());
    // The question has dropped its layer and the stage is empty, so `list` must not be used from
    // here on.
    EXPECT_EQ(question.getQuestionLayer(), nullptr);
    EXPECT_EQ(stage->getChildrenCount(), 0u);
}

TEST_F(Select3Test, CancelLeavesTheListOpenForAnotherAnswer) {
    offerThree();
    QuestionLayer* list = openList();
    ASSERT_NE(list, nullptr);
    tap(cellAt(0));
    SelectConfirmDialogLayer* dialog = dialogOf(list);
    ASSERT_NE(dialog, nullptr);
    step(kDialogOpenFrames);
    tap(kCancel);
    // While the dialog is there, the list beneath takes no taps.
    tap(cellAt(2));
    step(kDialogCloseFrames);
    EXPECT_EQ(dialogOf(list), nullptr);
    EXPECT_EQ(list->getState(), QuestionLayer::READY);
    EXPECT_TRUE(question.isBusy());
    EXPECT_EQ(list->getRows().size(), 3u);

    tap(cellAt(2));
    dialog = dialogOf(list);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getItemLabel()->getString(), "一\n二\n三\n四");
    step(kDialogOpenFrames);
    tap(kOk);
    stepUntil([&] { return !question.isBusy(); });
    EXPECT_EQ(question.getResult(), 30);
}

TEST_F(Select3Test, TapsWhileTheListOpensAndOnEmptyCellsDoNothing) {
    offerThree();
    question.start();
    QuestionLayer* list = question.getQuestionLayer();
    ASSERT_NE(list, nullptr);
    // The zoom ends after 15 frames; answers take taps only after 17 list steps.
    step(kListFrames - 1);
    // Arrives after 16 list steps, one too early; the step in its own frame then makes the list
    // READY.
    tap(cellAt(0));
    EXPECT_EQ(dialogOf(list), nullptr);
    EXPECT_EQ(list->getState(), QuestionLayer::READY);
    // The list is READY now, so only the missing answer in the filler cell explains that no dialog
    // comes.
    tap(cellAt(3));
    EXPECT_EQ(dialogOf(list), nullptr);
}

TEST_F(Select3Test, AnswerLinesAndCaptionsArePlacedLineByLine) {
    offerThree();
    question.setCaption(1, sjis("よく考えろ"));
    QuestionLayer* list = openList();
    ASSERT_NE(list, nullptr);
    engine::ui::TableViewCell* cell = list->getTableView()->cellAtIndex(2);
    ASSERT_NE(cell, nullptr);
    std::vector<float> ys;
    for (engine::Node* child : cell->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child)) {
            ys.push_back(label->getPositionY());
            EXPECT_EQ(label->getFontSize(), 27);
            EXPECT_FLOAT_EQ(label->getPositionX(), 343);
        }
    // Lines run from the top down, each lower by the font size of 27. The labels are collected in
    // child order, so the check fixes that order as well as the places.
    EXPECT_EQ(ys, (std::vector<float>{82, 55, 28, 1}));
    for (int i = 0; i < 2; ++i) {
        engine::Label* caption = question.getCaptionLabel(i);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->getParent(), list);
        EXPECT_FLOAT_EQ(caption->getBoundingBox().minX(), 206);
        EXPECT_FLOAT_EQ(caption->getBoundingBox().maxY(), 212 - 42.0f * static_cast<float>(i));
    }
    EXPECT_EQ(question.getCaptionLabel(1)->getString(), "よく考えろ");
}

TEST_F(Select3Test, AnswersWithoutLinesAreLeftOutSoLaterAnswersKeepTheirIds) {
    question.clear();
    question.setItem(10, lines({"一つ目"}));
    // Without lines the answer is logged and not stored, so it takes no cell. The next answer
    // moves up to cell 1 but keeps its id 30, which the result shows.
    question.setItem(20, {});
    question.setItem(30, lines({"三つ目"}));
    EXPECT_EQ(question.getItemCount(), 2);
    EXPECT_EQ(logLines("no lines").size(), 1u);
    QuestionLayer* list = openList();
    ASSERT_NE(list, nullptr);
    tap(cellAt(1));
    step(kDialogOpenFrames);
    tap(kOk);
    stepUntil([&] { return !question.isBusy(); });
    EXPECT_EQ(question.getResult(), 30);
}

TEST_F(Select3Test, TheListHoldsEightAnswersOfFourLines) {
    question.clear();
    for (int i = 0; i < 9; ++i) question.setItem(i + 1, lines({"答え"}));
    EXPECT_EQ(question.getItemCount(), Select3::kMaxItems);
    EXPECT_EQ(logLines("refused").size(), 1u);

    question.clear();
    // Of six lines the first four are kept and the rest dropped. The log is not cleared between
    // the parts of this test, so each part looks for a different wording.
    question.setItem(1, lines({"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(question.getRow(0), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(logLines("the first 4 are shown").size(), 1u);
    for (int i = 0; i < 6; ++i) question.setCaption(i, sjis("問"));
    EXPECT_EQ(logLines("caption line").size(), 1u);
}

TEST_F(Select3Test, AQuestionWithoutAnswersClosesAtOnce) {
    question.clear();
    question.setCaption(0, sjis("？"));
    question.start();
    EXPECT_FALSE(question.isBusy());
    EXPECT_FALSE(question.hasResult());
    EXPECT_EQ(stage->getChildrenCount(), 0u);
    EXPECT_EQ(logLines("no answers").size(), 1u);
}

TEST_F(Select3Test, ScreenshotsOfTheQuestionListAndTheConfirmation) {
    stage->addChild(engine::LayerColor::create(engine::Color4B{52, 58, 70, 255}), -2);
    auto* window = engine::LayerColor::create(engine::Color4B{10, 12, 24, 200}, 1294, 250);
    window->setPosition(Vec2(20, 12));
    stage->addChild(window, -1);
    offerThree();
    QuestionLayer* list = openList();
    ASSERT_NE(list, nullptr);
    engine::SurfacePtr frame = shot("menu_question_list");
    ASSERT_TRUE(frame);
    // Answer plates are navy inside a gold rim; the filler cell shows the stage.
    const engine::PixelRgba plate = rendertest::pixelAt(frame.get(), 400, cellAt(0).y - 30);
    EXPECT_LT(plate.r, 60);
    EXPECT_GT(plate.b, 50);
    // Both points, at y 145, lie over the half-transparent window: x 100 is beside the table and x
    // 400 in the filler cell. Comparing them avoids having to know the blended colour; a
    // difference of 1 is allowed.
    const engine::PixelRgba beside = rendertest::pixelAt(frame.get(), 100, cellAt(3).y);
    EXPECT_TRUE(rendertest::near(rendertest::pixelAt(frame.get(), 400, cellAt(3).y),
                                 {beside.r, beside.g, beside.b, beside.a}, 1));
    EXPECT_GT(rendertest::countPixels(frame.get(), engine::Rect(560, cellAt(0).y - 40, 220, 50),
                                      [](engine::PixelRgba p) { return p.r > 220 && p.g > 220 && p.b > 220; }),
              100);

    tap(cellAt(1));
    step(kDialogOpenFrames);
    frame = shot("menu_confirm_dialog");
    ASSERT_TRUE(frame);
    // The item in yellow in the middle of the window, the question above it in white.
    EXPECT_GT(rendertest::countPixels(frame.get(), engine::Rect(560, 330, 220, 90),
                                      [](engine::PixelRgba p) { return p.r > 200 && p.g > 200 && p.b < 80; }),
              100);
    EXPECT_GT(rendertest::countPixels(frame.get(), engine::Rect(420, 455, 500, 40),
                                      [](engine::PixelRgba p) { return p.r > 220 && p.g > 220 && p.b > 220; }),
              100);
}

// Four answers fill the table down over the caption lines' place: the captions
// are drawn over the answer plates, and the confirmation over both.
TEST_F(Select3Test, CaptionLinesAreDrawnOverFourAnswers) {
    stage->addChild(engine::LayerColor::create(engine::Color4B{52, 58, 70, 255}), -2);
    question.clear();
    const char* captions[] = {"犯人は誰だと思う？", "よく考えて答えろ", "間違えれば後はない", "最後の質問だ"};
    for (int i = 0; i < 4; ++i) question.setCaption(i, sjis(captions[i]));
    // Four answers leave no filler cell, so a plate lies in the bottom cell, y 55 to 235, which is
    // where the captions run from 212 downwards.
    question.setItem(10, lines({"執事"}));
    question.setItem(20, lines({"庭師"}));
    question.setItem(30, lines({"料理人"}));
    question.setItem(40, lines({"運転手"}));
    QuestionLayer* list = openList();
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(question.getCaptionLabel(i)->getLocalZOrder(), list->getTableView()->getLocalZOrder()) << i;
    engine::SurfacePtr frame = shot("menu_question_captions");
    ASSERT_TRUE(frame);
    const auto white = [](engine::PixelRgba p) { return p.r > 220 && p.g > 220 && p.b > 220; };
    const auto navy = [](engine::PixelRgba p) { return p.r < 60 && p.b > 50; };
    for (int i = 0; i < 4; ++i) {
        // Each caption's part over the table (x from 324), where the bottom cell's plate lies.
        const float top = 212 - 42.0f * static_cast<float>(i);
        // For caption 0 the box spans y 172 to 212, for caption 3 it spans 46 to 86, reaching
        // below the table's edge at 55. Finding plate and letter colours in the same box shows
        // that the text lies over the plate and not beside it.
        const engine::Rect over(330, top - 40, 110, 40);
        EXPECT_GT(rendertest::countPixels(frame.get(), over, navy), 200) << "caption " << i << " lies on a plate";
        EXPECT_GT(rendertest::countPixels(frame.get(), over, white), 150) << "caption " << i << " shows";
    }

    tap(cellAt(3));
    step(kDialogOpenFrames);
    SelectConfirmDialogLayer* dialog = dialogOf(list);
    ASSERT_NE(dialog, nullptr);
    // Captions and dialog are both children of the list, so their local z orders can be compared
    // directly.
    EXPECT_GT(dialog->getLocalZOrder(), question.getCaptionLabel(0)->getLocalZOrder()) << "the dialog covers the captions";
}

// The list grows out of the middle of the screen and shrinks back into it; its
// box, once open, is the one the corner placement gives (324, 55, 686 x 720).
TEST_F(Select3Test, TheListZoomsInAndOutAroundTheMiddleOfTheScreen) {
    stage->addChild(engine::LayerColor::create(engine::Color4B{52, 58, 70, 255}), -2);
    // Maps two opposite corners of the node to world coordinates. The result is its box on the
    // screen, scale included, as long as nothing is rotated.
    const auto worldBox = [](engine::Node* n) {
        const engine::Size s = n->getContentSize();
        const Vec2 a = n->convertToWorldSpace(Vec2(0, 0)), b = n->convertToWorldSpace(Vec2(s.width, s.height));
        return engine::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
    };
    // Centre of the open box: 324 + 686 / 2 = 667 and 55 + 720 / 2 = 415.
    const Vec2 middle(667, 415);
    offerThree();
    question.start();
    QuestionLayer* list = question.getQuestionLayer();
    ASSERT_NE(list, nullptr);
    engine::ui::TableView* table = list->getTableView();
    // Stops part way through the opening. The bounds on the scale make sure of it: at full size
    // the centre checks would also pass for a list that merely appeared.
    step(7);
    const float scale = table->getScale();
    ASSERT_GT(scale, 0.2f);
    ASSERT_LT(scale, 0.8f);
    engine::Rect box = worldBox(table);
    EXPECT_NEAR((box.minX() + box.maxX()) / 2, middle.x, 0.01) << "opening";
    EXPECT_NEAR((box.minY() + box.maxY()) / 2, middle.y, 0.01) << "opening";
    EXPECT_NEAR(box.size.width, 686 * scale, 0.01);
    engine::SurfacePtr frame = shot("menu_question_zoom");
    ASSERT_TRUE(frame);
    // The middle shows the growing plates; the final box's lower-left corner is still the stage.
    const auto stageColour = [](engine::PixelRgba p) { return rendertest::near(p, {52, 58, 70, 255}, 2); };
    EXPECT_LT(rendertest::countPixels(frame.get(), engine::Rect(middle.x - 60, middle.y + 40, 120, 30), stageColour),
              3600 / 2)
        << "plates at the middle";
    // The lower edge of the zooming box is at 415 - 360 * scale, which is 235 at a scale of 0.5,
    // so the area from y 55 to 155 has to be bare stage.
    EXPECT_EQ(rendertest::countPixels(frame.get(), engine::Rect(324, 55, 120, 100), stageColour), 120 * 100)
        << "nothing at the lower-left corner yet";

    step(kListFrames - 7);
    EXPECT_EQ(worldBox(table), engine::Rect(324, 55, 686, 720));
    tap(cellAt(0));
    step(kDialogOpenFrames);
    tap(kOk);
    // The list shrinks only once the dialog has finished closing, so the steps into its zoom are
    // counted from there.
    stepUntil([&] { return list->getState() == QuestionLayer::CLOSING; });
    step(7);
    box = worldBox(table);
    EXPECT_LT(table->getScale(), 0.8f);
    EXPECT_NEAR((box.minX() + box.maxX()) / 2, middle.x, 0.01) << "closing";
    EXPECT_NEAR((box.minY() + box.maxY()) / 2, middle.y, 0.01) << "closing";
}

// The dialog on its own --------------------------------------------------------

class SelectConfirmDialogTest : public menutest::MenuTest {
protected:
    // Adds a dialog straight to the stage and shows it, without stepping a frame. The callback
    // appends each reported value to `results`, so a test can tell a missing answer from a
    // repeated one.
    SelectConfirmDialogLayer* open(int mask, const char* text = "以下の選択肢でよいですか？") {
        SelectConfirmDialogLayer* dialog = SelectConfirmDialogLayer::create();
        stage->addChild(dialog);
        dialog->disp([this](int value) { results.push_back(value); }, "選択肢確認", text, "答え", mask);
        return dialog;
    }
    std::vector<int> results;
};

TEST_F(SelectConfirmDialogTest, TheMaskChoosesTheButtonsAndASingleOneIsCentred) {
    struct Case {
        int mask;
        bool close, ok, cancel;
        float okX, cancelX;
    };
    // The mask is a sum of 1 for close, 2 for ok and 4 for cancel: 6 shows ok and cancel at their
    // places 467 and 867. In the cases with only one button it moves to 667, and the hidden one of
    // the pair keeps its place.
    const Case cases[] = {{2, false, true, false, 667, 867},
                          {6, false, true, true, 467, 867},
                          {4, false, false, true, 467, 667},
                          {7, true, true, true, 467, 867}};
    for (const Case& c : cases) {
        SelectConfirmDialogLayer* dialog = open(c.mask);
        engine::Node* layout = dialog->getLayout();
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->findChildByName("close")->isVisible(), c.close) << c.mask;
        EXPECT_EQ(layout->findChildByName("ok")->isVisible(), c.ok) << c.mask;
        EXPECT_EQ(layout->findChildByName("cancel")->isVisible(), c.cancel) << c.mask;
        EXPECT_FLOAT_EQ(layout->findChildByName("ok")->getPositionX(), c.okX) << c.mask;
        EXPECT_FLOAT_EQ(layout->findChildByName("cancel")->getPositionX(), c.cancelX) << c.mask;
        dialog->removeFromParent();
    }
}

TEST_F(SelectConfirmDialogTest, AButtonClosesItAfterSeventeenFramesWithItsValue) {
    struct Case {
        const char* name;
        Vec2 at;
        int value;
    };
    const Case cases[] = {{"ok", kOk, 2}, {"cancel", kCancel, 4}, {"close", {1001, 531}, 1}};
    for (const Case& c : cases) {
        results.clear();
        SelectConfirmDialogLayer* dialog = open(7);
        // The dialog takes itself off the stage when it has closed. This reference keeps it alive
        // for getParent() afterwards.
        engine::RefPtr<SelectConfirmDialogLayer> keep(dialog);
        step(kDialogOpenFrames);
        EXPECT_EQ(dialog->getState(), SelectConfirmDialogLayer::READY);
        tap(c.at);
        EXPECT_EQ(dialog->getResult(), c.value) << c.name;
        tap(kOk);  // repeated presses while closing change nothing
        // Two taps and these 14 steps make 16 closing frames, with no callback yet, though
        // getResult() already has the value. The next step is the 17th and reports it, once.
        step(kDialogCloseFrames - 3);
        EXPECT_TRUE(results.empty()) << c.name;
        step();
        EXPECT_EQ(results, (std::vector<int>{c.value})) << c.name;
        EXPECT_EQ(dialog->getParent(), nullptr) << c.name;
    }
}

// Without "images/adv/SelectConfirmDialog.csb" nothing could be pressed: the
// dialog says so once and confirms, and the question goes on.
TEST_F(Select3Test, WithoutTheConfirmationLayoutATappedAnswerIsConfirmedAtOnce) {
    namespace fs = std::filesystem;
    // A resource root with the two plates and nothing else, so the list can draw its answers but
    // the dialog finds no layout. TearDown() puts back the root saved in SetUp().
    const fs::path root = rendertest::tempDir("Select3.NoConfirmationLayout");
    fs::create_directories(root / "images/adv");
    for (const char* plate : {QuestionLayer::kPlate, QuestionLayer::kPlatePressed})
        fs::copy_file(fs::path(MIROKAN_SOURCE_DIR) / "assets" / plate, root / plate,
                      fs::copy_options::overwrite_existing);
    engine::FileUtils::getInstance()->setResourceRoot(root.string());
    engine::LayoutReader::purgeCache();
    offerThree();
    QuestionLayer* list = openList();
    ASSERT_NE(list, nullptr);
    engine::Log::clearCaptured();
    tap(cellAt(1));
    EXPECT_EQ(dialogOf(list), nullptr) << "the dialog has answered and gone";
    EXPECT_EQ(list->getState(), QuestionLayer::CLOSING);
    EXPECT_EQ(logLines("SelectConfirmDialogLayer:").size(), 1u);
    // The tap's frame ran the list's first closing step.
    EXPECT_EQ(stepUntil([&] { return !question.isBusy(); }), kListFrames - 1);
    EXPECT_EQ(question.getResult(), 20);
}

TEST_F(SelectConfirmDialogTest, AnsweredWithoutItsLayoutWithTheConfirmingButton) {
    struct Case {
        int mask, value;
    };
    // ok is preferred where its bit is set (6 gives 2). Without it close comes before cancel (5
    // gives 1), cancel answers when it stands alone (4), and an empty mask gives 1.
    for (const Case c : {Case{6, 2}, Case{2, 2}, Case{4, 4}, Case{5, 1}, Case{0, 1}})
        EXPECT_EQ(SelectConfirmDialogLayer::confirmingValue(c.mask), c.value) << c.mask;
}

// Its caption is a text widget of the layout, made before its font is set.
TEST_F(SelectConfirmDialogTest, OpeningNamesNoEmptyFont) {
    engine::FontLookup::resetForTesting();
    open(6);
    // No frame is stepped, so this covers what creating and showing the dialog logs.
    EXPECT_TRUE(logLines("font \"\"").empty());
}

TEST_F(SelectConfirmDialogTest, IsModalAndIgnoresCloseWithZero) {
    std::string normal = png("under.png", 200, 80, {200, 0, 0, 255});
    auto* under = engine::ui::Button::create(normal);
    under->setTouchEnabled(true);
    under->setPosition(Vec2(150, 700));
    stage->addChild(under, -1);
    uitest::TouchRecord record;
    record.attach(under);
    SelectConfirmDialogLayer* dialog = open(6);
    step(kDialogOpenFrames);
    // This point is far from the dialog's own buttons, and still the tap must not reach the button
    // beneath.
    tap(Vec2(150, 700));
    EXPECT_EQ(record.clicks, 0);
    // 0 is no button's bit; a close with it is ignored and the dialog stays READY.
    dialog->close(0);
    EXPECT_EQ(dialog->getState(), SelectConfirmDialogLayer::READY);
}

TEST_F(SelectConfirmDialogTest, ACreatedTextLabelWiderThanTheWindowWraps) {
    const std::string longText(120, 'W');
    SelectConfirmDialogLayer* dialog = open(2, longText.c_str());
    ASSERT_NE(dialog->getTextLabel(), nullptr);
    // The window is 760 wide: the label is held to 740 and breaks its text.
    EXPECT_FLOAT_EQ(dialog->getTextLabel()->getDimensions().width, 740);
    EXPECT_GT(dialog->getTextLabel()->getStringNumLines(), 1);
    EXPECT_EQ(dialog->getTextLabel()->getTextColor(), (engine::Color4B{255, 255, 255, 255}));
    EXPECT_EQ(dialog->getTextLabel()->getPosition(), Vec2(667, 475));
    EXPECT_EQ(dialog->getItemLabel()->getPosition(), Vec2(667, 375));
}

}  // namespace
