// The shared Shift_JIS conversion: lenient for the game, strict for the tools.
#include "app/TextEncoding.h"

#include <gtest/gtest.h>

namespace {

struct StrictCase {
    const char* what;
    std::string input;
    bool whole;
    // Counted in bytes, not characters: in "aあ😀b" the emoji begins at 1 + 3 = 4. It is compared
    // only when the conversion is expected to fail.
    std::size_t badOffset;
    std::string converted;  // all of it, or what came before the bad character
};

TEST(TextEncoding, StrictUtf8ToSjisStopsAtTheFirstCharacterThatDoesNotConvert) {
    const StrictCase cases[] = {
        {"all convertible", "aあ恭", true, 0, "a\x82\xA0\x8B\xB1"},
        {"emoji after kana", "aあ😀b", false, 4, "a\x82\xA0"},
        {"circled digit first", "①", false, 0, ""},
        {"cut-off character", "ab\xE3\x81", false, 2, "ab"},
        {"stray continuation byte", "x\x80y", false, 1, "x"},
        {"keyboard variant, then a bad one", "～x①", false, 4, "\x81\x60x"},
    };
    for (const auto& c : cases) {
        // Filled beforehand so that a conversion that appends to the output, or leaves it
        // untouched on failure, is caught. The circled digit case must end with it empty.
        std::string out = "stale";
        std::size_t bad = 99;
        EXPECT_EQ(TextEncoding::utf8ToSjisStrict(c.input, out, bad), c.whole) << c.what;
        if (!c.whole) {
            EXPECT_EQ(bad, c.badOffset) << c.what;
        }
        EXPECT_EQ(out, c.converted) << c.what;
    }
}

TEST(TextEncoding, StrictSjisToUtf8RefusesPairsTheTableLacks) {
    std::string out;
    std::size_t bad = 0;
    EXPECT_TRUE(TextEncoding::sjisToUtf8Strict("a\x82\xA0", out, bad));
    EXPECT_EQ(out, "a\xE3\x81\x82");
    // The two bytes have the form of a pair but no entry in the table. The reported offset is that
    // of the pair's first byte.
    EXPECT_FALSE(TextEncoding::sjisToUtf8Strict("ab\x87\x40", out, bad));
    EXPECT_EQ(bad, 2u);
    EXPECT_EQ(out, "ab");
}

TEST(TextEncoding, BothUtf8ConversionsStoreTheKeyboardVariants) {
    // Look-alike characters share one Shift_JIS pair, so converting there and back does not return
    // the typed text but the other character of each couple.
    const std::string typed = "～－∥—";
    const std::string stored = "\x81\x60\x81\x7C\x81\x61\x81\x5C";
    EXPECT_EQ(TextEncoding::utf8ToSjis(typed), stored);
    std::string out;
    std::size_t bad = 0;
    ASSERT_TRUE(TextEncoding::utf8ToSjisStrict(typed, out, bad));
    EXPECT_EQ(out, stored);
    // Back from Shift_JIS they read as the characters Shift_JIS means.
    EXPECT_EQ(TextEncoding::sjisToUtf8(stored), "〜−‖―");
}

TEST(TextEncoding, LenientConversionsKeepZeroBytesAndReplaceEachBadCharacterOnce) {
    // The explicit length is needed because a string built from a plain literal would stop at the
    // zero byte. The unknown pair becomes one "?" and the lone lead byte at the end another, so 5
    // bytes become 4.
    EXPECT_EQ(TextEncoding::sjisToUtf8(std::string("a\0\x87\x40\x82", 5)), std::string("a\0??", 4));
    EXPECT_EQ(TextEncoding::utf8ToSjis(std::string("a\0😀", 6)), std::string("a\0?", 3));
    EXPECT_EQ(TextEncoding::sjisToUtf8(""), "");
}

}  // namespace
