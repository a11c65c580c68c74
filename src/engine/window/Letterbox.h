#pragma once
// Fitting the design area into a window of any size: one uniform scale, bars
// where the aspect ratios differ, and the way back from window to design points.
#include <SDL2/SDL.h>

#include <optional>

#include "engine/base/Geometry.h"

namespace engine {

class Letterbox {
public:
    /// The largest design-shaped rectangle centred in an output of w x h pixels.
    static SDL_Rect fit(int outputWidth, int outputHeight);
    /// A point of the output (pixels from the top left) in design points, y up;
    /// nothing when it lies on a bar.
    static std::optional<Vec2> toDesign(const SDL_Rect& viewport, float x, float y);
    /// The same, clamped onto the design area (for touches that started inside).
    static Vec2 toDesignClamped(const SDL_Rect& viewport, float x, float y);
};

}  // namespace engine
