#include "platform/Utf16.h"

#include <gtest/gtest.h>

#include <string>

using platform::utf16ToUtf8;
using platform::utf8ToUtf16;

namespace {

TEST(Utf16, ValidTextRoundTrips) {
    const std::string texts[] = {
        "", "OK", "キャンセル", "【Mirokan】お問い合わせ", "é", "\xF0\x9F\x98\x80 smile",
        std::string("a\0b", 3), "\xEF\xBF\xBF", "\xF4\x8F\xBF\xBF",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(text)), text);
    }
}

TEST(Utf16, CodeUnitsAreRight) {
    EXPECT_EQ(utf8ToUtf16("aキ"), (std::u16string{u'a', u'\u30AD'}));
    EXPECT_EQ(utf8ToUtf16("\xF0\x9F\x98\x80"), (std::u16string{char16_t(0xD83D), char16_t(0xDE00)}));
    // U+0000 stays one unit (modified UTF-8 would have written it as two bytes).
    EXPECT_EQ(utf8ToUtf16(std::string("\0", 1)), std::u16string(1, u'\0'));
}

TEST(Utf16, BadInputBecomesReplacementCharacters) {
    struct Case {
        std::string in;
        std::u16string out;
    };
    const char16_t r = 0xFFFD;
    const Case cases[] = {
        {"\xFF", {r}},
        {"\x80", {r}},
        {"\xC3", {r}},                       // truncated at the end
        {"\xE3\x82", {r}},                   // truncated three-byte form
        {"\xC3" "A", {r, u'A'}},             // a lead byte followed by ASCII keeps the ASCII
        {"\xC0\xAF", {r, r}},                // overlong slash
        {"\xE0\x80\xAF", {r}},               // overlong three-byte form
        {"\xED\xA0\x80", {r}},               // an encoded surrogate
        {"\xF4\x90\x80\x80", {r}},           // above U+10FFFF
        {"\xF5\x80", {r, r}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        EXPECT_EQ(utf8ToUtf16(c.in), c.out);
    }
}

TEST(Utf16, UnpairedSurrogatesBecomeReplacementCharacters) {
    EXPECT_EQ(utf16ToUtf8(std::u16string{char16_t(0xD83D)}), "\xEF\xBF\xBD");
    EXPECT_EQ(utf16ToUtf8(std::u16string{char16_t(0xDE00), u'a'}), "\xEF\xBF\xBD" "a");
    EXPECT_EQ(utf16ToUtf8(std::u16string{char16_t(0xD83D), u'a'}), "\xEF\xBF\xBD" "a");
}

}  // namespace
