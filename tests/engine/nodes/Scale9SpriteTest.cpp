/*
 * Draws a nine-part stretched picture and reads single pixels back to check where its caps and
 * middle land. Each test creates a 30 x 30 picture, anchors the sprite at its bottom-left corner
 * so that its position is where it starts on screen, adds it to the scene and captures one frame
 * to probe. Screen coordinates count up from the bottom.
 */
#include "engine/nodes/Scale9Sprite.h"

#include <gtest/gtest.h>

#include "engine/RenderNodeFixture.h"

using engine::Color4B;
using engine::Rect;
using engine::Scale9Sprite;
using rendertest::near;
using rendertest::pixelAt;

using Scale9SpriteTest = rendertest::RenderNodeTest;

namespace {
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};
}  // namespace

// A 30 x 30 picture: a red border 10 pixels wide around a white middle, caps of 10.
TEST_F(Scale9SpriteTest, CornersKeepTheirSizeAndTheMiddleStretches) {
    Scale9Sprite* s = Scale9Sprite::create(png("frame.png", 30, 30, kWhite, 10, kRed), Rect(0, 0, 30, 30),
                                           Rect(10, 10, 10, 10));
    ASSERT_NE(s, nullptr);
    s->setAnchorPoint({0, 0});
    s->setPosition(100, 100);
    s->setContentSize({300, 120});
    scene_->addChild(s);
    auto f = frame();
    struct Probe {
        const char* where;
        float x, y;
        Color4B expected;
    };
    // The left cap runs from 100 to 110, so 109.5 and 110.5 lie on either side of its border. The
    // top cap starts at 100 + 120 - 10 = 210, and the right edge is at 100 + 300 = 400, which
    // leaves 401 on the background.
    const Probe probes[] = {
        {"bottom-left corner", 105, 105, kRed},     {"top-right corner", 395, 215, kRed},
        {"left edge, stretched up", 105, 160, kRed}, {"bottom edge, stretched along", 250, 105, kRed},
        {"middle", 250, 160, kWhite},               {"just inside the left cap", 109.5f, 160, kRed},
        {"just past the left cap", 110.5f, 160, kWhite}, {"just inside the top cap", 250, 210.5f, kRed},
        {"just below the top cap", 250, 209.5f, kWhite}, {"outside", 401, 160, kBlack},
    };
    for (const Probe& p : probes) EXPECT_TRUE(near(pixelAt(f.get(), p.x, p.y), p.expected)) << p.where;
}

TEST_F(Scale9SpriteTest, DefaultInsetsAreTheMiddleThirdAndSmallSizesShrinkTheCaps) {
    Scale9Sprite* s = Scale9Sprite::create(png("frame.png", 30, 30, kWhite, 10, kRed));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getCapInsets(), Rect(10, 10, 10, 10));
    EXPECT_EQ(s->getOriginalSize(), engine::Size(30, 30));
    s->setCapInsets(Rect(25, 25, 50, 50));  // reaches outside: clamped
    // The origin stays and only the size is cut: 30 - 25 = 5 each way.
    EXPECT_EQ(s->getCapInsets(), Rect(25, 25, 5, 5));
    s->setCapInsets(Rect(10, 10, 10, 10));
    s->setAnchorPoint({0, 0});
    s->setPosition(50, 50);
    s->setContentSize({10, 10});  // smaller than both caps: each cap gets half
    scene_->addChild(s);
    auto f = frame();
    // The sprite covers 50 to 60 on both axes with caps of 5, so 52 and 58 fall in opposite
    // corners and no white middle is left between them.
    EXPECT_TRUE(near(pixelAt(f.get(), 52, 52), kRed));
    EXPECT_TRUE(near(pixelAt(f.get(), 58, 58), kRed));
    EXPECT_TRUE(near(pixelAt(f.get(), 61, 55), kBlack));
}
