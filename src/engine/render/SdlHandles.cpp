/*
 * Reads single pixels out of 32-bit surfaces and makes ARGB8888 copies, answering a null surface
 * with an empty result.
 */
#include "engine/render/SdlHandles.h"

#include <cstring>

namespace engine {

PixelRgba readSurfacePixel(const SDL_Surface* surface, int x, int yDown) {
    PixelRgba px;
    if (!surface || x < 0 || yDown < 0 || x >= surface->w || yDown >= surface->h ||
        surface->format->BytesPerPixel != 4)
        return px;
    // Rows are pitch bytes apart, which can be more than w * 4 when SDL pads them.
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) +
                      static_cast<std::size_t>(yDown) * static_cast<std::size_t>(surface->pitch);
    std::uint32_t value;
    std::memcpy(&value, row + static_cast<std::size_t>(x) * 4, sizeof value);
    SDL_GetRGBA(value, surface->format, &px.r, &px.g, &px.b, &px.a);
    return px;
}

SurfacePtr toArgb8888(SDL_Surface* surface) {
    if (!surface) return nullptr;
    return SurfacePtr(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
}

}  // namespace engine
