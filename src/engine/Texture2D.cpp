/*
 * Keeps an image as an ARGB8888 surface, or only a size for a render target, and makes the SDL
 * texture when a renderer first asks for it. The stored serial tells which renderer context the
 * texture belongs to. A request from another context drops the texture and builds a new one: an
 * image comes back from its surface, a render target comes back transparent.
 */
#include "engine/Texture2D.h"

#include <cstring>

#include "engine/Log.h"
#include "engine/RenderContext.h"

namespace engine {

namespace {

// Stops at the first pixel whose alpha, the top byte of the packed value, is below 255. Rows are
// found through the pitch because a surface may pad them beyond width * 4 bytes. A surface without
// pixels counts as opaque.
bool everyPixelOpaque(const SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) +
                          static_cast<std::size_t>(y) * static_cast<std::size_t>(s->pitch);
        for (int x = 0; x < s->w; ++x) {
            std::uint32_t px;
            std::memcpy(&px, row + static_cast<std::size_t>(x) * 4, sizeof px);
            if ((px >> 24) != 0xFF) return false;
        }
    }
    return true;
}

}  // namespace

Texture2D* Texture2D::createWithSurface(SurfacePtr surface) {
    if (!surface) return nullptr;
    // Pixels already in the right format are taken over without a copy. Otherwise the converted
    // copy is kept and the source is freed on return.
    SurfacePtr pixels = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? std::move(surface)
                            : toArgb8888(surface.get());
    if (!pixels) {
        MK_LOG("texture: cannot convert pixels: %s", SDL_GetError());
        return nullptr;
    }
    auto* t = new Texture2D();
    t->width_ = pixels->w;
    t->height_ = pixels->h;
    // SDL requires some surfaces, such as RLE ones, to be locked before their pixels are read.
    SDL_LockSurface(pixels.get());
    t->opaque_ = everyPixelOpaque(pixels.get());
    SDL_UnlockSurface(pixels.get());
    t->surface_ = std::move(pixels);
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createRenderTarget(int width, int height) {
    // The size is checked here because the SDL texture itself is made later, in sdlTexture().
    if (width <= 0 || height <= 0) {
        MK_LOG("texture: render target of %dx%d refused", width, height);
        return nullptr;
    }
    auto* t = new Texture2D();
    t->width_ = width;
    t->height_ = height;
    t->renderTarget_ = true;
    t->autorelease();
    return t;
}

Texture2D::~Texture2D() { dropTexture(); }

void Texture2D::dropTexture() {
    // A renderer frees its textures itself when it goes; only a live one's are ours to free.
    if (texture_ && RenderContext::isAlive(serial_)) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    serial_ = 0;
}

void Texture2D::setLinearFilter(bool linear) {
    // Remembered even without a texture, so that sdlTexture() can apply it to the next one it
    // makes.
    linear_ = linear;
    if (texture_ && RenderContext::isAlive(serial_))
        SDL_SetTextureScaleMode(texture_, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

SDL_Texture* Texture2D::sdlTexture(RenderContext& ctx) {
    if (texture_ && serial_ == ctx.serial()) return texture_;
    // This also nulls the pointer, which is how the check further down recognises a failed
    // creation.
    dropTexture();
    if (renderTarget_) {
        texture_ = SDL_CreateTexture(ctx.renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     width_, height_);
        if (texture_) {
            serial_ = ctx.serial();
            // SDL leaves a new target's contents undefined, so it is cleared before anyone draws
            // with it. The push and the pop have to stay paired.
            ctx.pushTarget(texture_, width_, height_);
            ctx.clear({0, 0, 0, 0});
            ctx.popTarget();
        }
    } else if (surface_) {
        texture_ = SDL_CreateTextureFromSurface(ctx.renderer(), surface_.get());
    }
    // Also reached when there is neither a surface nor a render target. The pointer stays null, so
    // the next call tries again.
    if (!texture_) {
        MK_LOG("texture: cannot make a %dx%d texture: %s", width_, height_, SDL_GetError());
        return nullptr;
    }
    serial_ = ctx.serial();
    SDL_SetTextureScaleMode(texture_, linear_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return texture_;
}

}  // namespace engine
