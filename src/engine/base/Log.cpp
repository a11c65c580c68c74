#include "engine/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <mutex>

namespace engine {

namespace {
struct LogState {
    std::FILE* file = nullptr;
    bool ownsFile = false;  // false for standard output
    bool framePrefix = false;
    std::atomic<std::uint64_t> frame{0};  // set by the main thread, read by any
    std::vector<std::string> captured;
};

LogState& state() {
    static LogState s;
    return s;
}

void closeFile() {
    auto& s = state();
    if (s.file && s.ownsFile) std::fclose(s.file);
    s.file = nullptr;
    s.ownsFile = false;
}
// Control characters in a message (a typed line break, a stray byte of a file
// name) would split one line into two or garble a terminal: they are written
// as escapes instead, so that every message stays one line.
void appendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        }
    }
}

}  // namespace

Log::Sink Log::sink_ = Log::Sink::Stderr;

void Log::toStderr() {
    closeFile();
    sink_ = Sink::Stderr;
}

bool Log::toFile(const std::string& path) {
    // One run, one log: an earlier run's lines would read as this one's.
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    closeFile();
    state().file = f;
    state().ownsFile = true;
    sink_ = Sink::File;
    return true;
}

void Log::toStdout() {
    closeFile();
    state().file = stdout;
    sink_ = Sink::File;
}

void Log::toCapture() {
    closeFile();
    sink_ = Sink::Capture;
}

void Log::off() {
    closeFile();
    sink_ = Sink::Off;
}

Log::Sink Log::sink() { return sink_; }

void Log::setFramePrefix(bool on) { state().framePrefix = on; }
void Log::setFrame(std::uint64_t frame) { state().frame = frame; }

void Log::write(const char* fmt, ...) {
    if (sink_ == Sink::Off) return;
    char small[512];
    va_list ap;
    va_start(ap, fmt);
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(small, sizeof small, fmt, ap);
    va_end(ap);
    if (n < 0) {
        va_end(copy);
        return;
    }
    if (static_cast<size_t>(n) < sizeof small) {
        va_end(copy);
        writeLine(std::string_view(small, static_cast<size_t>(n)));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), fmt, copy);
    va_end(copy);
    big.resize(static_cast<size_t>(n));
    writeLine(big);
}

void Log::writeLine(std::string_view line) {
    // The loading scene's worker may log while the main thread does.
    static std::mutex writing;
    const std::lock_guard<std::mutex> hold(writing);
    auto& s = state();
    // A trailing newline in the format is the caller's habit, not a second line.
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    std::string out;
    if (s.framePrefix) {
        out = std::to_string(s.frame.load(std::memory_order_relaxed));
        out += '\t';
    }
    appendEscaped(out, line);
    switch (sink_) {
    case Sink::Off:
        return;
    case Sink::Capture:
        s.captured.push_back(std::move(out));
        return;
    case Sink::Stderr:
        out += '\n';
        std::fwrite(out.data(), 1, out.size(), stderr);
        return;
    case Sink::File:
        out += '\n';
        std::fwrite(out.data(), 1, out.size(), s.file);
        std::fflush(s.file);
        return;
    }
}

const std::vector<std::string>& Log::captured() { return state().captured; }
void Log::clearCaptured() { state().captured.clear(); }

}  // namespace engine
