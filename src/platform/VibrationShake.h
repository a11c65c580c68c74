#pragma once
// How long and how hard the desktop window shakes for each vibration pattern,
// so that a player without a motor still feels the scene hit.
#include <array>
#include <cstddef>

#include "platform/MoNativeBridgeShared.h"

namespace platform {

struct ShakeStyle {
    int frames;
    int amplitude;  // output pixels at the first frame
};

// Indexed by VibrationPattern: Short, Middle, Long, VeryLong, ShortOnContinue, LongOnContinue.
inline constexpr std::array<ShakeStyle, 6> kShakeStyles = {{
    {8, 4}, {16, 6}, {30, 8}, {50, 10}, {8, 3}, {30, 6},
}};
static_assert(kShakeStyles.size() == static_cast<std::size_t>(VibrationPattern::LongOnContinue) + 1,
              "one shake style per vibration pattern");

constexpr ShakeStyle shakeStyleFor(VibrationPattern pattern) {
    return kShakeStyles[static_cast<std::size_t>(pattern)];
}

}  // namespace platform
