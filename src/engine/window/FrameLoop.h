#pragma once
// The game's frame loop over a platform: scripted input before each frame,
// one Director step, screenshots the script asked for, then the picture shown.
// Headless runs step as fast as the machine allows; a window steps at most one
// frame per animation interval (1/60 s), waiting in between.
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace engine {

class Platform;
class RenderContext;

class FrameLoop {
public:
    struct Options {
        std::uint64_t frameLimit = std::numeric_limits<std::uint64_t>::max();  ///< stop after this frame
        std::string inputFile;                   ///< --input: "" for none
        std::function<bool()> shouldQuit;        ///< polled once a frame (signals)
        std::function<void()> step;              ///< one frame of the game (default: the Director's)
        std::function<void()> onBackground;      ///< the window was minimised
        std::function<void()> onForeground;      ///< ... and brought back
        std::uint64_t statsEvery = 0;            ///< --stats-every: frame figures every N frames (0: none)
        /// Called before each frame with its number, after the input script's
        /// events (the autopilot queues its taps here); a status ends the run.
        std::function<std::optional<int>(std::uint64_t frame)> beforeFrame;
        /// Called after each frame that ran, once it is drawn (the play record reads it here).
        std::function<void(std::uint64_t frame, RenderContext& drawn)> afterFrame;
    };

    /// The exit status: 0, 2 when the input script cannot be read, or what beforeFrame returned.
    static int run(Platform& platform, const Options& options);
};

}  // namespace engine
