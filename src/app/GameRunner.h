#pragma once
// Runs the game from parsed options: applies the log, clock, random, asset and
// data options, launches the application delegate and steps frames until
// the frame limit, a quit request or a signal.
#include "app/CommandLine.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Platform;
}

class GameRunner {
public:
    explicit GameRunner(Options options);

    /// The exit status: 0 after a normal run (and for --help, --version),
    /// CommandLine::kUsageExitCode when an option's value cannot be used.
    int run();

    /// Ends the frame loop after the current frame (signals, a quit event).
    static void requestQuit();
    static bool quitWasRequested();

    /// One whole frame of the game: the director's frame, then a fixed clock
    /// moves on by that frame. Every frame loop (headless or windowed) calls this.
    static void stepOneFrame();

    /// The resource root used when --assets is not given: "assets" beside the
    /// program, else "assets" in the working folder.
    static std::string defaultAssetsFolder();

    /// --scene, --story, --chapter, --continue: what the first scene is handed
    /// (the first scene's phase and the game state it reads).
    static void applyStartOptions(const Options& options);

    /// Called once a frame before it runs, after the keys (--watch's watcher).
    static void setFrameHook(std::function<void(std::uint64_t frame)> hook);

private:
    /// Applies the options to the engine; an error text when one cannot be used.
    std::string configure();
    /// The frame loop's exit status (2 when the input script cannot be read).
    int runFrames(engine::Platform& platform);
    void shutdown();

    Options options_;
};
