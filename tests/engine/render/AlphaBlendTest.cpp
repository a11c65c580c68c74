#include "engine/render/AlphaBlend.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/SdlHandles.h"

using engine::RowSpan;

namespace {

// The blend written out channel by channel, as the header states it.
std::uint32_t referenceBlend(std::uint32_t d, std::uint32_t s) {
    const std::uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    std::uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        const std::uint32_t sc = c == 3 ? 255 : (s >> (8 * c)) & 0xFF;
        const std::uint32_t dc = (d >> (8 * c)) & 0xFF;
        out |= (((sc * a) >> 8) + ((dc * (255 - a)) >> 8)) << (8 * c);
    }
    return out;
}

constexpr std::array<std::uint32_t, 12> kSources{
    0x00FFFFFFu, 0x00000000u, 0xFF123456u, 0xFFFFFFFFu, 0x01FF00FFu, 0x7F808080u,
    0x80FF0000u, 0x800000FFu, 0xFE00FF00u, 0xFEFFFFFFu, 0x3C0A141Eu, 0xC8C8643Cu,
};
constexpr std::array<std::uint32_t, 5> kDestinations{0xFF000000u, 0xFFFFFFFFu, 0xFF204060u, 0x00FFFFFFu,
                                                     0x80336699u};

std::uint32_t* rowOf(SDL_Surface* s, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                            static_cast<std::size_t>(y) * static_cast<std::size_t>(s->pitch));
}

// Every alpha (the column) over destination values from black to white (the row), with the
// source colours varied too; SDL blits into `viaSdl`, the game's code into `ours`.
struct BlendGrid {
    static constexpr int kW = 256, kH = 64;
    engine::SurfacePtr src{SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888)};
    engine::SurfacePtr viaSdl{SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888)};
    engine::SurfacePtr ours{SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888)};
    BlendGrid() {
        if (!src || !viaSdl || !ours) return;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const std::uint32_t v = static_cast<std::uint32_t>(y * 4 + y / 16);  // 0 .. 255
                rowOf(src.get(), y)[x] = (static_cast<std::uint32_t>(x) << 24) | ((v * 7 + 13) & 0xFF) << 16 |
                                         (255 - v) << 8 | static_cast<std::uint32_t>((x + y) & 0xFF);
                rowOf(viaSdl.get(), y)[x] = rowOf(ours.get(), y)[x] =
                    (v << 24) | (v << 16) | ((255 - v) << 8) | (v ^ 0x5A);
            }
        SDL_SetSurfaceBlendMode(src.get(), SDL_BLENDMODE_BLEND);
    }
    bool ok() const { return src && viaSdl && ours; }
};

}  // namespace

TEST(AlphaBlend, EveryPixelOfEveryRowLengthAndStartMatchesTheReference) {
    // Rows of 1 to 13 pixels starting at every offset of a 4-pixel group, so that both the
    // four-at-a-time part and the tail meet clear, opaque and partial pixels in every lane.
    std::vector<std::uint32_t> src(32), dst(32), expected(32);
    for (int count = 0; count <= 13; ++count)
        for (int start = 0; start < 4; ++start)
            for (std::size_t rot = 0; rot < kSources.size(); ++rot) {
                for (std::size_t i = 0; i < src.size(); ++i) {
                    src[i] = kSources[(i + rot) % kSources.size()];
                    dst[i] = kDestinations[(i * 3 + rot) % kDestinations.size()];
                }
                expected = dst;
                for (int i = start; i < start + count; ++i)
                    expected[static_cast<std::size_t>(i)] = referenceBlend(dst[static_cast<std::size_t>(i)],
                                                                           src[static_cast<std::size_t>(i)]);
                engine::blendRowArgb(dst.data() + start, src.data() + start, count);
                ASSERT_EQ(dst, expected) << "count " << count << " start " << start << " rotation " << rot;
            }
}

TEST(AlphaBlend, GivesTheSoftwareRenderersOwnBlendForEveryAlpha) {
    // Composed pictures must look exactly as when SDL blends them: every alpha over
    // destination values from black to white, colour channels and alpha channel alike.
    BlendGrid g;
    ASSERT_TRUE(g.ok());
    ASSERT_EQ(SDL_BlitSurface(g.src.get(), nullptr, g.viaSdl.get(), nullptr), 0);
    for (int y = 0; y < BlendGrid::kH; ++y) {
        engine::blendRowArgb(rowOf(g.ours.get(), y), rowOf(g.src.get(), y), BlendGrid::kW);
        for (int x = 0; x < BlendGrid::kW; ++x)
            ASSERT_EQ(rowOf(g.ours.get(), y)[x], rowOf(g.viaSdl.get(), y)[x]) << "alpha " << x << " row " << y;
    }
}

TEST(AlphaBlend, GivesTheSoftwareRenderersOwnFadedBlendForEveryAlphaAndOpacity) {
    // A picture drawn faded (an alpha modulation) takes another of SDL's blits, with its
    // own arithmetic: every alpha at a spread of opacities, over black to white. Odd rows
    // start a pixel in, so that the four-at-a-time part and the tail both meet every alpha.
    for (const std::uint32_t opacity : {1u, 2u, 37u, 127u, 128u, 200u, 253u, 254u}) {
        SCOPED_TRACE(opacity);
        BlendGrid g;
        ASSERT_TRUE(g.ok());
        SDL_SetSurfaceAlphaMod(g.src.get(), static_cast<std::uint8_t>(opacity));
        ASSERT_EQ(SDL_BlitSurface(g.src.get(), nullptr, g.viaSdl.get(), nullptr), 0);
        int wrong = 0;
        for (int y = 0; y < BlendGrid::kH; ++y) {
            const int from = y % 2;
            if (from == 1) rowOf(g.ours.get(), y)[0] = rowOf(g.viaSdl.get(), y)[0];  // not blended here
            engine::fadeRowArgb(rowOf(g.ours.get(), y) + from, rowOf(g.src.get(), y) + from, BlendGrid::kW - from,
                                opacity);
            for (int x = 0; x < BlendGrid::kW; ++x)
                if (rowOf(g.ours.get(), y)[x] != rowOf(g.viaSdl.get(), y)[x] && wrong++ < 3)
                    ADD_FAILURE() << std::hex << "alpha " << x << " row " << y << ": " << rowOf(g.ours.get(), y)[x]
                                  << " against SDL's " << rowOf(g.viaSdl.get(), y)[x] << " (source "
                                  << rowOf(g.src.get(), y)[x] << ")";
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(AlphaBlend, RowSpansMarkTheClearMarginsAndTheLongestOpaqueRun) {
    struct Case {
        std::array<std::uint8_t, 8> alphas;
        RowSpan expected;
    };
    constexpr std::array<Case, 7> kCases{{
        {{0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}},
        {{255, 255, 255, 255, 255, 255, 255, 255}, {0, 8, 0, 8}},
        {{0, 0, 40, 255, 255, 255, 40, 0}, {2, 7, 3, 6}},
        {{0, 10, 20, 30, 0, 0, 0, 0}, {1, 4, 1, 1}},           // no opaque pixel: an empty run at begin
        {{255, 0, 255, 255, 0, 255, 255, 255}, {0, 8, 5, 8}},  // the longest of three runs
        {{0, 0, 0, 0, 0, 0, 0, 1}, {7, 8, 7, 7}},              // at the row's right edge
        {{1, 255, 255, 0, 0, 0, 0, 0}, {0, 3, 1, 3}},
    }};
    engine::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 8, static_cast<int>(kCases.size()), 32,
                                                        SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(s);
    for (std::size_t y = 0; y < kCases.size(); ++y)
        for (std::size_t x = 0; x < 8; ++x)
            rowOf(s.get(), static_cast<int>(y))[x] = static_cast<std::uint32_t>(kCases[y].alphas[x]) << 24 | 0x336699u;
    const auto spans = engine::rowSpans(s.get(), SDL_Rect{0, 0, 8, static_cast<int>(kCases.size())});
    ASSERT_EQ(spans.size(), kCases.size());
    for (std::size_t y = 0; y < kCases.size(); ++y) {
        const RowSpan& e = kCases[y].expected;
        EXPECT_EQ(spans[y].begin, e.begin) << "row " << y;
        EXPECT_EQ(spans[y].end, e.end) << "row " << y;
        EXPECT_EQ(spans[y].opaqueBegin, e.opaqueBegin) << "row " << y;
        EXPECT_EQ(spans[y].opaqueEnd, e.opaqueEnd) << "row " << y;
    }
    // Only the area is looked at: rows and columns outside it count as clear.
    const auto part = engine::rowSpans(s.get(), SDL_Rect{3, 1, 100, 2});
    EXPECT_EQ(part[0].end, 0);
    EXPECT_TRUE(part[1].begin == 3 && part[1].end == 8 && part[1].opaqueBegin == 3 && part[1].opaqueEnd == 8);
    EXPECT_TRUE(part[2].begin == 3 && part[2].end == 7 && part[2].opaqueBegin == 3 && part[2].opaqueEnd == 6);
    EXPECT_EQ(part[3].end, 0);
    EXPECT_TRUE(engine::rowSpans(nullptr, SDL_Rect{0, 0, 8, 8}).empty());
}

TEST(AlphaBlend, ComposingAPartOfARowEqualsBlendingItWhole) {
    // A row with clear margins, a soft rim and an opaque middle, composed from every
    // first to every last column: skipping and copying must change nothing.
    constexpr int kW = 23;
    engine::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, kW, 1, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(s);
    constexpr std::array<std::uint8_t, kW> kAlphas{0,   0,   0,   9,   80,  200, 255, 255, 255, 255, 255, 128,
                                                   255, 255, 255, 255, 255, 255, 254, 60,  1,   0,   0};
    std::uint32_t* row = rowOf(s.get(), 0);
    for (int x = 0; x < kW; ++x)
        row[x] = static_cast<std::uint32_t>(kAlphas[static_cast<std::size_t>(x)]) << 24 |
                 static_cast<std::uint32_t>(x * 11) << 16 | 0x00A0F0u;
    const RowSpan span = engine::rowSpans(s.get(), SDL_Rect{0, 0, kW, 1})[0];
    EXPECT_TRUE(span.begin == 3 && span.end == 21 && span.opaqueBegin == 12 && span.opaqueEnd == 18);
    for (int x0 = 0; x0 <= kW; ++x0)
        for (int x1 = x0; x1 <= kW; ++x1) {
            std::vector<std::uint32_t> composed(static_cast<std::size_t>(kW), 0xFF405060u), blended = composed;
            engine::composeRowArgb(composed.data(), row, span, x0, x1);
            engine::blendRowArgb(blended.data(), row + x0, x1 - x0);
            ASSERT_EQ(composed, blended) << "columns " << x0 << " to " << x1;
        }
}
