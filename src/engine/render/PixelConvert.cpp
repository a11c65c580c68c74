/*
 * Repacks decoded pixels into 32-bit layouts by walking the source and a new surface row by row.
 * One template does the format check, the allocation and the locking, and each conversion passes
 * it two formats and a loop for one row. The source's pixels are left as they were.
 */
#include "engine/render/PixelConvert.h"

#include <cstdint>
#include <cstring>

namespace engine {

namespace {

// Runs convert(sourceRow, targetRow, width) over every row, the source locked.
template <typename RowConvert>
SurfacePtr convertRows(SDL_Surface* source, Uint32 sourceFormat, Uint32 targetFormat, RowConvert convert) {
    if (!source || !source->format || source->format->format != sourceFormat) return nullptr;
    SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, source->w, source->h, 32, targetFormat));
    if (!target) return nullptr;
    if (SDL_LockSurface(source) != 0) return nullptr;
    for (int y = 0; y < source->h; ++y) {
        // Rows are found by pitch because they may be padded: three RGB24 pixels take 9 bytes, yet
        // the next row can start at byte 12.
        const auto* in = static_cast<const std::uint8_t*>(source->pixels) +
                         static_cast<std::size_t>(y) * static_cast<std::size_t>(source->pitch);
        auto* out = static_cast<std::uint8_t*>(target->pixels) +
                    static_cast<std::size_t>(y) * static_cast<std::size_t>(target->pitch);
        convert(in, out, source->w);
    }
    SDL_UnlockSurface(source);
    return target;
}

}  // namespace

SurfacePtr rgb24ToRgb888(SDL_Surface* surface) {
    return convertRows(surface, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_RGB888,
                       [](const std::uint8_t* in, std::uint8_t* out, int width) {
                           for (int x = 0; x < width; ++x, in += 3, out += 4) {
                               // The bytes 12 34 56 (hex) become 0x00123456. Copying with memcpy
                               // asks no alignment of the byte pointer.
                               const std::uint32_t px = (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2];
                               std::memcpy(out, &px, sizeof px);
                           }
                       });
}

SurfacePtr abgr8888ToArgb8888(SDL_Surface* surface) {
    return convertRows(surface, SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ARGB8888,
                       [](const std::uint8_t* in, std::uint8_t* out, int width) {
                           for (int x = 0; x < width; ++x, in += 4, out += 4) {
                               std::uint32_t px;
                               std::memcpy(&px, in, sizeof px);
                               // Alpha and green stay in place while red and blue change sides:
                               // 0x80112233 becomes 0x80332211.
                               px = (px & 0xFF00FF00u) | ((px & 0xFFu) << 16) | ((px >> 16) & 0xFFu);
                               std::memcpy(out, &px, sizeof px);
                           }
                       });
}

}  // namespace engine
