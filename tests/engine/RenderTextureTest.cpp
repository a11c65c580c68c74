/*
 * Composes sprites into an off-screen texture and checks it in two ways: by the bounds of the
 * texture's content, and by pixels of a captured frame that shows it in a scene. Drawing goes
 * through begin, render and end in that order, and the content builds up over several rounds until
 * it is cleared. The last test makes calls out of order and checks that drawing to the screen
 * still works.
 */
#include "engine/RenderTexture.h"

#include <gtest/gtest.h>

#include "RenderNodeFixture.h"
#include "engine/LayerColor.h"

using engine::Color4B;
using engine::RenderTexture;
using engine::Sprite;
using rendertest::near;
using rendertest::pixelAt;

using RenderTextureTest = rendertest::RenderNodeTest;

namespace {
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};
}  // namespace

TEST_F(RenderTextureTest, ShowsTheSpritesComposedIntoIt) {
    RenderTexture* rt = RenderTexture::create(200, 100);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getContentSize(), engine::Size(200, 100));
    Sprite* red = Sprite::create(png("red.png", 50, 50, kRed));
    red->setPosition(25, 25);  // bottom-left of the texture
    Sprite* blue = Sprite::create(png("blue.png", 50, 50, kBlue));
    blue->setPosition(175, 75);  // top-right
    rt->beginWithClear(0, 0, 0, 0);
    rt->render(red);
    rt->end();
    // The sprite covers heights 0 to 50 of 100, and the bounds count rows downwards, so its top
    // row is 100 - 50 = 50.
    SDL_Rect b = rt->getTexture()->getContentBounds();
    EXPECT_TRUE(b.x == 0 && b.y == 50 && b.w == 50 && b.h == 50) << "rows from the top: the bottom-left square";
    rt->begin();
    rt->render(blue);
    rt->end();
    b = rt->getTexture()->getContentBounds();
    EXPECT_TRUE(b.x == 0 && b.y == 0 && b.w == 200 && b.h == 100) << "both squares";
    rt->setPosition(400, 300);  // centred there: covers (300,250)-(500,350)
    scene_->addChild(rt);
    auto f = frame({0, 80, 0, 255});
    // The texture's corner lies at (400 - 100, 300 - 50) = (300, 250), so this point is (25, 25)
    // inside it, the middle of the red square.
    EXPECT_TRUE(near(pixelAt(f.get(), 325, 275), kRed));
    EXPECT_TRUE(near(pixelAt(f.get(), 475, 325), kBlue));
    EXPECT_TRUE(near(pixelAt(f.get(), 400, 300), {0, 80, 0, 255})) << "cleared to transparent";
    EXPECT_TRUE(near(pixelAt(f.get(), 600, 300), {0, 80, 0, 255}));

    // The picture stays until cleared; begin without a clear adds to it.
    rt->begin();
    // The middle of the texture, which appears at (400, 300) on screen, where the green background
    // showed through before.
    red->setPosition(100, 50);
    rt->render(red);
    rt->end();
    f = frame();
    EXPECT_TRUE(near(pixelAt(f.get(), 325, 275), kRed));
    EXPECT_TRUE(near(pixelAt(f.get(), 400, 300), kRed));
    // Clear colours run from 0 to 1, unlike the 0 to 255 of Color4B, so this is opaque blue.
    rt->clear(0, 0, 1, 1);
    f = frame();
    EXPECT_TRUE(near(pixelAt(f.get(), 325, 275), kBlue));
    EXPECT_TRUE(near(pixelAt(f.get(), 400, 300), kBlue)) << "a clear to a colour fills the whole picture";
    rt->clear(0, 0, 0, 0);
    // A width of 0 stands for a texture with nothing visible in it.
    EXPECT_EQ(rt->getTexture()->getContentBounds().w, 0);
    f = frame();
    EXPECT_TRUE(near(pixelAt(f.get(), 400, 300), kBlack));
}

TEST_F(RenderTextureTest, ItsSpriteFadesAndScalesLikeAnySprite) {
    RenderTexture* rt = RenderTexture::create(100, 100);
    rt->beginWithClear(1, 1, 1, 1);
    rt->end();
    rt->setPosition(200, 200);
    // Scaling by 2 about the centre makes the 100 wide picture cover 100 to 300, so the probe at
    // 105 falls inside and the one at 95 outside.
    rt->setScale(2);
    // White at opacity 128 over the black background comes out as about 128 in each channel.
    rt->getSprite()->setOpacity(128);
    scene_->addChild(rt);
    auto f = frame();
    EXPECT_TRUE(near(pixelAt(f.get(), 105, 105), {128, 128, 128, 255}, 3));
    EXPECT_TRUE(near(pixelAt(f.get(), 95, 200), kBlack));
    EXPECT_TRUE(rt->getTexture()->isLinearFilter());
}

TEST_F(RenderTextureTest, RefusesEmptySizesAndIgnoresUnbalancedCalls) {
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(10, -1), nullptr);
    RenderTexture* rt = RenderTexture::create(10, 10);
    rt->end();  // without begin
    rt->begin();
    rt->begin();  // twice
    rt->render(nullptr);
    rt->end();
    rt->end();
    // There is a context only between begin and end; the doubled calls must not leave one open.
    EXPECT_EQ(rt->getContext(), nullptr);
    scene_->addChild(engine::LayerColor::create(kRed, 20, 20));
    auto f = frame();
    EXPECT_TRUE(near(pixelAt(f.get(), 10, 10), kRed)) << "drawing still reaches the screen";
}
