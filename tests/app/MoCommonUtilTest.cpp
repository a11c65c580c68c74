/*
 * Checks the parts of MoCommonUtil that need no scene: measuring, cutting, encoding and loading
 * text, plus percentages, rounding, durations, network time and the frame rate. The tests run
 * tables of inputs, with broken UTF-8 and the limits of int among them. File lookup, the clock and
 * the Director are shared by the whole process, so a test that changes them must not leave its
 * settings to the tests after it.
 */
#include "app/MoCommonUtil.h"

#include "app/TempFolder.h"
#include "engine/base/Clock.h"
#include "engine/nodes/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/base/Log.h"
#include "support/ScopedState.h"

#include <climits>
#include <gtest/gtest.h>

using Lines = std::vector<std::string>;
using testing_support::TempFolder;

TEST(MoCommonUtil, Utf8Strlen) {
    struct Case {
        std::string text;
        int length;
    };
    // Lengths count characters, not bytes: "aあ" is four bytes long and gives 2.
    const Case cases[] = {
        {"", 0},
        {"あいう", 3},
        {"aあ", 2},
        {"é!", 2},                  // two-byte character
        {"\xF0\x9F\x98\x80x", 2},   // four-byte character
        {"a\xE3\x81", 2},           // a last character cut short counts once
        {"\xF0", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(MoCommonUtil::utf8Strlen(c.text), c.length) << c.text;
}

TEST(MoCommonUtil, Utf8SubStr) {
    struct Case {
        std::string text;
        int first;
        unsigned count;
        std::string expected;
    };
    // Both numbers count characters. A start at or past the end gives an empty text, and a count
    // that runs past the end stops there, as when 10 characters are asked of three.
    const Case cases[] = {
        {"あいうえお", 1, 2, "いう"},
        {"abc", 5, 1, ""},
        {"abc", 3, 1, ""},
        {"aいu", 0, 10, "aいu"},
        {"aいu", 2, 1, "u"},
        {"abc", 0, 0, ""},
        {"abc", -1, 2, "a"},              // characters -1 and 0: only 0 exists
        {"abc", INT_MAX, 4000000000u, ""},  // no overflow in first + count
        {"a\xE3\x81", 1, 1, "\xE3\x81"},  // a cut-short character is copied, not read past
    };
    for (const auto& c : cases)
        EXPECT_EQ(MoCommonUtil::utf8SubStr(c.text, c.first, c.count), c.expected)
            << c.text << " " << c.first << " " << c.count;
}

TEST(MoCommonUtil, SplitString) {
    struct Case {
        std::string text;
        std::string separator;
        // Longest piece in characters; 0 sets no limit.
        unsigned run;
        Lines expected;
    };
    // The text is split at separators first and each piece is then cut into runs, so a short rest
    // is not filled up from the next piece: "お" and "か" stay apart. A separator at the end leaves
    // an empty last piece, and an empty text gives one empty piece, not an empty list.
    const Case cases[] = {
        {"", "\n", 0, {""}},
        {"", "\n", 36, {""}},
        {"abc", "\n", 2, {"ab", "c"}},
        {"a\nb\n", "\n", 0, {"a", "b", ""}},
        {"\n\n", "\n", 0, {"", "", ""}},
        {"a\r\nb", "\n", 0, {"a\r", "b"}},
        {"a, b,,c", ",", 0, {"a", " b", "", "c"}},
        {"a<>b<>", "<>", 0, {"a", "b", ""}},
        {"あいうえお\nか", "\n", 2, {"あい", "うえ", "お", "か"}},
        {"a\n\nb", "\n", 3, {"a", "", "b"}},
        {"abc", "", 0, {"abc"}},  // an empty separator splits nothing (and never loops)
        {"abc", "", 1, {"a", "b", "c"}},
    };
    for (const auto& c : cases) EXPECT_EQ(MoCommonUtil::splitString(c.text, c.separator, c.run), c.expected) << c.text;
}

TEST(MoCommonUtil, SplitStringCutsA37CharacterLineInto36And1) {
    std::string line;
    for (int i = 0; i < 37; ++i) line += "あ";
    // The line is 37 * 3 = 111 bytes long; the run counts characters, so the first piece takes 108
    // bytes.
    auto lines = MoCommonUtil::splitString(line, "\n", 36);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(MoCommonUtil::utf8Strlen(lines[0]), 36);
    EXPECT_EQ(lines[1], "あ");
}

TEST(MoCommonUtil, Urlencode) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // Each byte outside letters, digits and ~._- becomes % and two upper-case hex digits, so the
    // three bytes of "あ" give three groups. A space is %20, not a plus sign. The case with a zero
    // byte passes its length, since a plain literal would end at that byte.
    const Case cases[] = {
        {" ", "%20"},
        {"あ", "%E3%81%82"},
        {"~._-", "~._-"},
        {"AZaz09", "AZaz09"},
        {"a+b=c&d/e?\n", "a%2Bb%3Dc%26d%2Fe%3F%0A"},
        {std::string("\x00\xff", 2), "%00%FF"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MoCommonUtil::urlencode(c.text), c.expected);
}

TEST(MoCommonUtil, IsEmoji) {
    struct Case {
        std::string text;
        bool emoji;
    };
    // One listed character anywhere in the text is enough. The text is walked by the length each
    // lead byte announces: in the last case E3 takes E2 and 9D with it, so the walk does not start
    // a character at E2. The literal before "b" is broken off because a hex escape would swallow
    // the b as another digit.
    const Case cases[] = {
        {"", false},
        {"普通の文", false},
        {"\xE2\x9D\xA4", true},         // U+2764
        {"a\xE2\x98\x9D" "b", true},    // U+261D inside a text
        {"\xE2\x98\xBA", true},         // U+263A
        {"\xE2\x9C\xA8", true},         // U+2728
        {"\xE2\x9C\x8A\xE2\x9C\x8B\xE2\x9C\x8C", true},
        {"\xE2\x9D\x94", true},         // U+2754
        {"\xE2\x9D\x95", true},         // U+2755
        {"\xE2\x9D\xA5", false},        // U+2765: not on the list
        {"\xF0\x9F\x98\x80", true},     // any F0 9F character
        {"\xF0\x9F", false},            // cut short: not a 4-byte character
        {"\xF0\xA0\x80\x8B", false},    // a 4-byte kanji
        {"\xE3\xE2\x9D\xA4", false},    // the bytes of U+2764 inside another character's length
    };
    for (const auto& c : cases) EXPECT_EQ(MoCommonUtil::isEmoji(c.text), c.emoji) << c.text;
}

TEST(MoCommonUtil, IsBlankOnly) {
    struct Case {
        std::string text;
        bool blank;
    };
    // Only the ASCII space and the ideographic space (E3 80 80) are blank; tab and newline are
    // not. An empty text counts as blank, and the first two bytes of an ideographic space do not.
    const Case cases[] = {
        {"", true}, {"   ", true}, {"　", true}, {" 　 　", true},
        {" a ", false}, {"\t", false}, {"\n", false}, {"　あ", false}, {"\xE3\x80", false},
    };
    for (const auto& c : cases) EXPECT_EQ(MoCommonUtil::isBlankOnly(c.text), c.blank) << c.text;
}

TEST(MoCommonUtil, SetDescriptionWrapsWithoutLeadingPunctuation) {
    struct Case {
        Lines input;
        unsigned width;
        Lines expected;
    };
    // Widths count characters, and each input line wraps by itself. A punctuation mark that would
    // start the next line is pulled up, so "あい、うえ" at width 2 begins with a line of three. Width 0
    // leaves a line whole.
    const Case cases[] = {
        {{"あいうえお"}, 2, {"あい", "うえ", "お"}},
        {{"あい、うえ"}, 2, {"あい、", "うえ"}},
        {{"あい。"}, 2, {"あい。"}},
        {{"あい、。う"}, 2, {"あい、", "。う"}},  // only one extra character
        {{"ab", "cde"}, 2, {"ab", "cd", "e"}},
        {{""}, 3, {""}},
        {{"abc"}, 0, {"abc"}},
    };
    for (const auto& c : cases) {
        // The line already present must survive: results are appended to the list, which is not
        // cleared.
        Lines out {"kept"};
        MoCommonUtil::setDescription(out, c.input, c.width);
        Lines expected {"kept"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(out, expected) << c.input[0];
    }
}

TEST(MoCommonUtil, LoadTxtAndCsvThroughTheSearchPaths) {
    TempFolder root("cu-load");
    root.write("text/list.txt", "bg01\r\nbg02\n\nlast");
    root.write("text/table.csv", "a,b,c\n1,,3\n");
    auto* fu = engine::FileUtils::getInstance();
    // Stands ahead of the two setters below, which change the FileUtils instance that the whole
    // process shares.
    testing_support::ScopedFileLookup restoreLookup;
    fu->setResourceRoot(root.path());
    fu->setSearchPaths({"text"});

    EXPECT_EQ(MoCommonUtil::loadTxt("list.txt"), (Lines {"bg01\r", "bg02", "", "last"}));
    // A missing file reads like an empty one: one empty line, not an empty list.
    EXPECT_EQ(MoCommonUtil::loadTxt("missing.txt"), Lines {""});
    // The newline at the end of the table starts one more row, which holds a single empty field.
    const std::vector<Lines> rows {{"a", "b", "c"}, {"1", "", "3"}, {""}};
    EXPECT_EQ(MoCommonUtil::loadCsv("table.csv"), rows);
    EXPECT_EQ(MoCommonUtil::loadCsv("missing.csv"), std::vector<Lines> {Lines {""}});
}

TEST(MoCommonUtil, Percentage) {
    struct Case {
        int a, b, expected;
    };
    // Fractions are cut off, so 2 of 3 gives 66, and a zero divisor gives 0. Results too large for
    // int stop at INT_MAX, as INT_MAX * 100 / 1 does.
    const Case cases[] = {
        {1, 3, 33}, {2, 3, 66}, {3, 3, 100}, {5, 0, 0}, {0, 0, 0}, {-1, 2, -50},
        {INT_MAX, INT_MAX, 100}, {INT_MAX, 1, INT_MAX}, {INT_MIN, -1, INT_MAX},  // no overflow
    };
    for (const auto& c : cases) EXPECT_EQ(MoCommonUtil::getPercentage(c.a, c.b), c.expected) << c.a << "/" << c.b;
}

TEST(MoCommonUtil, DividedBy5) {
    struct Case {
        int a, expected;
    };
    // Values go up to the next multiple of 5, for negative ones too: -7 gives -5 and -3 gives 0.
    // Above 95 the result stays at 95, except for exactly 100.
    const Case cases[] = {
        {0, 0}, {5, 5}, {1, 5}, {4, 5}, {6, 10}, {94, 95}, {95, 95}, {96, 95}, {99, 95},
        {100, 100}, {101, 95}, {-3, 0}, {-7, -5}, {INT_MAX, 95}, {INT_MIN + 1, INT_MIN + 3},
    };
    for (const auto& c : cases) EXPECT_EQ(MoCommonUtil::getDividedBy5(c.a), c.expected) << c.a;
}

TEST(MoCommonUtil, GetTime) {
    struct Case {
        int total, h, m, s;
    };
    // Hours do not wrap at a day: 90000 / 3600 is 25.
    const Case cases[] = {{0, 0, 0, 0}, {59, 0, 0, 59}, {3600, 1, 0, 0}, {3661, 1, 1, 1}, {86399, 23, 59, 59},
                          {90000, 25, 0, 0}};
    for (const auto& c : cases) {
        // No expected value is negative, so an output left unwritten cannot match.
        int h = -1, m = -1, s = -1;
        MoCommonUtil::getTime(c.total, h, m, s);
        EXPECT_EQ(h, c.h) << c.total;
        EXPECT_EQ(m, c.m) << c.total;
        EXPECT_EQ(s, c.s) << c.total;
    }
}

TEST(MoCommonUtil, NetworkTimeMovesWithTheLocalClock) {
    testing_support::ScopeExit backToTheSystemClock([] { engine::Clock::useSystem(); });
    // The clock has to be fixed before the network time is set, because the network time then
    // moves by what this clock advances.
    engine::Clock::setFixed(1000000);
    MoCommonUtil::setCurrentNetworkTime("2026-03-01 23:59:58");
    std::tm t = MoCommonUtil::getCurrentNetworkTime();
    EXPECT_EQ(t.tm_mday, 1);
    EXPECT_EQ(t.tm_sec, 58);
    for (int i = 0; i < 150; ++i) engine::Clock::advanceFrame();  // 2.5 s: two whole seconds
    // Two seconds after 23:59:58 is midnight of the next day; the remaining half second is
    // dropped. tm_mon counts from 0, so March is 2.
    t = MoCommonUtil::getCurrentNetworkTime();
    EXPECT_EQ(t.tm_mon, 2);
    EXPECT_EQ(t.tm_mday, 2);
    EXPECT_EQ(t.tm_hour, 0);
    EXPECT_EQ(t.tm_min, 0);
    EXPECT_EQ(t.tm_sec, 0);

    // The capture must be in place before the bad call for its log line to be counted. The refused
    // text leaves the earlier network time in force, so the day is still 2.
    testing_support::ScopedLogCapture log;
    MoCommonUtil::setCurrentNetworkTime("not a time");
    EXPECT_EQ(engine::Log::captured().size(), 1u);
    EXPECT_EQ(MoCommonUtil::getCurrentNetworkTime().tm_mday, 2);
}

TEST(MoCommonUtil, FrameRateSwitch) {
    auto* director = engine::Director::getInstance();
    // Slow comes first, so the shared Director ends the test at 1/60 second per frame.
    MoCommonUtil::setFPSSlow();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.5);
    MoCommonUtil::setFPSFast();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
}
