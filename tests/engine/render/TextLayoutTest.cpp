/*
 * Checks how text is broken into lines, cleaned of malformed UTF-8 and cut by character count.
 * Tables of inputs and expected results go through TextLayout's static functions row by row. The
 * wrapping checks use a real font and take their limits from measured widths, not from fixed pixel
 * numbers.
 */
#include "engine/render/TextLayout.h"

#include <gtest/gtest.h>

#include "engine/render/FontCache.h"
#include "engine/render/FontLookup.h"

using engine::TextLayout;
using engine::TextLine;

namespace {

std::vector<std::string> texts(const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l.text);
    return out;
}

TTF_Font* testFont() {
    return engine::FontCache::getInstance().get(engine::FontLookup::fallbackPath(), 20, 0);
}

}  // namespace

TEST(TextLayout, BreaksAtNewlinesAndWidths) {
    TTF_Font* font = testFont();
    // Stops here when no font opens, since the widths below are measured with it.
    ASSERT_NE(font, nullptr);
    int w = 0, h = 0;
    TTF_SizeUTF8(font, "あ", &w, &h);  // full-width: every kana has this advance in this font
    struct Case {
        const char* what;
        std::string text;
        int maxWidth;
        std::vector<std::string> expected;
    };
    // A maximum width of 0 turns wrapping off. With room for three kana, 。 may not open line two,
    // so う moves down with it: あい, う。え, お. A limit of 1 still places one character per line.
    const Case cases[] = {
        {"no width keeps one line", "あいうえおかきくけこ", 0, {"あいうえおかきくけこ"}},
        {"newlines split", "ab\ncd", 0, {"ab", "cd"}},
        {"empty paragraphs stay", "a\n\nb\n", 0, {"a", "", "b", ""}},
        {"CRLF", "a\r\nb", 0, {"a", "b"}},
        {"Japanese wraps between characters", "あいうえおかき", 3 * w, {"あいう", "えおか", "き"}},
        {"closing punctuation never starts a line", "あいう。えお", 3 * w, {"あい", "う。え", "お"}},
        {"words break at spaces", "one two three", 0, {"one two three"}},
        {"a character wider than the line", "漢字", 1, {"漢", "字"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts(TextLayout::breakLines(font, c.text, c.maxWidth)), c.expected) << c.what;

    int oneTwo = 0;
    TTF_SizeUTF8(font, "one two", &oneTwo, &h);
    // Two spare pixels let "one two" fit but not the third word; the space at the break ends up in
    // neither line.
    EXPECT_EQ(texts(TextLayout::breakLines(font, "one two three", oneTwo + 2)),
              (std::vector<std::string>{"one two", "three"}));
    for (const auto& line : TextLayout::breakLines(font, "あいうえおかきくけこさしすせそ", 4 * w))
        EXPECT_LE(line.width, 4 * w) << line.text;
}

TEST(TextLayout, InvalidUtf8IsReplacedNotTrusted) {
    struct Case {
        std::string in, out;
    };
    const std::string bad = "\xEF\xBF\xBD";
    // Each rejected byte becomes its own U+FFFD, not each sequence: the three surrogate bytes give
    // three.
    const Case cases[] = {
        {"plain", "plain"},
        {"\xE3\x81\x82", "\xE3\x81\x82"},                   // あ
        {"a\xE3\x81", "a" + bad + bad},                       // cut short at the end
        {"\xC0\xAF", bad + bad},                              // overlong '/'
        {"\xED\xA0\x80", bad + bad + bad},                    // a surrogate
        {"\xF4\x90\x80\x80", bad + bad + bad + bad},          // past U+10FFFF
        {"x\x80y", "x" + bad + "y"},                          // stray continuation byte
    };
    for (const Case& c : cases) EXPECT_EQ(TextLayout::sanitizeUtf8(c.in), c.out);
}

TEST(TextLayout, CharacterCountsMapToBytes) {
    EXPECT_EQ(TextLayout::bytesOfCharacters("aあb", 0), 0u);
    // The string is 1 + 3 + 1 bytes, so two characters end at byte 4; a count past the end gives
    // all 5.
    EXPECT_EQ(TextLayout::bytesOfCharacters("aあb", 2), 4u);
    EXPECT_EQ(TextLayout::bytesOfCharacters("aあb", 9), 5u);
}
