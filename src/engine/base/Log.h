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
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace detail {

// What the in-place trace writers below need of the log's buffer, kept current
// by Log.cpp: a trace line for every script instruction must cost a few stores,
// not a call and a format.
struct LogCursor {
    char* at = nullptr;      // where the next line goes
    char* limit = nullptr;   // a short line starting before this fits; null when lines do not go in place
    const char* prefix = "";  // the frame number and a tab, when lines carry it
    std::size_t prefixLength = 0;
};
inline LogCursor logCursor;
inline thread_local signed char logThread = 0;  // 1 the main thread, -1 another, 0 not asked yet
inline constexpr std::size_t kInlineHead = 64;  // longest head written in place

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

/// value in decimal, as "%d"; returns the end.
inline char* putDecimal(char* out, std::int32_t value) {
    std::uint32_t v = static_cast<std::uint32_t>(value);
    if (value < 0) {
        *out++ = '-';
        v = 0u - v;
    }
    const int digits = 1 + (v >= 10u) + (v >= 100u) + (v >= 1000u) + (v >= 10000u) + (v >= 100000u) +
                       (v >= 1000000u) + (v >= 10000000u) + (v >= 100000000u) + (v >= 1000000000u);
    char* end = out + digits;
    char* p = end;
    while (v >= 100) {  // two digits at a time, from the last one back
        const std::uint32_t pair = (v % 100) * 2;
        v /= 100;
        p -= 2;
        p[0] = kDigitPairs[pair];
        p[1] = kDigitPairs[pair + 1];
    }
    if (v >= 10) {
        p[-2] = kDigitPairs[v * 2];
        p[-1] = kDigitPairs[v * 2 + 1];
    } else {
        p[-1] = static_cast<char>('0' + v);
    }
    return end;
}

/// Copies a short run of bytes with fixed-size moves (a call to memcpy for
/// a dozen bytes would cost more than the line); reads only the n bytes.
inline char* putShort(char* out, const char* from, std::size_t n) {
    if (n >= 8 && n <= 16) {
        std::memcpy(out, from, 8);
        std::memcpy(out + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(out, from, 4);
        std::memcpy(out + n - 4, from + n - 4, 4);
    } else if (n < 4) {
        for (std::size_t i = 0; i < n; ++i) out[i] = from[i];
    } else {
        std::memcpy(out, from, n);
    }
    return out + n;
}

/// The start of a line written in place (after the prefix and `head`), or null.
inline char* beginInPlace(std::string_view head) {
    LogCursor& c = logCursor;
    if (logThread != 1 || !(c.at < c.limit) || head.size() > kInlineHead) return nullptr;
    char* p = c.prefixLength ? putShort(c.at, c.prefix, c.prefixLength) : c.at;
    return putShort(p, head.data(), head.size());
}

inline void endInPlace(char* end) {
    *end++ = '\n';
    logCursor.at = end;
}

}  // namespace detail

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
    /// The interpreter's most frequent trace lines, written without reading a
    /// format: `text` as it stands ("# GOTO $00000008"); `head` and a decimal
    /// number, as "%s%d" writes them ("# SET F1 " and 2). The text is plain (no
    /// control characters); callers check enabled() first, as MK_LOG does.
    static void writeText(std::string_view text) {
        if (char* p = detail::beginInPlace(text)) {
            detail::endInPlace(p);
            return;
        }
        writeTextElsewhere(text, nullptr);
    }
    static void writeHeadAndNumber(std::string_view head, std::int32_t value) {
        if (char* p = detail::beginInPlace(head)) {
            detail::endInPlace(detail::putDecimal(p, value));
            return;
        }
        writeTextElsewhere(head, &value);
    }
    /// Writes the buffered lines out now, in one write (the frame loop calls it once a frame).
    static void flush();

    static const std::vector<std::string>& captured();
    static void clearCaptured();

private:
    // The same lines when they cannot go in place: the buffer is full, the sink
    // is the capture, another thread writes, or the thread is not known yet.
    static void writeTextElsewhere(std::string_view head, const std::int32_t* value);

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
