/*
 * Tells the time either from the system or from a fixed clock that moves only when advanceFrame is
 * called, by a sixtieth of a second each time. Both modes share one static state, which setFixed
 * fills in and useSystem resets. Text times are read in the local time zone, so the same text can
 * mean different moments on different machines.
 */
#include "engine/base/Clock.h"

#include <cstdio>
#include <sys/time.h>

namespace engine {

namespace {
constexpr std::int64_t kMicrosPerSecond = 1000000;
constexpr std::int64_t kFramesPerSecond = 60;

struct ClockState {
    bool fixed = false;
    std::int64_t startSeconds = 0;
    std::int64_t frames = 0;  // counted rather than summed, so the clock never drifts
};

ClockState& state() {
    static ClockState s;
    return s;
}
}  // namespace

Clock::WallTime Clock::now() {
    const auto& s = state();
    if (s.fixed) {
        // Multiplying first keeps the fraction: frame 1 is 16666 microseconds and frame 90 is
        // 1500000, which the return splits into 1 second and 500000.
        std::int64_t micros = s.frames * kMicrosPerSecond / kFramesPerSecond;
        return {s.startSeconds + micros / kMicrosPerSecond,
                static_cast<std::int32_t>(micros % kMicrosPerSecond)};
    }
    timeval tv {};
    ::gettimeofday(&tv, nullptr);
    return {static_cast<std::int64_t>(tv.tv_sec), static_cast<std::int32_t>(tv.tv_usec)};
}

std::tm Clock::localNow() {
    std::time_t t = static_cast<std::time_t>(now().seconds);
    std::tm out {};
    ::localtime_r(&t, &out);
    return out;
}

void Clock::setFixed(std::int64_t epochSeconds) {
    auto& s = state();
    s.fixed = true;
    s.startSeconds = epochSeconds;
    s.frames = 0;
}

bool Clock::setFixedLocal(const std::string& text) {
    auto seconds = parseLocal(text);
    // Unreadable text leaves the clock in the mode it was in.
    if (!seconds) return false;
    setFixed(*seconds);
    return true;
}

void Clock::useSystem() { state() = ClockState {}; }

bool Clock::isFixed() { return state().fixed; }

void Clock::advanceFrame() {
    auto& s = state();
    if (s.fixed) ++s.frames;
}

std::optional<std::int64_t> Clock::parseLocal(const std::string& text) {
    int year, month, day, hour, minute, second, consumed = 0;
    // The order of the tests matters: the fields and consumed are used only after all six
    // conversions succeeded. %n is not counted among them and shows that the whole text was read.
    if (text.size() != 19 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &year, &month, &day, &hour, &minute,
                    &second, &consumed) != 6 ||
        consumed != 19)
        return std::nullopt;
    static constexpr char kPattern[] = "dddd-dd-dd dd:dd:dd";
    static_assert(sizeof kPattern == 20);
    // sscanf also accepts blanks and signs, such as "+5" for a day, so each position is checked as
    // well.
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool ok = kPattern[i] == 'd' ? (text[i] >= '0' && text[i] <= '9') : text[i] == kPattern[i];
        if (!ok) return std::nullopt;
    }
    // Only digits got this far, so no field is negative and the times need just an upper limit.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
        second > 59)
        return std::nullopt;
    std::tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // -1 lets mktime work out whether daylight saving time applies on that date.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    // mktime rolls 02-30 over into March; such a date was not a real one.
    if (tm.tm_mday != day || tm.tm_mon != month - 1 || tm.tm_year != year - 1900) return std::nullopt;
    return static_cast<std::int64_t>(t);
}

}  // namespace engine
