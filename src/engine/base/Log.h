#pragma once
// The diagnostic log: printf-style lines to one sink. When no sink listens,
// MK_LOG skips the formatting entirely, so a silenced log costs one branch.
// Control characters inside a message are written as escapes (\n, \t, \x1b),
// so that one message is always one line.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    enum class Sink { Off, Stderr, File, Capture };

    static void toStderr();
    /// Appends to the file; returns false (and keeps the old sink) if it cannot be opened.
    static bool toFile(const std::string& path);
    /// Standard output, unbuffered line by line.
    static void toStdout();
    /// Keeps lines in memory for tests; see captured() and clearCaptured().
    static void toCapture();
    static void off();
    static Sink sink();

    static bool enabled() { return sink_ != Sink::Off; }

    /// With the prefix on, every line starts with the frame number and a tab.
    static void setFramePrefix(bool on);
    static void setFrame(std::uint64_t frame);

    static void write(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static void writeLine(std::string_view line);

    static const std::vector<std::string>& captured();
    static void clearCaptured();

private:
    static Sink sink_;
};

}  // namespace engine

#define MK_LOG(...)                                              \
    do {                                                         \
        if (::engine::Log::enabled()) ::engine::Log::write(__VA_ARGS__); \
    } while (0)
