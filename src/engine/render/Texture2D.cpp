#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/PixelConvert.h"
#include "engine/render/RenderContext.h"

namespace engine {

namespace {

struct AlphaScan {
    bool opaque = true;
    SDL_Rect bounds{0, 0, 0, 0};  // of every pixel that is not fully transparent
};

AlphaScan scanAlpha(const SDL_Surface* s) {
    AlphaScan scan;
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) +
                          static_cast<std::size_t>(y) * static_cast<std::size_t>(s->pitch);
        for (int x = 0; x < s->w; ++x) {
            std::uint32_t px;
            std::memcpy(&px, row + static_cast<std::size_t>(x) * 4, sizeof px);
            const std::uint32_t alpha = px >> 24;
            if (alpha != 0xFF) scan.opaque = false;
            if (alpha == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 >= 0) scan.bounds = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    return scan;
}

// Render targets' read-back copies of the same size are handed on rather than freed: a
// fresh portrait-sized copy costs its page faults again each time a portrait changes.
constexpr std::size_t kMaxSpareCopies = 1;

std::vector<SurfacePtr>& spareCopies() {
    static auto* spares = new std::vector<SurfacePtr>();  // never destroyed: textures outlive main
    return *spares;
}

SurfacePtr takeSpareCopy(int width, int height) {
    auto& spares = spareCopies();
    for (auto it = spares.rbegin(); it != spares.rend(); ++it) {
        if ((*it)->w != width || (*it)->h != height) continue;
        SurfacePtr copy = std::move(*it);
        spares.erase(std::next(it).base());
        return copy;
    }
    return nullptr;
}

void keepSpareCopy(SurfacePtr copy) {
    if (!copy) return;
    auto& spares = spareCopies();
    if (spares.size() >= kMaxSpareCopies) spares.erase(spares.begin());
    spares.push_back(std::move(copy));
}

// Textures whose pixels live in a software renderer's texture, to be copied out before it goes.
std::vector<Texture2D*>& texturesHoldingPixels() {
    static auto* textures = new std::vector<Texture2D*>();  // never destroyed: textures outlive main
    return *textures;
}

void forgetHolder(Texture2D* texture) {
    auto& holders = texturesHoldingPixels();
    holders.erase(std::remove(holders.begin(), holders.end(), texture), holders.end());
}

}  // namespace

Texture2D::Pixels Texture2D::preparePixels(SurfacePtr surface) {
    Pixels out;
    if (!surface) return out;
    // A picture without alpha (a JPEG) is opaque throughout: kept as RGB888 in one pass.
    if (SurfacePtr rgb = rgb24ToRgb888(surface.get())) {
        out.opaque = true;
        out.contentBounds = {0, 0, rgb->w, rgb->h};
        out.surface = std::move(rgb);
        return out;
    }
    if (surface->format->format == SDL_PIXELFORMAT_RGB888) {
        // The decoders give opaque pictures in the kept layout already.
        out.opaque = true;
        out.contentBounds = {0, 0, surface->w, surface->h};
        out.surface = std::move(surface);
        return out;
    }
    SurfacePtr pixels;
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888)
        pixels = std::move(surface);
    else if (!(pixels = abgr8888ToArgb8888(surface.get())))
        pixels = toArgb8888(surface.get());
    if (!pixels) {
        // SDL keeps its error text per thread: taken here, logged by whoever makes the texture.
        out.failure = std::string("texture: cannot convert pixels: ") + SDL_GetError();
        return out;
    }
    SDL_LockSurface(pixels.get());
    const AlphaScan scan = scanAlpha(pixels.get());
    SDL_UnlockSurface(pixels.get());
    out.opaque = scan.opaque;
    out.contentBounds = scan.bounds;
    if (scan.opaque) {
        // Without an alpha channel the software renderer fades by opacity on its fast path.
        if (SurfacePtr rgb{SDL_ConvertSurfaceFormat(pixels.get(), SDL_PIXELFORMAT_RGB888, 0)})
            pixels = std::move(rgb);
    } else {
        out.spans = rowSpans(pixels.get(), scan.bounds);
    }
    out.surface = std::move(pixels);
    return out;
}

Texture2D* Texture2D::createWithPixels(Pixels pixels) {
    if (!pixels.surface) return nullptr;
    auto* t = new Texture2D();
    t->width_ = pixels.surface->w;
    t->height_ = pixels.surface->h;
    t->opaque_ = pixels.opaque;
    t->contentBounds_ = pixels.contentBounds;
    t->surface_ = std::move(pixels.surface);
    if (t->surface_->format->format == SDL_PIXELFORMAT_ARGB8888 &&
        pixels.spans.size() == static_cast<std::size_t>(t->height_))
        t->pictureSpans_ = std::move(pixels.spans);
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createWithSurface(SurfacePtr surface) {
    Pixels pixels = preparePixels(std::move(surface));
    if (!pixels.failure.empty()) MK_WARN("%s", pixels.failure.c_str());
    return createWithPixels(std::move(pixels));
}

Texture2D* Texture2D::createRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0) {
        MK_WARN("texture: render target of %dx%d refused", width, height);
        return nullptr;
    }
    auto* t = new Texture2D();
    t->width_ = width;
    t->height_ = height;
    t->renderTarget_ = true;
    t->autorelease();
    return t;
}

Texture2D::~Texture2D() {
    if (pixelsInTexture_) {
        // Going with the texture: nothing to copy out.
        forgetHolder(this);
        surface_.reset();
        pixelsInTexture_ = false;
    }
    dropTexture();
    keepSpareCopy(std::move(kept_));
}

void Texture2D::takePixelsBackFrom(std::uint64_t serial) {
    const std::vector<Texture2D*> holders = texturesHoldingPixels();
    for (Texture2D* t : holders) {
        if (t->serial_ != serial) continue;
        t->takePixelsBack();
        if (t->texture_) SDL_DestroyTexture(t->texture_);
        t->texture_ = nullptr;
        t->serial_ = 0;
    }
}

void Texture2D::takePixelsBack() {
    if (!pixelsInTexture_) return;
    forgetHolder(this);
    pixelsInTexture_ = false;
    SurfacePtr own(SDL_DuplicateSurface(surface_.get()));
    if (!own) MK_LOG("texture: cannot keep the pixels of a %dx%d picture: %s", width_, height_, SDL_GetError());
    surface_ = std::move(own);
}

SDL_Texture* Texture2D::movePixelsInto(RenderContext& ctx) {
    const std::uint32_t format = surface_->format->format;
    SDL_Texture* texture = SDL_CreateTexture(ctx.renderer(), format, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    if (!texture) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    const auto rowBytes = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::memcpy(static_cast<std::uint8_t*>(pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch),
                    static_cast<const std::uint8_t*>(surface_->pixels) +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(surface_->pitch),
                    rowBytes);
    // The software renderer's lock hands out the texture's own pixels, which stay where
    // they are for its life (unlocking copies nothing): the view reads them from there.
    SDL_UnlockTexture(texture);
    if (SurfacePtr view{SDL_CreateRGBSurfaceWithFormatFrom(pixels, width_, height_, 32, pitch, format)}) {
        surface_ = std::move(view);
        pixelsInTexture_ = true;
        texturesHoldingPixels().push_back(this);
    }
    return texture;
}

void Texture2D::dropTexture() {
    keptValid_ = false;
    // A renderer frees its textures itself when it goes; only a live one's are ours to free.
    if (texture_) {
        if (RenderContext* ctx = RenderContext::forSerial(serial_)) {
            takePixelsBack();
            if (renderTarget_)
                ctx->keepSpareTarget(texture_, width_, height_, contentBounds_);
            else
                SDL_DestroyTexture(texture_);
        }
    }
    texture_ = nullptr;
    serial_ = 0;
}

void Texture2D::setLinearFilter(bool linear) {
    linear_ = linear;
    if (texture_ && RenderContext::isAlive(serial_))
        SDL_SetTextureScaleMode(texture_, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

SDL_Texture* Texture2D::sdlTexture(RenderContext& ctx) {
    if (texture_ && serial_ == ctx.serial()) return texture_;
    dropTexture();
    if (renderTarget_) {
        if ((texture_ = ctx.takeSpareTarget(width_, height_))) {
            contentBounds_ = {0, 0, 0, 0};
        } else if ((texture_ = SDL_CreateTexture(ctx.renderer(), SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_TARGET, width_, height_))) {
            serial_ = ctx.serial();
            contentBounds_ = {0, 0, 0, 0};  // a new texture starts empty
            ctx.pushTarget(texture_, width_, height_);
            ctx.clear({0, 0, 0, 0});
            ctx.popTarget();
        }
    } else if (surface_) {
        // Only 32-bit pictures (all that preparePixels makes) move; others are uploaded as copies.
        if (ctx.isSoftware() && surface_->format->BytesPerPixel == 4) texture_ = movePixelsInto(ctx);
        if (!texture_) texture_ = SDL_CreateTextureFromSurface(ctx.renderer(), surface_.get());
    }
    if (!texture_) {
        MK_WARN("texture: cannot make a %dx%d texture: %s", width_, height_, SDL_GetError());
        return nullptr;
    }
    serial_ = ctx.serial();
    SDL_SetTextureScaleMode(texture_, linear_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return texture_;
}

void Texture2D::keepTargetPixels(RenderContext& ctx, const SDL_Rect& bounds) {
    keptValid_ = false;
    if (!renderTarget_ || !texture_ || serial_ != ctx.serial()) return;
    // Only the part drawn in is kept: a portrait fills a third of its screen-sized target.
    // Nothing drawn, nothing kept: showing it skips everything outside its bounds anyway.
    const SDL_Rect whole{0, 0, width_, height_};
    SDL_Rect area{0, 0, 0, 0};
    if (bounds.w <= 0 || bounds.h <= 0 || !SDL_IntersectRect(&bounds, &whole, &area)) return;
    if (!kept_ || kept_->w != area.w || kept_->h != area.h) {
        keepSpareCopy(std::move(kept_));
        if (!(kept_ = takeSpareCopy(area.w, area.h)))
            kept_.reset(SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!kept_) return;
    }
    if (!ctx.readTargetPixels(area, kept_.get())) return;
    keptOrigin_ = {area.x, area.y};
    keptSpans_ = rowSpans(kept_.get(), SDL_Rect{0, 0, area.w, area.h});
    keptValid_ = true;
}

const SDL_Surface* Texture2D::keptPixels(const RenderContext& ctx) const {
    return keptValid_ && serial_ == ctx.serial() ? kept_.get() : nullptr;
}

}  // namespace engine
