/*
 * Checks the conversion between Shift_JIS and UTF-8, integer formatting in different bases, and
 * the millisecond clock. Conversion must not fail on bad input: what cannot be converted turns
 * into "?" and the text after it goes on. The converter outlives a call, so bad and good calls are
 * also run back to back, and several threads convert at once.
 */
#include "app/MoCommonUtil.h"

#include "engine/base/Clock.h"
#include "engine/base/JoinText.h"
#include "support/ScopedState.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

// The characters are appended one at a time, so a zero byte stays inside the string instead of
// ending it.
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

struct ConversionCase {
    const char* what;
    std::string sjis;
    std::string utf8;
};

// These rows are checked in both directions, so they may hold only characters that both encodings
// have; anything replaced by "?" could not come back.
const ConversionCase kRoundTrips[] = {
    {"empty", "", ""},
    {"ascii", "Hello, 123", "Hello, 123"},
    {"hiragana a", bytes({0x82, 0xA0}), "\xE3\x81\x82"},
    {"kanji", bytes({0x8B, 0xB1, 0x89, 0xEE}), "恭介"},
    {"ideographic space", bytes({0x81, 0x40}), "\xE3\x80\x80"},
    {"half-width katakana", bytes({0xB1, 0xB2}), "\xEF\xBD\xB1\xEF\xBD\xB2"},
    {"mixed", engine::joinText({"A", bytes({0x82, 0xA0}), "b"}), "A\xE3\x81\x82" "b"},
};

}  // namespace

TEST(MoCommonUtilText, ConvertsBothWays) {
    for (const auto& c : kRoundTrips) {
        EXPECT_EQ(MoCommonUtil::sjisToUtf8(c.sjis), c.utf8) << c.what;
        EXPECT_EQ(MoCommonUtil::utf8ToSjis(c.utf8), c.sjis) << c.what;
    }
}

TEST(MoCommonUtilText, HundredHalfWidthKatakanaGrowToThreeHundredBytes) {
    // One byte B1 becomes the three bytes EF BD B1, so an output buffer of twice the input size
    // would be too small.
    std::string sjis(100, static_cast<char>(0xB1));
    std::string utf8 = MoCommonUtil::sjisToUtf8(sjis);
    ASSERT_EQ(utf8.size(), 300u);
    for (std::size_t i = 0; i < utf8.size(); i += 3) ASSERT_EQ(utf8.substr(i, 3), "\xEF\xBD\xB1") << i;
    EXPECT_EQ(MoCommonUtil::utf8ToSjis(utf8), sjis);
}

TEST(MoCommonUtilText, LongTextConvertsWhole) {
    std::string sjis;
    // 5000 characters of two bytes grow from 10000 bytes to 15000.
    for (int i = 0; i < 5000; ++i) sjis += bytes({0x82, 0xA0});
    std::string utf8 = MoCommonUtil::sjisToUtf8(sjis);
    EXPECT_EQ(utf8.size(), 15000u);
    EXPECT_EQ(MoCommonUtil::utf8ToSjis(utf8), sjis);
}

TEST(MoCommonUtilText, SjisToUtf8CReadsOnlyTheGivenBytes) {
    // Two double-byte characters, then x. A length of 2 from offset 2 must give the second
    // character and leave x out.
    const std::string text = bytes({0x82, 0xA0, 0x82, 0xA2, 'x'});
    EXPECT_EQ(MoCommonUtil::sjisToUtf8C(text.data(), 2), "\xE3\x81\x82");
    EXPECT_EQ(MoCommonUtil::sjisToUtf8C(text.data() + 2, 2), "\xE3\x81\x84");
    EXPECT_EQ(MoCommonUtil::sjisToUtf8C(text.data(), 0), "");
    EXPECT_EQ(MoCommonUtil::sjisToUtf8C(nullptr, 4), "");
    // Half of a double-byte character is not a character: it is replaced, not read past.
    EXPECT_EQ(MoCommonUtil::sjisToUtf8C(text.data(), 1), "?");
}

TEST(MoCommonUtilText, InvalidInputEndsWithReplacements) {
    struct Case {
        const char* what;
        std::string input;
        std::string expected;
    };
    // A trail byte that cannot belong to a pair is kept: 82 20 gives "?" and the space. In a
    // well-formed pair without a mapping both bytes go: 85 5C gives one "?" and no backslash,
    // although 5C alone is one.
    const Case sjisCases[] = {
        {"lone lead byte at the end", engine::joinText({"ab", bytes({0x82})}), "ab?"},
        {"lead byte with a bad trail", bytes({0x82, 0x20}) + "z", "? z"},
        {"undefined single bytes", bytes({0x80, 0xA0, 0xFD}) + "k", "???k"},
        {"a run of bad bytes", std::string(1000, static_cast<char>(0xFF)), std::string(1000, '?')},
        // Well-formed pairs the table does not map: one character, one "?".
        {"unmapped pair", bytes({0x87, 0x40}), "?"},
        {"unmapped pairs among text", engine::joinText({"a", bytes({0x87, 0x40, 0xEB, 0x9F}), "b"}), "a??b"},
        {"unmapped pair with an ASCII trail", bytes({0x85, 0x5C}) + "q", "?q"},
    };
    for (const auto& c : sjisCases) EXPECT_EQ(MoCommonUtil::sjisToUtf8(c.input), c.expected) << c.what;

    // A cut-off character counts once, however many of its bytes are there: E3 81 gives one "?".
    // FF and FE cannot start a character, so each gives its own.
    const Case utf8Cases[] = {
        {"stray continuation byte", engine::joinText({"a", bytes({0x80}), "b"}), "a?b"},
        {"cut-off three-byte character", engine::joinText({"a", bytes({0xE3, 0x81})}), "a?"},
        {"bad continuation keeps the next letter", bytes({0xE3, 0x41}), "?A"},
        {"character Shift_JIS cannot hold", "x\xF0\x9F\x98\x80y", "x?y"},
        {"invalid lead bytes", bytes({0xFF, 0xFE}), "??"},
    };
    for (const auto& c : utf8Cases) EXPECT_EQ(MoCommonUtil::utf8ToSjis(c.input), c.expected) << c.what;
}

TEST(MoCommonUtilText, ResultEndsAtTheFirstZeroByte) {
    std::string text = bytes({'a', 0x00, 'b'});
    EXPECT_EQ(MoCommonUtil::sjisToUtf8(text), "a");
    EXPECT_EQ(MoCommonUtil::utf8ToSjis(text), "a");
}

TEST(MoCommonUtilText, ABadCallDoesNotSpoilTheNextOne) {
    // The converter is kept between calls; a call cut off mid-character must
    // leave no state behind for the next.
    EXPECT_EQ(MoCommonUtil::sjisToUtf8C("\x82", 1), "?");
    // If the 82 of the call before were still pending, this A0 would complete it to "あ" instead of
    // giving "?".
    EXPECT_EQ(MoCommonUtil::sjisToUtf8(bytes({0xA0})), "?");
    EXPECT_EQ(MoCommonUtil::sjisToUtf8(bytes({0x82, 0xA0})), "\xE3\x81\x82");
}

TEST(MoCommonUtilText, ConvertsOnOtherThreads) {
    // Each thread writes only its own element, so no lock is needed.
    std::string results[4];
    std::thread threads[4];
    for (int t = 0; t < 4; ++t)
        threads[t] = std::thread([&results, t] {
            for (int i = 0; i < 200; ++i) results[t] = MoCommonUtil::sjisToUtf8(bytes({0x8B, 0xB1}));
        });
    // The results may be read only after the join, and destroying a thread that is still joinable
    // would end the program.
    for (auto& th : threads) th.join();
    for (const auto& r : results) EXPECT_EQ(r, "恭");
}

TEST(MoCommonUtilText, ItoaInEveryBase) {
    struct Case {
        int value;
        int base;
        const char* expected;
    };
    // Negative numbers are a minus sign and the magnitude in every base, not the two's complement
    // bits: -1 in base 2 is "-1". The magnitude of INT_MIN does not fit an int. 35 in base 3 is 27
    // + 0 + 6 + 2, hence "1022".
    const Case cases[] = {
        {255, 16, "ff"},
        {0, 10, "0"},
        {-12, 10, "-12"},
        {255, 40, "ff"},  // base above 16 is 16
        {5, 1, "101"},    // base below 2 is 2
        {5, -3, "101"},
        {7, 8, "7"},
        {8, 8, "10"},
        {INT_MAX, 10, "2147483647"},
        {INT_MIN, 10, "-2147483648"},
        {INT_MIN, 16, "-80000000"},
        {INT_MIN, 2, "-10000000000000000000000000000000"},
        {INT_MAX, 2, "1111111111111111111111111111111"},
        {-1, 2, "-1"},
        {35, 3, "1022"},
    };
    for (const auto& c : cases) {
        // The longest result is INT_MIN in base 2: a sign, 32 digits and the closing zero, 34
        // characters.
        char buffer[MoCommonUtil::kItoaBufferSize];
        // With no zero left in the buffer, the function has to write the closing one itself.
        std::fill(std::begin(buffer), std::end(buffer), 'X');
        EXPECT_EQ(MoCommonUtil::itoa(c.value, buffer, c.base), buffer);
        EXPECT_STREQ(buffer, c.expected) << c.value << " base " << c.base;
    }
    EXPECT_EQ(MoCommonUtil::itoa(12, nullptr, 10), nullptr);
}

TEST(MoCommonUtilText, CurrentTimeMillsReadsTheClock) {
    testing_support::ScopeExit backToTheSystemClock([] { engine::Clock::useSystem(); });
    engine::Clock::setFixed(1700000000);
    EXPECT_EQ(MoCommonUtil::currentTimeMills(), 1700000000000);
    for (int i = 0; i < 60; ++i) engine::Clock::advanceFrame();
    EXPECT_EQ(MoCommonUtil::currentTimeMills(), 1700000001000);
    engine::Clock::advanceFrame();
    // 61 frames of 1/60 second are 1016.67 ms, and the fraction is cut off.
    EXPECT_EQ(MoCommonUtil::currentTimeMills(), 1700000001016);
    engine::Clock::useSystem();
    const auto a = MoCommonUtil::currentTimeMills();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto b = MoCommonUtil::currentTimeMills();
    EXPECT_GE(b - a, 19);
    // sleep_for may take longer than asked, so the upper limit is loose; readings in microseconds,
    // about 20000 apart, would still break it.
    EXPECT_LT(b - a, 5000);
}
