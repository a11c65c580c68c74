/*
 * Checks the clue panel from opening to closing: start() builds it at zero scale in the stage's
 * centre, frames grow it to full size, and end() plays the way back and removes it. The fixture
 * points the shared file lookup at the game's assets for the layout and at a test folder for the
 * pictures, then restores it afterwards. frame() moves the stage on first and the controller
 * second, and the tests count those frames to pin down when the panel becomes idle.
 */
#include "stage/ClueCtrl.h"

#include <filesystem>

#include "StageFxFixture.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

using engine::Vec2;

namespace {

// The panel's layout from the game's assets; clue pictures from the test's own folder.
class ClueCtrlTest : public stagetest::StageFxTest {
protected:
    void SetUp() override {
        StageFxTest::SetUp();
        auto* files = engine::FileUtils::getInstance();
        // The file lookup is a shared instance, so its root and paths are saved here and put back
        // in TearDown(); otherwise later tests would search this test's folders.
        savedRoot = files->getResourceRoot();
        savedPaths = files->getSearchPaths();
        files->setResourceRoot(std::string(MIROKAN_SOURCE_DIR) + "/assets");
        files->setSearchPaths({dir + "/story"});
        clue.prepare(59, 327, 45, 632, 421, stage, "fonts/Hannari.ttf", 40);
    }
    void TearDown() override {
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(savedRoot);
        files->setSearchPaths(savedPaths);
        // Keeps a layout read from the game's assets from carrying over into a later test that
        // sets another root and expects no panel.
        engine::LayoutReader::purgeCache();
        StageFxTest::TearDown();
    }
    void cluePicture(int n, int w, int h) {
        char name[32];
        std::snprintf(name, sizeof name, "clue%04d.png", n);
        std::filesystem::create_directories(dir + "/story/images/clue");
        // Skipping the first four characters drops the "clue" prefix, so number 3 is written as
        // 0003.png.
        rendertest::writeTestPng(dir + "/story/images/clue", name + 4, w, h, {60, 110, 70, 255});
    }
    void frame() {
        step();
        clue.update(1.0f / 60);
    }
    // Counts frames until idle. The limit turns an animation that never ends into a wrong count
    // rather than a hang.
    int runToIdle(int limit = 1000) {
        int n = 0;
        while (clue.isBusy() && n < limit) {
            frame();
            ++n;
        }
        return n;
    }
    static float top(engine::Node* n) { return n->getBoundingBox().maxY(); }
    static float left(engine::Node* n) { return n->getBoundingBox().minX(); }

    std::string savedRoot;
    std::vector<std::string> savedPaths;
    ClueCtrl clue;
};

TEST_F(ClueCtrlTest, IdleUntilStartedAndPrepareKeepsTheFont) {
    EXPECT_FALSE(clue.isBusy());
    EXPECT_EQ(clue.getPanel(), nullptr);
    EXPECT_EQ(clue.getFontConfig().fontFilePath, "fonts/Hannari.ttf");
    EXPECT_FLOAT_EQ(clue.getFontConfig().fontSize, 40);
    frame();
    EXPECT_FALSE(clue.isBusy());
    EXPECT_TRUE(stage->getChildren().empty());
}

TEST_F(ClueCtrlTest, OpensFromTheCentreWithPictureNameAndDescription) {
    cluePicture(3, 200, 150);
    clue.start(3);
    engine::Node* panel = clue.getPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), stage);
    EXPECT_EQ(panel->getLocalZOrder(), 45);
    EXPECT_EQ(panel->getPosition(), Vec2(667, 375));
    EXPECT_FLOAT_EQ(panel->getScale(), 0);
    EXPECT_EQ(clue.getNumber(), 3);

    engine::Sprite* picture = clue.getPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getParent(), panel);
    // The panel area starts at x = 59 with its top at y = 327. After an inset of 10, half the
    // picture's width gives 59 + 10 + 100 = 169; vertically it sits in the middle of the 421
    // height, at 116.5.
    EXPECT_EQ(picture->getPosition(), Vec2(59 + 10 + 100, 327 - 421 / 2.0f));
    engine::Label* name = clue.getNameLabel();
    engine::Label* desc = clue.getDescLabel();
    ASSERT_NE(name, nullptr);
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(name->getString(), "clue name");
    EXPECT_EQ(desc->getString(), "clue description");
    EXPECT_EQ(name->getTextColor(), (engine::Color4B{0, 0, 0, 255}));
    EXPECT_EQ(desc->getTextColor(), (engine::Color4B{0, 0, 0, 255}));
    EXPECT_FLOAT_EQ(name->getFontSize(), 40);
    EXPECT_EQ(name->getLocalZOrder(), 1);
    // The text begins 6 past the picture's right edge, at 275. The description wraps within 632 -
    // 20 - 200 = 412, the width less both insets and the picture.
    EXPECT_FLOAT_EQ(left(name), 59 + 10 + 200 + 6);
    EXPECT_FLOAT_EQ(top(name), 327 - 10);
    EXPECT_FLOAT_EQ(left(desc), 59 + 10 + 200 + 6);
    EXPECT_FLOAT_EQ(top(desc), name->getBoundingBox().minY() - 6);
    EXPECT_FLOAT_EQ(desc->getDimensions().width, 632 - 20 - 200);

    EXPECT_TRUE(clue.isBusy());
    // Position and scale arrive after 15 frames, but the controller stays busy until the 17th.
    for (int i = 0; i < 15; ++i) frame();
    EXPECT_EQ(panel->getPosition(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(panel->getScale(), 1);
    EXPECT_EQ(15 + runToIdle(), 17);
    EXPECT_EQ(clue.getPanel(), panel);
    auto f = draw("ClueCtrl.open");
    EXPECT_TRUE(pixelNear(f.get(), 150, 116, {60, 110, 70, 255}, 0));  // the picture
    EXPECT_TRUE(pixelNear(f.get(), 600, 100, {221, 214, 198, 255}, 12));  // the parchment frame
}

TEST_F(ClueCtrlTest, ClosesIntoTheCentreAndGoes) {
    cluePicture(3, 200, 150);
    clue.start(3);
    runToIdle();
    engine::Node* panel = clue.getPanel();
    clue.end();
    EXPECT_TRUE(clue.isBusy());
    for (int i = 0; i < 15; ++i) frame();
    // The panel is at zero scale but still exists here, so the pointer can be read; it is removed
    // by the time the controller is idle and must not be used after that.
    EXPECT_FLOAT_EQ(panel->getScale(), 0);
    EXPECT_EQ(panel->getPosition(), Vec2(667, 375));
    EXPECT_EQ(15 + runToIdle(), 17);
    EXPECT_EQ(clue.getPanel(), nullptr);
    EXPECT_TRUE(stage->getChildren().empty());
}

TEST_F(ClueCtrlTest, WithoutItsPictureTheTextStartsAtTheInset) {
    // No picture file was written for clue 8. The panel still opens in the usual 17 frames, with
    // the text moved left to 75 and the description given the full 612.
    clue.start(8);
    ASSERT_NE(clue.getPanel(), nullptr);
    EXPECT_EQ(clue.getPicture(), nullptr);
    EXPECT_FLOAT_EQ(left(clue.getNameLabel()), 59 + 10 + 6);
    EXPECT_FLOAT_EQ(clue.getDescLabel()->getDimensions().width, 632 - 20);
    EXPECT_TRUE(logged("images/clue/0008.png"));
    EXPECT_EQ(runToIdle(), 17);
}

TEST_F(ClueCtrlTest, WithoutThePanelLayoutNothingOpens) {
    // The test folder holds no panel layout. start() must then leave the controller idle, and a
    // following end() must do nothing.
    engine::FileUtils::getInstance()->setResourceRoot(dir);
    clue.start(3);
    EXPECT_FALSE(clue.isBusy());
    EXPECT_EQ(clue.getPanel(), nullptr);
    EXPECT_TRUE(stage->getChildren().empty());
    EXPECT_TRUE(logged("clue: no panel for clue 3"));
    clue.end();
    EXPECT_FALSE(clue.isBusy());
}

TEST_F(ClueCtrlTest, ClearAndANewStartLeaveNoPanelBehind) {
    cluePicture(1, 50, 50);
    clue.start(1);
    for (int i = 0; i < 5; ++i) frame();
    // Starts again while the first panel is still growing, so the old one has to be removed by
    // start() itself. clear() then empties the stage at once, with no closing animation.
    clue.start(2);
    EXPECT_EQ(stage->getChildren().size(), 1u);
    EXPECT_EQ(clue.getNumber(), 2);
    clue.clear();
    EXPECT_FALSE(clue.isBusy());
    EXPECT_EQ(clue.getPanel(), nullptr);
    EXPECT_EQ(clue.getNameLabel(), nullptr);
    EXPECT_TRUE(stage->getChildren().empty());
}

}  // namespace
