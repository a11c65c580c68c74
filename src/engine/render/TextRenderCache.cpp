/*
 * Turns lines of text into textures and stores them under a string key built from what decides
 * their look. A request tries find first; on a miss the picture is made and handed to keep, which
 * evicts from the old end of the list to make room. An outlined line is composed from two plain
 * ones that pass through the same cache. entries_, ages_ and pixels_ describe one set of textures
 * and must change together.
 */
#include "engine/render/TextRenderCache.h"

#include <SDL2/SDL_ttf.h>

#include "engine/render/FontCache.h"
#include "engine/base/Log.h"

namespace engine {

TextRenderCache& TextRenderCache::getInstance() {
    static TextRenderCache cache;
    return cache;
}

namespace {

// The kind keeps plain and outlined pictures of the same text apart, and the separators stop size
// 1, outline 23 from matching size 12, outline 3. Each colour is packed into one number: (255,
// 128, 0) becomes 16744448.
std::string keyOf(const char* kind, const std::string& fontPath, int pointSize, int outline,
                  std::initializer_list<Color3B> colours, const std::string& text) {
    std::string key = kind;
    key += fontPath;
    key += '\x1f';
    key += std::to_string(pointSize);
    key += '\x1f';
    key += std::to_string(outline);
    for (Color3B c : colours) {
        key += '\x1f';
        key += std::to_string((unsigned(c.r) << 16) | (unsigned(c.g) << 8) | c.b);
    }
    key += '\x1f';
    key += text;
    return key;
}

// Straight-alpha "over": the glyphs laid on the outline picture at (offset, offset).
void layOver(SDL_Surface* under, SDL_Surface* over, int offset) {
    for (int y = 0; y < over->h; ++y) {
        const int uy = y + offset;
        if (uy < 0 || uy >= under->h) continue;
        const auto* src = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(over->pixels) +
                                                                 static_cast<std::size_t>(y) * over->pitch);
        auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(under->pixels) +
                                                     static_cast<std::size_t>(uy) * under->pitch);
        for (int x = 0; x < over->w; ++x) {
            const int ux = x + offset;
            if (ux < 0 || ux >= under->w) continue;
            const std::uint32_t s = src[x], d = dst[ux];
            const unsigned sa = s >> 24, da = d >> 24;
            if (sa == 0) continue;
            // Keeping the factor of 255 leaves rounding to the final division. White at sa 128
            // over opaque black gives 128 * 255 + 255 * 127 = 65025, so alpha is 255 and each
            // channel (8323200 + 32512) / 65025 = 128.
            const unsigned outA255 = sa * 255 + da * (255 - sa);  // out alpha times 255
            if (outA255 == 0) continue;
            auto channel = [&](int shift) {
                const unsigned sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                return (sc * sa * 255 + dc * da * (255 - sa) + outA255 / 2) / outA255;
            };
            dst[ux] = ((outA255 + 127) / 255) << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
        }
    }
}

}  // namespace

Texture2D* TextRenderCache::find(const std::string& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    // Splicing moves the node without invalidating its iterator, so the entry's age stays correct.
    ages_.splice(ages_.begin(), ages_, it->second.age);
    return it->second.texture.get();
}

// The key must not be cached yet, or ages_ would gain a node that no entry points to; callers
// ensure this by trying find first.
Texture2D* TextRenderCache::keep(std::string key, Texture2D* texture) {
    if (!texture) return nullptr;
    auto size = [](const Texture2D* t) {
        return static_cast<std::size_t>(t->getPixelsWide()) * static_cast<std::size_t>(t->getPixelsHigh());
    };
    pixels_ += size(texture);
    // The new texture is already counted: with 1000000 pixels held and 80000 added, old lines go
    // until the sum is at most 1048576. A picture larger than the whole budget empties the cache
    // and is still stored.
    while (!ages_.empty() && (entries_.size() >= kCapacity || pixels_ > budget_)) {
        auto oldest = entries_.find(ages_.back());
        pixels_ -= size(oldest->second.texture.get());
        entries_.erase(oldest);
        ages_.pop_back();
    }
    // The key is copied into the list before the next line moves it away.
    ages_.push_front(key);
    entries_.emplace(std::move(key), Entry{texture, ages_.begin()});
    return texture;
}

Texture2D* TextRenderCache::line(const std::string& fontPath, int pointSize, int outline, Color3B colour,
                                 const std::string& text) {
    if (text.empty()) return nullptr;
    std::string key = keyOf("l", fontPath, pointSize, outline, {colour}, text);
    if (Texture2D* found = find(key)) return found;
    TTF_Font* font = FontCache::getInstance().get(fontPath, pointSize, outline);
    if (!font) return nullptr;
    ++renders_;
    SurfacePtr rendered(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{colour.r, colour.g, colour.b, 255}));
    // Failures are not cached, so the same line is tried, counted and logged again on the next
    // request.
    if (!rendered) {
        MK_WARN("label: cannot render \"%s\" with \"%s\": %s", text.c_str(), fontPath.c_str(), TTF_GetError());
        return nullptr;
    }
    return keep(std::move(key), Texture2D::createWithSurface(std::move(rendered)));
}

Texture2D* TextRenderCache::outlinedLine(const std::string& fontPath, int pointSize, int outline, Color3B colour,
                                         Color3B outlineColour, const std::string& text) {
    if (text.empty() || outline <= 0) return nullptr;
    std::string key = keyOf("o", fontPath, pointSize, outline, {colour, outlineColour}, text);
    if (Texture2D* found = find(key)) return found;
    Texture2D* glyphs = line(fontPath, pointSize, 0, colour, text);
    Texture2D* ring = line(fontPath, pointSize, outline, outlineColour, text);
    if (!glyphs || !ring || !glyphs->surface() || !ring->surface()) return nullptr;
    // The copies keep the cached plain lines unchanged, and give layOver the 32-bit layout it
    // expects even where an opaque picture was stored as RGB888.
    SurfacePtr under = toArgb8888(ring->surface());
    SurfacePtr over = toArgb8888(glyphs->surface());
    if (!under || !over) return nullptr;
    // The outline widens the picture on every side, so with outline 2 the glyph pixel (0, 0)
    // belongs at (2, 2).
    layOver(under.get(), over.get(), outline);
    return keep(std::move(key), Texture2D::createWithSurface(std::move(under)));
}

// The render count and the budget survive a purge.
void TextRenderCache::purge() {
    entries_.clear();
    ages_.clear();
    pixels_ = 0;
}

}  // namespace engine
