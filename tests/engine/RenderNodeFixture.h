#pragma once
// A headless surface, a temporary folder and a scene to draw, for tests of the
// node kinds. frame() draws the scene and keeps the picture for a person.
#include <gtest/gtest.h>

#include <string>

#include "RenderTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/window/HeadlessSurface.h"
#include "engine/nodes/Scene.h"

namespace rendertest {

class RenderNodeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Draws the scene on black and returns the picture; also saved under the test's name.
    engine::SurfacePtr frame(engine::Color4B background = {0, 0, 0, 255});
    /// Writes a PNG into the test's folder and returns its full path.
    std::string png(const std::string& name, int w, int h, engine::Color4B fill, int border = 0,
                    engine::Color4B borderColour = {0, 0, 0, 255});

    engine::HeadlessSurface surface_;
    engine::Scene* scene_ = nullptr;  // retained
    std::string dir_;
};

}  // namespace rendertest
