/*
 * Checks how the confirm dialog opens, takes one answer, closes and removes itself. The fixture
 * writes small layout files and pictures into a test folder and makes it the resource root, so
 * button places are known exactly. open() shows a face and records the answers with their frame
 * numbers; the tests then tap, press the back key or call close() and step frames. Timing matters
 * throughout: input counts from the seventeenth frame after disp, and the answer comes in the
 * seventeenth frame of closing.
 */
#include "ui/ConfirmDialogLayer.h"

#include "engine/io/FileUtils.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/StageFixture.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using engine::Vec2;

namespace {

// Button places of the test faces (design points, y up); each button is 120 x 60.
const Vec2 kOk(567, 300), kCancel(767, 300), kClose(967, 500);

// Supplies two faces, one with a cancel button and one without. The button centres are at least
// 200 apart and a button is 120 wide, so a tap hits one button at most.
class ConfirmDialogLayerTest : public uitest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        files = engine::FileUtils::getInstance();
        // Saved for TearDown, as the file utilities are shared by the whole process.
        oldRoot = files->getResourceRoot();
        files->setResourceRoot(dir);
        // Layouts read under the former root must not be served for the test faces; TearDown
        // purges again for the opposite reason.
        engine::LayoutReader::purgeCache();
        png("button.png", 120, 60, {200, 200, 200, 255});
        png("panel.png", 600, 300, {40, 60, 90, 255});
        writeFace("Both", true, true, true);
        writeFace("NoCancel", true, false, true);
    }
    void TearDown() override {
        files->setResourceRoot(oldRoot);
        engine::LayoutReader::purgeCache();
        StageTest::TearDown();
    }

    // Builds the layout as JSON text, although the file ends in .csb. The panel is a fixed first
    // child, so each button can be added with a leading comma whatever the flags are. For ok the
    // position becomes [567, 300]. The face name goes in unescaped and must not contain quotes.
    void writeFace(const std::string& face, bool ok, bool cancel, bool closeButton) {
        std::string children = R"({"type": "sprite", "name": "panel", "image": "panel.png", "position": [667, 375]})";
        auto add = [&](const char* name, Vec2 p) {
            children += R"(, {"type": "button", "name": ")" + std::string(name) +
                        R"(", "normal": "button.png", "position": [)" + std::to_string(int(p.x)) + ", " +
                        std::to_string(int(p.y)) + "]}";
        };
        if (ok) add("ok", kOk);
        if (cancel) add("cancel", kCancel);
        if (closeButton) add("close", kClose);
        std::filesystem::create_directories(dir + "/images/Main");
        std::ofstream(dir + "/images/Main/" + face + ".csb")
            << R"({"version": 1, "root": {"type": "node", "name": ")" << face
            << R"(", "size": [1334, 750], "children": [)" << children << "]}}";
    }

    /// Adds a dialog to the scene and shows the face; the answer lands in `answers`
    /// with the frame it came in.
    ConfirmDialogLayer* open(const std::string& face) {
        // Returns a dialog that is still opening: no frame has run since disp, so the first step
        // or tap afterwards is frame 1.
        auto* dialog = ConfirmDialogLayer::create();
        scene->addChild(dialog, 10);
        dialog->disp(
            [this](int value) {
                answers.push_back(value);
                // The answer arrives inside a frame that the counter does not include yet, hence
                // the 1: in frame 33 after opening the counter has advanced by 32.
                answerFrames.push_back(engine::Director::getInstance()->getFrameCount() + 1);
            },
            face);
        startFrame = engine::Director::getInstance()->getFrameCount();
        return dialog;
    }
    /// Frames since the dialog was shown.
    std::uint64_t framesSinceOpen() const { return engine::Director::getInstance()->getFrameCount() - startFrame; }
    // Queues the key and runs the frame that handles it, so a call costs one frame, as a tap does.
    static void backKey() {
        engine::Director::getInstance()->queueBackKey();
        step();
    }

    engine::FileUtils* files = nullptr;
    std::string oldRoot;
    // A list and not a single value, so that a second answer would show.
    std::vector<int> answers;
    std::vector<std::uint64_t> answerFrames;
    std::uint64_t startFrame = 0;
};

TEST_F(ConfirmDialogLayerTest, OpensForSixteenFramesThenAnswersSeventeenFramesAfterAPress) {
    ConfirmDialogLayer* dialog = open("Both");
    EXPECT_EQ(dialog->getButtonMask(), ConfirmDialogLayer::OK | ConfirmDialogLayer::CANCEL);
    EXPECT_EQ(dialog->getName(), "Both");
    // Every press while opening is ignored, up to the sixteenth frame.
    for (int frame = 1; frame <= 16; ++frame) {
        // Each tap runs one frame. The sixteenth press still falls into the opening and is
        // ignored, although the dialog is READY once that frame is over.
        tap(kOk);
        EXPECT_EQ(dialog->getState(), frame < 16 ? ConfirmDialogLayer::OPENING : ConfirmDialogLayer::READY)
            << "frame " << frame;
    }
    EXPECT_EQ(dialog->getResult(), 0);
    dialog->retain();  // to look at it after it has removed itself
    tap(kOk);          // frame 17
    EXPECT_EQ(dialog->getState(), ConfirmDialogLayer::CLOSING);
    // Runs frames 18 to 32; the answer is due in 33.
    step(15);
    EXPECT_TRUE(answers.empty()) << "answered after " << framesSinceOpen() << " frames";
    step();
    ASSERT_EQ(answers, std::vector<int>{ConfirmDialogLayer::OK});
    EXPECT_EQ(answerFrames[0] - startFrame, 33u);  // the press's frame and 16 more
    EXPECT_EQ(dialog->getState(), ConfirmDialogLayer::CLOSED);
    EXPECT_EQ(dialog->getParent(), nullptr);
    // More than a full closing time, to show that the answer is not repeated.
    step(20);
    EXPECT_EQ(answers.size(), 1u);
    dialog->release();
}

// One way of answering: the input, the face shown and the expected outcome. The name becomes part
// of the test's name, so it must be unique and made of letters, digits or underscores.
struct AnswerCase {
    const char* name;
    enum Input { TapOk, TapCancel, TapClose, Back } input;
    std::string face;
    std::optional<int> answer;  // nullopt: the dialog stays open
};

class ConfirmDialogAnswers : public ConfirmDialogLayerTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ConfirmDialogAnswers, EachWayOfAnsweringReportsItsValue) {
    const AnswerCase& c = GetParam();
    ConfirmDialogLayer* dialog = open(c.face);
    // Input before READY would be ignored, and the cases that expect no answer would pass without
    // testing anything.
    step(16);
    switch (c.input) {
        case AnswerCase::TapOk: tap(kOk); break;
        case AnswerCase::TapCancel: tap(kCancel); break;
        case AnswerCase::TapClose: tap(kClose); break;
        case AnswerCase::Back: backKey(); break;
    }
    // Well beyond the 17 frames of a closing, so an unwanted answer would have arrived too.
    step(40);
    if (c.answer) {
        EXPECT_EQ(answers, std::vector<int>{*c.answer});
    } else {
        EXPECT_TRUE(answers.empty());
        EXPECT_EQ(dialog->getState(), ConfirmDialogLayer::READY);
        EXPECT_EQ(dialog->getParent(), scene);
    }
}

// The back key gives CANCEL even on a face without that button and when the layout file does not
// exist, so the user can get out in both cases. The close button is drawn but gives no answer.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ConfirmDialogAnswers,
    ::testing::Values(AnswerCase{"Ok", AnswerCase::TapOk, "Both", ConfirmDialogLayer::OK},
                      AnswerCase{"Cancel", AnswerCase::TapCancel, "Both", ConfirmDialogLayer::CANCEL},
                      AnswerCase{"BackKeyIsCancel", AnswerCase::Back, "Both", ConfirmDialogLayer::CANCEL},
                      AnswerCase{"CloseNeverReacts", AnswerCase::TapClose, "Both", std::nullopt},
                      AnswerCase{"NoCancelFaceOk", AnswerCase::TapOk, "NoCancel", ConfirmDialogLayer::OK},
                      AnswerCase{"NoCancelFaceBackKey", AnswerCase::Back, "NoCancel", ConfirmDialogLayer::CANCEL},
                      AnswerCase{"NoCancelFaceEmptyPlace", AnswerCase::TapCancel, "NoCancel", std::nullopt},
                      AnswerCase{"MissingFaceBackKey", AnswerCase::Back, "NoSuchFace", ConfirmDialogLayer::CANCEL}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(ConfirmDialogLayerTest, OnlyTheFirstOfSeveralPressesCounts) {
    ConfirmDialogLayer* dialog = open("Both");
    step(16);
    tap(kOk);
    tap(kCancel);
    backKey();
    // The result is fixed at the press, before the answer is delivered.
    EXPECT_EQ(dialog->getResult(), ConfirmDialogLayer::OK);
    // A direct call is refused as well once the dialog is closing.
    dialog->close(ConfirmDialogLayer::CANCEL);
    step(40);
    EXPECT_EQ(answers, std::vector<int>{ConfirmDialogLayer::OK});
}

TEST_F(ConfirmDialogLayerTest, CloseWithZeroOrWhileOpeningIsIgnored) {
    ConfirmDialogLayer* dialog = open("Both");
    backKey();
    dialog->close(ConfirmDialogLayer::OK);
    EXPECT_EQ(dialog->getState(), ConfirmDialogLayer::OPENING);
    // With the back key's frame this makes 16, so the dialog is READY and the next call is refused
    // for its 0, not for its timing.
    step(15);
    dialog->close(0);
    EXPECT_EQ(dialog->getState(), ConfirmDialogLayer::READY);
    EXPECT_EQ(dialog->getResult(), 0);
}

TEST_F(ConfirmDialogLayerTest, TheFaceGrowsOutOfTheCentreAndShrinksBackIntoIt) {
    ConfirmDialogLayer* dialog = open("Both");
    engine::Node* face = dialog->getLayout();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getScale(), 0.0f);
    EXPECT_EQ(face->getPosition(), Vec2(667, 375));
    step(8);
    EXPECT_GT(face->getScale(), 0.3f);
    EXPECT_LT(face->getScale(), 0.7f);
    // The face's centre stays on the screen's centre while it grows.
    const Vec2 centre = face->convertToWorldSpace(Vec2(667, 375));
    EXPECT_NEAR(centre.x, 667, 0.5);
    EXPECT_NEAR(centre.y, 375, 0.5);
    step(7);  // 0.25 s
    EXPECT_EQ(face->getScale(), 1.0f);
    EXPECT_EQ(face->getPosition(), Vec2(0, 0));
    // The face has its full size after 15 frames, but input counts only after the sixteenth.
    step();
    tap(kCancel);  // the shrinking starts with the next frame
    step(15);
    EXPECT_EQ(face->getScale(), 0.0f);
    EXPECT_EQ(face->getPosition(), Vec2(667, 375));
    // The tap's frame and 15 more make 16: the face has shrunk to nothing, and the answer follows
    // one frame later.
    EXPECT_TRUE(answers.empty());
}

TEST_F(ConfirmDialogLayerTest, NothingBeneathTheDialogIsTouchedWhileItIsShown) {
    // Covers the whole design area, so a touch let through by the dialog would be counted wherever
    // it lands.
    auto* beneath = engine::ui::Button::create(png("wide.png", 1334, 750, {10, 10, 10, 255}));
    beneath->setPosition(Vec2(667, 375));
    scene->addChild(beneath, 0);
    uitest::TouchRecord record;
    record.attach(beneath);
    open("Both");
    tap(Vec2(100, 100));  // while opening
    step(16);
    tap(Vec2(100, 100));
    tap(kClose);
    EXPECT_EQ(record.clicks, 0);
    tap(kOk);
    step(17);
    ASSERT_EQ(answers.size(), 1u);
    // Now the same tap must arrive. This shows that the zero above came from the dialog and not
    // from a button that cannot be hit.
    tap(Vec2(100, 100));
    EXPECT_EQ(record.clicks, 1);
}

TEST_F(ConfirmDialogLayerTest, ChangeReplacesTheFace) {
    ConfirmDialogLayer* dialog = open("Both");
    engine::Node* first = dialog->getLayout();
    dialog->change("NoCancel");
    EXPECT_NE(dialog->getLayout(), first);
    EXPECT_EQ(dialog->getLayout()->getName(), "NoCancel");
    EXPECT_EQ(dialog->getLayout()->getParent(), dialog);
    // The old face must be gone, not hidden under the new one.
    EXPECT_EQ(dialog->getChildrenCount(), 1u);
    EXPECT_EQ(dialog->getName(), "NoCancel");
    // Changing the face does not cut the opening short.
    EXPECT_EQ(dialog->getState(), ConfirmDialogLayer::OPENING);
}

TEST(ConfirmDialogLayout, FileNamesKeepTheFaceNameAsItStands) {
    EXPECT_EQ(ConfirmDialogLayer::layoutFile("ToTitleDialog"), "images/Main/ToTitleDialog.csb");
    // A percent sign in the name must be copied, not taken as a format.
    EXPECT_EQ(ConfirmDialogLayer::layoutFile("100%s"), "images/Main/100%s.csb");
}

}  // namespace
