/*
 * Checks how FrameStats reads resident memory and how it logs one line per window of frames. The
 * parsers take their text as an argument, so tables of samples cover them without the system's
 * files, and a separate test reads the running process. For the log, begin and end bracket each
 * numbered frame, and the captured lines show which frames closed a window.
 */
#include "engine/window/FrameStats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"

using engine::FrameStats;
using engine::Log;

namespace {

struct RssCase {
    const char* name;
    const char* text;
    long expected;  // -1: nothing found
};

class ResidentMemoryText : public ::testing::TestWithParam<RssCase> {};

TEST_P(ResidentMemoryText, ReadsVmRssOrNothing) {
    // The result is an optional, so comparing it with a number fails cleanly when nothing was
    // found.
    const auto got = FrameStats::residentKilobytes(std::string(GetParam().text));
    if (GetParam().expected < 0)
        EXPECT_FALSE(got.has_value());
    else
        EXPECT_EQ(got, GetParam().expected);
}

// The key has to start its line and the number may end with the text. The case names become part
// of the test names, where gtest allows no spaces.
INSTANTIATE_TEST_SUITE_P(
    FrameStats, ResidentMemoryText,
    ::testing::Values(RssCase{"Typical", "Name:\tmirokan\nVmPeak:\t  999 kB\nVmRSS:\t   51234 kB\nRssAnon:\t 1 kB\n", 51234},
                      RssCase{"LastLineWithoutNewline", "VmHWM:\t 7 kB\nVmRSS:\t42 kB", 42},
                      RssCase{"NoVmRssLine", "Name:\tkthread\nVmHWM:\t 7 kB\n", -1},
                      RssCase{"OnlyAsPartOfAnotherKey", "XVmRSS:\t 5 kB\n", -1},
                      RssCase{"NotANumber", "VmRSS:\t lots kB\n", -1},
                      RssCase{"Empty", "", -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The second field is the one wanted. It must be a whole, non-negative number, so "4x" is refused
// and not read as 4.
TEST(FrameStats, StatmResidentPages) {
    struct Case {
        const char* text;
        long expected;  // -1: refused
    } const cases[] = {
        {"12345 6789 100 10 0 500 0\n", 6789}, {"1 2", 2}, {"1 2\n", 2}, {"12345", -1}, {"1 x 3", -1},
        {"1 -4 3", -1},  {"1 4x 3", -1},  {"", -1},
    };
    for (const auto& c : cases) {
        const auto got = FrameStats::residentPages(c.text);
        if (c.expected < 0)
            EXPECT_FALSE(got.has_value()) << c.text;
        else
            EXPECT_EQ(got, c.expected) << c.text;
    }
}

TEST(FrameStats, OwnProcessHasResidentMemory) { EXPECT_GT(FrameStats::residentKilobytes(), 1000); }

TEST(FrameStats, OneLinePerWindowWithTheLongestFrame) {
    Log::toCapture();
    Log::clearCaptured();
    FrameStats stats(3);
    for (std::uint64_t frame = 1; frame <= 7; ++frame) {
        stats.begin();
        // The volatile variable keeps the compiler from removing a loop whose result nobody uses.
        if (frame == 2) {
            // Frame 2 is clearly the longest of the first window.
            volatile double x = 0;
            for (int i = 0; i < 3'000'000; ++i) x = x + i;
        }
        stats.end(frame);
    }
    const std::vector<std::string> lines = Log::captured();
    // Restored before the assertions, because a failed ASSERT leaves the test at once and would
    // leave the log captured.
    Log::toStderr();
    ASSERT_EQ(lines.size(), 2u) << "frames 1-3 and 4-6; frame 7 starts a window of its own";
    EXPECT_EQ(lines[0].rfind("stats: frame 3 rss ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("(frame 2)"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("stats: frame 6 rss ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[0].find("rss -1"), std::string::npos) << "the memory was read";
    EXPECT_EQ(lines[0].find("peak -1"), std::string::npos) << "and the window's peak";

    // A window size of 0 turns the statistics off, so begin and end log nothing.
    FrameStats off(0);
    Log::toCapture();
    Log::clearCaptured();
    for (std::uint64_t frame = 1; frame <= 5; ++frame) {
        off.begin();
        off.end(frame);
    }
    EXPECT_TRUE(Log::captured().empty());
    Log::toStderr();
}

}  // namespace
