/*
 * Times frames and samples the process's memory, then logs the figures and clears them once a
 * window of frames is full. begin stores the wall and CPU clocks; end turns them into durations,
 * folds these into the maxima and the sum, and calls report when the count reaches every_. Call
 * the two in pairs on one thread, because the CPU clock is per thread. With every_ at 0 no file is
 * opened and both return at once.
 */
#include "engine/window/FrameStats.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Log.h"

namespace engine {

namespace {

std::int64_t nowNs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    // Widened before the multiplication so that a 32-bit time_t cannot overflow: 2 s and 5 ns give
    // 2000000005.
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

double ms(std::int64_t ns) { return static_cast<double>(ns) / 1e6; }

}  // namespace

FrameStats::FrameStats(std::uint64_t every) : every_(every) {
    if (!enabled()) return;
    // Kept open until destruction, so a sample costs one read. If opening fails, the descriptor
    // stays negative and each sample is -1.
    statm_ = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    // A page of 4096 bytes gives 4; if sysconf fails, the default stays.
    if (const long page = ::sysconf(_SC_PAGESIZE); page > 0) pageKilobytes_ = page / 1024;
}

FrameStats::~FrameStats() {
    if (statm_ >= 0) ::close(statm_);
}

long FrameStats::residentNowKilobytes() const {
    if (statm_ < 0) return -1;
    char text[128];
    // Reading at offset 0 needs no seek between samples. The buffer gets no terminator, so its
    // length travels with it.
    const ssize_t n = ::pread(statm_, text, sizeof text - 1, 0);
    if (n <= 0) return -1;
    const auto pages = residentPages(std::string_view(text, static_cast<std::size_t>(n)));
    return pages ? *pages * pageKilobytes_ : -1;
}

std::optional<long> FrameStats::residentPages(std::string_view text) {
    // "size resident shared text lib data dt", in pages.
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    // Drops the first field: "5000 1200 300" becomes "1200 300", which yields 1200.
    text.remove_prefix(space + 1);
    long pages = 0;
    auto [next, ec] = std::from_chars(text.data(), text.data() + text.size(), pages);
    if (ec != std::errc() || next == text.data() || pages < 0) return std::nullopt;
    // The number must be a whole field, so "12x" is refused.
    if (next != text.data() + text.size() && *next != ' ' && *next != '\n') return std::nullopt;
    return pages;
}

void FrameStats::begin() {
    if (!enabled()) return;
    startWallNs_ = nowNs(CLOCK_MONOTONIC);
    startCpuNs_ = nowNs(CLOCK_THREAD_CPUTIME_ID);
}

void FrameStats::end(std::uint64_t frame) {
    if (!enabled()) return;
    // Both clocks are read before the memory sample below, which keeps its cost out of the
    // figures.
    const std::int64_t wall = nowNs(CLOCK_MONOTONIC) - startWallNs_;
    const std::int64_t cpu = nowNs(CLOCK_THREAD_CPUTIME_ID) - startCpuNs_;
    // Strictly greater, so the earliest of equally long frames is the one named.
    if (wall > longestWallNs_) {
        longestWallNs_ = wall;
        longestFrame_ = frame;
    }
    longestCpuNs_ = std::max(longestCpuNs_, cpu);
    totalWallNs_ += wall;
    // A failed sample is -1 and loses to any real one; the peak is -1 only if all samples of the
    // window failed.
    peakKilobytes_ = std::max(peakKilobytes_, residentNowKilobytes());
    if (++counted_ >= every_) report(frame);
}

void FrameStats::report(std::uint64_t frame) {
    // Asked for with --stats-every: shown wherever the log goes, also without --log.
    MK_WARN("stats: frame %llu rss %ld kB peak %ld kB longest %.3f ms (frame %llu) cpu %.3f ms mean %.3f ms",
           static_cast<unsigned long long>(frame), residentKilobytes(), peakKilobytes_, ms(longestWallNs_),
           static_cast<unsigned long long>(longestFrame_), ms(longestCpuNs_),
           ms(totalWallNs_) / static_cast<double>(counted_));
    counted_ = 0;
    longestWallNs_ = longestCpuNs_ = totalWallNs_ = 0;
    longestFrame_ = 0;
    peakKilobytes_ = -1;
}

std::optional<long> FrameStats::residentKilobytes(std::string_view text) {
    constexpr std::string_view kKey = "VmRSS:";
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        // For a last line without a newline this lands one past the end, which stops the loop.
        at = end + 1;
        if (!line.starts_with(kKey)) continue;
        line.remove_prefix(kKey.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        long value = 0;
        // Parsing stops at the first character that is not a digit, so the unit is ignored:
        // "VmRSS:", a tab and "1234 kB" give 1234.
        auto [next, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
        if (ec != std::errc() || next == line.data() || value < 0) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

long FrameStats::residentKilobytes() {
    std::ifstream in("/proc/self/status");
    if (!in) return -1;
    std::stringstream text;
    text << in.rdbuf();
    return residentKilobytes(text.str()).value_or(-1);
}

}  // namespace engine
