/*
 * Holds the engine's two direct pixel converters to SDL's own result, byte for byte. A surface of
 * seeded noise goes through the engine's function and through SDL_ConvertSurfaceFormat, and the
 * two outputs are compared row by row. Inputs outside a converter's one source format must give an
 * empty pointer, and a last case follows RGB24 pixels into a texture.
 */
#include "engine/render/PixelConvert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Texture2D.h"

namespace {

using engine::SurfacePtr;

SurfacePtr noise(int w, int h, Uint32 format, unsigned seed) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format));
    std::mt19937 random(seed);
    auto* bytes = static_cast<std::uint8_t*>(s->pixels);
    // The noise runs over the full pitch, padding included: five RGB24 pixels take 15 bytes, so a
    // padded row ends in random bytes that a converter must not read as a pixel. The fixed seed
    // repeats the same picture on each run.
    for (int i = 0; i < s->pitch * h; ++i) bytes[i] = static_cast<std::uint8_t>(random());
    return s;
}

// Rows compared over their pixels only: the padding at a row's end is no picture.
void expectSamePixels(const SDL_Surface* got, const SDL_Surface* want) {
    ASSERT_EQ(got->format->format, want->format->format);
    ASSERT_EQ(got->w, want->w);
    ASSERT_EQ(got->h, want->h);
    // All four bytes of a 32-bit pixel count, so RGB888's unused byte must match SDL's as well.
    const std::size_t rowBytes = static_cast<std::size_t>(want->w) * want->format->BytesPerPixel;
    for (int y = 0; y < want->h; ++y)
        ASSERT_EQ(std::memcmp(static_cast<const std::uint8_t*>(got->pixels) + y * got->pitch,
                              static_cast<const std::uint8_t*>(want->pixels) + y * want->pitch, rowBytes),
                  0)
            << "row " << y;
}

struct Size {
    int w, h;
};

class PixelConvert : public ::testing::TestWithParam<Size> {};

TEST_P(PixelConvert, GivesWhatSdlsConverterGives) {
    const auto [w, h] = GetParam();
    SurfacePtr rgb = noise(w, h, SDL_PIXELFORMAT_RGB24, 7);
    SurfacePtr fast = engine::rgb24ToRgb888(rgb.get());
    ASSERT_TRUE(fast);
    // The temporary SurfacePtr lives until the call has ended, so its raw pointer stays valid
    // throughout the comparison.
    expectSamePixels(fast.get(), SurfacePtr(SDL_ConvertSurfaceFormat(rgb.get(), SDL_PIXELFORMAT_RGB888, 0)).get());

    SurfacePtr abgr = noise(w, h, SDL_PIXELFORMAT_ABGR8888, 11);
    SurfacePtr argb = engine::abgr8888ToArgb8888(abgr.get());
    ASSERT_TRUE(argb);
    expectSamePixels(argb.get(), SurfacePtr(SDL_ConvertSurfaceFormat(abgr.get(), SDL_PIXELFORMAT_ARGB8888, 0)).get());
}

// Odd widths give RGB24 rows with padding; one pixel; a background's size.
INSTANTIATE_TEST_SUITE_P(Sizes, PixelConvert, ::testing::Values(Size{1, 1}, Size{5, 3}, Size{7, 2}, Size{1334, 750}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

TEST(PixelConvertFormats, OtherFormatsAreLeftToSdl) {
    SurfacePtr argb = noise(4, 4, SDL_PIXELFORMAT_ARGB8888, 3);
    EXPECT_FALSE(engine::rgb24ToRgb888(argb.get()));
    EXPECT_FALSE(engine::abgr8888ToArgb8888(argb.get()));
    EXPECT_FALSE(engine::rgb24ToRgb888(nullptr));
}

TEST(PixelConvertFormats, AJpegsPixelsMakeAnOpaqueTextureOfTheWholePicture) {
    SurfacePtr rgb = noise(9, 4, SDL_PIXELFORMAT_RGB24, 5);
    // Converted before the move below, which hands the RGB24 surface over to the texture.
    SurfacePtr expected(SDL_ConvertSurfaceFormat(rgb.get(), SDL_PIXELFORMAT_RGB888, 0));
    engine::Texture2D* t = engine::Texture2D::createWithSurface(std::move(rgb));
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isOpaque());
    EXPECT_EQ(t->getPixelsWide(), 9);
    EXPECT_EQ(t->getPixelsHigh(), 4);
    const SDL_Rect& b = t->getContentBounds();
    EXPECT_EQ(b.x, 0);
    EXPECT_EQ(b.y, 0);
    EXPECT_EQ(b.w, 9);
    EXPECT_EQ(b.h, 4);
    expectSamePixels(t->surface(), expected.get());
    engine::AutoreleasePool::drain();
}

}  // namespace
