/*
 * Builds a surface, a software renderer drawing into it and a context over both, in that order. A
 * step that fails logs and returns, leaving context_ null, which is what ok() tests.
 */
#include "engine/window/HeadlessSurface.h"

#include "engine/base/Log.h"

namespace engine {

HeadlessSurface::HeadlessSurface()
    : surface_(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kDesignWidth),
                                              static_cast<int>(kDesignHeight), 32,
                                              SDL_PIXELFORMAT_ARGB8888)) {
    if (!surface_) {
        MK_WARN("headless: cannot make a %dx%d surface: %s", static_cast<int>(kDesignWidth),
               static_cast<int>(kDesignHeight), SDL_GetError());
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_.get());
    if (!renderer_) {
        MK_WARN("headless: cannot make a software renderer: %s", SDL_GetError());
        return;
    }
    context_ = std::make_unique<RenderContext>(renderer_, nullptr, surface_.get());
}

HeadlessSurface::~HeadlessSurface() {
    // The context uses the renderer, so it goes first. surface_ outlives both, since members are
    // destroyed after this body.
    context_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

}  // namespace engine
