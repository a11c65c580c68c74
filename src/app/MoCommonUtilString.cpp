// Character-wise UTF-8 handling, splitting, wrapping and percent-encoding.
#include "app/MoCommonUtil.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace {

// The first byte alone decides, and later bytes are not checked. A stray continuation byte (0x80
// to 0xBF) counts as the start of a 2-byte character. The result is at least 1, so loops that step
// by it always move on.
std::size_t charLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead <= 0xDF) return 2;
    if (lead <= 0xEF) return 3;
    return 4;
}

// The characters of a text as views, by the first-byte rule, never past its end.
std::vector<std::string_view> characters(std::string_view text) {
    // The views point into the caller's text, which must outlive them unchanged.
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = std::min(charLength(static_cast<unsigned char>(text[i])), text.size() - i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

struct Utf8Char {
    std::array<char, 3> bytes;
};

// Holds only for U+0800 to U+FFFF, the range that takes three bytes. U+2764 splits into 2, 0x1D
// and 0x24, giving E2 9D A4, which the assertion below checks at compile time.
constexpr Utf8Char encode3(char32_t c) {
    return {{static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
             static_cast<char>(0x80 | (c & 0x3F))}};
}

// The 3-byte characters counted as emoji, besides every 4-byte one beginning F0 9F.
constexpr std::array<char32_t, 9> kEmojiCodePoints = {0x261D, 0x263A, 0x2728, 0x270A, 0x270B,
                                                      0x270C, 0x2754, 0x2755, 0x2764};
static_assert(encode3(0x2764).bytes[0] == '\xE2' && encode3(0x2764).bytes[1] == '\x9D' &&
              encode3(0x2764).bytes[2] == '\xA4');

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
constexpr std::string_view kIdeographicComma = "、";
constexpr std::string_view kIdeographicFullStop = "。";

}  // namespace

// Steps from first byte to first byte. A character cut off at the end still counts as one, because
// the step past the end just stops the loop; utf8SubStr counts the same way, and splitString
// relies on that.
int MoCommonUtil::utf8Strlen(const std::string& text) {
    int count = 0;
    for (std::size_t i = 0; i < text.size(); i += charLength(static_cast<unsigned char>(text[i]))) ++count;
    return count;
}

// Positions are in characters, counted from the start of the text: "aあb" with first 1 and count 1
// gives "あ". A negative first uses up part of the count, so -1 with count 3 returns only
// characters 0 and 1.
std::string MoCommonUtil::utf8SubStr(const std::string& text, int first, unsigned count) {
    std::string out;
    // Summed in 64 bits, since count alone can exceed the largest int.
    const std::int64_t end = static_cast<std::int64_t>(first) + count;
    std::int64_t index = 0;
    for (std::size_t i = 0; i < text.size() && index < end; ++index) {
        std::size_t n = std::min(charLength(static_cast<unsigned char>(text[i])), text.size() - i);
        if (index >= first) out.append(text, i, n);
        i += n;
    }
    return out;
}

// Empty pieces are kept: "a,,b," gives "a", "", "b" and "", and an empty text gives one empty
// piece. A nonzero run then cuts each piece into stretches of that many characters, so "abcde"
// with run 2 becomes "ab", "cd", "e".
std::vector<std::string> MoCommonUtil::splitString(const std::string& text, const std::string& separator,
                                                   unsigned run) {
    std::vector<std::string> pieces;
    // An empty separator would be found at every start without moving it forward, and the loop
    // below would not end.
    if (separator.empty()) {
        pieces.push_back(text);
    } else {
        std::size_t start = 0;
        for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;
             start = at + separator.size())
            pieces.push_back(text.substr(start, at - start));
        pieces.push_back(text.substr(start));
    }
    if (run == 0) return pieces;

    std::vector<std::string> runs;
    for (const auto& piece : pieces) {
        const int length = utf8Strlen(piece);
        // The cutting loop adds nothing for an empty piece, so it gets its entry here; otherwise
        // blank lines would vanish.
        if (length == 0) {
            runs.emplace_back();
            continue;
        }
        // Counted in 64 bits: a run of 2^31 or more must not wrap to a negative step.
        for (std::int64_t first = 0; first < length; first += run)
            runs.push_back(utf8SubStr(piece, static_cast<int>(first), run));
    }
    return runs;
}

// Works on bytes, so a multi-byte character becomes one escape per byte: "あ" turns into %E3%81%82.
// A space becomes %20, not a plus sign.
std::string MoCommonUtil::urlencode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // Where char is signed, bytes from 0x80 up are negative, and the shift below would index
        // outside the hex digits.
        const auto b = static_cast<unsigned char>(ch);
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                           b == '-' || b == '_' || b == '.' || b == '~';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        }
    }
    return out;
}

// One match anywhere is enough. Whole characters are compared, so bytes spanning two neighbours
// cannot match by accident.
bool MoCommonUtil::isEmoji(const std::string& text) {
    for (std::string_view c : characters(text)) {
        if (c.size() == 4 && c[0] == '\xF0' && c[1] == '\x9F') return true;
        if (c.size() != 3) continue;
        for (char32_t code : kEmojiCodePoints) {
            const auto e = encode3(code).bytes;
            if (c == std::string_view(e.data(), e.size())) return true;
        }
    }
    return false;
}

// Only the ASCII space and the ideographic space are blank; a tab or a line break makes the answer
// false. An empty text counts as blank.
bool MoCommonUtil::isBlankOnly(const std::string& text) {
    std::string_view rest = text;
    while (!rest.empty()) {
        if (rest.front() == ' ')
            rest.remove_prefix(1);
        else if (rest.starts_with(kIdeographicSpace))
            rest.remove_prefix(kIdeographicSpace.size());
        else
            return false;
    }
    return true;
}

// Appends to the output without clearing it, and wraps each text at width characters. A comma or
// full stop that would begin the next line is pulled up instead, so a line may be one longer:
// "あいう。え" at width 3 gives "あいう。" and "え". Only one mark is pulled up per line.
void MoCommonUtil::setDescription(std::vector<std::string>& output, const std::vector<std::string>& input,
                                  unsigned width) {
    for (const auto& text : input) {
        if (width == 0 || text.empty()) {
            output.push_back(text);
            continue;
        }
        const auto chars = characters(text);
        // Width is nonzero here, so each pass takes at least one character and the loop ends.
        for (std::size_t pos = 0; pos < chars.size();) {
            std::size_t take = std::min<std::size_t>(width, chars.size() - pos);
            if (pos + take < chars.size() &&
                (chars[pos + take] == kIdeographicComma || chars[pos + take] == kIdeographicFullStop))
                ++take;
            std::string line;
            for (std::size_t i = pos; i < pos + take; ++i) line.append(chars[i]);
            output.push_back(std::move(line));
            pos += take;
        }
    }
}
