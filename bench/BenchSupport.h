#pragma once
// What the benchmarks share: pictures with structure in them (gradients, a
// figure with a soft rim) so that no part can be skipped as uniform, and one
// headless frame drawn the way the game draws it.
#include <filesystem>

namespace engine {
class HeadlessSurface;
class Scene;
}  // namespace engine

namespace bench {

/// Writes a w x h PNG; `figure` makes an opaque ellipse with a soft rim on a clear field.
void writePicture(const std::filesystem::path& path, int w, int h, bool figure, int seed);

/// Draws the scene on the surface as a frame of the game is drawn: cleared,
/// visited, its pixels completed and the renderer flushed.
void drawFrame(engine::HeadlessSurface& surface, engine::Scene* scene);

}  // namespace bench
