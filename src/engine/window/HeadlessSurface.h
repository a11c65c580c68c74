#pragma once
// Frames drawn by SDL's software renderer into an off-screen 1334 x 750 surface:
// no display, no video subsystem, the same pixels on every run.
#include <SDL2/SDL.h>

#include <memory>

#include "engine/window/Platform.h"
#include "engine/render/RenderContext.h"
#include "engine/render/SdlHandles.h"

namespace engine {

class HeadlessSurface : public Platform {
public:
    /// Check ok() before use: it is false only when SDL cannot make a surface or renderer.
    HeadlessSurface();
    ~HeadlessSurface() override;
    HeadlessSurface(const HeadlessSurface&) = delete;
    HeadlessSurface& operator=(const HeadlessSurface&) = delete;

    bool ok() const { return context_ != nullptr; }
    RenderContext& context() override { return *context_; }
    bool isHeadless() const override { return true; }
    bool pollEvents() override { return true; }
    void present() override {}
    bool isInBackground() const override { return false; }
    /// The pixels of the last frame (ARGB8888, rows from the top).
    SDL_Surface* surface() const { return surface_.get(); }

private:
    SurfacePtr surface_;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<RenderContext> context_;
};

}  // namespace engine
