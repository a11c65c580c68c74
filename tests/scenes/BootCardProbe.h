#pragma once
// What the boot card looks like, for tests that take a picture of the running
// game: its dark field to the corners and its two lines of light text, centred.
#include <gtest/gtest.h>

#include "engine/RenderTestSupport.h"

namespace testing_support {

/// `frame` is a 1334 x 750 design-area picture in ARGB8888.
inline ::testing::AssertionResult showsTheBootCard(SDL_Surface* frame) {
    if (!frame) return ::testing::AssertionFailure() << "no picture";
    if (frame->w != 1334 || frame->h != 750)
        return ::testing::AssertionFailure() << "a " << frame->w << " x " << frame->h << " picture";
    const engine::Color4B field{24, 28, 48, 255};
    for (auto [x, y] : {std::pair{2.f, 2.f}, {1331.f, 2.f}, {2.f, 747.f}, {1331.f, 747.f}, {667.f, 100.f}}) {
        const engine::PixelRgba p = rendertest::pixelAt(frame, x, y);
        if (!rendertest::near(p, field, 3))
            return ::testing::AssertionFailure() << "the field at (" << x << ", " << y << ") is "
                                                 << ::testing::PrintToString(p);
    }
    // The title (96 points at y 450) and the version line (32 points at y 300).
    const rendertest::LitBox ink = rendertest::litBox(frame, 128);
    const float centre = (ink.minX + ink.maxX) / 2;
    if (ink.count < 3000 || centre < 647 || centre > 687 || ink.minY < 260 || ink.minY > 300 ||
        ink.maxY < 480 || ink.maxY > 530)
        return ::testing::AssertionFailure() << "the text: " << ink.count << " light pixels in x " << ink.minX
                                             << ".." << ink.maxX << ", y " << ink.minY << ".." << ink.maxY;
    return ::testing::AssertionSuccess();
}

}  // namespace testing_support
