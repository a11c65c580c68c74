#pragma once
// The adventure stage for the picture controllers: a running scene with a
// stage layer, the headless surface to draw it, story 9's asset folders in a
// fresh resource root and a cache folder below a fresh data folder, and a node
// whose per-frame update calls the controllers, as the game's frame does.
#include <functional>
#include <string>
#include <vector>

#include "engine/RenderTestSupport.h"
#include "engine/nodes/Layer.h"
#include "engine/ui/StageFixture.h"
#include "engine/window/HeadlessSurface.h"

namespace stagetest {

/// The colour of a test picture at pixel (x, y), rows from the top.
using PixelFn = std::function<engine::Color4B(int x, int y)>;

class StagePictureTest : public uitest::StageTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Called once per frame, in the per-frame update step (after actions).
    void onUpdate(std::function<void()> update);

    /// Writes a picture below the resource root (or the cache folder) at `relPath`;
    /// ".jpg" names are written as JPEG. Returns the full path.
    std::string picture(const std::string& relPath, int w, int h, const PixelFn& fn, bool inCache = false);
    std::string flatPicture(const std::string& relPath, int w, int h, engine::Color4B colour, bool inCache = false);

    /// Draws the stage on black now; with a name the picture is kept in the test artifacts.
    engine::SurfacePtr draw(const std::string& artifact = "");
    static engine::PixelRgba at(const engine::SurfacePtr& frame, float x, float yUp) {
        return rendertest::pixelAt(frame.get(), x, yUp);
    }
    static engine::Color4B colourAt(const engine::SurfacePtr& frame, float x, float yUp) {
        const engine::PixelRgba p = at(frame, x, yUp);
        return {p.r, p.g, p.b, p.a};
    }

    /// Lines of the diagnostic log since SetUp that start with `prefix`.
    static std::vector<std::string> logLines(const std::string& prefix);
    /// Whether the texture cache holds the file (found through the search paths).
    static bool cached(const std::string& relPath);

    engine::HeadlessSurface surface;
    engine::Layer* layer = nullptr;  // the stage layer, a child of the scene
    std::string root;                // resource root
    std::string cache;               // the data folder's assets/ (cache folder)

private:
    std::string savedRoot, savedWritable;
    std::vector<std::string> savedPaths;
};

}  // namespace stagetest
