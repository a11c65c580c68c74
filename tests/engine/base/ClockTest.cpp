/*
 * Checks the clock in its two modes: fixed at a chosen time, where only advanceFrame moves it, and
 * following the system, where frames have no effect. Text goes in through parseLocal or
 * setFixedLocal and is compared with what the C library makes of the same local time. The mode is
 * shared by the whole process, so the fixture returns it to the system clock after each test.
 */
#include "engine/base/Clock.h"

#include <gtest/gtest.h>

using engine::Clock;

namespace {
struct ClockTest : ::testing::Test {
    void TearDown() override { Clock::useSystem(); }
};

std::int64_t localEpoch(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm {};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // Minus one lets mktime work out whether daylight saving applies on that date, so the expected
    // value holds in any time zone.
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}
}  // namespace

TEST_F(ClockTest, ParsesLocalTimesAndRejectsMalformedOnes) {
    EXPECT_EQ(Clock::parseLocal("2026-12-23 09:30:05"), localEpoch(2026, 12, 23, 9, 30, 5));
    EXPECT_EQ(Clock::parseLocal("2024-02-29 23:59:59"), localEpoch(2024, 2, 29, 23, 59, 59));
    // The fields must have exact widths, separators and real calendar values: 2025-02-29 fails
    // because 2025 is no leap year, and a second of 60 is refused rather than carried over.
    const char* bad[] = {
        "",
        "2026-12-23",
        "2026-12-23 09:30",
        "2026-12-23 09:30:05 ",
        "2026-12-23T09:30:05",
        "2026/12/23 09:30:05",
        "2026-1-23 09:30:005",
        "2026-13-01 00:00:00",
        "2026-00-10 00:00:00",
        "2026-02-30 00:00:00",
        "2025-02-29 00:00:00",
        "2026-12-23 24:00:00",
        "2026-12-23 12:60:00",
        "2026-12-23 12:00:60",
        "+026-12-23 12:00:00",
        "2026-12-23 -1:00:00",
        "1969-12-31 23:59:59",
    };
    for (const char* text : bad) EXPECT_FALSE(Clock::parseLocal(text).has_value()) << text;
}

TEST_F(ClockTest, FixedClockStartsAtTheGivenLocalTimeAndAdvancesByFrames) {
    ASSERT_TRUE(Clock::setFixedLocal("2026-12-23 09:30:05"));
    EXPECT_TRUE(Clock::isFixed());
    std::tm tm = Clock::localNow();
    EXPECT_EQ(tm.tm_year, 126);
    EXPECT_EQ(tm.tm_mon, 11);
    EXPECT_EQ(tm.tm_mday, 23);
    EXPECT_EQ(tm.tm_hour, 9);
    EXPECT_EQ(tm.tm_min, 30);
    EXPECT_EQ(tm.tm_sec, 5);
    EXPECT_EQ(Clock::now().microseconds, 0);

    const auto start = Clock::now().seconds;
    Clock::advanceFrame();
    EXPECT_EQ(Clock::now().seconds, start);
    // One frame is 1000000 / 60 = 16666.67 microseconds, cut to 16666. Adding that cut value 60
    // times would give 999960, so the next check fails if the rounding accumulates.
    EXPECT_EQ(Clock::now().microseconds, 16666);
    for (int i = 1; i < 60; ++i) Clock::advanceFrame();
    EXPECT_EQ(Clock::now().seconds, start + 1);  // 60 frames are exactly one second, no drift
    EXPECT_EQ(Clock::now().microseconds, 0);
    for (int i = 0; i < 60 * 3600; ++i) Clock::advanceFrame();
    // 60 * 3600 frames are 3600 seconds, on top of the one second already run.
    EXPECT_EQ(Clock::now().seconds, start + 3601);
    EXPECT_EQ(Clock::now().microseconds, 0);
}

TEST_F(ClockTest, BadTextLeavesTheClockAsItWas) {
    Clock::setFixed(1000);
    EXPECT_FALSE(Clock::setFixedLocal("tomorrow"));
    EXPECT_EQ(Clock::now().seconds, 1000);
    Clock::useSystem();
    EXPECT_FALSE(Clock::setFixedLocal("tomorrow"));
    EXPECT_FALSE(Clock::isFixed());
}

TEST_F(ClockTest, SystemClockIsNotMovedByFrames) {
    Clock::useSystem();
    auto before = Clock::now();
    Clock::advanceFrame();
    auto after = Clock::now();
    EXPECT_GE(after.seconds * 1000000 + after.microseconds, before.seconds * 1000000 + before.microseconds);
    EXPECT_GT(before.seconds, 1700000000);  // a real date, not a frame count
    EXPECT_GE(before.microseconds, 0);
    EXPECT_LT(before.microseconds, 1000000);
}
