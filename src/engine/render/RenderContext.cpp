/*
 * Draws rectangles and textures through an SDL renderer onto a stack of targets, each with its own
 * clips and the design-area canvas at the bottom. beginFrame only records the clear; the first
 * draw on the canvas makes it needless or carries it out, and finishFrame does it if it is still
 * pending. On a software renderer over an ARGB8888 surface some blends are written straight into
 * that surface, after a flush that keeps them in order with SDL's queued work. Contexts are
 * registered by serial, and finished target textures can be kept for reuse.
 */
#include "engine/render/RenderContext.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/Log.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// The contexts that exist now, oldest first. Serials start at 1 and only grow, so a stale serial
// cannot match a newer context, even one built at the same address. `current` is the context built
// last, or null once that one is gone.
struct Registry {
    std::uint64_t nextSerial = 1;
    std::vector<RenderContext*> live;
    RenderContext* current = nullptr;
};

// SDL turns the rectangles it is given into int pixels, and a far-off or huge one (a layer
// 3e9 points tall) overflows on the way and writes wildly. So every rectangle is cut, in float,
// to the target widened by this margin first; within the margin nothing is cut, which keeps
// every picture exactly what SDL draws, edge pixels included.
constexpr double kMargin = 1024.0;

// One axis of a fill, [start, start + length): false when not finite, negative or wholly beyond the margin.
// (SDL's software fill gives even a rectangle of no width one pixel: that stays as it was.)
bool boundFillAxis(float& start, float& length, double size) {
    if (!std::isfinite(start) || !std::isfinite(length) || !(length >= 0)) return false;
    // The end is summed in double because float loses small lengths far out: in float, 3e9 + 100
    // rounds back to 3e9.
    double a = start, b = double(start) + double(length);
    const double lo = -kMargin, hi = size + kMargin;
    if (b <= lo || a >= hi) return false;
    // With a size of 1334, a fill from -5000 of length 10000 becomes one from -1024 to 2358, a
    // length of 3382.
    a = std::max(a, lo);
    b = std::min(b, hi);
    start = static_cast<float>(a);
    length = static_cast<float>(b - a);
    return true;
}

// One axis of a copy: [start, start + length) of the target shows source pixels [from, from + count).
// Whole source pixels beyond the margin are cut, which keeps the scale as it was; only a source pixel
// wider than the margin is cut through, and that one already covers the target wherever it shows.
bool boundCopyAxis(float& start, float& length, int& from, int& count, double size) {
    // Unlike a fill, a copy of no length is refused: the length per source pixel would be zero,
    // and it is divided by below.
    if (!std::isfinite(start) || !std::isfinite(length) || !(length > 0) || count <= 0) return false;
    double a = start, b = double(start) + double(length);
    const double lo = -kMargin, hi = size + kMargin;
    if (b <= lo || a >= hi) return false;
    // The usual case leaves by here with its numbers untouched, so no rounding from the arithmetic
    // below can shift an ordinary picture.
    if (a >= lo && b <= hi) return true;
    const double perPixel = (b - a) / count;
    // The limits leave at least one source pixel: `front` stops at count - 1 and `back` at what
    // `front` has left over. With a count of 1 both are 0.
    const double front = a < lo ? std::min<double>(std::floor((lo - a) / perPixel), count - 1) : 0;
    const double back = b > hi ? std::min<double>(std::floor((b - hi) / perPixel), count - 1 - front) : 0;
    a = std::max(a + front * perPixel, lo);
    b = std::min(b - back * perPixel, hi);
    from += static_cast<int>(front);
    count -= static_cast<int>(front + back);
    start = static_cast<float>(a);
    length = static_cast<float>(b - a);
    return length > 0;
}

// Never destroyed: textures held by caches that outlive main still ask it.
Registry& registry() {
    static auto* r = new Registry();
    return *r;
}

// Straight-alpha fill of an ARGB8888 rectangle: each channel becomes
// (d * (256 - w) + c * w) / 256 with w the alpha out of 256 (255 counts as 256),
// within one step of SDL's own blend; four pixels at a time where SSE2 is there.
void blendFillArgb(SDL_Surface* s, const SDL_Rect& r, Color4B c) {
    // Alpha 0 gives weight 0, 127 gives 127, 128 gives 129 and 255 gives 256, so a full alpha
    // leaves `keep` at 0 and the fill colour comes out exactly. For d = 100, c = 200 and alpha 128
    // the result is (100 * 127 + 200 * 129) / 256 = 150.
    const std::uint32_t weight = c.a + (c.a >> 7u);
    const std::uint32_t keep = 256 - weight;
    // Two channels share one 32-bit word, 16 bits apart. Each sum is at most 255 * 256 = 65280,
    // which fits in 16 bits, so the lower channel cannot carry into the upper one.
    const std::uint32_t addRB = ((std::uint32_t(c.r) << 16) | c.b) * weight;
    // The alpha lane blends towards 255 rather than towards c.a, because the weight already holds
    // the alpha: an opaque target stays opaque and a transparent one gains the fill's coverage.
    const std::uint32_t addAG = ((0xFFu << 16) | c.g) * weight;
#if defined(__SSE2__)
    // Lanes of one pixel in 16 bits each, in memory order b, g, r, a.
    const __m128i keep16 = _mm_set1_epi16(static_cast<short>(keep));
    const __m128i add16 = _mm_setr_epi16(
        static_cast<short>(c.b * weight), static_cast<short>(c.g * weight), static_cast<short>(c.r * weight),
        static_cast<short>(255 * weight), static_cast<short>(c.b * weight), static_cast<short>(c.g * weight),
        static_cast<short>(c.r * weight), static_cast<short>(255 * weight));
    const __m128i zero = _mm_setzero_si128();
#endif
    for (int y = r.y; y < r.y + r.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                     static_cast<std::size_t>(y) * static_cast<std::size_t>(s->pitch)) +
                    r.x;
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= r.w; x += 4) {
            // The load and the store are the unaligned kind, since r.x may put the first pixel at
            // an address that is not a multiple of 16.
            __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            // Interleaving with zero widens bytes to 16 bits: `lo` takes the first two pixels and
            // `hi` the other two. After the shift each lane is at most 255, so packing them again
            // cuts nothing off.
            __m128i lo = _mm_unpacklo_epi8(px, zero), hi = _mm_unpackhi_epi8(px, zero);
            // Products stay below 2^16: d * keep + c * weight <= 255 * 256.
            lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lo, keep16), add16), 8);
            hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(hi, keep16), add16), 8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
        }
#endif
        // Takes the last one to three pixels of a row, or the whole row without SSE2. The formula
        // is the same as above, so no seam shows where the two loops meet.
        for (; x < r.w; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t rb = (((p & 0x00FF00FFu) * keep + addRB) >> 8) & 0x00FF00FFu;
            // Alpha and green were shifted down before the multiplication, so their results
            // already stand 8 bits up, where they belong; the mask alone drops the fractions. Red
            // and blue need the shift.
            const std::uint32_t ag = (((p >> 8) & 0x00FF00FFu) * keep + addAG) & 0xFF00FF00u;
            row[x] = rb | ag;
        }
    }
}

// (destination colour, one) into an ARGB8888 rectangle, which SDL's software
// renderer cannot do: each colour channel becomes min(255, d + d * s / 255), the
// alpha follows the straight-alpha rule as in the composed SDL mode.
void brightenArgb(SDL_Surface* s, const SDL_Rect& r, Color4B c) {
    // One colour for the whole fill: each channel's result is a table lookup.
    std::uint8_t red[256], green[256], blue[256], alpha[256];
    // With a colour channel of 128, d = 100 becomes 100 + 50 = 150, while d = 200 would reach 300
    // and is held at 255. The fill's alpha does not weaken the brightening; it goes into the alpha
    // table only.
    for (std::uint32_t d = 0; d < 256; ++d) {
        red[d] = static_cast<std::uint8_t>(std::min(255u, d + d * c.r / 255));
        green[d] = static_cast<std::uint8_t>(std::min(255u, d + d * c.g / 255));
        blue[d] = static_cast<std::uint8_t>(std::min(255u, d + d * c.b / 255));
        alpha[d] = static_cast<std::uint8_t>(c.a + d * (255u - c.a) / 255);
    }
    for (int y = r.y; y < r.y + r.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                     static_cast<std::size_t>(y) * static_cast<std::size_t>(s->pitch)) +
                    r.x;
        for (int x = 0; x < r.w; ++x) {
            const std::uint32_t p = row[x];
            row[x] = (std::uint32_t(alpha[p >> 24]) << 24) | (std::uint32_t(red[(p >> 16) & 0xFFu]) << 16) |
                     (std::uint32_t(green[(p >> 8) & 0xFFu]) << 8) | blue[p & 0xFFu];
        }
    }
}

// The one pair of factors that brightenIntoSurface accepts. brightenArgb has its arithmetic built
// in, so the two must change together.
constexpr BlendFunc kBrighten{BlendFactor::DstColor, BlendFactor::One};

// Support is found out by trying: SDL returns an error when the renderer cannot do a composed
// mode. The former mode is put back, so the probe leaves the draw state as it was.
bool probeCustomBlend(SDL_Renderer* renderer) {
    SDL_BlendMode old = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer, &old);
    SDL_BlendMode probe = toSdlBlendMode({BlendFactor::DstColor, BlendFactor::One});
    bool ok = SDL_SetRenderDrawBlendMode(renderer, probe) == 0;
    SDL_SetRenderDrawBlendMode(renderer, old);
    return ok;
}

}  // namespace

// Only two opposite corners are mapped, which is exact for moves, scales and mirrors but not for a
// general rotation or skew. The minimum and maximum put swapped corners in order: x from 0 to 10
// scaled by -1 gives an origin of -10 and a width of 10.
Rect worldRect(const Affine& nodeToWorld, const Rect& local) {
    Vec2 a = nodeToWorld.apply(local.origin);
    Vec2 b = nodeToWorld.apply({local.maxX(), local.maxY()});
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

RenderContext::RenderContext(SDL_Renderer* renderer, SDL_Texture* canvas, SDL_Surface* surface)
    : renderer_(renderer), serial_(registry().nextSerial++), surface_(surface) {
    registry().live.push_back(this);
    registry().current = this;
    // The bottom target goes in before the first restoreTarget, which reads targets_.back(). From
    // then on the stack is never empty: beginFrame cuts it to one entry and popTarget keeps the
    // last. A null canvas means the renderer's own output, as SDL reads a null target.
    Target base;
    base.texture = canvas;
    base.width = static_cast<int>(kDesignWidth);
    base.height = static_cast<int>(kDesignHeight);
    targets_.push_back(base);
    customBlend_ = probeCustomBlend(renderer_);
    SDL_RendererInfo info{};
    // A failed query counts as not software, which leaves drawing to SDL instead of writing into
    // the surface directly.
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    restoreTarget();
}

RenderContext::~RenderContext() {
    // The renderer goes right after its context: textures holding their pixels in it copy them out.
    Texture2D::takePixelsBackFrom(serial_);
    for (auto& [rgb, texture] : solids_) SDL_DestroyTexture(texture);
    for (const SpareTarget& spare : spareTargets_) SDL_DestroyTexture(spare.texture);
    // The context leaves the registry last, so forSerial still finds it while textures take their
    // pixels back. `current` then becomes null; it does not fall back to an older live context.
    auto& r = registry();
    r.live.erase(std::remove(r.live.begin(), r.live.end(), this), r.live.end());
    if (r.current == this) r.current = nullptr;
}

RenderContext* RenderContext::current() { return registry().current; }

bool RenderContext::isAlive(std::uint64_t serial) { return forSerial(serial) != nullptr; }

// Gives null for a context that has been destroyed. Callers that keep a serial instead of a
// pointer can therefore ask after a context without touching freed memory.
RenderContext* RenderContext::forSerial(std::uint64_t serial) {
    for (RenderContext* ctx : registry().live)
        if (ctx->serial_ == serial) return ctx;
    return nullptr;
}

// Takes over the texture and destroys it when it is crowded out or idle. Entries are appended, so
// the first match of a search from the front is the oldest. Targets nobody asked for have a limit
// of their own and make room among themselves first.
void RenderContext::keepSpareTarget(SDL_Texture* texture, int width, int height, const SDL_Rect& dirty) {
    if (!texture) return;
    const auto unasked = [](const SpareTarget& s) { return !s.asked; };
    if (static_cast<std::size_t>(std::count_if(spareTargets_.begin(), spareTargets_.end(), unasked)) >=
        kMaxUnaskedSpareTargets)
        dropSpareTarget(std::find_if(spareTargets_.begin(), spareTargets_.end(), unasked));
    // The overall limit looks at age alone: the oldest entry goes even when it was asked for.
    if (spareTargets_.size() >= kMaxSpareTargets) dropSpareTarget(spareTargets_.begin());
    spareTargets_.push_back({texture, width, height, dirty, frames_, false});
}

void RenderContext::dropSpareTarget(std::vector<SpareTarget>::iterator spare) {
    SDL_DestroyTexture(spare->texture);
    spareTargets_.erase(spare);
}

// Creates at most one texture per call and returns true only when it did, so a caller that wants
// three may need three calls, which spreads the cost. A non-positive size or a failed creation
// gives false.
bool RenderContext::prepareSpareTarget(int width, int height, std::size_t wanted) {
    if (width <= 0 || height <= 0) return false;
    const auto sameSize = [&](const SpareTarget& s) { return s.width == width && s.height == height; };
    std::size_t have = 0;
    for (SpareTarget& spare : spareTargets_)
        if (sameSize(spare)) {
            // Marks matching spares as asked for, including ones kept after ordinary use. That
            // exempts them from the idle drop and from the limit on unasked ones.
            spare.asked = true;
            ++have;
        }
    // The wish is capped at what the list can hold. Without the cap a larger one would never be
    // met, and each call would create a texture and push another out.
    if (have >= std::min(wanted, kMaxSpareTargets)) return false;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture) return false;
    // Cleared now, so that its memory is touched here and not in the frame that uses it.
    clearTargetArea(texture, SDL_Rect{0, 0, width, height});
    if (spareTargets_.size() >= kMaxSpareTargets) dropSpareTarget(spareTargets_.begin());
    // The empty dirty area records that the texture is already transparent, so takeSpareTarget
    // hands it out without another clear.
    spareTargets_.push_back({texture, width, height, SDL_Rect{0, 0, 0, 0}, frames_, true});
    return true;
}

// Makes `area` of the texture transparent, then returns to the target and clip on top of the
// stack. The blend mode is put back but the draw colour is not: the fills and clears here set
// their own colour first.
void RenderContext::clearTargetArea(SDL_Texture* texture, const SDL_Rect& area) {
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer_, &mode);
    SDL_SetRenderTarget(renderer_, texture);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Blending must be off, because transparent black blended over old pixels would leave them as
    // they are.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderFillRect(renderer_, &area);
    SDL_SetRenderDrawBlendMode(renderer_, mode);
    restoreTarget();
}

// Searches from the newest entry back and hands ownership to the caller, or gives null when no
// spare has exactly this size. What an earlier owner drew is cleared first.
SDL_Texture* RenderContext::takeSpareTarget(int width, int height) {
    for (auto it = spareTargets_.rbegin(); it != spareTargets_.rend(); ++it) {
        if (it->width != width || it->height != height) continue;
        // Copied out before the erase, which ends the life of the entry the iterator points at.
        const SpareTarget spare = *it;
        // A reverse iterator's base() is the element after the one it refers to, so stepping on
        // once gives the forward iterator of this very entry.
        spareTargets_.erase(std::next(it).base());
        // Only where its last owner drew can anything be left; a whole clear of fresh
        // memory is what reusing the texture saves.
        const SDL_Rect whole{0, 0, width, height};
        SDL_Rect dirty;
        if (spare.dirty.w > 0 && spare.dirty.h > 0 && SDL_IntersectRect(&spare.dirty, &whole, &dirty))
            clearTargetArea(spare.texture, dirty);
        return spare.texture;
    }
    return nullptr;
}

void RenderContext::dropIdleSpareTargets() {
    const auto idle = [&](const SpareTarget& s) { return !s.asked && frames_ - s.keptAt > kSpareTargetFrames; };
    // The textures are destroyed while all entries are still in place. After remove_if the tail
    // holds unspecified values, so its pointers could no longer be relied on.
    for (const SpareTarget& spare : spareTargets_)
        if (idle(spare)) SDL_DestroyTexture(spare.texture);
    spareTargets_.erase(std::remove_if(spareTargets_.begin(), spareTargets_.end(), idle), spareTargets_.end());
}

// Starts from a known state: targets still pushed from the last frame are forgotten and the canvas
// loses its clips. The canvas is marked cleared and wholly drawn at once, though the clear itself
// is only recorded. The frame count rises first because spare targets are aged by it.
void RenderContext::beginFrame(Color4B clearColour) {
    ++frames_;
    dropIdleSpareTargets();
    targets_.resize(1);
    targets_.back().clips.clear();
    restoreTarget();
    Target& t = targets_.back();
    t.cleared = true;
    t.drawn = SDL_Rect{0, 0, t.width, t.height};
    clearPending_ = true;
    pendingClear_ = clearColour;
}

// Does nothing when no clear is pending, so it may be called repeatedly. A frame in which nothing
// was drawn gets its clear colour only here, which is why capture calls it before reading.
void RenderContext::finishFrame() {
    if (!clearPending_) return;
    clearPending_ = false;
    // The pending clear belongs to the design-area target, whatever is pushed now.
    SDL_SetRenderTarget(renderer_, targets_.front().texture);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, pendingClear_.r, pendingClear_.g, pendingClear_.b, pendingClear_.a);
    SDL_RenderClear(renderer_);
    restoreTarget();
}

// Must run before a draw reaches the canvas, since a clear issued later would wipe that draw.
// While another target is pushed, the clear stays pending because the canvas is not touched.
void RenderContext::settleClear(const SDL_FRect& d, bool replacesPixels) {
    if (!clearPending_ || targets_.size() > 1) return;
    const Target& t = targets_.back();
    // The clear may be skipped only when every pixel is replaced: an unclipped opaque picture over
    // the whole target qualifies, but one starting at x = 0.5 does not.
    const bool coversAll = replacesPixels && t.clips.empty() && d.x <= 0 && d.y <= 0 &&
                           d.x + d.w >= static_cast<float>(t.width) && d.y + d.h >= static_cast<float>(t.height);
    if (coversAll)
        clearPending_ = false;
    else
        finishFrame();
}

// The new target starts without clips, whatever is in force on the one below. The texture stays
// the caller's: popTarget only forgets it.
void RenderContext::pushTarget(SDL_Texture* texture, int width, int height) {
    Target t;
    t.texture = texture;
    t.width = width;
    t.height = height;
    targets_.push_back(t);
    restoreTarget();
}

void RenderContext::popTarget() {
    // The design-area target stays: popping it would be a caller's mismatch.
    if (targets_.size() > 1) targets_.pop_back();
    restoreTarget();
}

Size RenderContext::targetSize() const {
    const Target& t = targets_.back();
    return {static_cast<float>(t.width), static_cast<float>(t.height)};
}

// The target is bound first, because SDL applies a clip to the target bound at that moment. Code
// that switches targets for a while ends with this call, so SDL and the top of the stack agree
// again.
void RenderContext::restoreTarget() {
    SDL_SetRenderTarget(renderer_, targets_.back().texture);
    applyClip();
}

// Turns y upwards into SDL's y downwards from the top edge: on a target 750 high, a rectangle at y
// = 100 with height 50 starts at pixel row 750 - 150 = 600.
SDL_FRect RenderContext::toPixels(const Rect& r) const {
    float h = static_cast<float>(targets_.back().height);
    return {r.origin.x, h - (r.origin.y + r.size.height), r.size.width, r.size.height};
}

void RenderContext::pushClip(const Rect& rect) {
    Target& t = targets_.back();
    const double h = t.height;
    // Edges round to the nearest pixel so that abutting clips neither overlap nor leave a gap;
    // far-off edges are brought within the margin first, and a clip that is not finite shows nothing.
    const auto edge = [](double v, double size) {
        return static_cast<int>(std::lround(std::clamp(v, -kMargin, size + kMargin)));
    };
    const double minX = rect.minX(), maxX = rect.maxX(), minY = rect.minY(), maxY = rect.maxY();
    SDL_Rect r{0, 0, 0, 0};
    if (std::isfinite(minX) && std::isfinite(maxX) && std::isfinite(minY) && std::isfinite(maxY)) {
        // Edges are rounded, not sizes: clips from 0 to 10.4 and from 10.4 to 20 both get the edge
        // 10. The y edges swap roles because the axis is flipped, so maxY gives the top.
        const int x0 = edge(minX, t.width), x1 = edge(maxX, t.width);
        const int y0 = edge(h - maxY, h), y1 = edge(h - minY, h);
        r = SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    // Each entry is already cut by the one below it, so the last entry alone is the clip in force
    // and popClip needs no recomputation. An empty result is pushed as well, which keeps pushes
    // and pops paired.
    if (!t.clips.empty()) {
        SDL_Rect out;
        if (!SDL_IntersectRect(&t.clips.back(), &r, &out)) out = {r.x, r.y, 0, 0};
        r = out;
    }
    t.clips.push_back(r);
    applyClip();
}

void RenderContext::popClip() {
    Target& t = targets_.back();
    if (!t.clips.empty()) t.clips.pop_back();
    applyClip();
}

// Gives zeros when no clip is set, which looks like an empty clip that hides everything.
// clippedAway tells the two apart.
SDL_Rect RenderContext::currentClipPixels() const {
    const Target& t = targets_.back();
    return t.clips.empty() ? SDL_Rect{0, 0, 0, 0} : t.clips.back();
}

bool RenderContext::clippedAway() const {
    const Target& t = targets_.back();
    return !t.clips.empty() && (t.clips.back().w <= 0 || t.clips.back().h <= 0);
}

void RenderContext::applyClip() {
    const Target& t = targets_.back();
    if (t.clips.empty() || clippedAway()) {
        // An empty clip draws nothing; the draw calls check that themselves.
        SDL_RenderSetClipRect(renderer_, nullptr);
    } else {
        SDL_RenderSetClipRect(renderer_, &t.clips.back());
    }
}

void RenderContext::clear(Color4B c) {
    // A direct clear of the canvas replaces the one beginFrame recorded. With another target on
    // top, the recorded one is still owed to the canvas.
    if (targets_.size() == 1) clearPending_ = false;
    Target& t = targets_.back();
    t.cleared = true;
    // A clear to alpha 0 leaves nothing to count as drawn; with any other alpha the whole target
    // counts.
    t.drawn = c.a == 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{0, 0, t.width, t.height};
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    applyClip();
}

// Widens the target's drawn area to a box around the old area and this rectangle, cut to the clip.
// Edges go outwards so that partly covered pixels count: x = 10.3 with width 5.2 covers pixels 10
// to 15, a width of 6.
void RenderContext::noteDrawn(const SDL_FRect& d) {
    Target& t = targets_.back();
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.w) || !std::isfinite(d.h)) return;
    // In range for int whatever the caller passed: only the part on the target counts.
    const auto pixel = [](double v, int size) { return static_cast<int>(std::clamp(v, -kMargin, size + kMargin)); };
    SDL_Rect r{pixel(std::floor(d.x), t.width), pixel(std::floor(d.y), t.height), 0, 0};
    r.w = pixel(std::ceil(double(d.x) + d.w), t.width) - r.x;
    r.h = pixel(std::ceil(double(d.y) + d.h), t.height) - r.y;
    SDL_Rect area = t.clips.empty() ? SDL_Rect{0, 0, t.width, t.height} : t.clips.back();
    SDL_Rect touched;
    if (!SDL_IntersectRect(&r, &area, &touched)) return;
    if (t.drawn.w <= 0 || t.drawn.h <= 0)
        t.drawn = touched;
    else
        SDL_UnionRect(&t.drawn, &touched, &t.drawn);
}

// Keeps opaque one-colour textures, the most recently used first. The key leaves out alpha, which
// each draw sets on the texture instead. The cache owns the result and may destroy it on a later
// call, so callers must not hold on to it.
SDL_Texture* RenderContext::solidTexture(Color4B c) {
    const std::uint32_t rgb = (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
    for (std::size_t i = 0; i < solids_.size(); ++i) {
        if (solids_[i].first != rgb) continue;
        // Moves the hit to the front and shifts the ones before it back by one: A, B, C with a hit
        // on C becomes C, A, B. The last entry is therefore the least recently used.
        std::rotate(solids_.begin(), solids_.begin() + static_cast<std::ptrdiff_t>(i),
                    solids_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return solids_.front().second;
    }
    constexpr std::size_t kKept = 8;  // the few colours a game's layers use
    SurfacePtr fill(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kDesignWidth),
                                                   static_cast<int>(kDesignHeight), 32, SDL_PIXELFORMAT_RGB888));
    if (!fill) return nullptr;
    SDL_FillRect(fill.get(), nullptr, SDL_MapRGB(fill->format, c.r, c.g, c.b));
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, fill.get());
    if (!texture) return nullptr;
    // Room is made only once the new texture exists, so a failed creation costs no cached colour.
    if (solids_.size() >= kKept) {
        SDL_DestroyTexture(solids_.back().second);
        solids_.pop_back();
    }
    solids_.insert(solids_.begin(), {rgb, texture});
    return texture;
}

// Warns once in the life of the program, naming the first pair of factors that was refused; later
// pairs fall back silently. Otherwise the line could repeat with each draw.
void RenderContext::reportBlendFallback(BlendFunc blend) {
    static bool reported = false;
    if (reported) return;
    reported = true;
    MK_WARN("render: this renderer cannot blend with factors (%d, %d); using the nearest built-in blend",
           static_cast<int>(blend.src), static_cast<int>(blend.dst));
}

void RenderContext::applyTextureBlend(SDL_Texture* texture, BlendFunc blend) {
    if (SDL_SetTextureBlendMode(texture, toSdlBlendMode(blend)) != 0) {
        reportBlendFallback(blend);
        SDL_SetTextureBlendMode(texture, fallbackBlendMode(blend));
    }
}

void RenderContext::applyDrawBlend(BlendFunc blend) {
    if (SDL_SetRenderDrawBlendMode(renderer_, toSdlBlendMode(blend)) != 0) {
        reportBlendFallback(blend);
        SDL_SetRenderDrawBlendMode(renderer_, fallbackBlendMode(blend));
    }
}

// Nothing is drawn for an alpha of 0, whatever the blend. The colour, alpha and blend settings
// belong to the texture and outlast the call, so each draw sets all of them anew.
void RenderContext::drawTexture(SDL_Texture* texture, const SDL_Rect& source, const Rect& dest,
                                Color4B modulate, BlendFunc blend) {
    if (!texture || modulate.a == 0 || dest.size.width <= 0 || dest.size.height <= 0 ||
        source.w <= 0 || source.h <= 0 || clippedAway())
        return;
    SDL_FRect d = toPixels(dest);
    SDL_Rect from = source;
    if (!boundCopyAxis(d.x, d.w, from.x, from.w, targets_.back().width) ||
        !boundCopyAxis(d.y, d.h, from.y, from.h, targets_.back().height))
        return;
    SDL_SetTextureColorMod(texture, modulate.r, modulate.g, modulate.b);
    SDL_SetTextureAlphaMod(texture, modulate.a);
    applyTextureBlend(texture, blend);
    // Settled before the copy is issued. Only an unblended copy at full alpha replaces what lies
    // beneath, so only that may make the clear needless.
    settleClear(d, blend == BlendFunc::DISABLE && modulate.a == 255);
    noteDrawn(d);
    SDL_RenderCopyF(renderer_, texture, &from, &d);
}

// The row loops work on 32-bit ARGB pixels in memory, so a software renderer alone is not enough:
// its surface must be known and have this layout.
bool RenderContext::composesIntoSurface() const {
    return software_ && surface_ && surface_->format->format == SDL_PIXELFORMAT_ARGB8888;
}

// True means the draw is dealt with, even when clipping left nothing to show. Every false comes
// before the clear is settled or the drawn area noted, so the caller can still draw the same
// picture another way.
bool RenderContext::composeKept(const SDL_Surface* pixels, const std::vector<RowSpan>& spans,
                                const SDL_Rect& source, const Rect& dest, Color4B modulate, BlendFunc blend) {
    if (!pixels || pixels->format->format != SDL_PIXELFORMAT_ARGB8888 || targets_.size() != 1 ||
        !composesIntoSurface())
        return false;
    // A fade (an opacity below 255) is composed too, with the arithmetic SDL fades with; a tint is not.
    if (modulate.r != 255 || modulate.g != 255 || modulate.b != 255 || modulate.a == 0 ||
        blend != BlendFunc::ALPHA_NON_PREMULTIPLIED)
        return false;
    // The row loop indexes `spans` by source row and does no checks of its own, so the source must
    // lie within the pixels and there must be one span per row.
    if (source.w <= 0 || source.h <= 0 || source.x < 0 || source.y < 0 || source.x + source.w > pixels->w ||
        source.y + source.h > pixels->h || spans.size() != static_cast<std::size_t>(pixels->h))
        return false;
    const SDL_FRect d = toPixels(dest);
    // Only an unscaled copy to whole pixels is a plain per-pixel blend; far-off places go to SDL too.
    constexpr float kFar = 1e6f;
    if (d.w != static_cast<float>(source.w) || d.h != static_cast<float>(source.h) || std::floor(d.x) != d.x ||
        std::floor(d.y) != d.y || std::fabs(d.x) > kFar || std::fabs(d.y) > kFar)
        return false;
    if (clippedAway()) return true;
    settleClear(d, false);
    noteDrawn(d);
    const Target& t = targets_.back();
    const SDL_Rect placed{static_cast<int>(d.x), static_cast<int>(d.y), source.w, source.h};
    // Direct writes get no clipping from SDL, so the area is cut by hand to the target, the
    // surface and the clip.
    SDL_Rect area{0, 0, std::min(t.width, surface_->w), std::min(t.height, surface_->h)};
    if (!t.clips.empty() && !SDL_IntersectRect(&area, &t.clips.back(), &area)) return true;
    SDL_Rect inside;
    if (!SDL_IntersectRect(&placed, &area, &inside)) return true;
    // After what SDL still has queued for the surface.
    SDL_RenderFlush(renderer_);
    // Skips the source columns that were cut off on the left: a picture placed at x = -20 with
    // source.x = 5 starts at column 25.
    const int x0 = source.x + (inside.x - placed.x);
    for (int y = inside.y; y < inside.y + inside.h; ++y) {
        const int sy = source.y + (y - placed.y);
        const auto* srcRow = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(pixels->pixels) +
            static_cast<std::size_t>(sy) * static_cast<std::size_t>(pixels->pitch));
        auto* dstRow = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface_->pixels) +
                                                        static_cast<std::size_t>(y) *
                                                            static_cast<std::size_t>(surface_->pitch)) +
                       inside.x;
        if (modulate.a == 255)
            composeRowArgb(dstRow, srcRow, spans[static_cast<std::size_t>(sy)], x0, x0 + inside.w);
        else
            composeRowArgbFaded(dstRow, srcRow, spans[static_cast<std::size_t>(sy)], x0, x0 + inside.w, modulate.a);
    }
    return true;
}

// Reads from the target on top of the stack, with `area` counted in pixels from the top left.
// Nothing is cut or scaled to fit: `into` must have exactly the size of the area, and the area
// must lie wholly on the target.
bool RenderContext::readTargetPixels(const SDL_Rect& area, SDL_Surface* into) {
    const Target& t = targets_.back();
    if (!into || into->format->format != SDL_PIXELFORMAT_ARGB8888 || into->w != area.w || into->h != area.h ||
        area.x < 0 || area.y < 0 || area.w <= 0 || area.h <= 0 || area.x + area.w > t.width ||
        area.y + area.h > t.height)
        return false;
    if (SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_ARGB8888, into->pixels, into->pitch) != 0) {
        MK_WARN("render: cannot read a %dx%d render target back: %s", t.width, t.height, SDL_GetError());
        return false;
    }
    return true;
}

void RenderContext::fillRect(const Rect& dest, Color4B colour, BlendFunc blend) {
    if (colour.a == 0 && blend == BlendFunc::ALPHA_NON_PREMULTIPLIED) return;
    if (dest.size.width <= 0 || dest.size.height <= 0 || clippedAway()) return;
    SDL_FRect d = toPixels(dest);
    if (!boundFillAxis(d.x, d.w, targets_.back().width) || !boundFillAxis(d.y, d.h, targets_.back().height)) return;
    // An opaque blend gives the same pixels as no blending, and in this form the fill can make a
    // pending clear needless and skip the slower blended paths.
    if (blend == BlendFunc::ALPHA_NON_PREMULTIPLIED && colour.a == 255) blend = BlendFunc::DISABLE;
    settleClear(d, blend == BlendFunc::DISABLE);
    noteDrawn(d);
    if (brightenIntoSurface(&d, 1, colour, blend)) return;
    const Target& t = targets_.back();
    if (software_ && blend == BlendFunc::ALPHA_NON_PREMULTIPLIED) {
        // SDL's software fill blends pixel by pixel in plain C; copying an opaque texture
        // faded by its alpha runs on its vectorised path, several times faster.
        const float x0 = std::max(d.x, 0.0f), y0 = std::max(d.y, 0.0f);
        const float x1 = std::min(d.x + d.w, static_cast<float>(t.width));
        const float y1 = std::min(d.y + d.h, static_cast<float>(t.height));
        const SDL_Rect r{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                         static_cast<int>(y1 - y0)};
        if (r.w <= 0 || r.h <= 0) return;
        if (surface_ && targets_.size() == 1 && surface_->format->format == SDL_PIXELFORMAT_ARGB8888) {
            // Straight into the headless surface, after what SDL still has queued.
            SDL_Rect area = r;
            // SDL's clip has no hold on pixels written directly, so it is applied here.
            if (!t.clips.empty() && !SDL_IntersectRect(&r, &t.clips.back(), &area)) return;
            // Queued draws, possibly including the clear just settled, must reach the surface
            // before it is read and blended, or they would land on top of this fill.
            SDL_RenderFlush(renderer_);
            blendFillArgb(surface_, area, colour);
            return;
        }
        // The solid texture is only as large as the design area. A larger fill, or one whose
        // texture could not be made, goes on to SDL's own fill below.
        if (r.w <= static_cast<int>(kDesignWidth) && r.h <= static_cast<int>(kDesignHeight)) {
            if (SDL_Texture* solid = solidTexture(colour)) {
                SDL_SetTextureBlendMode(solid, SDL_BLENDMODE_BLEND);
                SDL_SetTextureAlphaMod(solid, colour.a);
                // The source has the size of the destination, so SDL copies without scaling.
                const SDL_Rect src{0, 0, r.w, r.h};
                SDL_RenderCopy(renderer_, solid, &src, &r);
                return;
            }
        }
    }
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
    applyDrawBlend(blend);
    SDL_RenderFillRectF(renderer_, &d);
}

// False means the caller must draw the rectangles itself. True means they are done, even if none
// was visible. Rectangles are applied one after another, so where two overlap the pixels are
// brightened twice.
bool RenderContext::brightenIntoSurface(const SDL_FRect* rects, std::size_t count, Color4B colour,
                                        BlendFunc blend) {
    if (blend != kBrighten || targets_.size() != 1 || !composesIntoSurface()) return false;
    // An empty rectangle can never cover the target, so a pending clear is carried out now:
    // brightening reads the pixels beneath and needs them in place.
    settleClear(SDL_FRect{0, 0, 0, 0}, false);
    const Target& t = targets_.back();
    SDL_Rect area{0, 0, std::min(t.width, surface_->w), std::min(t.height, surface_->h)};
    if (!t.clips.empty() && !SDL_IntersectRect(&area, &t.clips.back(), &area)) return true;
    // After what SDL still has queued for the surface.
    SDL_RenderFlush(renderer_);
    for (std::size_t i = 0; i < count; ++i) {
        const SDL_FRect& d = rects[i];
        // Rounding the edges instead of the size makes neighbours meet: spans from 0 to 10.5 and
        // from 10.5 to 20 share the edge 11 and become 11 and 9 pixels wide.
        const float x0 = std::round(d.x), y0 = std::round(d.y);
        const float x1 = std::round(d.x + d.w), y1 = std::round(d.y + d.h);
        // Far-off rectangles are clamped before they become ints.
        const float w = static_cast<float>(area.x + area.w), h = static_cast<float>(area.y + area.h);
        const SDL_Rect r{static_cast<int>(std::clamp(x0, 0.0f, w)), static_cast<int>(std::clamp(y0, 0.0f, h)),
                         static_cast<int>(std::clamp(x1, 0.0f, w) - std::clamp(x0, 0.0f, w)),
                         static_cast<int>(std::clamp(y1, 0.0f, h) - std::clamp(y0, 0.0f, h))};
        SDL_Rect inside;
        if (SDL_IntersectRect(&r, &area, &inside)) brightenArgb(surface_, inside, colour);
    }
    return true;
}

// Draws many rectangles of one colour in a single SDL call. One that is not finite or lies too far
// off is left out without stopping the rest.
void RenderContext::fillRects(const std::vector<Rect>& rects, Color4B colour, BlendFunc blend) {
    if (rects.empty() || clippedAway()) return;
    std::vector<SDL_FRect> pixels;
    pixels.reserve(rects.size());
    const Target& t = targets_.back();
    for (const Rect& r : rects) {
        SDL_FRect d = toPixels(r);
        if (!boundFillAxis(d.x, d.w, t.width) || !boundFillAxis(d.y, d.h, t.height)) continue;
        pixels.push_back(d);
        noteDrawn(d);
    }
    if (pixels.empty()) return;
    if (brightenIntoSurface(pixels.data(), pixels.size(), colour, blend)) return;
    // Whether the rectangles together cover the target is not worked out, so a pending clear is
    // always carried out first.
    settleClear(SDL_FRect{0, 0, 0, 0}, false);
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
    applyDrawBlend(blend);
    SDL_RenderFillRectsF(renderer_, pixels.data(), static_cast<int>(pixels.size()));
}

// Copies the canvas even when other targets are pushed, and gives null when the surface or the
// read fails.
SurfacePtr RenderContext::capture() {
    const Target& base = targets_.front();
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, base.width, base.height, 32,
                                                  SDL_PIXELFORMAT_ARGB8888));
    if (!out) return nullptr;
    finishFrame();
    SDL_SetRenderTarget(renderer_, base.texture);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Rect all{0, 0, base.width, base.height};
    int rc = SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch);
    // Done before the result is looked at, so a failed read also leaves the pushed target and its
    // clip in force.
    restoreTarget();
    if (rc != 0) {
        MK_WARN("render: cannot read the frame back: %s", SDL_GetError());
        return nullptr;
    }
    return out;
}

bool RenderContext::saveScreenshot(const std::string& path) {
    SurfacePtr frame = capture();
    if (!frame) return false;
    return savePngAtomically(frame.get(), path);
}

}  // namespace engine
