#include "engine/base/Log.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <mutex>

namespace engine {

namespace {

// The buffer a frame's lines gather in. Plain storage, so that a signal
// handler can write it out with write(2) alone.
constexpr std::size_t kBufferBytes = 1 << 18;
// Room kept free for one line formatted in place; longer lines take the slow way.
constexpr std::size_t kLineRoom = 1024;

struct LogState {
    LogState();
    int fd = STDERR_FILENO;  // -1 for the capture and off sinks
    bool ownsFd = false;    // false for standard output and standard error
    bool framePrefix = false;
    std::uint64_t frame = 0;
    char prefix[24] = {};   // the frame number and a tab, kept formatted (main thread)
    std::atomic<std::uint64_t> sharedFrame{0};  // the frame number, for lines of other threads
    std::size_t prefixLength = 0;
    char buffer_[kBufferBytes];  // filled up to detail::logCursor.at
    char* buffer() { return buffer_; }
    std::vector<std::string> captured;
    // Lines of other threads, formatted, waiting for the main thread.
    std::mutex otherThreadsMutex;
    std::string otherThreads;
};

void installFlushes();

void updateCursor(LogState& s);

LogState::LogState() {
    updateCursor(*this);
    installFlushes();
}

LogState& state() {
    static LogState* s = new LogState;  // never destroyed: lines written at exit still find it
    return *s;
}

Log::Sink currentSink = Log::Sink::Stderr;
const pthread_t mainThread = pthread_self();  // static initialisation runs on the main thread

bool onMainThread() {
    if (detail::logThread == 0) detail::logThread = pthread_equal(pthread_self(), mainThread) ? 1 : -1;
    return detail::logThread == 1;
}

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;  // a log that cannot be written is not worth stopping for
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

std::size_t usedBytes(LogState& s) { return static_cast<std::size_t>(detail::logCursor.at - s.buffer()); }

/// Lines go in place only into a buffered sink, with a line's room left.
void updateCursor(LogState& s) {
    detail::LogCursor& c = detail::logCursor;
    if (!c.at) c.at = s.buffer();
    c.limit = s.fd >= 0 ? s.buffer() + kBufferBytes - kLineRoom : nullptr;
    c.prefix = s.prefix;
    c.prefixLength = s.framePrefix ? s.prefixLength : 0;
}

/// Everything buffered is written when this returns.
void flushBuffer(LogState& s) {
    const std::size_t used = usedBytes(s);
    if (used > 0 && s.fd >= 0) writeAll(s.fd, s.buffer(), used);
    detail::logCursor.at = s.buffer();
}

// ---- crash and exit ------------------------------------------------------------------

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
struct sigaction previousActions[std::size(kFatalSignals)];

extern "C" void onFatalSignal(int signal) {
    // Only write(2) here: the lines of the frame that crashed go out first.
    LogState& s = state();
    if (usedBytes(s) > 0 && s.fd >= 0) writeAll(s.fd, s.buffer(), usedBytes(s));
    detail::logCursor.at = s.buffer();
    // Whoever handled the signal before (the default action, a sanitizer) takes it from here.
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i)
        if (kFatalSignals[i] == signal) ::sigaction(signal, &previousActions[i], nullptr);
    ::raise(signal);
}

void flushAtExit() { Log::flush(); }

void installFlushes() {
    std::atexit(flushAtExit);
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
        struct sigaction action {};
        action.sa_handler = onFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_NODEFER;
        ::sigaction(kFatalSignals[i], &action, &previousActions[i]);
    }
}

// ---- formatting ------------------------------------------------------------------------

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

bool needsEscapes(const char* text, std::size_t size) {
    // Eight bytes at a time: is any of them below 0x20, or 0x7f?
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t x;
        std::memcpy(&x, text + i, 8);
        const std::uint64_t below = (x - kOnes * 0x20) & ~x & kHighs;
        const std::uint64_t del = x ^ (kOnes * 0x7f);
        const std::uint64_t isDel = (del - kOnes) & ~del & kHighs;
        if ((below | isDel) != 0) return true;
    }
    for (; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f) return true;
    }
    return false;
}

// A printf for the conversions the log's lines use (d i u x X c s %, flags,
// width, precision, the length letters), writing into a fixed span. Returns
// the length written, or -1 when the line does not fit or uses another
// conversion: the caller then formats it with vsnprintf. It exists because the
// trace writes a line for every script instruction, and the C library's printf
// costs several times the interpreter's work per line.
class SpanWriter {
public:
    SpanWriter(char* out, std::size_t capacity) : out_(out), end_(out + capacity), at_(out) {}
    bool put(char c) {
        if (at_ == end_) return false;
        *at_++ = c;
        return true;
    }
    bool put(const char* text, std::size_t n) {
        if (static_cast<std::size_t>(end_ - at_) < n) return false;
        std::memcpy(at_, text, n);
        at_ += n;
        return true;
    }
    bool pad(char c, int n) {
        for (; n > 0; --n)
            if (!put(c)) return false;
        return true;
    }
    std::size_t size() const { return static_cast<std::size_t>(at_ - out_); }

private:
    char* out_;
    char* end_;
    char* at_;
};

struct Conversion {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = 0;
    int precision = -1;
};

bool putNumber(SpanWriter& w, const Conversion& conv, unsigned long long magnitude, bool negative, unsigned base,
               bool upper) {
    char digits[24];
    int n = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    if (magnitude == 0 && conv.precision != 0) digits[n++] = '0';
    while (magnitude != 0) {
        digits[n++] = set[magnitude % base];
        magnitude /= base;
    }
    const char sign = negative ? '-' : conv.plus ? '+' : conv.space ? ' ' : 0;
    const char* prefix = conv.alt && base == 16 && n > 0 && !(n == 1 && digits[0] == '0') ? (upper ? "0X" : "0x") : "";
    const int prefixLength = static_cast<int>(std::strlen(prefix)) + (sign ? 1 : 0);
    const int zeros = conv.precision > n ? conv.precision - n : 0;
    int body = prefixLength + zeros + n;
    int fill = conv.width > body ? conv.width - body : 0;
    const bool zeroFill = conv.zero && !conv.left && conv.precision < 0;
    if (!conv.left && !zeroFill && !w.pad(' ', fill)) return false;
    if (sign && !w.put(sign)) return false;
    if (!w.put(prefix, std::strlen(prefix))) return false;
    if (zeroFill && !w.pad('0', fill)) return false;
    if (!w.pad('0', zeros)) return false;
    while (n > 0)
        if (!w.put(digits[--n])) return false;
    return !conv.left || w.pad(' ', fill);
}

long formatFast(char* out, std::size_t capacity, const char* fmt, va_list ap) {
    SpanWriter w(out, capacity);
    for (const char* p = fmt; *p; ++p) {
        if (*p != '%') {
            if (!w.put(*p)) return -1;
            continue;
        }
        ++p;
        if (*p == '%') {
            if (!w.put('%')) return -1;
            continue;
        }
        Conversion conv;
        for (;; ++p) {
            if (*p == '-') conv.left = true;
            else if (*p == '+') conv.plus = true;
            else if (*p == ' ') conv.space = true;
            else if (*p == '#') conv.alt = true;
            else if (*p == '0') conv.zero = true;
            else break;
        }
        if (*p == '*') {
            conv.width = va_arg(ap, int);
            if (conv.width < 0) {
                conv.left = true;
                conv.width = -conv.width;
            }
            ++p;
        } else {
            while (*p >= '0' && *p <= '9') conv.width = conv.width * 10 + (*p++ - '0');
        }
        if (*p == '.') {
            ++p;
            conv.precision = 0;
            if (*p == '*') {
                conv.precision = va_arg(ap, int);
                ++p;
            } else {
                while (*p >= '0' && *p <= '9') conv.precision = conv.precision * 10 + (*p++ - '0');
            }
        }
        enum { kInt, kChar, kShort, kLong, kLongLong, kSize, kMax, kPtrdiff } length = kInt;
        if (*p == 'h') {
            length = p[1] == 'h' ? kChar : kShort;
            p += p[1] == 'h' ? 2 : 1;
        } else if (*p == 'l') {
            length = p[1] == 'l' ? kLongLong : kLong;
            p += p[1] == 'l' ? 2 : 1;
        } else if (*p == 'z') {
            length = kSize;
            ++p;
        } else if (*p == 'j') {
            length = kMax;
            ++p;
        } else if (*p == 't') {
            length = kPtrdiff;
            ++p;
        }
        switch (*p) {
        case 'd':
        case 'i': {
            long long v = 0;
            switch (length) {
            case kInt: v = va_arg(ap, int); break;
            case kChar: v = static_cast<signed char>(va_arg(ap, int)); break;
            case kShort: v = static_cast<short>(va_arg(ap, int)); break;
            case kLong: v = va_arg(ap, long); break;
            case kLongLong: v = va_arg(ap, long long); break;
            case kSize: v = va_arg(ap, ssize_t); break;
            case kMax: v = va_arg(ap, intmax_t); break;
            case kPtrdiff: v = va_arg(ap, ptrdiff_t); break;
            }
            const unsigned long long magnitude =
                v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
            if (!putNumber(w, conv, magnitude, v < 0, 10, false)) return -1;
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            unsigned long long v = 0;
            switch (length) {
            case kInt: v = va_arg(ap, unsigned); break;
            case kChar: v = static_cast<unsigned char>(va_arg(ap, unsigned)); break;
            case kShort: v = static_cast<unsigned short>(va_arg(ap, unsigned)); break;
            case kLong: v = va_arg(ap, unsigned long); break;
            case kLongLong: v = va_arg(ap, unsigned long long); break;
            case kSize: v = va_arg(ap, std::size_t); break;
            case kMax: v = va_arg(ap, uintmax_t); break;
            case kPtrdiff: v = static_cast<unsigned long long>(va_arg(ap, ptrdiff_t)); break;
            }
            if (!putNumber(w, conv, v, false, *p == 'u' ? 10 : 16, *p == 'X')) return -1;
            break;
        }
        case 'c': {
            if (length != kInt) return -1;
            Conversion plain = conv;
            const char c = static_cast<char>(va_arg(ap, int));
            const int fill = plain.width > 1 ? plain.width - 1 : 0;
            if (!plain.left && !w.pad(' ', fill)) return -1;
            if (!w.put(c)) return -1;
            if (plain.left && !w.pad(' ', fill)) return -1;
            break;
        }
        case 's': {
            if (length != kInt) return -1;
            const char* text = va_arg(ap, const char*);
            if (!text) text = "(null)";
            std::size_t n = conv.precision >= 0 ? strnlen(text, static_cast<std::size_t>(conv.precision)) : std::strlen(text);
            const int fill = conv.width > static_cast<int>(n) ? conv.width - static_cast<int>(n) : 0;
            if (!conv.left && !w.pad(' ', fill)) return -1;
            if (!w.put(text, n)) return -1;
            if (conv.left && !w.pad(' ', fill)) return -1;
            break;
        }
        default:
            return -1;  // floating point, pointers, wide text: vsnprintf's job
        }
    }
    return static_cast<long>(w.size());
}

void appendToBuffer(LogState& s, const char* data, std::size_t size) {
    if (usedBytes(s) + size > kBufferBytes) flushBuffer(s);
    if (size > kBufferBytes) {
        writeAll(s.fd, data, size);
        return;
    }
    std::memcpy(detail::logCursor.at, data, size);
    detail::logCursor.at += size;
}

/// The whole line, as it goes into a sink: prefix, escaped message, no newline.
std::string composeLine(LogState& s, std::string_view line) {
    // A trailing newline in the format is the caller's habit, not a second line.
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    std::string out;
    // The loading scene's worker logs too: it reads the frame number, not the main thread's prefix.
    if (s.framePrefix && onMainThread())
        out.assign(s.prefix, s.prefixLength);
    else if (s.framePrefix)
        out = std::to_string(s.sharedFrame.load(std::memory_order_relaxed)) + '\t';
    appendEscaped(out, line);
    return out;
}

void updatePrefix(LogState& s) {
    int n = std::snprintf(s.prefix, sizeof s.prefix, "%llu\t", static_cast<unsigned long long>(s.frame));
    s.prefixLength = n > 0 ? static_cast<std::size_t>(n) : 0;
    updateCursor(s);
}

void setSink(Log::Sink sink, int fd, bool ownsFd) {
    LogState& s = state();
    flushBuffer(s);
    if (s.fd >= 0 && s.ownsFd) ::close(s.fd);
    s.fd = fd;
    s.ownsFd = ownsFd;
    currentSink = sink;
    updateCursor(s);
}

/// Whether a short line can now go in place (flushing a full buffer first).
bool makeRoomInPlace() {
    LogState& s = state();
    if (s.fd < 0 || !onMainThread()) return false;
    if (!(detail::logCursor.at < detail::logCursor.limit)) flushBuffer(s);
    return true;
}

}  // namespace

void Log::toStderr() {
    setSink(Sink::Stderr, STDERR_FILENO, false);
    level_ = static_cast<std::uint8_t>(Level::All);
}

void Log::warningsToStderr() {
    setSink(Sink::Stderr, STDERR_FILENO, false);
    level_ = static_cast<std::uint8_t>(Level::Warnings);
}

bool Log::toFile(const std::string& path) {
    // One run, one log: an earlier run's lines would read as this one's.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    setSink(Sink::File, fd, true);
    level_ = static_cast<std::uint8_t>(Level::All);
    return true;
}

void Log::toStdout() {
    setSink(Sink::File, STDOUT_FILENO, false);
    level_ = static_cast<std::uint8_t>(Level::All);
}

void Log::toCapture() {
    setSink(Sink::Capture, -1, false);
    level_ = static_cast<std::uint8_t>(Level::All);
}

void Log::off() {
    setSink(Sink::Off, -1, false);
    level_ = static_cast<std::uint8_t>(Level::Off);
}

Log::Sink Log::sink() { return currentSink; }

void Log::setFramePrefix(bool on) {
    state().framePrefix = on;
    updatePrefix(state());
}

void Log::setFrame(std::uint64_t frame) {
    LogState& s = state();
    if (s.frame == frame && s.prefixLength > 0) return;
    s.frame = frame;
    s.sharedFrame.store(frame, std::memory_order_relaxed);
    updatePrefix(s);
}

void Log::write(const char* fmt, ...) {
    if (level_ == static_cast<std::uint8_t>(Level::Off)) return;
    LogState& s = state();
    va_list ap;
    va_start(ap, fmt);
    if (s.fd >= 0 && onMainThread()) {
        // The common way: formatted straight into the buffer, escaped only if it must be.
        if (usedBytes(s) + kLineRoom > kBufferBytes) flushBuffer(s);
        char* start = detail::logCursor.at;
        std::size_t room = kBufferBytes - usedBytes(s) - 1;  // and the newline
        std::size_t prefix = 0;
        if (s.framePrefix) {
            std::memcpy(start, s.prefix, s.prefixLength);
            prefix = s.prefixLength;
        }
        va_list copy;
        va_copy(copy, ap);
        const long n = formatFast(start + prefix, room - prefix, fmt, copy);
        va_end(copy);
        if (n >= 0) {
            std::size_t length = static_cast<std::size_t>(n);
            if (length > 0 && start[prefix + length - 1] == '\n') --length;
            if (!needsEscapes(start + prefix, length)) {
                start[prefix + length] = '\n';
                detail::logCursor.at += prefix + length + 1;
                va_end(ap);
                return;
            }
        }
    }
    char small[512];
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

void Log::writeTextElsewhere(std::string_view head, const std::int32_t* value) {
    if (level_ == static_cast<std::uint8_t>(Level::Off)) return;
    char number[16];
    char* end = value ? detail::putDecimal(number, *value) : number;
    if (makeRoomInPlace()) {
        if (char* p = detail::beginInPlace(head)) {
            detail::endInPlace(std::copy(number, end, p));
            return;
        }
    }
    writeLine(std::string(head) + std::string(number, end));
}

void Log::writeLine(std::string_view line) {
    LogState& s = state();
    switch (currentSink) {
    case Sink::Off:
        return;
    case Sink::Capture: {
        std::lock_guard<std::mutex> lock(s.otherThreadsMutex);
        s.captured.push_back(composeLine(s, line));
        return;
    }
    case Sink::Stderr:
    case Sink::File: {
        std::string out = composeLine(s, line);
        out += '\n';
        if (!onMainThread()) {
            std::lock_guard<std::mutex> lock(s.otherThreadsMutex);
            s.otherThreads += out;
            return;
        }
        appendToBuffer(s, out.data(), out.size());
        return;
    }
    }
}

void Log::flush() {
    LogState& s = state();
    if (!onMainThread()) return;  // the main thread's next flush takes them
    {
        std::lock_guard<std::mutex> lock(s.otherThreadsMutex);
        if (!s.otherThreads.empty()) {
            appendToBuffer(s, s.otherThreads.data(), s.otherThreads.size());
            s.otherThreads.clear();
        }
    }
    flushBuffer(s);
}

const std::vector<std::string>& Log::captured() { return state().captured; }
void Log::clearCaptured() { state().captured.clear(); }

}  // namespace engine
