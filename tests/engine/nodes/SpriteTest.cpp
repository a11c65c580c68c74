/*
 * Draws sprites into a captured frame and compares chosen pixels, or the whole surface, with the
 * expected colours. Pictures are made on the spot, as files or as SDL surfaces, then shown through
 * a sprite in the fixture's scene. The cases cover placement, tint and opacity, partial
 * rectangles, alpha blending, failed loads and transparent margins. Screen positions count up from
 * the bottom, while rectangles inside a picture count down from its top, so several expected
 * values convert between the two.
 */
#include "engine/nodes/Sprite.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/RenderNodeFixture.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/LayerColor.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

using engine::Color4B;
using engine::Log;
using engine::Rect;
using engine::Sprite;
using rendertest::near;
using rendertest::pixelAt;

using SpriteTest = rendertest::RenderNodeTest;

TEST_F(SpriteTest, DrawsItsPictureCentredOnItsPosition) {
    Sprite* s = Sprite::create(png("red.png", 40, 20, {255, 0, 0, 255}));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), engine::Size(40, 20));
    s->setPosition(200, 100);
    scene_->addChild(s);
    auto f = frame();
    EXPECT_TRUE(near(pixelAt(f.get(), 200, 100), {255, 0, 0, 255}));
    // A 40 x 20 picture centred on (200, 100) covers x 180 to 220 and y 90 to 110. The half-pixel
    // probes hit pixel centres just inside and just outside those edges.
    EXPECT_TRUE(near(pixelAt(f.get(), 180.5f, 90.5f), {255, 0, 0, 255}));  // bottom-left corner pixel
    EXPECT_TRUE(near(pixelAt(f.get(), 179.5f, 100), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(f.get(), 200, 110.5f), {0, 0, 0, 255}));
}

TEST_F(SpriteTest, ColourOpacityAndScaleApply) {
    struct Case {
        engine::Color3B colour;
        std::uint8_t opacity, parentOpacity;
        Color4B expected;  // a white picture over black
    };
    // Opacities multiply from parent to child: 128 / 255 applied twice leaves about a quarter, so
    // blue 255 comes out as 64.
    const Case cases[] = {
        {{255, 255, 255}, 255, 255, {255, 255, 255, 255}},
        {{255, 128, 0}, 255, 255, {255, 128, 0, 255}},
        {{255, 255, 255}, 128, 255, {128, 128, 128, 255}},
        {{255, 255, 255}, 255, 128, {128, 128, 128, 255}},  // a parent's fade reaches the sprite
        {{0, 0, 255}, 128, 128, {0, 0, 64, 255}},
        {{255, 255, 255}, 0, 255, {0, 0, 0, 255}},
    };
    std::string white = png("white.png", 10, 10, {255, 255, 255, 255});
    for (const Case& c : cases) {
        // Emptying the scene keeps the previous case's sprite from showing beneath a translucent
        // one.
        scene_->removeAllChildren();
        auto* layer = engine::Layer::create();
        layer->setOpacity(c.parentOpacity);
        scene_->addChild(layer);
        Sprite* s = Sprite::create(white);
        s->setColor(c.colour);
        s->setOpacity(c.opacity);
        s->setScale(3);
        s->setPosition(100, 100);
        layer->addChild(s);
        auto f = frame();
        EXPECT_TRUE(near(pixelAt(f.get(), 100, 100), c.expected, 3)) << int(c.opacity) << "/" << int(c.parentOpacity);
        // Scaling works about the centre, so the 10-pixel picture spans 85 to 115: 86 is covered
        // and 84 is background.
        EXPECT_TRUE(near(pixelAt(f.get(), 86, 86), c.expected, 3)) << "scaled three times: 30 x 30";
        EXPECT_TRUE(near(pixelAt(f.get(), 84, 100), {0, 0, 0, 255}));
    }
}

TEST_F(SpriteTest, TextureRectShowsPartOfThePicture) {
    // Left half red, right half green: a rect of the right half shows only green.
    std::string path = png("halves.png", 20, 10, {0, 255, 0, 255});
    {
        // Replaces the file at the path that png returned with a two-coloured picture; this has to
        // happen before the sprite loads it.
        engine::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 32, SDL_PIXELFORMAT_RGBA32));
        SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, 0, 255, 0, 255));
        SDL_Rect left{0, 0, 10, 10};
        SDL_FillRect(s.get(), &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        IMG_SavePNG(s.get(), path.c_str());
    }
    Sprite* s = Sprite::create(path, Rect(10, 0, 10, 10));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), engine::Size(10, 10));
    s->setPosition(50, 50);
    scene_->addChild(s);
    auto f = frame();
    // The sprite spans 45 to 55, so the probes sit near its two ends; red in either would mean
    // that the left half of the picture leaked in.
    EXPECT_TRUE(near(pixelAt(f.get(), 46, 50), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixelAt(f.get(), 54, 50), {0, 255, 0, 255}));
}

TEST_F(SpriteTest, TranslucentPicturesBlendWithStraightAlpha) {
    Sprite* s = Sprite::create(png("half.png", 10, 10, {255, 255, 255, 128}));
    s->setPosition(50, 50);
    scene_->addChild(s);
    auto f = frame({0, 0, 200, 255});
    // Alpha 128 is about half, so white adds 128 to each channel and the background keeps the
    // rest: blue becomes 128 + 200 x 127 / 255, about 228.
    EXPECT_TRUE(near(pixelAt(f.get(), 50, 50), {128, 128, 228, 255}, 3));
}

TEST_F(SpriteTest, UnreadablePicturesGiveNullAndOneLogLineNamingTheFile) {
    std::ofstream(dir_ + "/broken.png") << "not a picture at all";
    struct Case {
        std::string file;
        const char* words;
    };
    // One file is absent and one exists but holds plain text, so the wording has to tell a failed
    // lookup from a failed decode. An empty name counts as not found.
    const Case cases[] = {
        {dir_ + "/missing.png", "not found"},
        {dir_ + "/broken.png", "cannot be decoded"},
        {"", "not found"},
    };
    for (const Case& c : cases) {
        Log::toCapture();
        // Clearing for each case lets the test demand exactly one line from a single create call.
        Log::clearCaptured();
        EXPECT_EQ(Sprite::create(c.file), nullptr) << c.file;
        ASSERT_EQ(Log::captured().size(), 1u) << c.file;
        EXPECT_NE(Log::captured()[0].find("\"" + c.file + "\""), std::string::npos) << Log::captured()[0];
        EXPECT_NE(Log::captured()[0].find(c.words), std::string::npos) << Log::captured()[0];
    }
    // A failed load must not leave an entry behind in the cache.
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureCount(), 0u);
}

TEST_F(SpriteTest, JpegPicturesLoad) {
    engine::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    std::string path = dir_ + "/blue.jpg";
    ASSERT_EQ(IMG_SaveJPG(s.get(), path.c_str(), 95), 0);
    Sprite* sprite = Sprite::create(path);
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(30, 30);
    scene_->addChild(sprite);
    auto f = frame();
    // JPEG is lossy even at quality 95, hence the wider tolerance of 8.
    EXPECT_TRUE(near(pixelAt(f.get(), 30, 30), {0, 0, 255, 255}, 8));
}

TEST_F(SpriteTest, TransparentMarginsAreSkippedWithoutMovingWhatIsDrawn) {
    // A 40 x 40 picture, transparent but for a red 10 x 10 square 5 from the left, 25 from the top.
    std::string path = dir_ + "/margins.png";
    {
        engine::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_RGBA32));
        // The clear area holds green under zero alpha, so the bounds must come from alpha and not
        // colour, and a margin drawn by mistake would show up green.
        SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, 0, 255, 0, 0));
        SDL_Rect square{5, 25, 10, 10};
        SDL_FillRect(s.get(), &square, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        IMG_SavePNG(s.get(), path.c_str());
    }
    Sprite* s = Sprite::create(path);
    ASSERT_NE(s, nullptr);
    // The bounds are in picture pixels, measured from the top-left corner and not affected by the
    // sprite's scale.
    const SDL_Rect bounds = s->getTexture()->getContentBounds();
    EXPECT_EQ(bounds.x, 5);
    EXPECT_EQ(bounds.y, 25);
    EXPECT_EQ(bounds.w, 10);
    EXPECT_EQ(bounds.h, 10);
    s->setAnchorPoint({0, 0});
    s->setPosition(100, 100);
    // The square starts 5 pixels from the left, and 40 - 25 - 10 = 5 rows lie below it; doubled,
    // both offsets become 10.
    s->setScale(2);  // the square covers x 110..130 and, counting up from the bottom, y 110..130
    scene_->addChild(s);
    auto f = frame();
    EXPECT_TRUE(near(pixelAt(f.get(), 111, 111), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(f.get(), 129, 129), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(f.get(), 108, 120), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(f.get(), 120, 132), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(f.get(), 120, 108), {0, 0, 0, 255}));
    auto lit = rendertest::litBox(f.get(), 50);
    // The maxima are one past the last lit pixel: 110 + 2 x 10 = 130.
    EXPECT_EQ(lit.minX, 110);
    EXPECT_EQ(lit.maxX, 130);
    EXPECT_EQ(lit.minY, 110);
    EXPECT_EQ(lit.maxY, 130);
}

// A picture with soft alpha edges shown at whole pixels on the headless surface is composed
// from its own pixels by the game's code; SDL's own blit of the same pixels is the reference.
TEST_F(SpriteTest, APictureWithAlphaComposesExactlyAsSdlBlendsIt) {
    constexpr int kW = 90, kH = 60;
    engine::SurfacePtr figure = rendertest::softFigure(kW, kH, 0.4f);
    ASSERT_TRUE(figure);
    // The reference blit and the sprite's texture start from the same conversion of the figure, so
    // a difference between them comes from the blending.
    engine::SurfacePtr copy(SDL_ConvertSurfaceFormat(figure.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    auto* stripes = engine::LayerColor::create({40, 100, 160, 255}, 1334, 750);
    scene_->addChild(stripes);
    // The band covers y 380 to 405 and so crosses the figure, which starts at y 350; its soft
    // edges are blended over two background colours.
    auto* band = engine::LayerColor::create({240, 190, 20, 255}, 1334, 25);
    band->setPosition(0, 380);
    scene_->addChild(band);
    // Captured before a sprite is added: each case blends the figure onto a fresh copy of this
    // background.
    auto reference = frame();
    ASSERT_TRUE(reference);
    SDL_SetSurfaceBlendMode(copy.get(), SDL_BLENDMODE_BLEND);

    struct Case {
        const char* name;
        Rect part;  // of the picture, points (a zero size: all of it)
        SDL_Rect from;
        std::uint8_t opacity;
    };
    for (const Case& c : {Case{"whole", Rect(0, 0, 0, 0), SDL_Rect{0, 0, kW, kH}, 255},
                          Case{"part", Rect(20, 10, 50, 40), SDL_Rect{20, 10, 50, 40}, 255},
                          Case{"faded", Rect(0, 0, 0, 0), SDL_Rect{0, 0, kW, kH}, 150},
                          Case{"part faded", Rect(20, 10, 50, 40), SDL_Rect{20, 10, 50, 40}, 9}}) {
        SCOPED_TRACE(c.name);
        engine::Texture2D* texture = engine::Texture2D::createWithSurface(
            engine::SurfacePtr(SDL_ConvertSurfaceFormat(figure.get(), SDL_PIXELFORMAT_ARGB8888, 0)));
        // Without spans the texture would not take the path that this test is meant to compare
        // with SDL.
        ASSERT_FALSE(texture->pictureSpans().empty()) << "composed by the game's code";
        // A zero width selects the overload that shows the whole texture.
        Sprite* s = c.part.size.width > 0 ? Sprite::createWithTexture(texture, c.part) : Sprite::createWithTexture(texture);
        s->setAnchorPoint({0, 0});
        s->setPosition(300, 350);  // its bottom left; rows from the top: 400 - height
        s->setOpacity(c.opacity);
        scene_->addChild(s);
        auto shown = frame();
        // Taking the sprite out after the capture gives the next case the bare background again.
        s->removeFromParent();
        engine::SurfacePtr expected(SDL_ConvertSurfaceFormat(reference.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        // SDL counts rows from the top of the 750-high surface, so the whole figure, 60 high with
        // its bottom at 350, starts at row 750 - 350 - 60 = 340.
        SDL_Rect at{300, 750 - 350 - c.from.h, c.from.w, c.from.h};
        // Alpha modulation is the SDL counterpart of the sprite's opacity. It stays on the
        // surface, so each case has to set it anew.
        SDL_SetSurfaceAlphaMod(copy.get(), c.opacity);
        ASSERT_EQ(SDL_BlitSurface(copy.get(), &c.from, expected.get(), &at), 0);
        EXPECT_EQ(rendertest::differingPixels(shown.get(), expected.get(), false), 0);
        // Guards against an empty match: if neither side had drawn the figure, the two surfaces
        // would also be equal.
        EXPECT_FALSE(near(pixelAt(shown.get(), 345, 380), {240, 190, 20, 255}, 1)) << "the figure is over the band";
    }
}
