/*
 * Drives scene changes through MoAppUtil::changeScene frame by frame and checks which scene comes
 * up, whether a fade stands in between, and who takes the taps meanwhile. The first two tests put
 * a starting scene on the director, step a frame, ask for a phase and step again before they look
 * at the result. The last one reads the scene table directly and runs no scene.
 */
#include "scenes/GameScenes.h"

#include "app/MoAppUtil.h"
#include "app/MoGlobalData.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/TransitionFade.h"
#include "scenes/MoAdvScene.h"
#include "scenes/MoLoadingScene.h"
#include "scenes/MoLogoScene.h"
#include "scenes/MoStoryTitleScene.h"
#include "scenes/MoTitleScene.h"
#include "scenes/TitleFlowFixture.h"

namespace {

using scenetest::TitleFlowTest;

enum class Kind { Loading, Title, StoryTitle, Adventure };

class GameScenesTest : public TitleFlowTest {
protected:
    static bool shows(Kind kind) {
        switch (kind) {
        case Kind::Loading: return shown<MoLoadingScene>() != nullptr;
        case Kind::Title: return shown<MoTitleScene>() != nullptr;
        case Kind::StoryTitle: return shown<MoStoryTitleScene>() != nullptr;
        case Kind::Adventure: return shown<MoAdvScene>() != nullptr;
        }
        return false;
    }
};

// The scene running right now may be the transition to the next.
bool inTransition() {
    return dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene()) != nullptr;
}

TEST_F(GameScenesTest, EveryPhaseShowsItsSceneTheLoadingSceneAtOnceTheOthersThroughAFade) {
    struct Case {
        int phase;
        Kind kind;
    };
    const Case cases[] = {
        {200, Kind::Loading},   {0, Kind::Title},         {1, Kind::Title},         {203, Kind::Title},
        {202, Kind::Title},     {9, Kind::Adventure},     {17, Kind::Adventure},    {20, Kind::Adventure},
        {109, Kind::StoryTitle}, {117, Kind::StoryTitle}, {120, Kind::StoryTitle},
    };
    for (const Case& c : cases) {
        // The last two digits of a phase pick the story: 109 sets story 9 and 117 sets story 17.
        // Phases 0 and 200 would leave 0, so they fall back to 9.
        MoGlobalData::setStoryNo(static_cast<GlobalDataPhase>(c.phase % 100 == 0 ? 9 : c.phase % 100));
        run(MoLogoScene::createScene());
        step();
        MoAppUtil::changeScene(static_cast<GlobalDataPhase>(c.phase), 0.5f, engine::Color3B{0, 0, 0});
        EXPECT_EQ(MoGlobalData::getPhase(), c.phase);
        step();
        if (c.kind == Kind::Loading) {
            EXPECT_FALSE(inTransition()) << c.phase;
            EXPECT_TRUE(shows(c.kind)) << c.phase << ": at once";
        } else {
            EXPECT_TRUE(inTransition()) << c.phase;
            // At 60 frames a second the fade's 0.5 s is 30 frames, so 31 more outlast it.
            step(31);
            EXPECT_FALSE(inTransition()) << c.phase << ": the fade takes 0.5 s";
            EXPECT_TRUE(shows(c.kind)) << c.phase;
        }
        // Neighbouring cases often expect the same kind of scene, so the old one is cleared away
        // and cannot satisfy the next check.
        engine::Director::getInstance()->purge();
    }
}

TEST_F(GameScenesTest, TapsDuringTheFadeReachNeitherTheOldSceneNorTheNew) {
    run(MoTitleScene::createScene());
    step();
    engine::RefPtr<MoTitleScene> title = shown<MoTitleScene>();  // kept past its scene's end
    ASSERT_NE(title.get(), nullptr);
    engine::Node* story9 = title->getStoryList()->getContainer()->getChildByName("bt_story9");
    ASSERT_NE(story9, nullptr);
    // One position serves for both titles, since the new one lays out the same button at the same
    // place.
    const engine::Vec2 at = scenetest::onScreen(story9);
    MoAppUtil::changeScene(PHASE_TITLE, 0.5f, engine::Color3B{0, 0, 0});  // a title fading into a title
    step();
    ASSERT_TRUE(inTransition());
    // A tap each frame: while the frame it lands in still shows the fade, nothing takes it.
    int taps = 0;
    for (;;) {
        tap(at);
        // The check follows the tap, so the tap that meets no fade leaves the loop uncounted. That
        // is the one the new title must have taken.
        if (!inTransition()) break;
        ++taps;
        ASSERT_EQ(title->getState(), MoTitleScene::IDLE) << "the old title took the tap of fade frame " << taps;
        auto* fade = dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene());
        // While the fade runs, the running scene is the transition itself, so the new title is
        // reached through the incoming scene's first child.
        auto* coming = dynamic_cast<MoTitleScene*>(fade->getInScene()->getChildren().front());
        ASSERT_NE(coming, nullptr);
        ASSERT_EQ(coming->getState(), MoTitleScene::IDLE) << "the new title took the tap of fade frame " << taps;
    }
    // Guards against a loop that ends early and proves little: of about 30 fade frames, one went
    // to the step before the loop.
    EXPECT_GE(taps, 29);
    auto* next = shown<MoTitleScene>();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, title.get());
    EXPECT_EQ(next->getState(), MoTitleScene::STARTING) << "the first frame without the fade takes it";
    EXPECT_EQ(title->getState(), MoTitleScene::IDLE);
}

TEST_F(GameScenesTest, TheTableNamesEveryStoryAndEveryStoryTitle) {
    for (const int story : kStories) {
        EXPECT_EQ(MoAppUtil::switchFor(story), SceneSwitch::FADE);
        EXPECT_EQ(MoAppUtil::switchFor(story + 100), SceneSwitch::FADE);
        EXPECT_FALSE(storyTitle(story).empty());
    }
    EXPECT_EQ(MoAppUtil::switchFor(PHASE_LOADING), SceneSwitch::AT_ONCE);
    EXPECT_EQ(MoAppUtil::getSceneTable().rows.size(), scenes::kSceneRows.size());
    EXPECT_NE(MoAppUtil::getSceneTable().first, nullptr);
}

}  // namespace
