/*
 * Draws small scenes through a render context on a headless surface and checks the pixels that
 * come back. A frame starts with beginFrame and its clear colour, takes fills, texture draws,
 * clips and render targets, and is read with capture. Clips and targets are stacks, so a push has
 * to be matched by its pop before the code relies on the outer state again. Two ways of probing
 * are mixed: pixelAt takes a design point with y up, while readSurfacePixel takes a column and row
 * counted from the top of the picture.
 */
#include "engine/render/RenderContext.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/RenderTestSupport.h"
#include "support/ScopedState.h"
#include "engine/window/HeadlessSurface.h"
#include "engine/base/Log.h"

using engine::BlendFactor;
using engine::Color4B;
using engine::HeadlessSurface;
using engine::Rect;
using rendertest::near;
using rendertest::pixelAt;

namespace {

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

}  // namespace

TEST(RenderContext, RectanglesAreInDesignPointsWithYUp) {
    HeadlessSurface hs;
    ASSERT_TRUE(hs.ok());
    auto& ctx = hs.context();
    ctx.beginFrame(kBlack);
    ctx.fillRect(Rect(0, 0, 100, 50), kRed);
    auto frame = ctx.capture();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->w, 1334);
    EXPECT_EQ(frame->h, 750);
    // Bottom-left in design space is the last rows of the picture.
    EXPECT_TRUE(near(engine::readSurfacePixel(frame.get(), 10, 749), kRed));
    EXPECT_TRUE(near(engine::readSurfacePixel(frame.get(), 10, 0), kBlack));
    // Half coordinates are pixel centres: 99.5 is the last column inside the 100 wide fill and
    // 100.5 the first one outside, so an edge that is off by one pixel shows here. The next probe
    // does the same for the top edge at 50.
    EXPECT_TRUE(near(pixelAt(frame.get(), 99.5f, 49.5f), kRed));
    EXPECT_TRUE(near(pixelAt(frame.get(), 100.5f, 49.5f), kBlack));
    EXPECT_TRUE(near(pixelAt(frame.get(), 99.5f, 50.5f), kBlack));
}

TEST(RenderContext, NestedClipsIntersect) {
    struct Case {
        const char* what;
        float x, y;
        bool painted;
    };
    // Outer clip (100,100)-(300,300), inner (200,200)-(400,400): only their overlap paints.
    const Case cases[] = {
        {"inside both", 250, 250, true},   {"outer only", 150, 150, false},
        {"inner only", 350, 350, false},   {"neither", 50, 50, false},
        {"overlap corner", 200.5f, 200.5f, true}, {"just past overlap", 300.5f, 250, false},
    };
    HeadlessSurface hs;
    auto& ctx = hs.context();
    ctx.beginFrame(kBlack);
    ctx.pushClip(Rect(100, 100, 200, 200));
    ctx.pushClip(Rect(200, 200, 200, 200));
    // The fill covers the whole design area, so the painted shape comes from the clips alone: x
    // and y from 200 to 300. The probe at 200.5 is the first pixel of that overlap and 300.5 the
    // first one past it.
    ctx.fillRect(Rect(0, 0, 1334, 750), kWhite);
    ctx.popClip();
    ctx.popClip();
    auto frame = ctx.capture();
    for (const Case& c : cases)
        EXPECT_EQ(near(pixelAt(frame.get(), c.x, c.y), kWhite), c.painted) << c.what;
    rendertest::keepArtifact(ctx, "RenderContext.NestedClips");
}

TEST(RenderContext, DisjointClipsDrawNothingAndPoppingRestoresTheOuterClip) {
    HeadlessSurface hs;
    auto& ctx = hs.context();
    ctx.beginFrame(kBlack);
    ctx.pushClip(Rect(0, 0, 100, 100));
    ctx.pushClip(Rect(500, 500, 100, 100));
    // The two clips share no point. Their intersection is empty, which must not be taken for "no
    // clip": white may appear neither in the inner square nor anywhere else.
    ctx.fillRect(Rect(0, 0, 1334, 750), kWhite);
    ctx.popClip();
    // With the inner clip popped, red has to fill the outer square again and still stop at its
    // edge, which the probe at (150, 50) checks.
    ctx.fillRect(Rect(0, 0, 1334, 750), kRed);
    ctx.popClip();
    auto frame = ctx.capture();
    EXPECT_TRUE(near(pixelAt(frame.get(), 550, 550), kBlack));
    EXPECT_TRUE(near(pixelAt(frame.get(), 50, 50), kRed));
    EXPECT_TRUE(near(pixelAt(frame.get(), 150, 50), kBlack));
}

TEST(RenderContext, TargetTexturesHaveTheirOwnYUpSpaceAndClips) {
    HeadlessSurface hs;
    auto& ctx = hs.context();
    SDL_Texture* tex = SDL_CreateTexture(ctx.renderer(), SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_TARGET, 64, 32);
    ASSERT_NE(tex, nullptr);
    ctx.beginFrame(kBlack);
    ctx.pushClip(Rect(0, 0, 10, 10));  // belongs to the design-area target only
    ctx.pushTarget(tex, 64, 32);
    EXPECT_EQ(ctx.targetSize(), engine::Size(64, 32));
    EXPECT_FALSE(ctx.hasClip());
    ctx.clear({0, 0, 255, 255});
    // Green takes the bottom-left 16x8 of the target. Drawn later at (100, 100), design point
    // (105, 105) is the target's (5, 5) and green, while (105, 125) is its (5, 25) and blue. A
    // target with y down would swap the two.
    ctx.fillRect(Rect(0, 0, 16, 8), kGreen);
    ctx.popTarget();
    EXPECT_TRUE(ctx.hasClip());
    // The 10x10 clip came back with popTarget, so it has to go before the texture is drawn at
    // (100, 100), or it would hide the draw completely.
    ctx.popClip();
    ctx.drawTexture(tex, SDL_Rect{0, 0, 64, 32}, Rect(100, 100, 64, 32), kWhite,
                    engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    auto frame = ctx.capture();
    EXPECT_TRUE(near(pixelAt(frame.get(), 105, 105), kGreen));
    EXPECT_TRUE(near(pixelAt(frame.get(), 105, 125), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixelAt(frame.get(), 170, 105), kBlack));
    SDL_DestroyTexture(tex);
}

TEST(RenderContext, TextureDrawsAreTintedAndFadedWithStraightAlpha) {
    struct Case {
        Color4B modulate;
        Color4B expected;  // over a grey (100,100,100) background
    };
    // The texture is plain white, so the modulate colour is itself the source. White at alpha 128
    // gives 255 * 128/255 + 100 * 127/255, about 178. Blue at alpha 64 keeps 100 * 191/255, about
    // 75, in red and green and adds 64 to blue for 139.
    const Case cases[] = {
        {{255, 255, 255, 255}, {255, 255, 255, 255}},
        {{255, 0, 0, 255}, {255, 0, 0, 255}},
        {{255, 255, 255, 128}, {178, 178, 178, 255}},
        {{0, 0, 255, 64}, {75, 75, 139, 255}},
    };
    HeadlessSurface hs;
    auto& ctx = hs.context();
    engine::SurfacePtr white(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(white.get(), nullptr, 0xffffffffu);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(ctx.renderer(), white.get());
    for (const Case& c : cases) {
        ctx.beginFrame({100, 100, 100, 255});
        ctx.drawTexture(tex, SDL_Rect{0, 0, 8, 8}, Rect(10, 10, 8, 8), c.modulate,
                        engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
        auto frame = ctx.capture();
        auto p = pixelAt(frame.get(), 14, 14);
        EXPECT_TRUE(near(p, c.expected, 3))
            << int(c.modulate.r) << "," << int(c.modulate.g) << "," << int(c.modulate.b) << ","
            << int(c.modulate.a) << " gave " << int(p.r) << "," << int(p.g) << "," << int(p.b);
    }
    SDL_DestroyTexture(tex);
}

TEST(RenderContext, DestinationColourBlendIsExactOnTheSurfaceAndFallsBackInTexturesLoggedOnce) {
    HeadlessSurface hs;
    auto& ctx = hs.context();
    ASSERT_FALSE(ctx.supportsCustomBlend()) << "the software renderer has no custom blend modes";
    testing_support::ScopedLogCapture log;
    // The source is multiplied by what is already there and added to it: result = source *
    // destination / 255 + destination. A zero channel therefore leaves the background as it is,
    // and 255 doubles it.
    engine::BlendFunc multiplyAdd{BlendFactor::DstColor, BlendFactor::One};
    SDL_Texture* tex = SDL_CreateTexture(ctx.renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 64, 32);
    ASSERT_NE(tex, nullptr);
    ctx.beginFrame({100, 100, 100, 255});
    ctx.fillRect(Rect(0, 0, 50, 50), {50, 50, 50, 255}, multiplyAdd);
    ctx.fillRect(Rect(60, 0, 50, 50), {255, 0, 50, 255}, multiplyAdd);
    // Into a render texture SDL has to draw it, with the nearest built-in blend (additive).
    ctx.pushTarget(tex, 64, 32);
    // Same grey and same fill colour as on the surface, so only the blend path differs: additive
    // gives 100 + 50 = 150 here, against 119 there.
    ctx.clear({100, 100, 100, 255});
    ctx.fillRect(Rect(0, 0, 64, 32), {50, 50, 50, 255}, multiplyAdd);
    ctx.popTarget();
    ctx.drawTexture(tex, SDL_Rect{0, 0, 64, 32}, Rect(200, 0, 64, 32), kWhite,
                    engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    auto frame = ctx.capture();
    // Composed into the surface: 100 + 50 * 100 / 255; white doubles, nothing keeps.
    EXPECT_TRUE(near(pixelAt(frame.get(), 25, 25), {119, 119, 119, 255}, 1));
    EXPECT_TRUE(near(pixelAt(frame.get(), 85, 25), {200, 100, 119, 255}, 1));
    EXPECT_TRUE(near(pixelAt(frame.get(), 220, 16), {150, 150, 150, 255}));
    std::size_t mentions = 0;
    for (const auto& line : engine::Log::captured())
        if (line.find("cannot blend") != std::string::npos) ++mentions;
    // Another test may have triggered the one report already; never more than one.
    EXPECT_LE(mentions, 1u);
    SDL_DestroyTexture(tex);
}

TEST(RenderContext, ScreenshotIsADesignAreaPng) {
    std::string dir = rendertest::tempDir("ScreenshotIsADesignAreaPng");
    HeadlessSurface hs;
    auto& ctx = hs.context();
    ctx.beginFrame(kBlack);
    // The fill ends exactly at the top-right corner of the 1334x750 area, so in the PNG it must
    // reach column 1333 of row 0. A picture saved upside down would have it in the last rows.
    ctx.fillRect(Rect(1234, 650, 100, 100), kGreen);
    std::string path = dir + "/shot.png";
    ASSERT_TRUE(ctx.saveScreenshot(path));
    engine::SurfacePtr loaded(IMG_Load(path.c_str()));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->w, 1334);
    EXPECT_EQ(loaded->h, 750);
    // The loader picks the surface format from the file, so the picture is brought to ARGB before
    // single pixels are read.
    engine::SurfacePtr argb = engine::toArgb8888(loaded.get());
    EXPECT_TRUE(near(engine::readSurfacePixel(argb.get(), 1333, 0), kGreen));
    EXPECT_TRUE(near(engine::readSurfacePixel(argb.get(), 0, 749), kBlack));
    // A successful save must not leave a ".part" file beside the picture.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

TEST(RenderContext, ScreenshotIntoAMissingFolderFailsWithALogLine) {
    HeadlessSurface hs;
    hs.context().beginFrame(kBlack);
    // Capture starts after beginFrame, so the single line expected below can come only from the
    // failed save.
    testing_support::ScopedLogCapture log;
    EXPECT_FALSE(hs.context().saveScreenshot("/nonexistent-dir/x/shot.png"));
    ASSERT_EQ(engine::Log::captured().size(), 1u);
    EXPECT_NE(engine::Log::captured()[0].find("/nonexistent-dir/x/shot.png"), std::string::npos);
}

TEST(RenderContext, SameDrawingGivesIdenticalPixels) {
    auto draw = [](engine::RenderContext& ctx) {
        ctx.beginFrame({10, 20, 30, 255});
        // Fractional edges and partial alpha bring rounding and blending into play, and the second
        // fill overlaps the first inside a clip. Each drawing gets a surface of its own, so equal
        // bytes cannot come from state left by the other.
        ctx.fillRect(Rect(10.25f, 20.5f, 333.3f, 101.7f), {200, 10, 90, 140});
        ctx.pushClip(Rect(50, 50, 400, 300));
        ctx.fillRect(Rect(0, 0, 600, 600), {20, 200, 90, 77});
        ctx.popClip();
        return ctx.capture();
    };
    HeadlessSurface a;
    auto first = draw(a.context());
    HeadlessSurface b;
    auto second = draw(b.context());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(std::memcmp(first->pixels, second->pixels,
                          static_cast<std::size_t>(first->pitch) * static_cast<std::size_t>(first->h)),
              0);
}

TEST(RenderContext, TheFrameClearIsSkippedOnlyUnderAnOpaqueCover) {
    struct Case {
        const char* what;
        Rect fill;
        Color4B colour;
        Color4B expected;  // at (5, 5), on a red clear
    };
    // The translucent cover shows whether the red clear really happened: 255 * 127/255 leaves 127
    // red under 128 blue, where a skipped clear would let green through. The 749 high fill leaves
    // just the top row open, which must be red.
    const Case cases[] = {
        {"opaque full cover", Rect(0, 0, 1334, 750), {0, 0, 255, 255}, {0, 0, 255, 255}},
        {"translucent full cover", Rect(0, 0, 1334, 750), {0, 0, 255, 128}, {127, 0, 128, 255}},
        {"opaque, not all of it", Rect(0, 0, 1334, 749), {0, 0, 255, 255}, {0, 0, 255, 255}},
        {"nothing drawn", Rect(0, 0, 0, 0), {0, 0, 0, 255}, {255, 0, 0, 255}},
    };
    HeadlessSurface hs;
    auto& ctx = hs.context();
    for (const Case& c : cases) {
        ctx.beginFrame(kGreen);  // a stale frame underneath
        // An opaque fill over the full area makes sure every pixel holds green before the red
        // frame begins, so a clear that is wrongly skipped becomes visible.
        ctx.fillRect(Rect(0, 0, 1334, 750), kGreen);
        ctx.beginFrame(kRed);
        ctx.fillRect(c.fill, c.colour);
        auto frame = ctx.capture();
        EXPECT_TRUE(near(pixelAt(frame.get(), 5, 5), c.expected, 2)) << c.what;
        EXPECT_TRUE(near(pixelAt(frame.get(), 5, 749.5f), c.fill.size.height >= 750 ? c.expected : kRed, 2))
            << c.what << ": the top row";
    }
}

TEST(RenderContext, TranslucentFillsBlendTheSameAtAnySize) {
    struct Case {
        Rect fill;
        float x, y;  // a probe inside the fill
    };
    // All four must give the same colour: 255 * 100/255 = 100 in red and green, and 200 * 155/255,
    // about 122, in blue. The last rectangle runs to (1500, 900), so its probe lies in the corner
    // still on the target.
    const Case cases[] = {
        {Rect(10, 10, 100, 100), 50, 50},
        {Rect(0, 0, 1334, 750), 600, 300},
        {Rect(-500, -400, 3000, 2000), 600, 300},  // larger than any solid texture
        {Rect(1300, 700, 200, 200), 1320, 740},     // partly off the target
    };
    HeadlessSurface hs;
    auto& ctx = hs.context();
    for (const Case& c : cases) {
        ctx.beginFrame({0, 0, 200, 255});
        ctx.fillRect(c.fill, {255, 255, 0, 100});
        auto frame = ctx.capture();
        EXPECT_TRUE(near(pixelAt(frame.get(), c.x, c.y), {100, 100, 122, 255}, 2)) << c.fill.size.width;
        EXPECT_EQ(ctx.drawnBounds().w, 1334);
    }
}

TEST(RenderContext, TranslucentFillsGiveEveryPixelTheSameBlend) {
    // Widths that are and are not multiples of the four pixels blended at once.
    HeadlessSurface hs;
    auto& ctx = hs.context();
    for (int width : {1, 3, 4, 7, 9, 33}) {
        ctx.beginFrame({40, 80, 120, 255});
        ctx.pushClip(Rect(0, 0, 1334, 700));
        // The fill reaches from y 690 to 710 and the clip ends at 700, so 695 is painted and 705
        // is not. Width 3 is less than one group of four, 4 is exactly one, and 7, 9 and 33 leave
        // three, one and one pixels over.
        ctx.fillRect(Rect(5, 690, static_cast<float>(width), 20), {250, 10, 60, 200});
        ctx.popClip();
        auto frame = ctx.capture();
        const auto first = pixelAt(frame.get(), 5.5f, 695);
        EXPECT_TRUE(near(first, {204, 25, 73, 255}, 2)) << width;
        // Compared with the first pixel without tolerance, since even a difference of one between
        // grouped and leftover pixels would show as a seam.
        for (int x = 0; x < width; ++x) {
            const auto p = pixelAt(frame.get(), 5.5f + static_cast<float>(x), 695);
            EXPECT_TRUE(p.r == first.r && p.g == first.g && p.b == first.b) << width << " at " << x;
        }
        // Tolerance 0: the pixel just right of the fill must be untouched, which fails if a whole
        // group of four is written past the end.
        EXPECT_TRUE(near(pixelAt(frame.get(), 5.5f + static_cast<float>(width), 695), {40, 80, 120, 255}, 0));
        EXPECT_TRUE(near(pixelAt(frame.get(), 5.5f, 705), {40, 80, 120, 255}, 0)) << "above the clip";
    }
}

TEST(RenderContext, FillsFarBeyondTheIntRangeDrawOnlyWhatShows) {
    struct Case {
        const char* what;
        Rect rect;
        Color4B colour;
        float insideX, insideY;  // a design point that must be painted (y up); x < 0: none
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"a column taller than the int range", Rect(100, -1e30f, 50, 2e30f), kRed, 120, 700},
        {"a translucent band wider than the int range", Rect(-3e9f, 0, 6e9f, 10), {255, 0, 0, 128}, 1300, 5},
        {"a band starting far to the right", Rect(1e30f, 0, 1e30f, 10), kRed, -1, 0},
        {"a position that is not a number", Rect(nan, 0, 10, 10), kRed, -1, 0},
        {"an infinite width", Rect(0, 0, inf, 10), kRed, -1, 0},
    };
    HeadlessSurface hs;
    auto& ctx = hs.context();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctx.beginFrame(kBlack);
        ctx.fillRect(c.rect, c.colour);
        auto frame = ctx.capture();
        ASSERT_TRUE(frame);
        // Cases with insideX -1 have nothing to find painted and rely on the check at (700, 400)
        // alone. The limit of 100 also admits the translucent band, whose red over black is about
        // 128.
        if (c.insideX >= 0) {
            EXPECT_GT(pixelAt(frame.get(), c.insideX, c.insideY).r, 100);
        }
        // Nothing lands where the rectangle is not.
        EXPECT_TRUE(near(pixelAt(frame.get(), 700, 400), kBlack));
    }
    // The same through one batched call, inside a clip of the same kind.
    ctx.beginFrame(kBlack);
    ctx.pushClip(Rect(-1e30f, -1e30f, 2e30f, 2e30f));
    // The rectangle with the NaN position must drop out without taking the valid column beside it
    // along.
    ctx.fillRects({Rect(100, -1e30f, 50, 2e30f), Rect(nan, 0, 5, 5)}, kGreen, engine::BlendFunc::DISABLE);
    ctx.popClip();
    auto frame = ctx.capture();
    EXPECT_TRUE(near(pixelAt(frame.get(), 120, 10), kGreen));
    EXPECT_TRUE(near(pixelAt(frame.get(), 99, 10), kBlack));

    // A render target records only what of it was touched.
    SDL_Texture* target = SDL_CreateTexture(ctx.renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 200, 200);
    ASSERT_NE(target, nullptr);
    ctx.pushTarget(target, 200, 200);
    ctx.fillRect(Rect(100, -1e30f, 50, 2e30f), kRed);
    // Read before popTarget, while the target is still the current one. It was never cleared, so
    // the bounds come from the fill alone: 50 columns from x 100, with the height cut to the
    // target's 200.
    const SDL_Rect drawn = ctx.drawnBounds();
    ctx.popTarget();
    EXPECT_EQ(drawn.x, 100);
    EXPECT_EQ(drawn.y, 0);
    EXPECT_EQ(drawn.w, 50);
    EXPECT_EQ(drawn.h, 200);
    SDL_DestroyTexture(target);
}

TEST(RenderContext, TextureCopiesReachingFarOffShowTheirPixelsWhereTheyWere) {
    // 2048 pixels: the left half red, the right half green.
    HeadlessSurface hs;
    auto& ctx = hs.context();
    engine::SurfacePtr halves(SDL_CreateRGBSurfaceWithFormat(0, 2048, 1, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Rect left{0, 0, 1024, 1}, right{1024, 0, 1024, 1};
    SDL_FillRect(halves.get(), &left, 0xffff0000u);
    SDL_FillRect(halves.get(), &right, 0xff00ff00u);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(ctx.renderer(), halves.get());
    struct Case {
        const char* what;
        Rect dest;  // always ends at x = 1024
    };
    // In the first case the 1024 visible points show only the last 10.24 source pixels, so x = 5
    // falls in pixel 2037, well inside the green half. In the second they lie within the very last
    // pixel. 8589934592 is 2 to the 33rd, where floats are 1024 apart, so adding 1024 is exact and
    // the right edge still lands on 1024.
    const Case cases[] = {
        {"100 points a pixel, starting 200000 points off", Rect(1024 - 204800, 0, 204800, 10)},
        {"4 million points a pixel, starting past the int range", Rect(-8589934592.f, 0, 8589934592.f + 1024, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctx.beginFrame(kBlack);
        ctx.drawTexture(tex, SDL_Rect{0, 0, 2048, 1}, c.dest, kWhite, engine::BlendFunc::DISABLE);
        auto frame = ctx.capture();
        EXPECT_TRUE(near(pixelAt(frame.get(), 5, 5), kGreen));
        EXPECT_TRUE(near(pixelAt(frame.get(), 1020, 5), kGreen));
        EXPECT_TRUE(near(pixelAt(frame.get(), 1030, 5), kBlack));
        EXPECT_TRUE(near(pixelAt(frame.get(), 300, 20), kBlack));
    }
    // Near the target nothing is cut: a copy hanging off the left edge keeps its exact pixels.
    ctx.beginFrame(kBlack);
    // One point a pixel: the red half ends at -0.5, so the first visible column is already green,
    // and the copy ends at 1023.5. The column that end cuts in half is not probed, only its
    // neighbours at 1022.5 and 1024.5.
    ctx.drawTexture(tex, SDL_Rect{0, 0, 2048, 1}, Rect(-1024.5f, 0, 2048, 10), kWhite, engine::BlendFunc::DISABLE);
    auto frame = ctx.capture();
    EXPECT_TRUE(near(pixelAt(frame.get(), 0.5f, 5), kGreen));
    EXPECT_TRUE(near(pixelAt(frame.get(), 1022.5f, 5), kGreen));
    EXPECT_TRUE(near(pixelAt(frame.get(), 1024.5f, 5), kBlack));
    SDL_DestroyTexture(tex);
}
