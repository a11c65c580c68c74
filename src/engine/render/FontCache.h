#pragma once
// Open TrueType fonts, shared by every label that uses the same file, size and outline.
#include <SDL2/SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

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

    /// The width in pixels of one line of UTF-8 text. For a font of this cache
    /// it is measured once and remembered until purge: shaping is the dearest
    /// part of laying out a label, and pages of one-character labels repeat
    /// the same characters. Sound because a cached font's settings (outline,
    /// style, hinting) are fixed when it is opened. Fonts opened elsewhere are
    /// measured every time.
    int lineWidth(TTF_Font* font, std::string_view utf8);

private:
    FontCache() = default;
    /// Remembered widths are dropped all at once beyond this many.
    static constexpr std::size_t kMaxWidths = 16384;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
    std::unordered_set<const TTF_Font*> open_;  // the fonts above, for lineWidth
    std::unordered_map<std::string, int> widths_;  // key: the font's address, then the text
};

}  // namespace engine
