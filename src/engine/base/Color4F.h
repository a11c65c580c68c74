#pragma once
// A colour with float channels 0..1, as drawing calls take it.
#include <algorithm>
#include <cmath>

#include "engine/base/Geometry.h"

namespace engine {

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr explicit Color4F(Color4B c)
        : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    constexpr bool operator==(const Color4F&) const = default;

    /// Channels outside 0..1 are clamped, so a careless value never wraps around.
    Color4B toColor4B() const {
        auto byte = [](float v) {
            return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        return {byte(r), byte(g), byte(b), byte(a)};
    }
};

}  // namespace engine
