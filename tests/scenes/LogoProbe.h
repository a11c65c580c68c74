#pragma once
// What the logo scene looks like once the logo has faded in (frames 60 to 120),
// for tests that take a picture of the running game: black to the corners and
// the logo's light ink centred on the screen.
#include <gtest/gtest.h>

#include "engine/RenderTestSupport.h"

namespace testing_support {

/// `frame` is a 1334 x 750 design-area picture in ARGB8888.
inline ::testing::AssertionResult showsTheLogo(SDL_Surface* frame) {
    if (!frame) return ::testing::AssertionFailure() << "no picture";
    if (frame->w != 1334 || frame->h != 750)
        return ::testing::AssertionFailure() << "a " << frame->w << " x " << frame->h << " picture";
    for (auto [x, y] : {std::pair{2.f, 2.f}, {1331.f, 2.f}, {2.f, 747.f}, {1331.f, 747.f}, {667.f, 100.f}}) {
        const engine::PixelRgba p = rendertest::pixelAt(frame, x, y);
        if (!rendertest::near(p, engine::Color4B{0, 0, 0, 255}, 3))
            return ::testing::AssertionFailure() << "black at (" << x << ", " << y << ") is "
                                                 << ::testing::PrintToString(p);
    }
    const rendertest::LitBox ink = rendertest::litBox(frame, 128);
    const float centreX = (ink.minX + ink.maxX) / 2, centreY = (ink.minY + ink.maxY) / 2;
    if (ink.count < 5000 || centreX < 637 || centreX > 697 || centreY < 325 || centreY > 425 ||
        ink.maxX - ink.minX < 200 || ink.maxY - ink.minY < 100)
        return ::testing::AssertionFailure() << "the logo: " << ink.count << " light pixels in x " << ink.minX
                                             << ".." << ink.maxX << ", y " << ink.minY << ".." << ink.maxY;
    return ::testing::AssertionSuccess();
}

}  // namespace testing_support
