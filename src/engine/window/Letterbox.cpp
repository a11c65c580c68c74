/*
 * Converts between output pixels and design points through one centred viewport: fit computes it,
 * and the two conversions undo its offset and scale.
 */
#include "engine/window/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

SDL_Rect Letterbox::fit(int outputWidth, int outputHeight) {
    if (outputWidth <= 0 || outputHeight <= 0) return {0, 0, 0, 0};
    // The smaller ratio lets both sides fit. For a 1334 x 750 design in a 1334 x 1000 output the
    // scale is 1, leaving bars of 125 above and below.
    const double scale = std::min(outputWidth / double(kDesignWidth), outputHeight / double(kDesignHeight));
    const int w = std::min(outputWidth, static_cast<int>(std::lround(kDesignWidth * scale)));
    const int h = std::min(outputHeight, static_cast<int>(std::lround(kDesignHeight * scale)));
    return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

Vec2 Letterbox::toDesignClamped(const SDL_Rect& viewport, float x, float y) {
    if (viewport.w <= 0 || viewport.h <= 0) return {0, 0};
    const float dx = (x - static_cast<float>(viewport.x)) * kDesignWidth / static_cast<float>(viewport.w);
    const float dy = (y - static_cast<float>(viewport.y)) * kDesignHeight / static_cast<float>(viewport.h);
    // Output y grows downwards, so it is flipped: in that example y 125 becomes 750 and y 875
    // becomes 0.
    return {std::clamp(dx, 0.0f, kDesignWidth), std::clamp(kDesignHeight - dy, 0.0f, kDesignHeight)};
}

std::optional<Vec2> Letterbox::toDesign(const SDL_Rect& viewport, float x, float y) {
    // Points exactly on the viewport's edges count as inside.
    if (x < static_cast<float>(viewport.x) || y < static_cast<float>(viewport.y) ||
        x > static_cast<float>(viewport.x + viewport.w) || y > static_cast<float>(viewport.y + viewport.h) ||
        viewport.w <= 0 || viewport.h <= 0)
        return std::nullopt;
    return toDesignClamped(viewport, x, y);
}

}  // namespace engine
