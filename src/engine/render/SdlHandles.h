#pragma once
// Owning holders for the SDL objects the renderer creates, so that every
// early return frees what was made before it.
#include <SDL2/SDL.h>

#include <memory>

namespace engine {

struct SdlSurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlSurfaceDeleter>;

/// Reads one pixel of a 32-bit surface as RGBA; (0,0,0,0) outside it.
/// Rows count from the top, as SDL stores them.
struct PixelRgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};
PixelRgba readSurfacePixel(const SDL_Surface* surface, int x, int yDown);

/// A 32-bit copy of any surface in SDL_PIXELFORMAT_ARGB8888, the software renderer's own layout.
SurfacePtr toArgb8888(SDL_Surface* surface);

}  // namespace engine
