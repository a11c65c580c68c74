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
    if (!TTF_WasInit() && TTF_Init() != 0) {
        MK_LOG("font: SDL_ttf cannot start: %s", TTF_GetError());
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), pointSize);
    if (!font) {
        MK_LOG("font: cannot open \"%s\" at %d pt: %s", path.c_str(), pointSize, TTF_GetError());
    } else if (outline > 0) {
        TTF_SetFontOutline(font, outline);
    }
    // A failure is remembered too, so that a bad file is not reopened every frame.
    fonts_.emplace(key, font);
    return font;
}

void FontCache::purge() {
    for (auto& [key, font] : fonts_)
        if (font && TTF_WasInit()) TTF_CloseFont(font);
    fonts_.clear();
}

}  // namespace engine
