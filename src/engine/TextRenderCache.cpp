/*
 * Renders one line of text to a texture and keeps it under a key built from everything that
 * affects its look. A hit moves the entry to the front of the age list. A miss gets the font,
 * renders, and may push out the entry at the back. The map and the list must change together,
 * since each entry stores its place in the list.
 */
#include "engine/TextRenderCache.h"

#include <SDL2/SDL_ttf.h>

#include "engine/FontCache.h"
#include "engine/Log.h"

namespace engine {

TextRenderCache& TextRenderCache::getInstance() {
    static TextRenderCache cache;
    return cache;
}

Texture2D* TextRenderCache::line(const std::string& fontPath, int pointSize, int outline, Color3B colour,
                                 const std::string& text) {
    if (text.empty()) return nullptr;
    // The separator keeps neighbouring numbers apart: size 12 with outline 3 would otherwise read
    // the same as size 1 with outline 23.
    std::string key = fontPath;
    key += '\x1f';
    key += std::to_string(pointSize);
    key += '\x1f';
    key += std::to_string(outline);
    key += '\x1f';
    // Packs the colour into one number, so (255, 128, 0) becomes 16744448.
    key += std::to_string((unsigned(colour.r) << 16) | (unsigned(colour.g) << 8) | colour.b);
    key += '\x1f';
    key += text;
    if (auto it = entries_.find(key); it != entries_.end()) {
        // Splicing moves the node without invalidating iterators, so the stored ages stay valid.
        ages_.splice(ages_.begin(), ages_, it->second.age);
        return it->second.texture.get();
    }
    TTF_Font* font = FontCache::getInstance().get(fontPath, pointSize, outline);
    if (!font) return nullptr;
    ++renders_;
    SurfacePtr rendered(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{colour.r, colour.g, colour.b, 255}));
    if (!rendered) {
        MK_LOG("label: cannot render \"%s\" with \"%s\": %s", text.c_str(), fontPath.c_str(), TTF_GetError());
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithSurface(std::move(rendered));
    if (!texture) return nullptr;
    if (entries_.size() >= kCapacity) {
        // The key is read from the list's last node, so the map entry has to go before that node
        // does.
        entries_.erase(ages_.back());
        ages_.pop_back();
    }
    // The list takes its copy first, because the next line moves the key away.
    ages_.push_front(key);
    entries_.emplace(std::move(key), Entry{texture, ages_.begin()});
    return texture;
}

void TextRenderCache::purge() {
    entries_.clear();
    ages_.clear();
}

}  // namespace engine
