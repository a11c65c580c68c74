/*
 * Checks how the 1334 x 750 design area is fitted into a window and how window points map back
 * into it. The rectangle from fit is what both conversions take as their view: one refuses points
 * on the bars, the other moves them to the nearest edge.
 */
#include "engine/window/Letterbox.h"

#include <gtest/gtest.h>

using engine::Letterbox;

TEST(Letterbox, FitsTheDesignAreaWholeWithBars) {
    struct Case {
        int w, h;
        SDL_Rect expected;
    };
    // At 1000 x 1000 the width decides: 750 * 1000 / 1334 is 562, and (1000 - 562) / 2 leaves 219
    // above. At 800 the height 449.8 is rounded to 450. No width gives an empty rectangle.
    const Case cases[] = {
        {1334, 750, {0, 0, 1334, 750}},
        {667, 375, {0, 0, 667, 375}},
        {1000, 1000, {0, 219, 1000, 562}},   // bars above and below
        {2000, 750, {333, 0, 1334, 750}},    // bars left and right
        {800, 600, {0, 75, 800, 450}},
        {2668, 1500, {0, 0, 2668, 1500}},
        {0, 600, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SDL_Rect r = Letterbox::fit(c.w, c.h);
        EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.expected.w) << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.expected.h) << c.w << "x" << c.h;
    }
}

TEST(Letterbox, WindowPointsBecomeDesignPointsWithYUp) {
    const SDL_Rect view = Letterbox::fit(1000, 1000);  // {0, 219, 1000, 562}
    struct Case {
        float x, y;
        bool inside;
        float dx, dy;
    };
    const Case cases[] = {
        {0, 219, true, 0, 750},      // top-left of the design area
        {1000, 781, true, 1334, 0},  // bottom-right
        {500, 500, true, 667, 375},
        {500, 100, false, 667, 750},  // on the top bar: clamped to the top edge
        {500, 900, false, 667, 0},
    };
    for (const Case& c : cases) {
        auto p = Letterbox::toDesign(view, c.x, c.y);
        EXPECT_EQ(p.has_value(), c.inside) << c.x << "," << c.y;
        engine::Vec2 clamped = Letterbox::toDesignClamped(view, c.x, c.y);
        // One window pixel spans about 1.33 design points here, so the tolerance is a little over
        // a pixel.
        EXPECT_NEAR(clamped.x, c.dx, 1.5f) << c.x << "," << c.y;
        EXPECT_NEAR(clamped.y, c.dy, 1.5f) << c.x << "," << c.y;
        if (p) {
            EXPECT_EQ(*p, clamped);
        }
    }
}
