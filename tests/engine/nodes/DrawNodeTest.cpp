/*
 * Draws dots with a DrawNode, renders them on the headless surface and compares single pixels with
 * the colours expected. The cases cover the shape of the disc, blending that depends on what is
 * already drawn, and a radius far larger than the screen.
 */
#include "engine/nodes/DrawNode.h"

#include <gtest/gtest.h>

#include "engine/RenderNodeFixture.h"
#include "engine/base/Log.h"

using engine::BlendFactor;
using engine::Color4B;
using engine::Color4F;
using engine::DrawNode;
using rendertest::near;
using rendertest::pixelAt;

using DrawNodeTest = rendertest::RenderNodeTest;

TEST_F(DrawNodeTest, DotsAreFilledDiscs) {
    DrawNode* d = DrawNode::create();
    d->drawDot({200, 200}, 50, Color4F(1, 0, 0, 1));
    d->drawDot({400, 200}, 10, Color4B{0, 255, 0, 255});
    d->drawDot({600, 200}, 0, Color4F(1, 1, 1, 1));  // nothing
    EXPECT_EQ(d->getDotCount(), 2u);
    scene_->addChild(d);
    auto f = frame();
    struct Probe {
        float x, y;
        Color4B expected;
    };
    // For the disc of radius 50 at (200, 200), y 248 is 48 away and inside, while y 252 is
    // outside. The point (236, 236) is 36 off on both axes, about 50.9 away, so a filled square
    // would fail there.
    const Probe probes[] = {
        {200, 200, {255, 0, 0, 255}}, {200, 248, {255, 0, 0, 255}}, {152, 200, {255, 0, 0, 255}},
        {236, 236, {0, 0, 0, 255}},  // outside the circle, inside its square
        {200, 252, {0, 0, 0, 255}},   {400, 200, {0, 255, 0, 255}}, {412, 200, {0, 0, 0, 255}},
    };
    for (const Probe& p : probes) EXPECT_TRUE(near(pixelAt(f.get(), p.x, p.y), p.expected)) << p.x << "," << p.y;
}

TEST_F(DrawNodeTest, DestinationColourBlendBrightensWhatLiesBeneathOnTheHeadlessSurface) {
    DrawNode* d = DrawNode::create();
    // The source is multiplied by the colour beneath and then added to it, so a dot of 0.2 makes
    // each channel 1.2 times as bright. The result depends on how often a pixel is touched, which
    // exposes a pixel drawn twice.
    d->setBlendFunc({BlendFactor::DstColor, BlendFactor::One});
    d->drawDot({100, 100}, 30, Color4F(0.2f, 0.2f, 0.2f, 1));
    d->drawDot({100, 100}, 10, Color4F(0.2f, 0.2f, 0.2f, 1));  // overlapping: lights twice
    scene_->addChild(d);
    auto f = frame({100, 100, 100, 255});
    // 100 + 100 * 51 / 255, then 120 + 120 * 51 / 255.
    EXPECT_TRUE(near(pixelAt(f.get(), 120, 100), {120, 120, 120, 255}, 1));
    EXPECT_TRUE(near(pixelAt(f.get(), 100, 100), {144, 144, 144, 255}, 1));
    // 40 units from the centre is outside both discs, so the background must be exactly unchanged.
    EXPECT_TRUE(near(pixelAt(f.get(), 140, 100), {100, 100, 100, 255}, 0));
    // Rows never overlap: a column through the big disc only is lit exactly once all along.
    for (float y = 76.5f; y < 124; y += 1)
        EXPECT_TRUE(near(pixelAt(f.get(), 85.5f, y), {120, 120, 120, 255}, 1)) << y;
}

TEST_F(DrawNodeTest, HugeRadiusCostsNoMoreThanTheScreen) {
    DrawNode* d = DrawNode::create();
    // The disc spans two billion rows, of which the screen shows 750. No time is measured: work
    // that grew with the radius would show as a test that hardly ends.
    d->drawDot({667, 375}, 1e9f, Color4F(0, 0, 1, 1));
    scene_->addChild(d);
    auto f = frame();
    EXPECT_TRUE(near(pixelAt(f.get(), 1, 1), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixelAt(f.get(), 1333, 749), {0, 0, 255, 255}));
}
