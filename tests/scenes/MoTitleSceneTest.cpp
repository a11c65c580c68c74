/*
 * Exercises the title screen: its continue button, the scrolling story list with its two arrows,
 * and the dialogs opened from it. Settings, snapshots and the story number are read as the scene
 * starts, so tests prepare them before start(). Touches then go through the director's queue, and
 * the results are read from the layer's state, the list's offset and MoGlobalData. The list's
 * offset runs from -1330 at the top end to 0 at the bottom end, so scrolling down raises it.
 * Choosing a story or continuing requests the next phase on the fourth frame, counting the tap's
 * own.
 */
#include "scenes/MoTitleScene.h"

#include "app/MoGlobalData.h"
#include "app/MoSettings.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "scenes/MoAdvScene.h"
#include "scenes/MoStoryTitleScene.h"
#include "engine/RenderTestSupport.h"
#include "engine/window/HeadlessSurface.h"
#include "scenes/TitleFlowFixture.h"
#include "stage/ConfigLayer.h"
#include "ui/AgreementLayer.h"

namespace {

using engine::Vec2;
using scenetest::onScreen;
using scenetest::TitleFlowTest;

class MoTitleSceneTest : public TitleFlowTest {
protected:
    // Keeps the layer for the helpers below. Loops that purge the director must call this again
    // before using them.
    MoTitleScene* start() {
        run(MoTitleScene::createScene());
        return title = shown<MoTitleScene>();
    }
    engine::ui::Widget* child(const std::string& name) const {
        return dynamic_cast<engine::ui::Widget*>(title->getLayout()->findChildByName(name));
    }
    // The story buttons are children of the scroll list's container, so they are looked up there
    // by name, not through child(). Their place on the screen therefore changes with the list's
    // offset.
    engine::ui::Widget* story(int n) const {
        return dynamic_cast<engine::ui::Widget*>(
            title->getStoryList()->getContainer()->getChildByName("bt_story" + std::to_string(n)));
    }
    float offset() const { return title->getStoryList()->getContentOffset().y; }
    // Finds a dialog by its type among the layer's direct children; null means that none is open.
    template <class T>
    T* childOf() const {
        for (engine::Node* n : title->getChildren())
            if (auto* t = dynamic_cast<T*>(n)) return t;
        return nullptr;
    }
    MoTitleScene* title = nullptr;
};

TEST_F(MoTitleSceneTest, OnAFreshInstallContinueIsOffAndTheListShowsItsTop) {
    ASSERT_NE(start(), nullptr);
    engine::ui::Widget* cont = child("bt_continue");
    ASSERT_NE(cont, nullptr);
    EXPECT_FALSE(cont->isTouchEnabled());
    EXPECT_FALSE(cont->isBright());
    EXPECT_FLOAT_EQ(offset(), -1330);
    ASSERT_NE(child("bt_up"), nullptr);
    EXPECT_FALSE(child("bt_up")->isEnabled()) << "at the top end";
    EXPECT_EQ(child("bt_up")->getOpacity(), 255);
    EXPECT_TRUE(child("bt_down")->isEnabled());
    // Pulsing is seen as a changed opacity after 15 frames, while the disabled up arrow has to
    // stay at 255.
    const int before = child("bt_down")->getOpacity();
    step(15);
    EXPECT_NE(child("bt_down")->getOpacity(), before) << "it pulses";
    EXPECT_EQ(child("bt_up")->getOpacity(), 255);
    tap(onScreen(cont));
    step(5);
    EXPECT_EQ(title->getState(), MoTitleScene::IDLE) << "a tap on the dim continue button does nothing";
}

TEST_F(MoTitleSceneTest, AStoryButtonLeadsToItsTitleScreenOnTheFourthFrame) {
    ASSERT_NE(start(), nullptr);
    ASSERT_NE(story(17), nullptr);
    tap(onScreen(story(17)));
    EXPECT_EQ(title->getState(), MoTitleScene::STARTING);
    EXPECT_EQ(MoGlobalData::getStoryNo(), 17);
    EXPECT_EQ(MoGlobalData::getScriptIndex(), 1);
    EXPECT_EQ(MoGlobalData::getMaxClearedChapterNo(), 0);
    // Taps during the start sequence and the transition do nothing.
    tap(onScreen(story(9)));
    // If this tap got through, a terms dialog would open, which the AgreementLayer check below
    // would find.
    tap(onScreen(child("bt_question")));
    EXPECT_EQ(MoGlobalData::getStoryNo(), 17);
    EXPECT_EQ(MoGlobalData::getPhase(), PHASE_NONE);
    step();  // the fourth frame requests the switch
    EXPECT_EQ(MoGlobalData::getPhase(), PHASE_STORY_TITLE_17);
    EXPECT_EQ(childOf<AgreementLayer>(), nullptr);
    EXPECT_GT(stepUntilShown<MoStoryTitleScene>(), 20);
}

TEST_F(MoTitleSceneTest, ContinueNamesTheLastStoryAndItsChapterAndGoesStraightIntoPlay) {
    writeSettings(R"({"last_title_id": 17})");
    // Chapter 3 is the one to continue and 2 the last cleared; the label has to show the former.
    writeSnapshot(17, 3, 2);
    ASSERT_NE(start(), nullptr);
    engine::ui::Widget* cont = child("bt_continue");
    ASSERT_TRUE(cont->isTouchEnabled());
    EXPECT_TRUE(cont->isBright());
    auto* label = dynamic_cast<engine::ui::Text*>(cont->findChildByName("lbl_continue_chapter"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), std::string(storyTitle(17)) + " 3章");
    EXPECT_TRUE(label->isVisible());
    {
        engine::HeadlessSurface surface;
        auto& ctx = surface.context();
        ctx.beginFrame({0, 0, 0, 255});
        engine::Director::getInstance()->getRunningScene()->visit(ctx, engine::Affine{}, 255);
        rendertest::keepArtifact(ctx, "title-flow/title-continue");
        engine::SurfacePtr shot = ctx.capture();
        ASSERT_TRUE(shot);
        // The label's light text inside the bright continue button.
        const engine::Vec2 at = onScreen(label);
        EXPECT_GT(rendertest::countPixels(shot.get(), engine::Rect(at.x - 150, at.y - 20, 300, 40),
                                          [](engine::PixelRgba p) { return p.r > 170 && p.g > 150; }),
                  150);
    }
    tap(onScreen(cont));
    // With the tap's frame this makes three; the phase changes on the fourth and goes directly to
    // play, without the story's title screen.
    step(2);
    EXPECT_EQ(MoGlobalData::getPhase(), PHASE_NONE);
    step();
    EXPECT_EQ(MoGlobalData::getPhase(), PHASE_ADV_17);
    EXPECT_EQ(MoGlobalData::getStoryNo(), 17);
    EXPECT_TRUE(MoGlobalData::getUseSaveData());
}

TEST_F(MoTitleSceneTest, ContinueWithoutASaveSaysChapterOneAndAnUnknownStoryHidesTheLabel) {
    struct Case {
        int last;
        const char* text;
        bool visible;
    };
    // No snapshot is written, so the chapter falls back to 1. Story 5 has no title, which leaves
    // the text starting with a space; the label is hidden, yet the button stays enabled.
    for (const Case& c : {Case{17, "時計塔の沈黙 1章", true}, Case{5, " 1章", false}}) {
        writeSettings(R"({"last_title_id": )" + std::to_string(c.last) + "}");
        ASSERT_NE(start(), nullptr);
        auto* label = dynamic_cast<engine::ui::Text*>(child("bt_continue")->findChildByName("lbl_continue_chapter"));
        EXPECT_EQ(label->getString(), c.text) << c.last;
        EXPECT_EQ(label->isVisible(), c.visible) << c.last;
        EXPECT_TRUE(child("bt_continue")->isTouchEnabled()) << c.last;
        engine::Director::getInstance()->purge();
    }
}

TEST_F(MoTitleSceneTest, ATouchThatScrolledTheListChoosesNothing) {
    ASSERT_NE(start(), nullptr);
    const Vec2 at = onScreen(story(20));
    down(at);
    // Six moves of 10 points, one a frame, drag the list 60 points from a start on a story button.
    // The release must then count as the end of a scroll, not as a press.
    for (int i = 1; i <= 6; ++i) move(at + Vec2(0, 10.f * static_cast<float>(i)));
    up(at + Vec2(0, 60));
    step(5);
    EXPECT_EQ(title->getState(), MoTitleScene::IDLE);
    EXPECT_GT(offset(), -1330) << "the list moved";
}

TEST_F(MoTitleSceneTest, TheGuardSwallowsTouchesOnAStoryButtonScrolledOutOfTheWindow) {
    ASSERT_NE(start(), nullptr);
    // Raising the offset by 150 lifts the content by as much, which carries story 9's button above
    // the window's upper edge. It is set without animation, so the position read next is already
    // final.
    title->getStoryList()->setContentOffset(Vec2(0, -1330 + 150), false);
    const Vec2 at = onScreen(story(9)) - Vec2(100, 0);  // clear of the arrow above the list
    ASSERT_GT(at.y, MoTitleScene::kListPosition.y + MoTitleScene::kListView.height) << "outside the window";
    tap(at);
    step(5);
    EXPECT_EQ(title->getState(), MoTitleScene::IDLE);
    // Inside the window the same button answers.
    title->getStoryList()->setContentOffset(Vec2(0, -1330), false);
    // The position is computed again because the button moved back with the list. This shows that
    // the first tap failed because of its place, not because the button was dead.
    tap(onScreen(story(9)) - Vec2(100, 0));
    EXPECT_EQ(title->getState(), MoTitleScene::STARTING);
    EXPECT_EQ(MoTitleScene::getTargetPhase(), PHASE_STORY_TITLE_9);
}

TEST_F(MoTitleSceneTest, HoldingDownAcceleratesToTwentyAndReleasingGlidesToAStop) {
    ASSERT_NE(start(), nullptr);
    const Vec2 arrow = onScreen(child("bt_down"));
    down(arrow);
    // The frame that dispatches the touch already scrolls by 1, and each further frame adds 1 to
    // the speed.
    EXPECT_FLOAT_EQ(title->getScrollSpeed(), 1);
    step(19);
    EXPECT_FLOAT_EQ(title->getScrollSpeed(), 20) << "after 20 frames";
    step(5);
    EXPECT_FLOAT_EQ(title->getScrollSpeed(), 20);
    // The first 20 frames cover 1 + 2 + ... + 20 = 210 points, and five more at full speed add
    // 100, which gives -1020.
    EXPECT_FLOAT_EQ(offset(), -1330 + 210 + 5 * 20);
    up(arrow);
    // The release frame already slows down by 1, so 19 falls to 0 in 19 more frames.
    EXPECT_FLOAT_EQ(title->getScrollSpeed(), 19);
    step(18);
    EXPECT_FLOAT_EQ(title->getScrollSpeed(), 1);
    step();
    EXPECT_FLOAT_EQ(title->getScrollSpeed(), 0);
    // The glide adds 19 + 18 + ... + 1 = 190 points to the 310 covered while holding, so the list
    // rests at -830.
    EXPECT_FLOAT_EQ(offset(), -1330 + 310 + 190);
    EXPECT_TRUE(child("bt_up")->isEnabled());
    // Up brings it back to the top end and no further.
    down(onScreen(child("bt_up")));
    // The top end is 500 points away: 210 in the first 20 frames and 20 a frame after that reach
    // it on the 35th, so the hold lasts well beyond the limit.
    step(60);
    up(onScreen(child("bt_up")));
    step(25);
    EXPECT_FLOAT_EQ(offset(), -1330);
    EXPECT_FALSE(child("bt_up")->isEnabled());
}

TEST_F(MoTitleSceneTest, ComingBackFromAStoryBringsItsButtonToMidHeight) {
    // The story number stands in for the story just left and must be set before the scene is
    // created.
    for (const int storyNo : {9, 17, 20}) {
        MoGlobalData::setStoryNo(static_cast<GlobalDataPhase>(storyNo));
        ASSERT_NE(start(), nullptr);
        const float y = story(storyNo)->getPositionY();
        // An offset of 245 - y puts the button at height 245 in the window, limited to the list's
        // two ends. A button at y = 1000 would give -755; one at y = 100 would give 145, cut to 0.
        EXPECT_FLOAT_EQ(offset(), std::max(std::min(245 - y, 0.f), -1330.f)) << storyNo;
        engine::Director::getInstance()->purge();
    }
}

TEST_F(MoTitleSceneTest, TheQuestionButtonOpensTheTermsAndTheSettingButtonThePanel) {
    ASSERT_NE(start(), nullptr);
    tap(onScreen(child("bt_question")));
    AgreementLayer* dialog = childOf<AgreementLayer>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getPage(), AgreementLayer::kAgreementPage);
    EXPECT_EQ(dialog->getLocalZOrder(), MoTitleScene::kDialogZOrder);
    step(20);
    backKey();
    step(20);
    // Searches the children again rather than using dialog, which may no longer exist once the
    // layer has closed.
    EXPECT_EQ(childOf<AgreementLayer>(), nullptr) << "closed by the back key";
    tap(onScreen(child("bt_setting")));
    EXPECT_NE(childOf<ConfigLayer>(), nullptr);
}

}  // namespace
