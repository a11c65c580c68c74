// Character-set conversion (app/TextEncoding) for the game, and integer to text.
#include "app/MoCommonUtil.h"

#include "app/TextEncoding.h"
#include "engine/base/Clock.h"

#include <array>
#include <string_view>

namespace {

// The text ends at its first zero byte, as a C string would.
std::string upToZero(std::string text) {
    if (auto zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
    return text;
}

constexpr std::string_view kDigits = "0123456789abcdef";
static_assert(kDigits.size() == 16);
static_assert(MoCommonUtil::kItoaBufferSize >= 2 + static_cast<int>(sizeof(int)) * 8, "sign, binary digits, zero");

}  // namespace

std::string MoCommonUtil::sjisToUtf8(const std::string& text) { return upToZero(TextEncoding::sjisToUtf8(text)); }

std::string MoCommonUtil::sjisToUtf8C(const char* bytes, unsigned length) {
    if (bytes == nullptr) return {};
    return upToZero(TextEncoding::sjisToUtf8(std::string_view(bytes, length)));
}

std::string MoCommonUtil::utf8ToSjis(const std::string& text) { return upToZero(TextEncoding::utf8ToSjis(text)); }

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
