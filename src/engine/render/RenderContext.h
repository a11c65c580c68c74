#pragma once
// Immediate-mode drawing over SDL2's 2D renderer, in design points with y up.
//
// One design point is one pixel of the target: frames are drawn into a
// 1334 x 750 target (the headless surface itself, or the window's canvas
// texture, which the window then scales to its size with bars), and render
// textures are targets of their own size. Y is flipped at each draw call.
#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/AlphaBlend.h"
#include "engine/render/BlendFunc.h"
#include "engine/base/Geometry.h"
#include "engine/render/SdlHandles.h"

namespace engine {

class RenderContext {
public:
    /// `canvas` is the texture frames are drawn into, or nullptr to draw into the
    /// renderer's own output. `surface` is that output when it is a software renderer's
    /// surface (headless), which lets translucent fills blend into it directly. None is owned.
    RenderContext(SDL_Renderer* renderer, SDL_Texture* canvas, SDL_Surface* surface = nullptr);
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    /// The context that draws the game's frames (the most recently made one), or nullptr.
    static RenderContext* current();
    /// Textures made for a renderer die with it; their owners ask before freeing them.
    static bool isAlive(std::uint64_t serial);
    /// The live context of that serial, or nullptr.
    static RenderContext* forSerial(std::uint64_t serial);
    std::uint64_t serial() const { return serial_; }
    SDL_Renderer* renderer() const { return renderer_; }
    /// SDL's software renderer, whose textures are pixels in memory.
    bool isSoftware() const { return software_; }
    /// Whether the renderer takes blend functions SDL has no built-in mode for.
    bool supportsCustomBlend() const { return customBlend_; }

    /// Starts a frame on the design-area target with every clip and render target popped.
    /// The clear waits for the first draw, which makes it unnecessary when that draw
    /// covers the whole area opaquely (a background picture).
    void beginFrame(Color4B clearColour = {0, 0, 0, 255});
    /// Completes the frame's pixels (a pending clear) before they are shown or read.
    void finishFrame();

    /// Render targets: draws go to the top one until it is popped.
    void pushTarget(SDL_Texture* texture, int width, int height);
    void popTarget();
    bool isDrawingToTexture() const { return targets_.size() > 1; }
    /// Size of the current target in points.
    Size targetSize() const;

    /// Clip rectangles in the current target's points (y up). Each push is
    /// intersected with the one below it.
    void pushClip(const Rect& rect);
    void popClip();
    bool hasClip() const { return !targets_.back().clips.empty(); }
    /// The current clip in pixels of the target, rows from the top (empty if none).
    SDL_Rect currentClipPixels() const;

    /// Fills the whole current target, ignoring clips and blending.
    void clear(Color4B colour);

    /// Draws a part of a texture (pixels, rows from the top) into a rectangle of
    /// points (y up), tinted by `modulate` (colour multiplied, alpha as opacity).
    void drawTexture(SDL_Texture* texture, const SDL_Rect& source, const Rect& dest,
                     Color4B modulate, BlendFunc blend);
    /// Whether drawing into the design area lands straight in a software surface, which
    /// lets render textures' kept pixels (Texture2D::keepTargetPixels) be composed into it.
    bool composesIntoSurface() const;
    /// Draws kept ARGB8888 pixels with their row spans like drawTexture would, straight into
    /// the surface, faded by the modulation's alpha; false (nothing drawn) when that would not
    /// give drawTexture's very pixels: another target, a tint, another blend, scaling or a
    /// fractional position.
    bool composeKept(const SDL_Surface* pixels, const std::vector<RowSpan>& spans, const SDL_Rect& source,
                     const Rect& dest, Color4B modulate, BlendFunc blend);
    /// Copies a part of the current target (pixels, rows from the top, wholly inside it)
    /// into an ARGB8888 surface of that part's size; false if the renderer cannot.
    bool readTargetPixels(const SDL_Rect& area, SDL_Surface* into);
    void fillRect(const Rect& dest, Color4B colour, BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED);
    /// Many rectangles of one colour (points, y up) in one call.
    void fillRects(const std::vector<Rect>& rects, Color4B colour, BlendFunc blend);

    /// The design area as a 1334 x 750 ARGB8888 surface (nullptr if the renderer cannot read back).
    SurfacePtr capture();
    /// Writes the design area as a PNG, through a temporary file and a rename.
    bool saveScreenshot(const std::string& path);

    /// The pixels (rows from the top) drawn on the current target since it was pushed,
    /// clipped to it; and whether it was cleared meanwhile (then nothing outside them remains).
    SDL_Rect drawnBounds() const { return targets_.back().drawn; }
    bool targetWasCleared() const { return targets_.back().cleared; }

    /// Re-selects the current target and clip after someone else moved the renderer's target.
    void restoreTarget();

    /// Render targets whose owners went are kept for the next target of the same size:
    /// a new one costs milliseconds on the software renderer (its memory is fresh), and a
    /// portrait makes one each time it changes. `dirty` (pixels, rows from the top) is all
    /// its owner drew; only that is cleared when it is taken again. The oldest go first.
    /// Each is a screen's worth of memory: of those handed back, only one is kept (a
    /// portrait that changes takes its own back at once), and it goes at the start of a
    /// frame once kSpareTargetFrames have passed without anyone taking or asking for it.
    static constexpr std::size_t kMaxSpareTargets = 3;  // one per portrait position
    static constexpr std::size_t kMaxUnaskedSpareTargets = 1;
    static constexpr std::uint64_t kSpareTargetFrames = 180;
    void keepSpareTarget(SDL_Texture* texture, int width, int height, const SDL_Rect& dirty);
    /// A kept target of that size cleared to transparent, now the caller's; nullptr if none.
    SDL_Texture* takeSpareTarget(int width, int height);
    std::size_t spareTargetCount() const { return spareTargets_.size(); }
    /// Makes one spare target of that size ahead of need, if fewer than `wanted` (at most
    /// kMaxSpareTargets) are kept: a caller that knows textures are coming pays in a quiet
    /// frame, one texture per call. True when it made one. Spares of that size, made or
    /// handed back, are then asked for: they stay until taken.
    bool prepareSpareTarget(int width, int height, std::size_t wanted);

private:
    struct Target {
        SDL_Texture* texture = nullptr;  // nullptr: the renderer's own output
        int width = 0;
        int height = 0;
        std::vector<SDL_Rect> clips;     // pixels, rows from the top; back() is in force
        SDL_Rect drawn{0, 0, 0, 0};      // what draws touched since the push
        bool cleared = false;
    };

    SDL_FRect toPixels(const Rect& r) const;
    bool clippedAway() const;
    void applyClip();
    void applyTextureBlend(SDL_Texture* texture, BlendFunc blend);
    void applyDrawBlend(BlendFunc blend);
    static void reportBlendFallback(BlendFunc blend);
    void noteDrawn(const SDL_FRect& pixels);
    /// Before a draw on the design-area target: performs the pending clear unless the
    /// draw (in target pixels) replaces every pixel anyway.
    void settleClear(const SDL_FRect& pixels, bool replacesPixels);
    /// Fills with (destination colour, one) straight into the headless surface, which the
    /// software renderer has no mode for; false when another target or renderer draws.
    bool brightenIntoSurface(const SDL_FRect* rects, std::size_t count, Color4B colour, BlendFunc blend);
    /// A design-sized opaque texture of one colour, for fast translucent fills on the software renderer.
    SDL_Texture* solidTexture(Color4B colour);
    /// Makes the area of a render target transparent, whatever target is current.
    void clearTargetArea(SDL_Texture* texture, const SDL_Rect& area);

    SDL_Renderer* renderer_;
    std::uint64_t serial_;
    bool customBlend_ = false;
    bool software_ = false;
    SDL_Surface* surface_ = nullptr;  // the headless output, when drawing straight into it
    bool clearPending_ = false;
    Color4B pendingClear_;
    std::vector<Target> targets_;
    std::vector<std::pair<std::uint32_t, SDL_Texture*>> solids_;  // most recently used first
    struct SpareTarget {
        SDL_Texture* texture;
        int width;
        int height;
        SDL_Rect dirty;
        std::uint64_t keptAt;  // frames_ when handed back
        bool asked;            // by prepareSpareTarget: kept until taken
    };
    void dropSpareTarget(std::vector<SpareTarget>::iterator spare);
    void dropIdleSpareTargets();
    std::uint64_t frames_ = 0;  // frames begun
    std::vector<SpareTarget> spareTargets_;  // owned; oldest first
};

/// A box of a node (its local points) in the target's points: scale applied, size never negative.
Rect worldRect(const Affine& nodeToWorld, const Rect& local);

}  // namespace engine
