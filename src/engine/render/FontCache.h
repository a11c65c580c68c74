#pragma once
// Open TrueType fonts, shared by every label that uses the same file, size and outline.
#include <SDL2/SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>

namespace engine {

class FontCache {
public:
    static FontCache& getInstance();
    ~FontCache();

    /// The font for a resolved file path at a size in points, with the outline
    /// width set (0 for plain glyphs). nullptr if it cannot be opened.
    TTF_Font* get(const std::string& path, int pointSize, int outline);

    /// Closes every font (labels fetch them again when they next lay out).
    void purge();
    std::size_t size() const { return fonts_.size(); }

private:
    FontCache() = default;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
};

}  // namespace engine
