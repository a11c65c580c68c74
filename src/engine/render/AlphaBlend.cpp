/*
 * Composes rows of straight-alpha pixels, with an SSE2 loop for groups of four and a scalar loop
 * for what is left; both must give identical values, or a pixel's colour would depend on its
 * position in the row. rowSpans scans a picture's alpha beforehand, and the compose functions use
 * its result to limit each row to the columns worth touching. Plain blending divides by 256 with a
 * shift, while fading divides by 255 exactly, so the two paths can't share their arithmetic.
 */
#include "engine/render/AlphaBlend.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// The early returns are needed for exactness, not just speed: the shift would turn an opaque 255
// into 255 * 255 >> 8 = 254. For alpha 128, source 200 over destination 100 gives 100 + 49 = 149.
// The two weights add up to 255, so a channel can't carry into its neighbour.
std::uint32_t blendPixel(std::uint32_t d, std::uint32_t s) {
    const std::uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 0xFF) return s;
    const std::uint32_t keep = 255 - a;
    // The alpha channel blends a full 255 in, like the colour channels their values.
    const std::uint32_t sa = s | 0xFF000000u;
    std::uint32_t out = 0;
    for (unsigned shift = 0; shift < 32; shift += 8) {
        const std::uint32_t sc = (sa >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        out |= (((sc * a) >> 8) + ((dc * keep) >> 8)) << shift;
    }
    return out;
}

// Needs no shortcut for a clear pixel: a is then 0, keep is 255, and keep * dc / 255 returns dc
// unchanged. An opaque source at opacity 128 gets a = 128 and keep = 127, so 200 over 100 becomes
// 100 + 49 = 149. Each product is divided separately, and the vector loop truncates in the same
// places.
std::uint32_t fadePixel(std::uint32_t d, std::uint32_t s, std::uint32_t opacity) {
    const std::uint32_t a = (s >> 24) * opacity / 255;
    const std::uint32_t keep = 255 - a;
    std::uint32_t out = (a + keep * (d >> 24) / 255) << 24;
    for (unsigned shift = 0; shift < 24; shift += 8) {
        const std::uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        out |= (sc * a / 255 + keep * dc / 255) << shift;
    }
    return out;
}

}  // namespace

void fadeRowArgb(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t opacity) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i all255 = _mm_set1_epi16(255);
    const __m128i one = _mm_set1_epi16(1);
    const __m128i op = _mm_set1_epi16(static_cast<short>(opacity));
    // v / 255 for every v up to 255 * 255, exactly: (v + 1 + (v >> 8)) >> 8.
    const auto div255 = [&](__m128i v) {
        // The largest input, 65025, sums to 65025 + 1 + 254 = 65280, which still fits an unsigned
        // 16-bit lane and shifts down to 255. The shifts must be logical, because products above
        // 32767 have the top bit set.
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
    };
    // Works on two pixels widened to 16 bits per channel, repeating fadePixel's steps: scale the
    // alpha by the opacity, then weigh source and destination.
    const auto blendHalf = [&](__m128i s16, __m128i d16, __m128i a16) {
        const __m128i a = div255(_mm_mullo_epi16(a16, op));
        const __m128i keep = _mm_sub_epi16(all255, a);
        return _mm_add_epi16(div255(_mm_mullo_epi16(s16, a)), div255(_mm_mullo_epi16(d16, keep)));
    };
    for (; x + 4 <= count; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        // All 16 mask bits set means four clear pixels, which fading would leave unchanged, so the
        // destination is not even loaded.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), zero)) == 0xFFFF) continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        // The alpha lane takes 255 for its "colour", so that it comes out a' + (255 - a') * da / 255.
        const __m128i sa = _mm_or_si128(s, alphaMask);
        // Alpha is spread from s, not sa, whose alpha has been forced to 255.
        const __m128i aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_unpacklo_epi8(s, zero), 0xFF), 0xFF);
        const __m128i aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_unpackhi_epi8(s, zero), 0xFF), 0xFF);
        const __m128i lo = blendHalf(_mm_unpacklo_epi8(sa, zero), _mm_unpacklo_epi8(d, zero), aLo);
        const __m128i hi = blendHalf(_mm_unpackhi_epi8(sa, zero), _mm_unpackhi_epi8(d, zero), aHi);
        // Each sum is at most 255, so the saturating pack only narrows and never clips.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(lo, hi));
    }
#endif
    // Takes the last 0 to 3 pixels, or the whole row where SSE2 is absent.
    for (; x < count; ++x) dst[x] = fadePixel(dst[x], src[x], opacity);
}

void blendRowArgb(std::uint32_t* dst, const std::uint32_t* src, int count) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i all255 = _mm_set1_epi16(255);
    for (; x + 4 <= count; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i sAlpha = _mm_and_si128(s, alphaMask);
        const __m128i isOpaque = _mm_cmpeq_epi32(sAlpha, alphaMask);
        const __m128i isClear = _mm_cmpeq_epi32(sAlpha, zero);
        const int opaqueBits = _mm_movemask_epi8(isOpaque), clearBits = _mm_movemask_epi8(isClear);
        if (clearBits == 0xFFFF) continue;
        if (opaqueBits == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        const __m128i sa = _mm_or_si128(s, alphaMask);
        __m128i sLo = _mm_unpacklo_epi8(sa, zero), sHi = _mm_unpackhi_epi8(sa, zero);
        __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
        // Each pixel's alpha (lane 3 of its four) into all its lanes.
        const __m128i aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_unpacklo_epi8(s, zero), 0xFF), 0xFF);
        const __m128i aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_unpackhi_epi8(s, zero), 0xFF), 0xFF);
        // Products stay below 2^16 (255 * 255), so 16-bit lanes hold them exactly.
        const __m128i lo = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sLo, aLo), 8),
                                         _mm_srli_epi16(_mm_mullo_epi16(dLo, _mm_sub_epi16(all255, aLo)), 8));
        const __m128i hi = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sHi, aHi), 8),
                                         _mm_srli_epi16(_mm_mullo_epi16(dHi, _mm_sub_epi16(all255, aHi)), 8));
        __m128i out = _mm_packus_epi16(lo, hi);
        // The shift arithmetic is one off at both ends of the alpha range: an opaque 255 comes out
        // as 254, and under a clear pixel a destination of 100 becomes 99. In a mixed group these
        // two selects put back the exact source or destination, matching blendPixel's early
        // returns.
        out = _mm_or_si128(_mm_and_si128(isOpaque, s), _mm_andnot_si128(isOpaque, out));
        out = _mm_or_si128(_mm_and_si128(isClear, d), _mm_andnot_si128(isClear, out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), out);
    }
#endif
    for (; x < count; ++x) dst[x] = blendPixel(dst[x], src[x]);
}

std::vector<RowSpan> rowSpans(const SDL_Surface* pixels, const SDL_Rect& area) {
    // One entry per surface row, indexed by the surface's own y even when the area starts lower. A
    // null surface gives an empty vector; another pixel format gives empty spans, which compose to
    // nothing.
    std::vector<RowSpan> spans(pixels ? static_cast<std::size_t>(std::max(pixels->h, 0)) : 0);
    if (!pixels || pixels->format->format != SDL_PIXELFORMAT_ARGB8888) return spans;
    const int x0 = std::max(area.x, 0), x1 = std::min(area.x + area.w, pixels->w);
    const int y0 = std::max(area.y, 0), y1 = std::min(area.y + area.h, pixels->h);
    for (int y = y0; y < y1; ++y) {
        // The pitch is in bytes and may include padding, so the row is found through a byte
        // pointer.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(pixels->pixels) +
            static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels->pitch));
        RowSpan& span = spans[static_cast<std::size_t>(y)];
        int first = -1, last = -1, run = -1;
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t a = row[x] >> 24;
            if (a != 0) {
                if (first < 0) first = x;
                last = x;
            }
            if (a == 0xFF) {
                if (run < 0) run = x;
                // The strict comparison keeps the earliest of equally long runs. Alphas 0, 255,
                // 255, 128, 255, 0 give begin 1, end 5 and the opaque run [1, 3); the later single
                // opaque pixel is left to the blend.
                if (x + 1 - run > span.opaqueEnd - span.opaqueBegin) {
                    span.opaqueBegin = run;
                    span.opaqueEnd = x + 1;
                }
            } else {
                run = -1;
            }
        }
        if (first >= 0) {
            span.begin = first;
            span.end = last + 1;
        }
        // Without an opaque run the empty range sits at begin, inside the span, so composeRowArgb
        // hands the whole span to its last blend.
        if (span.opaqueEnd <= span.opaqueBegin) span.opaqueBegin = span.opaqueEnd = span.begin;
    }
    return spans;
}

void composeRowArgb(std::uint32_t* dst, const std::uint32_t* srcRow, const RowSpan& span, int x0, int x1) {
    const int begin = std::max(x0, span.begin), end = std::min(x1, span.end);
    if (begin >= end) return;
    // std::clamp needs its lower bound not above the upper, which the early return and the use of
    // ob as the second lower bound ensure. With span [2, 10), opaque [4, 7) and columns [5, 9),
    // nothing is blended first, columns 5 and 6 are copied to dst[0] and dst[1], and 7 and 8 are
    // blended after them.
    const int ob = std::clamp(span.opaqueBegin, begin, end), oe = std::clamp(span.opaqueEnd, ob, end);
    blendRowArgb(dst + (begin - x0), srcRow + begin, ob - begin);
    if (oe > ob)
        std::memcpy(dst + (ob - x0), srcRow + ob, static_cast<std::size_t>(oe - ob) * sizeof(std::uint32_t));
    blendRowArgb(dst + (oe - x0), srcRow + oe, end - oe);
}

void composeRowArgbFaded(std::uint32_t* dst, const std::uint32_t* srcRow, const RowSpan& span, int x0, int x1,
                         std::uint32_t opacity) {
    // The opaque run gets no copy here: even at opacity 254 an alpha of 255 drops to 254, so those
    // pixels must be blended too.
    const int begin = std::max(x0, span.begin), end = std::min(x1, span.end);
    if (begin < end) fadeRowArgb(dst + (begin - x0), srcRow + begin, end - begin, opacity);
}

}  // namespace engine
