/*
 * Conversion runs through two iconv descriptors, one per direction, each opened on first use and
 * kept. Strict encoding hands its text straight to one of them. The two functions that read
 * Shift_JIS instead share a table, built once by sending each candidate character through both
 * descriptors and keeping those that come back unchanged. They walk the bytes, take a lead byte
 * together with its trail, and differ in what they write when the table has no entry.
 */
#include "mirokan-script/SjisText.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace mirokan_script {

namespace {

// One open conversion per direction for the life of the process; the tools
// convert many short strings.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    // A copy would close the same descriptor a second time in its destructor.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    /// False with the offset of the first byte not converted.
    bool convert(std::string_view in, std::string& out, std::size_t& badOffset) {
        out.clear();
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            badOffset = 0;
            return false;
        }
        // The descriptor is reused, so this returns it to its initial state; an earlier call may
        // have stopped halfway through its input.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[256];
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            // E2BIG only means the 256-byte buffer is full: what it holds is already appended and
            // the loop goes on from src. Other errors end the conversion, with src left at the
            // start of the invalid or cut-off character.
            if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
                badOffset = static_cast<std::size_t>(src - in.data());
                return false;
            }
        }
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        // With no input, iconv writes out whatever it still holds back for the end of the text.
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        return true;
    }

private:
    iconv_t cd_;
};

Converter& toSjis() {
    static Converter c("SJIS", "UTF-8");
    return c;
}

Converter& fromSjis() {
    static Converter c("UTF-8", "SJIS");
    return c;
}

// The gap from 0xA0 to 0xDF holds the single-byte half-width katakana, so those bytes must not
// swallow the one after them.
bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// UTF-8 text of every Shift_JIS character that converts there and back to the
// same bytes; empty where it does not. Index: the byte, or lead << 8 | trail.
const std::vector<std::string>& characterTable() {
    static const std::vector<std::string> table = [] {
        std::vector<std::string> t(65536);
        std::string utf8, back;
        std::size_t bad = 0;
        // A failed conversion or a different way back leaves the entry empty, which readers take
        // as "no text for these bytes".
        auto tryBytes = [&](std::string_view bytes, std::size_t index) {
            if (!fromSjis().convert(bytes, utf8, bad)) return;
            if (!toSjis().convert(utf8, back, bad) || back != bytes) return;
            t[index] = utf8;
        };
        for (int b = 0x20; b < 0x7F; ++b) {
            char c = static_cast<char>(b);
            tryBytes(std::string_view(&c, 1), static_cast<std::size_t>(b));
        }
        for (int b = 0xA1; b <= 0xDF; ++b) {
            char c = static_cast<char>(b);
            tryBytes(std::string_view(&c, 1), static_cast<std::size_t>(b));
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLeadByte(static_cast<unsigned char>(lead))) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F) continue;
                char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                // The bytes 0x82 0xA0 land at index 0x82A0. Pairs start at 0x8140, so they cannot
                // collide with single-byte entries.
                tryBytes(std::string_view(pair, 2), static_cast<std::size_t>(lead << 8 | trail));
            }
        }
        return t;
    }();
    return table;
}

void appendHex(std::string& out, unsigned char b) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", b);
    out += hex;
}

}  // namespace

bool utf8ToSjisStrict(std::string_view utf8, std::string& out, std::size_t& badOffset) {
    return toSjis().convert(utf8, out, badOffset);
}

std::string sjisToLiteralBody(std::string_view sjis) {
    const auto& table = characterTable();
    std::string out;
    out.reserve(sjis.size() * 2);
    std::size_t i = 0;
    while (i < sjis.size()) {
        auto b = static_cast<unsigned char>(sjis[i]);
        // Tested before the table, which would give both characters unescaped. A 0x5C that is the
        // second byte of a known pair, as in 0x83 0x5C, never gets here because the pair is
        // consumed whole.
        if (b == '"' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        if (isLeadByte(b) && i + 1 < sjis.size()) {
            auto trail = static_cast<unsigned char>(sjis[i + 1]);
            const std::string& text = table[static_cast<std::size_t>(b << 8 | trail)];
            if (!text.empty()) {
                out += text;
                i += 2;
                continue;
            }
        } else if (!isLeadByte(b) && !table[b].empty()) {
            out += table[b];
            ++i;
            continue;
        }
        // Only one byte is escaped, even after a lead byte, so the next one is looked at afresh:
        // 0x81 0x0A becomes \x81\x0a.
        appendHex(out, b);
        ++i;
    }
    return out;
}

std::string sjisToUtf8Lenient(std::string_view sjis) {
    const auto& table = characterTable();
    std::string out;
    std::size_t i = 0;
    while (i < sjis.size()) {
        auto b = static_cast<unsigned char>(sjis[i]);
        if (isLeadByte(b) && i + 1 < sjis.size()) {
            const std::string& text = table[static_cast<std::size_t>(b << 8 | static_cast<unsigned char>(sjis[i + 1]))];
            // An unknown pair gives one '?' for both bytes. A lead byte at the very end takes the
            // other branch and also gives '?', as lead bytes have no entry of their own.
            out += text.empty() ? "?" : text;
            i += 2;
        } else {
            out += table[b].empty() ? "?" : table[b];
            ++i;
        }
    }
    return out;
}

}  // namespace mirokan_script
