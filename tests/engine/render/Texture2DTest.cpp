/*
 * Follows a picture's pixels as they move between its own surface and a renderer's texture.
 * Drawing hands them to the texture, and when that renderer is destroyed they come back to the
 * picture. Hashes of the pixels and of whole frames are compared across these moves. The order of
 * destruction matters: the first two tests let the renderer go before the picture, the last one
 * lets the picture go first.
 */
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include "engine/RenderTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/window/HeadlessSurface.h"

using engine::HeadlessSurface;
using engine::RefPtr;
using engine::Texture2D;

namespace {

// The figure drawn at the design area's bottom left, over black, as the frame shows it.
std::uint64_t drawnHash(HeadlessSurface& hs, Texture2D* t) {
    auto& ctx = hs.context();
    ctx.beginFrame({0, 0, 0, 255});
    // Asking for the texture is what uploads the picture into this context, so callers also use
    // this helper just to move the pixels.
    SDL_Texture* tex = t->sdlTexture(ctx);
    // EXPECT rather than ASSERT, because gtest's fatal checks can't be used in a function that
    // returns a value.
    EXPECT_NE(tex, nullptr);
    const SDL_Rect source{0, 0, t->getPixelsWide(), t->getPixelsHigh()};
    ctx.drawTexture(tex, source,
                    engine::Rect(0, 0, static_cast<float>(source.w), static_cast<float>(source.h)),
                    {255, 255, 255, 255}, engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    return rendertest::pixelHash(ctx.capture().get());
}

}  // namespace

TEST(Texture2D, OnTheSoftwareRendererThePixelsAreKeptOnceAndOutliveTheRenderer) {
    RefPtr<Texture2D> t = Texture2D::createWithSurface(rendertest::softFigure(120, 90, 0.4f));
    ASSERT_NE(t.get(), nullptr);
    ASSERT_NE(t->surface(), nullptr);
    // Taken before the first draw, as the reference for each later read.
    const std::uint64_t pixels = rendertest::pixelHash(t->surface());
    EXPECT_FALSE(t->pixelsInTexture()) << "not drawn yet: the picture holds its own pixels";

    std::uint64_t firstFrame = 0;
    {
        // The inner scope destroys this renderer while t lives on, which is the moment the pixels
        // must be brought back.
        HeadlessSurface first;
        firstFrame = drawnHash(first, t.get());
        EXPECT_TRUE(t->pixelsInTexture());
        ASSERT_NE(t->surface(), nullptr);
        EXPECT_EQ(rendertest::pixelHash(t->surface()), pixels) << "read from the texture, the same pixels";
        EXPECT_EQ(drawnHash(first, t.get()), firstFrame) << "the next frame draws the same";
    }
    // The renderer went: the pixels were copied out of it before it did.
    EXPECT_FALSE(t->pixelsInTexture());
    ASSERT_NE(t->surface(), nullptr);
    EXPECT_EQ(rendertest::pixelHash(t->surface()), pixels);

    HeadlessSurface second;
    EXPECT_EQ(drawnHash(second, t.get()), firstFrame) << "a new renderer shows the very same picture";
    EXPECT_TRUE(t->pixelsInTexture());
    engine::AutoreleasePool::drain();
}

TEST(Texture2D, AnOpaquePictureMovesToo) {
    // Filled with full alpha, so the picture counts as opaque; the first test covers a figure with
    // soft alpha.
    engine::SurfacePtr grey(SDL_CreateRGBSurfaceWithFormat(0, 33, 17, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_NE(grey, nullptr);
    SDL_FillRect(grey.get(), nullptr, 0xff405060u);
    RefPtr<Texture2D> t = Texture2D::createWithSurface(std::move(grey));
    ASSERT_NE(t.get(), nullptr);
    ASSERT_TRUE(t->isOpaque());
    HeadlessSurface hs;
    drawnHash(hs, t.get());
    EXPECT_TRUE(t->pixelsInTexture());
    // Column 32 and row 16 are the last of a 33 x 17 picture, so a wrong size or row pitch would
    // show here.
    const engine::PixelRgba p = engine::readSurfacePixel(t->surface(), 32, 16);
    EXPECT_EQ(p.r, 0x40);
    EXPECT_EQ(p.g, 0x50);
    EXPECT_EQ(p.b, 0x60);
    engine::AutoreleasePool::drain();
}

TEST(Texture2D, APictureGoingBeforeItsRendererLeavesNothingBehind) {
    HeadlessSurface hs;
    for (int i = 0; i < 3; ++i) {
        RefPtr<Texture2D> t = Texture2D::createWithSurface(rendertest::softFigure(64, 64, 0.5f));
        ASSERT_NE(t.get(), nullptr);
        drawnHash(hs, t.get());
        EXPECT_TRUE(t->pixelsInTexture());
        // The pool is emptied while t still holds the picture, so t's destructor at the end of the
        // pass can drop the last reference with hs still alive.
        engine::AutoreleasePool::drain();
    }
    // The renderer goes after the pictures did: it must not reach for them (the sanitizer
    // build sees a use after free here if it did).
}
