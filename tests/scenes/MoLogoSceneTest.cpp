/*
 * Follows the logo scene frame by frame through a 60-frame fade-in, a 60-frame hold and a 60-frame
 * fade-out to the loading scene. The tests drive frames through the shared fixture and watch the
 * phase in MoGlobalData, which shows when the switch is requested. The second test removes the
 * picture, so the timing must hold without it.
 */
#include "scenes/MoLogoScene.h"

#include "app/MoGlobalData.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/TransitionFade.h"
#include "scenes/MoLoadingScene.h"
#include "scenes/TitleFlowFixture.h"

namespace {

using scenetest::TitleFlowTest;

class MoLogoSceneTest : public TitleFlowTest {};

TEST_F(MoLogoSceneTest, TheLogoFadesInHoldsFadesOutAndTheLoadingSceneFollowsAtOnce) {
    run(MoLogoScene::createScene());
    auto* logo = shown<MoLogoScene>();
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(logo->getLogo(), nullptr) << "the logo picture is among the assets";
    EXPECT_EQ(logo->getLogo()->getOpacity(), 0);
    step(30);
    // Halfway through the fade the opacity is near 127 of 255; the bounds leave room for rounding.
    EXPECT_GT(logo->getLogo()->getOpacity(), 100);
    EXPECT_LT(logo->getLogo()->getOpacity(), 155);
    step(30);  // frame 60: in
    EXPECT_EQ(logo->getLogo()->getOpacity(), 255);
    step(60);  // frame 120: the fade-out is started
    EXPECT_EQ(logo->getLogo()->getOpacity(), 255);
    step();
    EXPECT_LT(logo->getLogo()->getOpacity(), 255);
    step(58);  // frame 179: still the logo, phase 0
    EXPECT_EQ(MoGlobalData::getPhase(), PHASE_NONE);
    step();  // frame 180: the switch to the loading scene
    EXPECT_EQ(MoGlobalData::getPhase(), PHASE_LOADING);
    // The logo can still be read here, because the running scene is replaced only on the next
    // frame.
    EXPECT_EQ(logo->getLogo()->getOpacity(), 0);
    step();
    EXPECT_NE(shown<MoLoadingScene>(), nullptr) << "replaced without a transition";
    EXPECT_EQ(dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene()), nullptr);
}

TEST_F(MoLogoSceneTest, WithoutItsPictureTheLogoStillHandsOverAtFrame180) {
    engine::FileUtils::getInstance()->setResourceRoot(data_ / "empty");
    run(MoLogoScene::createScene());
    ASSERT_NE(shown<MoLogoScene>(), nullptr);
    EXPECT_EQ(shown<MoLogoScene>()->getLogo(), nullptr);
    step(180);
    EXPECT_EQ(MoGlobalData::getPhase(), PHASE_LOADING);
    EXPECT_TRUE(scenetest::logHas("QVT_LOGO_new_app01.png")) << "one line names the missing picture";
}

}  // namespace
