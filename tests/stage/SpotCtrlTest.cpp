#include "stage/SpotCtrl.h"

#include <cmath>

#include "StageFxFixture.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/LayerColor.h"

using engine::Vec2;

namespace {

class SpotCtrlTest : public stagetest::StageFxTest {
protected:
    void SetUp() override {
        StageFxTest::SetUp();
        spot.prepare(stage, 36);
    }
    void frame() {
        step();
        spot.update(1.0f / 60);
    }
    int runToIdle(int limit = 1000) {
        int n = 0;
        while (spot.isBusy() && n < limit) {
            frame();
            ++n;
        }
        return n;
    }
    /// Brightest channel at a design point.
    int light(SDL_Surface* f, float x, float y) {
        auto p = pixel(f, x, y);
        return std::max({p.r, p.g, p.b});
    }
    SpotCtrl spot;
};

TEST_F(SpotCtrlTest, PrepareAddsTheHiddenOverlayAndDiscAboveIt) {
    engine::LayerColor* overlay = spot.getOverlay();
    engine::DrawNode* disc = spot.getDisc();
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(overlay->getParent(), stage);
    EXPECT_EQ(disc->getParent(), stage);
    EXPECT_EQ(overlay->getLocalZOrder(), 36);
    EXPECT_EQ(disc->getLocalZOrder(), 37);
    EXPECT_EQ(overlay->getOpacity(), 192);
    EXPECT_EQ(overlay->getContentSize(), engine::Size(1334, 750));
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(disc->isVisible());
    EXPECT_EQ(disc->getBlendFunc(), (engine::BlendFunc{engine::BlendFactor::DstColor, engine::BlendFactor::One}));
    EXPECT_FALSE(spot.isBusy());
}

TEST_F(SpotCtrlTest, InLightsADiscOfRadius150AtTheScriptPoint) {
    furnish();
    // Script y runs downward: (250, 250) is 500 points above the bottom, left of the portrait.
    spot.in(3, 250, 250);
    EXPECT_EQ(spot.getKind(), 3);
    EXPECT_FALSE(spot.isBusy());
    EXPECT_TRUE(spot.getOverlay()->isVisible());
    EXPECT_TRUE(spot.getDisc()->isVisible());
    EXPECT_EQ(spot.getDisc()->getDotCount(), 1u);
    auto f = draw();
    const int dark = light(f.get(), 1200, 600);
    EXPECT_LT(dark, 160 / 3);  // the background darkened by the overlay
    for (Vec2 inside : {Vec2(250, 500), Vec2(250 + 145, 500), Vec2(250, 500 - 145), Vec2(250 - 100, 500 + 100)})
        EXPECT_GT(light(f.get(), inside.x, inside.y), dark + 10) << inside.x << "," << inside.y;
    for (Vec2 outside : {Vec2(250 + 156, 500), Vec2(250, 500 - 156), Vec2(250 + 110, 500 + 110)})
        EXPECT_EQ(light(f.get(), outside.x, outside.y), dark) << outside.x << "," << outside.y;
    // The window frame and text lie above the spot's layers and keep their colours.
    EXPECT_TRUE(rendertest::near(pixel(f.get(), 60, 40), {60, 60, 60, 255}, 0));
}

TEST_F(SpotCtrlTest, TheSpotlightOnTheStage) {
    furnish();
    spot.in(0, 667, 375);
    auto f = draw("SpotCtrl.spotlightAtTheCentre");
    // The portrait is lit where the disc reaches it and dark beside it.
    EXPECT_GT(light(f.get(), 667, 375), light(f.get(), 520, 700) + 10);
    // Lit means twice the darkened colour: the portrait 1/4 as bright, under the disc 1/2.
    EXPECT_TRUE(pixelNear(f.get(), 520, 700, {49, 37, 22, 255}));
    EXPECT_TRUE(pixelNear(f.get(), 667 - 140, 375, {98, 74, 44, 255}));
    EXPECT_EQ(spot.getDisc()->getPosition(), Vec2(0, 0));
}

TEST_F(SpotCtrlTest, MoveSlidesTheDiscWithEaseInAndOut) {
    furnish();
    spot.in(0, 667, 375);
    spot.move(200, 375, 30);
    EXPECT_TRUE(spot.isBusy());
    EXPECT_EQ(spot.getOffset(), Vec2(200 - 667, 0));
    struct Probe {
        int frame;
        float t;  // eased: (2k/30)^2 / 2 in the first half, 1 - (2 - 2k/30)^2 / 2 after
    };
    const Probe probes[] = {{5, 1.0f / 18}, {15, 0.5f}, {25, 1 - 1.0f / 18}, {30, 1.0f}};
    int k = 0;
    for (const Probe& p : probes) {
        while (k < p.frame) {
            EXPECT_TRUE(spot.isBusy()) << k;
            frame();
            ++k;
        }
        EXPECT_NEAR(spot.getDisc()->getPositionX(), -467 * p.t, 0.01f) << p.frame;
        EXPECT_FLOAT_EQ(spot.getDisc()->getPositionY(), 0) << p.frame;
    }
    EXPECT_FALSE(spot.isBusy());
    auto f = draw();
    EXPECT_GT(light(f.get(), 200, 375), light(f.get(), 667, 375));
}

TEST_F(SpotCtrlTest, MoveFramesAndDirections) {
    struct Case {
        int x, y, frames;
        int busyFrames;
        Vec2 offset;
    };
    const Case cases[] = {
        {667, 175, 10, 10, {0, 200}},   // script y up the screen: the disc rises
        {900, 500, 0, 1, {233, -125}},  // 0 frames: one frame
        {100, 375, -4, 1, {-567, 0}},   // negative frames: one frame, never stuck
        {667, 375, 60, 61, {0, 0}},     // single-precision steps: one frame more
    };
    for (const Case& c : cases) {
        spot.in(0, 667, 375);
        spot.move(c.x, c.y, c.frames);
        EXPECT_EQ(runToIdle(), c.busyFrames) << c.frames;
        step();  // the move action's own last frame, when it is one longer than the count
        EXPECT_EQ(spot.getDisc()->getPosition(), c.offset) << c.frames;
    }
}

TEST_F(SpotCtrlTest, AMoveStartsFromWhereThePreviousOneWasGoing) {
    spot.in(0, 667, 375);
    spot.move(467, 375, 20);
    for (int i = 0; i < 5; ++i) frame();
    spot.move(467, 175, 20);
    EXPECT_EQ(spot.getDisc()->getPosition(), Vec2(-200, 0));
    EXPECT_EQ(runToIdle(), 20);
    EXPECT_EQ(spot.getDisc()->getPosition(), Vec2(-200, 200));
}

TEST_F(SpotCtrlTest, OutHidesAtOnceAndInAgainReplacesTheDisc) {
    furnish();
    spot.in(0, 667, 375);
    spot.move(200, 375, 30);
    for (int i = 0; i < 10; ++i) frame();
    spot.out();
    EXPECT_FALSE(spot.getOverlay()->isVisible());
    EXPECT_FALSE(spot.getDisc()->isVisible());
    EXPECT_TRUE(spot.isBusy());  // the move still counts its frames
    spot.in(1, 300, 600);
    EXPECT_EQ(spot.getDisc()->getDotCount(), 1u);
    EXPECT_EQ(spot.getDisc()->getPosition(), Vec2(0, 0));
    EXPECT_EQ(spot.getOffset(), Vec2(0, 0));
    EXPECT_EQ(runToIdle(), 20);
    // The interrupted move does not carry the new disc away.
    EXPECT_EQ(spot.getDisc()->getPosition(), Vec2(0, 0));
    auto f = draw();
    EXPECT_GT(light(f.get(), 300, 150), light(f.get(), 667, 375));
}

}  // namespace
