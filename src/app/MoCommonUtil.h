#pragma once
// Small stateless services shared by the whole game: Shift_JIS <-> UTF-8
// conversion, integer to text, the millisecond clock, character-wise UTF-8
// handling, splitting, percent-encoding and friends. All static.
#include <cstdint>
#include <string>

class MoCommonUtil {
public:
    /// Shift_JIS -> UTF-8. A byte that does not start a valid character
    /// becomes "?" and conversion goes on after it; the result ends at the
    /// first zero byte.
    static std::string sjisToUtf8(const std::string& text);
    /// The same for exactly length bytes (what follows is not read).
    static std::string sjisToUtf8C(const char* bytes, unsigned length);
    /// UTF-8 -> Shift_JIS. A malformed sequence or a character Shift_JIS
    /// cannot hold becomes one "?".
    static std::string utf8ToSjis(const std::string& text);

    /// Enough for any int in any base: sign, 32 binary digits, terminator.
    static constexpr int kItoaBufferSize = 34;
    /// Writes value in base (clamped to 2..16), digits "0123456789abcdef",
    /// a "-" for negatives, zero-terminated; a null buffer is returned as is.
    static char* itoa(int value, char* buffer, int base);

    /// Milliseconds since 1970-01-01 00:00 UTC, from engine::Clock.
    static std::int64_t currentTimeMills();
};
