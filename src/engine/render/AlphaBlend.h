#pragma once
// Straight-alpha "source over" composition of ARGB8888 rows, as the software
// renderer blends a picture with an alpha channel, to the same pixel values:
// a source alpha of 0 keeps the destination, 255 replaces it, and in between
// each colour channel becomes (s * a >> 8) + (d * (255 - a) >> 8), the alpha
// channel (255 * a >> 8) + (da * (255 - a) >> 8). Four pixels at a time where
// SSE2 is there. Also the per-row spans of a picture that make whole runs of
// fully transparent pixels skippable and fully opaque ones plain copies.
#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

/// Blends `count` source pixels over as many destination pixels (the ranges must not overlap).
void blendRowArgb(std::uint32_t* dst, const std::uint32_t* src, int count);

/// One row of a picture, as half-open pixel ranges: outside [begin, end) every
/// pixel is fully transparent; inside [opaqueBegin, opaqueEnd) (the longest run,
/// within [begin, end); empty when there is none) every pixel is fully opaque.
struct RowSpan {
    int begin = 0;
    int end = 0;
    int opaqueBegin = 0;
    int opaqueEnd = 0;
};

/// Blends `count` source pixels faded by `opacity` (1..254) over as many destination pixels,
/// as the software renderer blends a picture drawn with an alpha modulation: the source alpha
/// becomes a * opacity / 255, each colour channel (s * a' / 255) + (255 - a') * d / 255, the
/// alpha channel a' + (255 - a') * da / 255 (integer divisions).
void fadeRowArgb(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t opacity);

/// The spans of every row of an ARGB8888 surface, looking only inside `area`
/// (clipped to the surface); rows outside it are empty.
std::vector<RowSpan> rowSpans(const SDL_Surface* pixels, const SDL_Rect& area);

/// Composes the columns [x0, x1) of a row with the spans `span` onto `dst`
/// (which receives source column x at dst[x - x0]): transparent parts skipped,
/// opaque ones copied, the rest blended.
void composeRowArgb(std::uint32_t* dst, const std::uint32_t* srcRow, const RowSpan& span, int x0, int x1);
/// The same faded by `opacity` (1..254): only the transparent parts are skipped.
void composeRowArgbFaded(std::uint32_t* dst, const std::uint32_t* srcRow, const RowSpan& span, int x0, int x1,
                         std::uint32_t opacity);

}  // namespace engine
