#pragma once
// The easing curves: each maps linear progress t in [0, 1] to eased progress.
namespace engine::ease {

/// t^rate
float in(float t, float rate);
/// t^(1/rate)
float out(float t, float rate);
/// For u = 2t < 1: u^rate / 2; otherwise 1 - (2 - u)^rate / 2.
float inOut(float t, float rate);
/// 1 - cos(t * pi / 2)
float sineIn(float t);
/// sin(t * pi / 2)
float sineOut(float t);

}  // namespace engine::ease
