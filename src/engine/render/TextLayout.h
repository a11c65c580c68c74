#pragma once
// Breaking label text into lines: at every "\n", and where a width is given,
// wherever the next character would cross it. Text with spaces breaks after a
// word; text without them (Japanese) breaks between any two characters, except
// that closing punctuation never starts a line.
#include <SDL2/SDL_ttf.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextLine {
    std::string text;
    int width = 0;  // pixels, as the font measures it
};

class TextLayout {
public:
    /// `maxWidth` <= 0 breaks only at "\n". Input must be valid UTF-8 (see sanitizeUtf8).
    static std::vector<TextLine> breakLines(TTF_Font* font, std::string_view utf8, int maxWidth);

    /// The text with every byte that is not part of a valid UTF-8 sequence replaced by U+FFFD.
    static std::string sanitizeUtf8(std::string_view bytes);

    /// Byte length of the first `count` characters of valid UTF-8 (the whole text if shorter).
    static std::size_t bytesOfCharacters(std::string_view utf8, int count);

    /// Whether the character may not begin a line (closing brackets, small kana, full stops).
    static bool isNoLineStart(char32_t c);
};

}  // namespace engine
