// Character-set conversion and integer to text.
#include "app/MoCommonUtil.h"

#include "engine/base/Clock.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <string_view>

namespace {

constexpr char kSjis[] = "SJIS";
constexpr char kUtf8[] = "UTF-8";
constexpr char kReplacement = '?';

enum class Direction { SjisToUtf8, Utf8ToSjis };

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

// How many bytes of a bad sequence to drop before going on: one Shift_JIS
// byte (its trail byte, if any, is tried again as a character of its own), or
// a UTF-8 lead byte with the continuation bytes that follow it.
std::size_t badSequenceLength(Direction direction, const char* in, std::size_t left) {
    if (direction == Direction::SjisToUtf8 || left == 0) return 1;
    const auto lead = static_cast<unsigned char>(in[0]);
    std::size_t expected = lead < 0x80 ? 1 : lead <= 0xDF ? 2 : lead <= 0xEF ? 3 : 4;
    std::size_t n = 1;
    while (n < expected && n < left && (static_cast<unsigned char>(in[n]) & 0xC0) == 0x80) ++n;
    return n;
}

std::string convert(Direction direction, const char* input, std::size_t length) {
    if (length == 0) return {};
    Converter& converter = converterFor(direction);
    if (!converter.ok()) return {};
    iconv_t cd = converter.get();
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);

    // Shift_JIS -> UTF-8 grows each byte to at most three; the other way never grows.
    std::string out(length * 3 + 4, '\0');
    std::size_t used = 0;
    char* in = const_cast<char*>(input);
    std::size_t inLeft = length;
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
        // EILSEQ or EINVAL (cut short at the end): replace and step over it,
        // so every round consumes input and the loop ends.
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
    // The text ends at its first zero byte, as a C string would.
    if (auto zero = out.find('\0'); zero != std::string::npos) out.resize(zero);
    return out;
}

constexpr std::string_view kDigits = "0123456789abcdef";
static_assert(kDigits.size() == 16);
static_assert(MoCommonUtil::kItoaBufferSize >= 2 + static_cast<int>(sizeof(int)) * 8, "sign, binary digits, zero");

}  // namespace

std::string MoCommonUtil::sjisToUtf8(const std::string& text) {
    return convert(Direction::SjisToUtf8, text.data(), text.size());
}

std::string MoCommonUtil::sjisToUtf8C(const char* bytes, unsigned length) {
    if (bytes == nullptr) return {};
    return convert(Direction::SjisToUtf8, bytes, length);
}

std::string MoCommonUtil::utf8ToSjis(const std::string& text) {
    return convert(Direction::Utf8ToSjis, text.data(), text.size());
}

char* MoCommonUtil::itoa(int value, char* buffer, int base) {
    if (buffer == nullptr) return buffer;
    if (base < 2) base = 2;
    if (base > 16) base = 16;
    // The magnitude in unsigned arithmetic, so the most negative int has one too.
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    std::array<char, kItoaBufferSize> reversed {};
    std::size_t n = 0;
    do {
        reversed[n++] = kDigits[magnitude % static_cast<unsigned>(base)];
        magnitude /= static_cast<unsigned>(base);
    } while (magnitude != 0);
    char* p = buffer;
    if (value < 0) *p++ = '-';
    while (n > 0) *p++ = reversed[--n];
    *p = '\0';
    return buffer;
}

std::int64_t MoCommonUtil::currentTimeMills() {
    auto now = engine::Clock::now();
    return now.seconds * 1000 + now.microseconds / 1000;
}
