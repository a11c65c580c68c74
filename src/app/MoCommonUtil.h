#pragma once
// Small stateless services shared by the whole game: Shift_JIS <-> UTF-8
// conversion, integer to text, the millisecond clock, character-wise UTF-8
// handling, splitting, percent-encoding and friends. All static.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace engine {
class Node;
class Touch;
}  // namespace engine

class MoCommonUtil {
public:
    // The game's conversions are the lenient ones of TextEncoding, and end
    // at the first zero byte.
    /// Shift_JIS -> UTF-8. A character that does not convert becomes one "?"
    /// (a well-formed pair the table lacks counts as one character).
    static std::string sjisToUtf8(const std::string& text);
    /// The same for exactly length bytes (what follows is not read).
    static std::string sjisToUtf8C(const char* bytes, unsigned length);
    /// UTF-8 -> Shift_JIS. A malformed sequence or a character Shift_JIS
    /// cannot hold becomes one "?"; "～", "－", "∥" and "—" become their
    /// Shift_JIS look-alikes.
    static std::string utf8ToSjis(const std::string& text);

    /// Enough for any int in any base: sign, 32 binary digits, terminator.
    static constexpr int kItoaBufferSize = 34;
    /// Writes value in base (clamped to 2..16), digits "0123456789abcdef",
    /// a "-" for negatives, zero-terminated; a null buffer is returned as is.
    static char* itoa(int value, char* buffer, int base);

    /// Milliseconds since 1970-01-01 00:00 UTC, from engine::Clock.
    static std::int64_t currentTimeMills();

    // UTF-8 character-wise: a character's length comes from its first byte
    // alone (< 0x80: 1, up to 0xDF: 2, up to 0xEF: 3, else 4); a last
    // character cut short counts as one and ends the text.
    static int utf8Strlen(const std::string& text);
    /// Characters first .. first+count-1; "" when first is beyond the end.
    static std::string utf8SubStr(const std::string& text, int first, unsigned count);
    /// Pieces between separators (a trailing separator gives a last empty
    /// piece); with run > 0 each piece is cut into runs of run characters, an
    /// empty piece staying one empty string. An empty separator splits nothing.
    static std::vector<std::string> splitString(const std::string& text, const std::string& separator,
                                                unsigned run);
    /// Percent-encoding of every byte but A-Z a-z 0-9 - _ . ~
    static std::string urlencode(const std::string& text);
    /// Whether the text holds one of the emoji the input fields refuse.
    static bool isEmoji(const std::string& text);
    /// True when only ASCII and ideographic spaces (or nothing) are left.
    static bool isBlankOnly(const std::string& text);
    /// Appends each input wrapped at width characters; a line takes one more
    /// when the next character is "、" or "。", so no line starts with them.
    /// An empty input gives one empty line; width 0 wraps nothing.
    static void setDescription(std::vector<std::string>& output, const std::vector<std::string>& input,
                               unsigned width);

    /// The file (through the search paths) split at "\n"; carriage returns
    /// stay. A missing file gives one empty line.
    static std::vector<std::string> loadTxt(const std::string& path);
    /// Lines split at ","; no quoting. A missing file gives one row of one empty field.
    static std::vector<std::vector<std::string>> loadCsv(const std::string& path);

    /// a * 100 / b in integers (without overflow); 0 when b is 0.
    static int getPercentage(int a, int b);
    /// a when a multiple of 5, else the next multiple of 5 up, 95 for results above 99.
    static int getDividedBy5(int a);
    static void getTime(int totalSeconds, int& hours, int& minutes, int& seconds);

    /// Remembers a server time "%Y-%m-%d %H:%M:%S" and the local clock's
    /// second; a text that is not such a time is ignored with a log line.
    static void setCurrentNetworkTime(const std::string& text);
    /// The remembered time plus the whole seconds since, as local calendar
    /// time; the local clock's time while none is remembered.
    static std::tm getCurrentNetworkTime();

    /// Whether the touch lies in the node's rectangle (0,0)-(content size),
    /// edges included; false for a null node or touch.
    static bool checkTouch(engine::Node* node, engine::Touch* touch);
    /// Shows value in digit pictures: formats it printf-style in
    /// min(9, digitNodeNames) columns ("%-0Nd" with the '-' when left-aligned,
    /// the '0' when zero-padded), then column i shows the picture of its digit
    /// on the sprite named digitNodeNames[i] (found anywhere below node), or
    /// hides that child when the character is not a digit. Returns the length
    /// of the formatted text.
    static int setNumber(engine::Node* node, const std::vector<std::string>& digitPictures,
                         const std::vector<std::string>& digitNodeNames, int value, bool zeroPadded,
                         bool leftAligned);
    /// The children a badge toggles, by name.
    struct BadgeParts {
        std::string badge;     ///< the whole badge: hidden for values below 1
        std::string single;    ///< shown for values below 10
        std::string multiple;  ///< shown for values of 10 and more
        std::string overMax;   ///< shown for values above the maximum
    };
    /// A count badge: nothing for values below 1, else the value capped at
    /// maximum and at what the digit nodes can show, with its markers.
    static void setBadgeNumber(engine::Node* node, const std::vector<std::string>& digitPictures,
                               const std::vector<std::string>& digitNodeNames, int value, int maximum,
                               bool zeroPadded, bool leftAligned, const BadgeParts& parts);

    /// 60 frames per second.
    static void setFPSFast();
    /// 2 frames per second.
    static void setFPSSlow();
};
