/*
 * Checks the sideways offsets of a ViewShake, started with a number of frames and a size and then
 * asked once per frame.
 */
#include "engine/window/ViewShake.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using engine::ViewShake;

TEST(ViewShake, SwingsBothWaysFadesAndSettlesAtHome) {
    ViewShake shake;
    EXPECT_FALSE(shake.isShaking());
    EXPECT_EQ(shake.nextFrame().x, 0);

    shake.start(8, 6);
    std::vector<int> xs;
    while (shake.isShaking()) xs.push_back(shake.nextFrame().x);
    ASSERT_EQ(xs.size(), 8u);
    EXPECT_EQ(xs.front(), 6);
    for (std::size_t i = 1; i < xs.size(); ++i) {
        // A negative product means opposite signs, and also that neither offset is 0.
        EXPECT_LT(xs[i] * xs[i - 1], 0) << "frame " << i << " swings back";
        EXPECT_LE(std::abs(xs[i]), std::abs(xs[i - 1])) << "frame " << i << " is no larger";
    }
    EXPECT_NE(xs.back(), 0) << "every frame of the shake moves the view";
    const ViewShake::Offset after = shake.nextFrame();
    EXPECT_EQ(after.x, 0);
    EXPECT_EQ(after.y, 0);
}

TEST(ViewShake, RestartBeginsAgainAndNonsenseSizesDoNothing) {
    ViewShake shake;
    shake.start(4, 4);
    shake.nextFrame();
    shake.nextFrame();
    // Two frames of the first shake are still to come; the restart drops them and begins at the
    // full size.
    shake.start(4, 4);
    EXPECT_EQ(shake.nextFrame().x, 4);

    // The shake above still has three frames left, so a negative length ends it and does not leave
    // it running.
    shake.start(-3, 5);
    EXPECT_FALSE(shake.isShaking());
    shake.start(5, -5);
    EXPECT_EQ(shake.nextFrame().x, 0);
}
