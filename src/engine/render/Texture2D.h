#pragma once
// A picture the renderer can draw. The pixels are kept in memory (ARGB8888,
// straight alpha) and uploaded to whichever renderer draws them, on first use;
// render-target textures live only in their renderer. On SDL's software renderer
// a texture is itself pixels in memory: the picture's pixels move into it and are
// kept once, read from there, and copied out again only if that renderer goes.
#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/AlphaBlend.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/SdlHandles.h"

namespace engine {

class RenderContext;

class Texture2D : public Ref {
public:
    /// Takes the pixels (converted to ARGB8888). nullptr for a null surface. Autoreleased.
    static Texture2D* createWithSurface(SurfacePtr surface);
    /// A decoded picture converted and scanned, ready to become a texture. Making it
    /// touches no renderer and writes no log, so a worker thread can make it.
    struct Pixels {
        SurfacePtr surface;  // ARGB8888, or RGB888 when opaque; null when there is none
        bool opaque = false;
        SDL_Rect contentBounds{0, 0, 0, 0};
        std::vector<RowSpan> spans;  // of a picture with alpha; see pictureSpans
        std::string failure;  // the log line of a failed conversion, empty otherwise
    };
    /// The first half of createWithSurface: the conversion and the alpha scan.
    static Pixels preparePixels(SurfacePtr surface);
    /// The second half (main thread): the texture of prepared pixels, nullptr when
    /// they have no surface (a failure is the caller's to log). Autoreleased.
    static Texture2D* createWithPixels(Pixels pixels);
    /// A texture that render textures draw into, cleared to transparent. Autoreleased.
    static Texture2D* createRenderTarget(int width, int height);
    ~Texture2D() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    /// True when every pixel is fully opaque: such pictures are copied without blending
    /// (and kept without an alpha channel, which the software renderer fades fastest).
    bool isOpaque() const { return opaque_; }
    /// The part of the picture (pixels, top left) outside which every pixel is fully
    /// transparent, so drawing can skip the rest. Render textures keep it up to date.
    const SDL_Rect& getContentBounds() const { return contentBounds_; }
    void setContentBounds(const SDL_Rect& bounds) { contentBounds_ = bounds; }
    bool isRenderTarget() const { return renderTarget_; }

    /// Linear (smooth) or nearest-pixel sampling when drawn scaled; linear by default.
    void setLinearFilter(bool linear);
    bool isLinearFilter() const { return linear_; }

    /// The texture in this context's renderer, made (or remade for a new renderer) on demand.
    /// nullptr if SDL cannot make it.
    SDL_Texture* sdlTexture(RenderContext& ctx);
    /// The kept pixels (nullptr for render targets): the texture's own on the software
    /// renderer once drawn there (read only), a copy of their own otherwise.
    SDL_Surface* surface() const { return surface_.get(); }
    /// Whether the pixels are held by the software renderer's texture rather than a copy.
    bool pixelsInTexture() const { return pixelsInTexture_; }
    /// A renderer is going: every texture whose pixels it holds copies them out, one at a
    /// time (so the copies never add up), and lets its texture go. RenderContext calls it.
    static void takePixelsBackFrom(std::uint64_t serial);

    /// Render targets drawn on the headless surface: a copy of their pixels inside `bounds`
    /// (outside which they are clear), read back when drawing into them ends, with each
    /// row's spans, so that showing them composes straight into the surface.
    void keepTargetPixels(RenderContext& ctx, const SDL_Rect& bounds);
    /// Forgets the copy (its pixels are about to change, or no longer match).
    void dropTargetPixels() { keptValid_ = false; }
    /// The copy and its spans, or nullptr when there is none for this context; the copy's
    /// pixel (0, 0) is the target's pixel keptOrigin().
    const SDL_Surface* keptPixels(const RenderContext& ctx) const;
    SDL_Point keptOrigin() const { return keptOrigin_; }
    const std::vector<RowSpan>& keptSpans() const { return keptSpans_; }
    /// A picture with alpha: each row's spans of its pixels, found when it was made, so that
    /// on the headless surface it composes like a render texture's kept pixels (empty otherwise).
    const std::vector<RowSpan>& pictureSpans() const { return pictureSpans_; }

private:
    Texture2D() = default;
    void dropTexture();
    /// A software renderer's streaming texture holding the pixels, surface_ becoming a
    /// view of them; nullptr when SDL cannot make one.
    SDL_Texture* movePixelsInto(RenderContext& ctx);
    /// Copies the pixels out of the texture into a surface of their own.
    void takePixelsBack();

    SurfacePtr surface_;  // owns its pixels, or views texture_'s (pixelsInTexture_)
    bool pixelsInTexture_ = false;
    SDL_Texture* texture_ = nullptr;  // owned by the renderer of context serial_
    std::uint64_t serial_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool opaque_ = false;
    SDL_Rect contentBounds_{0, 0, 0, 0};
    bool renderTarget_ = false;
    bool linear_ = true;
    SurfacePtr kept_;  // render targets: see keepTargetPixels
    std::vector<RowSpan> keptSpans_;
    SDL_Point keptOrigin_{0, 0};
    std::vector<RowSpan> pictureSpans_;
    bool keptValid_ = false;
};

}  // namespace engine
