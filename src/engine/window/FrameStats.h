#pragma once
// Frame figures for long runs (`--stats-every N`): every N frames one log line
// with the resident memory (now, and the highest of those N frames, which does
// not depend on where in a scene the sample falls) and the longest frame of
// those N, in wall time and in the main thread's CPU time.
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

class FrameStats {
public:
    /// A window of `every` frames; 0 turns the figures off.
    explicit FrameStats(std::uint64_t every);
    ~FrameStats();
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;

    bool enabled() const { return every_ != 0; }
    /// Around the work of one frame (input, update, drawing, presenting).
    void begin();
    void end(std::uint64_t frame);

    /// "VmRSS:" of a /proc/PID/status text, in kB; nothing when it is not there.
    static std::optional<long> residentKilobytes(std::string_view statusText);
    /// This process's resident memory in kB, -1 when it cannot be read.
    static long residentKilobytes();
    /// The resident size field of a /proc/PID/statm text, in pages; nothing when malformed.
    static std::optional<long> residentPages(std::string_view statmText);

private:
    void report(std::uint64_t frame);
    long residentNowKilobytes() const;

    int statm_ = -1;  // /proc/self/statm, read once a frame (outside the timed part)
    long pageKilobytes_ = 4;
    long peakKilobytes_ = -1;

    std::uint64_t every_ = 0;
    std::uint64_t counted_ = 0;
    std::int64_t startWallNs_ = 0;
    std::int64_t startCpuNs_ = 0;
    std::int64_t longestWallNs_ = 0;
    std::int64_t longestCpuNs_ = 0;
    std::int64_t totalWallNs_ = 0;
    std::uint64_t longestFrame_ = 0;
};

}  // namespace engine
