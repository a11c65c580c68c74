/*
 * Computes the curves from their arguments alone, so they can be evaluated in any order.
 */
#include "engine/actions/EaseFunctions.h"

#include <cmath>
#include <numbers>

namespace engine::ease {

float in(float t, float rate) { return std::pow(t, rate); }

float out(float t, float rate) { return std::pow(t, 1.0f / rate); }

float inOut(float t, float rate) {
    // With rate 2, t = 0.25 gives u = 0.5 and 0.125, and t = 0.75 gives u = 1.5 and 0.875.
    const float u = 2 * t;
    if (u < 1) return 0.5f * std::pow(u, rate);
    return 1.0f - 0.5f * std::pow(2.0f - u, rate);
}

float sineIn(float t) { return 1.0f - std::cos(t * std::numbers::pi_v<float> / 2); }

float sineOut(float t) { return std::sin(t * std::numbers::pi_v<float> / 2); }

}  // namespace engine::ease
