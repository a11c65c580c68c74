/*
 * Keeps opened fonts and measured line widths for the whole process. get opens a font on first
 * request and records its handle in open_, which lineWidth consults before trusting a remembered
 * width. purge empties all three containers together, since widths are keyed by font address.
 */
#include "engine/render/FontCache.h"

#include "engine/base/Log.h"

namespace engine {

FontCache& FontCache::getInstance() {
    static FontCache cache;
    return cache;
}

FontCache::~FontCache() { purge(); }

TTF_Font* FontCache::get(const std::string& path, int pointSize, int outline) {
    if (path.empty() || pointSize <= 0) return nullptr;
    auto key = std::make_tuple(path, pointSize, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    // This failure is not stored, so a later call tries to start the library again.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        MK_WARN("font: SDL_ttf cannot start: %s", TTF_GetError());
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), pointSize);
    if (!font) {
        MK_WARN("font: cannot open \"%s\" at %d pt: %s", path.c_str(), pointSize, TTF_GetError());
    } else if (outline > 0) {
        TTF_SetFontOutline(font, outline);
    }
    // A failure is remembered too, so that a bad file is not reopened every frame.
    fonts_.emplace(key, font);
    if (font) open_.insert(font);
    return font;
}

void FontCache::purge() {
    // Handles given out earlier are invalid after this. At program exit SDL_ttf may already be
    // shut down, and then nothing is closed.
    for (auto& [key, font] : fonts_)
        if (font && TTF_WasInit()) TTF_CloseFont(font);
    fonts_.clear();
    // A font opened later may reuse a closed one's address.
    open_.clear();
    widths_.clear();
}

int FontCache::lineWidth(TTF_Font* font, std::string_view utf8) {
    if (!font || utf8.empty()) return 0;
    const bool remembered = open_.count(font) != 0;
    std::string key;
    if (remembered) {
        // The address has a fixed length, so it can't run into the text.
        key.assign(reinterpret_cast<const char*>(&font), sizeof font);
        key.append(utf8);
        if (auto it = widths_.find(key); it != widths_.end()) return it->second;
    }
    // A string_view need not end in a zero byte, which SDL_ttf requires.
    const std::string text(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    if (remembered) {
        if (widths_.size() >= kMaxWidths) widths_.clear();
        widths_.emplace(std::move(key), w);
    }
    return w;
}

}  // namespace engine
