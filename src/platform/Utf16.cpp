/*
 * Converts by whole code points: decodeOne reads one from UTF-8 and moves the index on, appendUtf8
 * writes one, and the two public functions split or join surrogate pairs around them. Damaged
 * input yields U+FFFD and the loop carries on.
 */
#include "platform/Utf16.h"

#include <array>
#include <cstdint>

namespace platform {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Lead byte ranges: how many continuation bytes follow and the smallest code
// point that may use that length (shorter forms are refused as overlong).
struct Lead {
    unsigned char first, last;
    int continuation;
    char32_t minimum;
};
constexpr std::array<Lead, 3> kLeads = {{
    {0xC2, 0xDF, 1, 0x80},
    {0xE0, 0xEF, 2, 0x800},
    {0xF0, 0xF4, 3, 0x10000},
}};

// Needs i inside the text. At least one byte is consumed even on failure, so the caller's loop
// always ends.
char32_t decodeOne(const std::string& text, std::size_t& i) {
    const auto byte = static_cast<unsigned char>(text[i++]);
    if (byte < 0x80) return byte;
    for (const Lead& lead : kLeads) {
        if (byte < lead.first || byte > lead.last) continue;
        // The shift keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
        // continuation bytes. E3 82 AD gives 3, then 0xC2, then 0x30AD.
        char32_t cp = byte & (0x3F >> lead.continuation);
        for (int k = 0; k < lead.continuation; ++k) {
            if (i >= text.size()) return kReplacement;
            const auto next = static_cast<unsigned char>(text[i]);
            // The offending byte is not consumed: in E3 82 41 the first two bytes become one
            // U+FFFD and 41 is then read as "A".
            if ((next & 0xC0) != 0x80) return kReplacement;
            cp = (cp << 6) | (next & 0x3F);
            ++i;
        }
        const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
        if (cp < lead.minimum || cp > 0x10FFFF || surrogate) return kReplacement;
        return cp;
    }
    return kReplacement;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
}  // namespace

std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    // Enough for any input: one unit takes at least one byte, and a pair takes four.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t cp = decodeOne(text, i);
        if (cp >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: the upper ten bits give D83D, the lower ten DE00.
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string utf16ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // The bound on i + 1 comes first, so a high surrogate at the very end falls through to the
        // replacement below.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        appendUtf8(out, cp);
    }
    return out;
}

}  // namespace platform
