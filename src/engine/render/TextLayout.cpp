/*
 * Splits text into measured lines. breakLines cuts it at newlines and passes each paragraph to
 * wrapParagraph, which repeatedly takes as many characters as fit, moves the cut to a better place
 * if it can, and appends the line to the shared output vector. SDL_ttf counts in characters while
 * the views are cut in bytes, so the UTF-8 helpers translate between the two. They trust their
 * input, so text of unknown origin has to pass through sanitizeUtf8 first.
 */
#include "engine/render/TextLayout.h"

#include "engine/render/FontCache.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {

// Characters that hang on the end of the previous line instead of starting a new one.
constexpr std::array<char32_t, 44> kNoLineStart = {
    U',', U'.', U'!', U'?', U')', U']', U'}', U':', U';',
    U'、', U'。', U'，', U'．', U'・', U'：', U'；', U'？', U'！', U'ー', U'…', U'‥', U'々',
    U'」', U'』', U'）', U'］', U'｝', U'〉', U'》', U'】', U'〕',
    U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ',
    U'ァ', U'ッ', U'ャ', U'ョ',
};

// Length of the sequence a lead byte starts (0 for a byte that cannot lead).
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong two-byte forms; refusing them here is why
    // validSequence has no length 2 check.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Decodes a valid sequence at i (checked by the caller or by sanitizeUtf8).
char32_t decodeAt(std::string_view s, std::size_t i, int length) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    switch (length) {
        case 1: return b(0);
        case 2: return (char32_t(b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        // For example E3 81 82 gives 0x3000 | 0x40 | 0x02 = U+3042.
        case 3: return (char32_t(b(0) & 0x0F) << 12) | (char32_t(b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        default:
            return (char32_t(b(0) & 0x07) << 18) | (char32_t(b(1) & 0x3F) << 12) |
                   (char32_t(b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    }
}

bool validSequence(std::string_view s, std::size_t i, int length) {
    // This must come before the loop and decodeAt, which read length bytes without checking the
    // end.
    if (length == 0 || i + static_cast<std::size_t>(length) > s.size()) return false;
    for (int k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    char32_t c = decodeAt(s, i, length);
    // Overlong three- and four-byte forms, surrogates and values past U+10FFFF.
    if (length == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) return false;
    if (length == 4 && (c < 0x10000 || c > 0x10FFFF)) return false;
    return true;
}

int width(TTF_Font* font, std::string_view text) { return FontCache::getInstance().lineWidth(font, text); }

char32_t characterAt(std::string_view s, std::size_t i) {
    // 0 stands for the end of the text; it is not in kNoLineStart, so no cut is moved for it.
    if (i >= s.size()) return 0;
    return decodeAt(s, i, sequenceLength(static_cast<unsigned char>(s[i])));
}

std::size_t previousBoundary(std::string_view s, std::size_t i) {
    while (i > 0) {
        --i;
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) break;
    }
    return i;
}

void wrapParagraph(TTF_Font* font, std::string_view p, int maxWidth, std::vector<TextLine>& out) {
    if (p.empty()) {
        out.push_back({});
        return;
    }
    while (!p.empty()) {
        int whole = width(font, p);
        if (maxWidth <= 0 || whole <= maxWidth) {
            out.push_back({std::string(p), whole});
            return;
        }
        // SDL_ttf needs a terminated string, and p is a view that may end in the middle of the
        // text.
        std::string copy(p);
        int extent = 0, count = 0;
        if (TTF_MeasureUTF8(font, copy.c_str(), maxWidth, &extent, &count) != 0) count = 1;
        // A character wider than the whole line still gets a line of its own.
        count = std::max(count, 1);
        std::size_t cut = TextLayout::bytesOfCharacters(p, count);
        std::size_t next = cut;
        // A space right at the cut is swallowed. Otherwise the last space that fits is used: if 11
        // characters of "hello big world" fit, the space at 9 ends the line "hello big" and
        // "world" starts the next. A space at 0 is passed over, as cutting there would give an
        // empty line.
        if (cut < p.size() && p[cut] == ' ') {
            next = cut + 1;
        } else if (auto space = p.substr(0, cut).rfind(' ');
                   space != std::string_view::npos && space > 0) {
            cut = space;
            next = space + 1;
        } else if (TextLayout::isNoLineStart(characterAt(p, cut))) {
            // The character before the mark moves down with it: if "あい" fits and "。" follows, the
            // line becomes "あ" and "い。" goes on. When only one character fits, back is 0 and the
            // cut stays, since an empty line would never shorten p.
            std::size_t back = previousBoundary(p, cut);
            if (back > 0) cut = next = back;
        }
        std::string_view line = p.substr(0, cut);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        out.push_back({std::string(line), width(font, line)});
        // Each branch above leaves next at 1 or more, which is what ends the loop.
        p.remove_prefix(next);
    }
}

}  // namespace

bool TextLayout::isNoLineStart(char32_t c) {
    return std::find(kNoLineStart.begin(), kNoLineStart.end(), c) != kNoLineStart.end();
}

std::size_t TextLayout::bytesOfCharacters(std::string_view utf8, int count) {
    std::size_t i = 0;
    for (int n = 0; n < count && i < utf8.size(); ++n) {
        int len = sequenceLength(static_cast<unsigned char>(utf8[i]));
        // A byte that cannot lead counts as one character, so the loop still advances; the min
        // below clamps a sequence cut off by the end.
        i += static_cast<std::size_t>(std::max(len, 1));
    }
    return std::min(i, utf8.size());
}

std::string TextLayout::sanitizeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        int len = sequenceLength(static_cast<unsigned char>(bytes[i]));
        if (validSequence(bytes, i, len)) {
            out.append(bytes.substr(i, static_cast<std::size_t>(len)));
            i += static_cast<std::size_t>(len);
        } else {
            // Only one byte is skipped, so a valid sequence right after a bad byte survives. A
            // trailing E3 81 becomes two U+FFFD.
            out.append("\xEF\xBF\xBD");
            ++i;
        }
    }
    return out;
}

std::vector<TextLine> TextLayout::breakLines(TTF_Font* font, std::string_view utf8, int maxWidth) {
    std::vector<TextLine> lines;
    if (!font) return lines;
    std::size_t start = 0;
    // The loop ends after the piece that has no newline, so "a\n" gives "a" and an empty line, and
    // empty text gives one empty line.
    while (true) {
        std::size_t nl = utf8.find('\n', start);
        std::string_view paragraph =
            utf8.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        wrapParagraph(font, paragraph, maxWidth, lines);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace engine
