#pragma once
// The wall clock the game reads. Normally the system's; --time (and tests) fix
// it at a local time. A fixed clock moves only when the frame loop advances it,
// by exactly 1/60 s a frame, so runs with the same input see the same times.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace engine {

class Clock {
public:
    struct WallTime {
        std::int64_t seconds = 0;       ///< since 1970-01-01 00:00 UTC
        std::int32_t microseconds = 0;  ///< 0 .. 999999
    };

    static WallTime now();
    /// The local calendar time of now().
    static std::tm localNow();

    /// Fixes the clock at seconds since the epoch (UTC).
    static void setFixed(std::int64_t epochSeconds);
    /// Fixes the clock at a local time written "YYYY-MM-DD HH:MM:SS"; false
    /// (clock unchanged) when the text is not such a time.
    static bool setFixedLocal(const std::string& text);
    /// Back to the system clock.
    static void useSystem();
    static bool isFixed();

    /// One frame has passed: a fixed clock moves on by 1/60 s.
    static void advanceFrame();

    /// Parses "YYYY-MM-DD HH:MM:SS" as a local time; nothing for a malformed
    /// text or a date that does not exist (2026-02-30).
    static std::optional<std::int64_t> parseLocal(const std::string& text);
};

}  // namespace engine
