#pragma once
// The transitions' per-frame steps: a progress that grows by a fixed float step
// each frame until it reaches 1. Their frame counts are what players see and
// scripts wait for, so each controller checks its table against them when
// compiling.
#include <array>
#include <cstddef>

namespace stage {

/// Frames until the single-precision progress reaches 1, as an update counts them.
constexpr int framesOf(float step) {
    float progress = 0;
    int frames = 0;
    while (progress < 1.0f) {
        progress += step;
        ++frames;
    }
    return frames;
}

template <std::size_t N>
constexpr bool framesMatch(const std::array<float, N>& steps, const std::array<int, N>& frames) {
    for (std::size_t e = 0; e < N; ++e)
        if (framesOf(steps[e]) != frames[e]) return false;
    return true;
}

/// Seconds of an engine fade that takes one whole transition of this step.
inline float fadeSeconds(float step) { return 1.0f / (step * 60.0f); }

}  // namespace stage
