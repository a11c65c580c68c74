/*
 * Checks that isSoftwareOpenGl says no to a null renderer and to the headless surface's, which
 * draws in software without OpenGL.
 */
#include "engine/window/RendererChoice.h"

#include <gtest/gtest.h>

#include "engine/window/HeadlessSurface.h"

TEST(RendererChoice, OnlyAnOpenGlRendererCanBeASoftwareOpenGl) {
    EXPECT_FALSE(engine::isSoftwareOpenGl(nullptr));
    engine::HeadlessSurface headless;
    ASSERT_NE(headless.context().renderer(), nullptr);
    EXPECT_FALSE(engine::isSoftwareOpenGl(headless.context().renderer())) << "SDL's software renderer is not OpenGL";
}
