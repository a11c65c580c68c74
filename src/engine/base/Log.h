#pragma once
// The diagnostic log: printf-style lines to one sink. Lines are of two kinds:
// the trace (MK_LOG: what ran, every script instruction) and warnings and
// errors (MK_WARN: files not found, refused data, faults). A sink takes every
// line or only the warnings; a line nobody takes is never formatted, so a
// silenced trace costs one branch.
//
// Control characters inside a message are written as escapes (\n, \t, \x1b),
// so that one message is always one line.
//
// The standard-error, standard-output and file sinks are buffered: the lines
// go out when the buffer fills, at flush() (the frame loop calls it once a
// frame), when the sink changes, at exit and on a fatal signal, so a crash
// keeps its last lines. Lines written on other threads than the main one wait
// for the main thread's next flush.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    enum class Sink { Off, Stderr, File, Capture };
    /// The lines a sink takes.
    enum class Level : std::uint8_t { Off = 0, Warnings = 1, All = 2 };

    /// Every line to standard error.
    static void toStderr();
    /// Only warnings and errors to standard error: the game without --log.
    static void warningsToStderr();
    /// Every line, appended to the file; returns false (and keeps the old sink) if it cannot be opened.
    static bool toFile(const std::string& path);
    /// Every line to standard output.
    static void toStdout();
    /// Keeps every line in memory for tests; see captured() and clearCaptured().
    static void toCapture();
    static void off();
    static Sink sink();
    static Level level() { return static_cast<Level>(level_); }

    /// Whether the trace is taken (MK_LOG formats its line).
    static bool enabled() { return level_ == static_cast<std::uint8_t>(Level::All); }
    /// Whether warnings are taken (MK_WARN formats its line).
    static bool warningsEnabled() { return level_ != static_cast<std::uint8_t>(Level::Off); }

    /// With the prefix on, every line starts with the frame number and a tab.
    static void setFramePrefix(bool on);
    static void setFrame(std::uint64_t frame);

    static void write(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static void writeLine(std::string_view line);
    /// Writes the buffered lines out now.
    static void flush();

    static const std::vector<std::string>& captured();
    static void clearCaptured();

private:
    static inline std::uint8_t level_ = static_cast<std::uint8_t>(Level::Warnings);
};

}  // namespace engine

/// A trace line: what ran. Taken only by a sink that takes every line (--log).
#define MK_LOG(...)                                                      \
    do {                                                                 \
        if (::engine::Log::enabled()) ::engine::Log::write(__VA_ARGS__); \
    } while (0)

/// A warning or an error: a file not found, refused data, a fault. Taken by every sink.
#define MK_WARN(...)                                                             \
    do {                                                                         \
        if (::engine::Log::warningsEnabled()) ::engine::Log::write(__VA_ARGS__); \
    } while (0)
