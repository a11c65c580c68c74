/*
 * Drives a story's title screen with real touches and checks its states, its button layout and the
 * values it leaves in MoGlobalData and MoSettings for the next scene. A test first writes the
 * snapshot it needs, then calls start(), which puts the story number into the global data and runs
 * the scene. Without a snapshot the start button leads through two notes pages; with cleared
 * chapters it opens the chapter list. Most checks count frames, and a tap uses up one frame
 * itself.
 */
#include "scenes/MoStoryTitleScene.h"

#include <algorithm>

#include "app/MoGlobalData.h"
#include "app/MoSettings.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "scenes/MoTitleScene.h"
#include "engine/RenderTestSupport.h"
#include "engine/window/HeadlessSurface.h"
#include "scenes/TitleFlowFixture.h"

namespace {

using engine::Vec2;
using scenetest::onScreen;
using scenetest::TitleFlowTest;

class MoStoryTitleSceneTest : public TitleFlowTest {
protected:
    // createScene() takes no argument, so the story number has to be in the global data before it
    // is called. The stored pointer serves button() and the tests until the director is purged;
    // after that start() must run again.
    MoStoryTitleScene* start(int storyNo) {
        MoGlobalData::setStoryNo(static_cast<GlobalDataPhase>(storyNo));
        run(MoStoryTitleScene::createScene());
        return scene = shown<MoStoryTitleScene>();
    }
    // Gives null when the name is not found or the node is not a widget.
    engine::ui::Widget* button(const std::string& name) const {
        return dynamic_cast<engine::ui::Widget*>(scene->getLayout()->findChildByName(name));
    }
    // Worked out anew on each call, because the button slides 500 points to the left when the list
    // opens.
    Vec2 startButton() const { return onScreen(button("btn_start")); }
    MoStoryTitleScene* scene = nullptr;
};

TEST_F(MoStoryTitleSceneTest, AFirstStartShowsBothNotesPagesForThreeSecondsEachThenPlays) {
    ASSERT_NE(start(20), nullptr);
    EXPECT_NE(scene->getBackground(), nullptr) << "the story's opening picture";
    EXPECT_FALSE(button("btn_continue")->isTouchEnabled());
    EXPECT_FALSE(button("btn_continue")->isBright());
    step(5);
    tap(startButton());  // frame 6: still inside the first 20 frames
    EXPECT_EQ(scene->getState(), MoStoryTitleScene::LIST_CLOSED);
    EXPECT_EQ(scene->getNotes1(), nullptr);
    // Frames 7 to 20 use up the rest of the blocked time, so the next tap falls on frame 21, the
    // first that counts.
    step(14);
    tap(startButton());  // frame 21
    EXPECT_EQ(scene->getState(), MoStoryTitleScene::NOTES1);
    ASSERT_NE(scene->getNotes1(), nullptr);
    EXPECT_EQ(MoSettings::getLastTitleId(), 20);
    EXPECT_EQ(MoGlobalData::getScriptIndex(), 1);
    EXPECT_FALSE(MoGlobalData::getUseSaveData());
    step(30);
    EXPECT_EQ(scene->getNotes1()->getOpacity(), 255) << "faded in within 0.5 s";
    tap(onScreen(button("btn_return")));  // blocked
    step(147);  // the tap's frame and 178 more: the first page still
    EXPECT_EQ(scene->getState(), MoStoryTitleScene::NOTES1);
    step();
    EXPECT_EQ(scene->getState(), MoStoryTitleScene::NOTES2);
    ASSERT_NE(scene->getNotes2(), nullptr);
    // The second page appeared on frame 200, so its 180 frames end on frame 380; the phase changes
    // on frame 381.
    step(180);
    EXPECT_EQ(scene->getState(), MoStoryTitleScene::LEAVING);
    EXPECT_EQ(MoGlobalData::getPhase(), PHASE_NONE);
    step();
    EXPECT_EQ(MoGlobalData::getPhase(), PHASE_ADV_20) << "one frame after the second page";
    EXPECT_EQ(MoGlobalData::getStoryNo(), 20) << "the return tap during the notes did nothing";
}

TEST_F(MoStoryTitleSceneTest, TheChapterListOffersTheClearedChaptersAndTheNextAtTheirPlaces) {
    struct Case {
        int cleared;
        std::vector<float> heights;
    };
    // The list offers the cleared chapters plus one, at most four. The last one offered sits at
    // 110 and each earlier one 130 higher: with one cleared, chapter 1 is at 240 and chapter 2 at
    // 110; with three or four cleared, chapter 1 is at 500.
    for (const Case& c : {Case{1, {240, 110}}, Case{4, {500, 370, 240, 110}}, Case{3, {500, 370, 240, 110}}}) {
        writeSnapshot(9, std::min(c.cleared + 1, 4), c.cleared);
        ASSERT_NE(start(9), nullptr);
        EXPECT_EQ(scene->offeredChapters(), static_cast<int>(c.heights.size()));
        step(20);
        tap(startButton());
        EXPECT_EQ(scene->getState(), MoStoryTitleScene::LIST_OPEN) << c.cleared;
        step(30);
        for (std::size_t i = 0; i < c.heights.size(); ++i) {
            engine::ui::Widget* chapter = button("btn_chapter" + std::to_string(i + 1));
            EXPECT_FLOAT_EQ(chapter->getPositionY(), c.heights[i]) << c.cleared << " chapter " << i + 1;
            EXPECT_FLOAT_EQ(chapter->getPositionX(), scene->getStartPosition().x);
            EXPECT_TRUE(chapter->isTouchEnabled());
            EXPECT_EQ(chapter->getOpacity(), 255);
        }
        // With two chapters offered this checks 3 and 4; with four offered the loop does not run.
        for (std::size_t i = c.heights.size() + 1; i <= 4; ++i)
            EXPECT_FALSE(button("btn_chapter" + std::to_string(i))->isTouchEnabled()) << "chapter " << i;
        EXPECT_FLOAT_EQ(button("btn_start")->getPositionX(), scene->getStartPosition().x - 500);
        // Ends this case's scene, so that the next start() again runs its scene as the first one.
        engine::Director::getInstance()->purge();
    }
}

TEST_F(MoStoryTitleSceneTest, TheOpenChapterListShowsFourButtonsInAColumnBesideTheStartButton) {
    writeSnapshot(17, 4, 4);
    ASSERT_NE(start(17), nullptr);
    step(20);
    tap(startButton());
    step(30);
    engine::HeadlessSurface surface;
    auto& ctx = surface.context();
    ctx.beginFrame({0, 0, 0, 255});
    // Draws the running scene directly, without stepping the director, so the picture shows the
    // list exactly as the 30 frames above left it.
    engine::Director::getInstance()->getRunningScene()->visit(ctx, engine::Affine{}, 255);
    rendertest::keepArtifact(ctx, "title-flow/story-title-chapters");
    engine::SurfacePtr shot = ctx.capture();
    ASSERT_TRUE(shot);
    // Each chapter button's gold rim and light caption where the list puts it, and the start
    // button moved 500 points to the left.
    auto bright = [](engine::PixelRgba p) { return p.r > 150 && p.g > 120; };
    const float x = scene->getStartPosition().x;
    // Each box is 280 by 80 points and centred on a button. Blue is not tested by the lambda, so
    // both the gold rim and the light caption count.
    for (const float y : {500.f, 370.f, 240.f, 110.f})
        EXPECT_GT(rendertest::countPixels(shot.get(), engine::Rect(x - 140, y - 40, 280, 80), bright), 800) << y;
    // The same box around the moved start button: its centre is x - 500, so the left edge is x -
    // 500 - 140 = x - 640.
    EXPECT_GT(rendertest::countPixels(shot.get(), engine::Rect(x - 640, 260, 280, 80), bright), 800);
    auto* label = dynamic_cast<engine::ui::Text*>(button("btn_continue")->findChildByName("lbl_continue_chapter"));
    EXPECT_EQ(label->getString(), "4章");
    EXPECT_EQ(button("btn_continue")->getOpacity(), 0) << "faded out with the list open";
}

TEST_F(MoStoryTitleSceneTest, StartTwiceWithinThirtyFramesOpensOnceAndReturnClosesBeforeLeaving) {
    writeSnapshot(17, 2, 1);
    ASSERT_NE(start(17), nullptr);
    step(20);
    tap(startButton());
    step(10);
    // The button is sliding, so the tap aims at where it is now; a tap at its old place could miss
    // it and prove nothing.
    tap(onScreen(button("btn_start")));  // within 30 frames: ignored
    EXPECT_EQ(scene->getState(), MoStoryTitleScene::LIST_OPEN);
    step(20);
    tap(onScreen(button("btn_return")));  // closes the list
    EXPECT_EQ(scene->getState(), MoStoryTitleScene::LIST_CLOSED);
    EXPECT_EQ(MoGlobalData::getStoryNo(), 17);
    step(30);
    EXPECT_FLOAT_EQ(button("btn_start")->getPositionX(), scene->getStartPosition().x);
    EXPECT_TRUE(button("btn_continue")->isTouchEnabled());
    tap(onScreen(button("btn_return")));  // leaves
    EXPECT_EQ(scene->getState(), MoStoryTitleScene::LEAVING);
    EXPECT_EQ(MoGlobalData::getStoryNo(), 0);
    EXPECT_EQ(MoGlobalData::getMaxClearedChapterNo(), 0);
    // The tap ran the first frame, so this ends on the 19th, and the next step is the 20th.
    step(18);
    EXPECT_EQ(MoGlobalData::getPhase(), PHASE_NONE);
    step();
    EXPECT_EQ(MoGlobalData::getPhase(), PHASE_TITLE) << "20 frames after the press";
    // During the transition the running scene's first child is not yet the title layer, hence the
    // wait. A result of -1, when the title never appears, fails this check too.
    EXPECT_GT(stepUntilShown<MoTitleScene>(), 20);
}

TEST_F(MoStoryTitleSceneTest, AChapterButtonAndContinueEnterPlayThirtyFramesLater) {
    struct Case {
        bool useContinue;
        int chapter;
    };
    // The snapshot has chapter 1 cleared and chapter 2 to continue. The chapter button passes 2 as
    // the script index without save data; continue leaves the index at 1 and sets the save data
    // flag instead, although its label says chapter 2.
    for (const Case& c : {Case{false, 2}, Case{true, 1}}) {
        // Clears the last title id that the previous case stored, so the check for 9 below cannot
        // pass on an old value.
        writeSettings("{}");
        writeSnapshot(9, 2, 1);
        ASSERT_NE(start(9), nullptr);
        auto* label = dynamic_cast<engine::ui::Text*>(button("btn_continue")->findChildByName("lbl_continue_chapter"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "2章");
        step(20);
        if (c.useContinue) {
            tap(onScreen(button("btn_continue")));
        } else {
            tap(startButton());
            step(30);
            tap(onScreen(button("btn_chapter2")));
        }
        EXPECT_EQ(scene->getState(), MoStoryTitleScene::LEAVING);
        EXPECT_EQ(MoSettings::getLastTitleId(), 9) << "written before the switch";
        EXPECT_EQ(MoGlobalData::getScriptIndex(), c.chapter);
        EXPECT_EQ(MoGlobalData::getUseSaveData(), c.useContinue);
        // The tap's frame and 28 more make 29; the phase changes on the 30th.
        step(28);
        EXPECT_EQ(MoGlobalData::getPhase(), PHASE_NONE);
        step();
        EXPECT_EQ(MoGlobalData::getPhase(), PHASE_ADV_9);
        engine::Director::getInstance()->purge();
        // Both cases use the same story, so a phase left over from the first could fail the second
        // one's PHASE_NONE check.
        MoGlobalData::resetForTesting();
    }
}

}  // namespace
