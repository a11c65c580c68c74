#pragma once
// The headless stage for the effect controllers: a stage layer in the running
// scene, coloured stand-ins for the other layers at their z-orders, a cache
// folder of its own for story data, and frames drawn on the headless surface.
#include <SDL2/SDL.h>

#include <string>

#include "engine/RenderTestSupport.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/LayerColor.h"
#include "engine/ui/StageFixture.h"
#include "engine/window/HeadlessSurface.h"

namespace stagetest {

class StageFxTest : public uitest::StageTest {
protected:
    // The stage's z-orders, as the adventure game sets them up.
    static constexpr int kBackgroundZ = 30;
    static constexpr int kPortraitZ = 35;
    static constexpr int kLayoutZ = 40;
    static constexpr int kTextZ = 50;

    void SetUp() override;
    void TearDown() override;

    /// Draws the running scene on black; kept under build/test-artifacts/ when named.
    engine::SurfacePtr draw(const std::string& keepAs = "");
    engine::PixelRgba pixel(SDL_Surface* frame, float x, float yUp) { return rendertest::pixelAt(frame, x, yUp); }
    /// The pixel at (x, y up) within `tolerance` of `colour` in every channel; says what it is when not.
    static ::testing::AssertionResult pixelNear(SDL_Surface* frame, float x, float yUp, engine::Color4B colour,
                                                int tolerance = 2);

    /// An opaque colour layer in the stage layer, standing for what the game puts at `z`.
    engine::LayerColor* band(engine::Color4B colour, engine::Rect area, int z);
    /// Background, portrait, window frame and text stand-ins, left to right.
    void furnish();

    /// The cache folder, with a trailing '/'.
    const std::string& cache() const { return cacheDir; }
    /// A one-colour PNG (with an optional border) at `relpath` below the cache folder.
    std::string cachePng(const std::string& relpath, int w, int h, engine::Color4B fill, int border = 0,
                         engine::Color4B borderColour = {0, 0, 0, 255});
    /// A text file at `relpath` below the cache folder.
    void cacheFile(const std::string& relpath, const std::string& text);

    bool logged(const std::string& fragment) const;

    engine::HeadlessSurface surface;
    engine::Layer* stage = nullptr;  // the stage layer, a child of the scene

private:
    std::string savedWritable;
    std::string cacheDir;
};

}  // namespace stagetest
