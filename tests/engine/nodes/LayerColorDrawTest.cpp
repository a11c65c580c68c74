/*
 * Draws a red layer inside a blue one over black and compares single pixels with blends worked out
 * by hand. Each case builds the pair anew, takes one frame and samples the inner layer, the outer
 * layer alone and a point just outside. This shows at once that a layer fills its exact size, that
 * it is placed by its bottom-left corner and that a parent's opacity reaches its child.
 */
#include "engine/nodes/LayerColor.h"

#include <gtest/gtest.h>

#include "engine/RenderNodeFixture.h"

using engine::Color4B;
using engine::LayerColor;
using rendertest::near;
using rendertest::pixelAt;

using LayerColorDrawTest = rendertest::RenderNodeTest;

TEST_F(LayerColorDrawTest, FillsItsSizeAndItsOpacityCascades) {
    struct Case {
        std::uint8_t outerOpacity, innerOpacity;
        // For 128/128 the inner layer ends up at 128 * 128 / 255 = 64. Red is then 64, and the
        // outer blue of 128 keeps 191/255 of itself, which is 96.
        Color4B expectedInner;  // inner red layer over the outer blue one, over black
        Color4B expectedOuter;
    };
    const Case cases[] = {
        {255, 255, {255, 0, 0, 255}, {0, 0, 255, 255}},
        {255, 128, {128, 0, 127, 255}, {0, 0, 255, 255}},
        {128, 255, {128, 0, 64, 255}, {0, 0, 128, 255}},  // the inner one fades with its parent
        {128, 128, {64, 0, 96, 255}, {0, 0, 128, 255}},
        {0, 255, {0, 0, 0, 255}, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        scene_->removeAllChildren();
        LayerColor* outer = LayerColor::create({0, 0, 255, c.outerOpacity}, 400, 300);
        outer->setPosition(100, 100);
        LayerColor* inner = LayerColor::create({255, 0, 0, c.innerOpacity}, 100, 50);
        inner->setPosition(10, 20);
        outer->addChild(inner);
        scene_->addChild(outer);
        auto f = frame();
        // The inner layer starts at (100 + 10, 100 + 20) = (110, 120) and the outer one ends at x
        // 500. So (115, 125) lies in both, (300, 300) only in the outer one, and (501, 300) just
        // past its right edge.
        EXPECT_TRUE(near(pixelAt(f.get(), 115, 125), c.expectedInner, 3))
            << int(c.outerOpacity) << "/" << int(c.innerOpacity);
        EXPECT_TRUE(near(pixelAt(f.get(), 300, 300), c.expectedOuter, 3));
        EXPECT_TRUE(near(pixelAt(f.get(), 110.5f, 120.5f), c.expectedInner, 3)) << "inner's first pixel";
        EXPECT_TRUE(near(pixelAt(f.get(), 501, 300), {0, 0, 0, 255}));
    }
}
