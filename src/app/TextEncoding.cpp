#include "app/TextEncoding.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace {

constexpr char kSjis[] = "SJIS";
constexpr char kUtf8[] = "UTF-8";
constexpr char kReplacement = '?';

enum class Direction { SjisToUtf8, Utf8ToSjis };
enum class OnBadInput { Replace, Stop };

// One open converter per direction and thread: opening one costs far more
// than converting a character, and the message window converts hundreds a
// frame. Each call starts from the initial shift state, as a fresh one would.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) ::iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

Converter& converterFor(Direction direction) {
    thread_local Converter toUtf8(kUtf8, kSjis);
    thread_local Converter toSjis(kSjis, kUtf8);
    return direction == Direction::SjisToUtf8 ? toUtf8 : toSjis;
}

// What a Japanese keyboard types, and the look-alike Shift_JIS holds. Every
// pair is three UTF-8 bytes on both sides, so byte offsets stay valid.
struct KeyboardVariant {
    std::string_view typed;
    std::string_view stored;
};
constexpr std::array<KeyboardVariant, 4> kKeyboardVariants = {{
    {"\xEF\xBD\x9E", "\xE3\x80\x9C"},  // U+FF5E fullwidth tilde -> U+301C wave dash
    {"\xEF\xBC\x8D", "\xE2\x88\x92"},  // U+FF0D fullwidth hyphen-minus -> U+2212 minus sign
    {"\xE2\x88\xA5", "\xE2\x80\x96"},  // U+2225 parallel to -> U+2016 double vertical line
    {"\xE2\x80\x94", "\xE2\x80\x95"},  // U+2014 em dash -> U+2015 horizontal bar
}};
static_assert(std::all_of(kKeyboardVariants.begin(), kKeyboardVariants.end(),
                          [](const KeyboardVariant& v) { return v.typed.size() == 3 && v.stored.size() == 3; }));

// The text with every keyboard variant replaced; the text itself (no copy)
// when it holds none.
std::string_view withStoredVariants(std::string_view utf8, std::string& buffer) {
    bool copied = false;
    for (std::size_t i = 0; i + 3 <= utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b != 0xE2 && b != 0xEF) continue;
        for (const auto& variant : kKeyboardVariants) {
            if (utf8.substr(i, 3) != variant.typed) continue;
            if (!copied) {
                buffer.assign(utf8);
                copied = true;
            }
            buffer.replace(i, 3, variant.stored);
            i += 2;
            break;
        }
    }
    return copied ? std::string_view(buffer) : utf8;
}

// How many bytes a character that does not convert takes: a Shift_JIS lead
// byte with its trail byte (one character the table lacks) or a byte on its
// own; a UTF-8 lead byte with the continuation bytes that follow it.
std::size_t badSequenceLength(Direction direction, const char* in, std::size_t left) {
    if (left == 0) return 0;
    const auto lead = static_cast<unsigned char>(in[0]);
    if (direction == Direction::SjisToUtf8)
        return TextEncoding::isSjisLeadByte(lead) && left >= 2 &&
                       TextEncoding::isSjisTrailByte(static_cast<unsigned char>(in[1]))
                   ? 2
                   : 1;
    std::size_t expected = lead < 0x80 ? 1 : lead <= 0xDF ? 2 : lead <= 0xEF ? 3 : 4;
    std::size_t n = 1;
    while (n < expected && n < left && (static_cast<unsigned char>(in[n]) & 0xC0) == 0x80) ++n;
    return n;
}

// Converts the whole input. With OnBadInput::Stop, returns false at the first
// character that does not convert, with its offset; otherwise replaces it and
// goes on, so every round consumes input and the loop ends.
bool convert(Direction direction, std::string_view input, OnBadInput onBad, std::string& out, std::size_t& badOffset) {
    out.clear();
    badOffset = 0;
    if (input.empty()) return true;
    Converter& converter = converterFor(direction);
    if (!converter.ok()) return onBad == OnBadInput::Replace;
    iconv_t cd = converter.get();
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);

    // Shift_JIS -> UTF-8 grows each byte to at most three; the other way never grows.
    out.resize(input.size() * 3 + 4);
    std::size_t used = 0;
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    bool whole = true;
    while (inLeft > 0) {
        char* outPtr = out.data() + used;
        std::size_t outLeft = out.size() - used;
        std::size_t result = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        used = out.size() - outLeft;
        if (result != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ, or EINVAL for a character cut short at the end.
        if (onBad == OnBadInput::Stop) {
            badOffset = static_cast<std::size_t>(in - input.data());
            whole = false;
            break;
        }
        std::size_t skip = std::min(badSequenceLength(direction, in, inLeft), inLeft);
        in += skip;
        inLeft -= skip;
        if (used == out.size()) out.resize(out.size() * 2);
        out[used++] = kReplacement;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any pending shift state (none for these encodings, but cheap).
    for (;;) {
        char* outPtr = out.data() + used;
        std::size_t outLeft = out.size() - used;
        if (::iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) {
            used = out.size() - outLeft;
            break;
        }
        if (errno != E2BIG) break;
        out.resize(out.size() * 2);
    }
    out.resize(used);
    return whole;
}

}  // namespace

std::string TextEncoding::sjisToUtf8(std::string_view sjis) {
    std::string out;
    std::size_t unused = 0;
    convert(Direction::SjisToUtf8, sjis, OnBadInput::Replace, out, unused);
    return out;
}

std::string TextEncoding::utf8ToSjis(std::string_view utf8) {
    std::string buffer, out;
    std::size_t unused = 0;
    convert(Direction::Utf8ToSjis, withStoredVariants(utf8, buffer), OnBadInput::Replace, out, unused);
    return out;
}

bool TextEncoding::utf8ToSjisStrict(std::string_view utf8, std::string& out, std::size_t& badOffset) {
    std::string buffer;
    return convert(Direction::Utf8ToSjis, withStoredVariants(utf8, buffer), OnBadInput::Stop, out, badOffset);
}

bool TextEncoding::sjisToUtf8Strict(std::string_view sjis, std::string& out, std::size_t& badOffset) {
    return convert(Direction::SjisToUtf8, sjis, OnBadInput::Stop, out, badOffset);
}
