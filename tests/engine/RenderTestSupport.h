#pragma once
// Helpers shared by the rendering tests: pixel probes on a captured frame and
// the folder where rendered pictures are kept for a person to look at.
#include <SDL2/SDL.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/render/RenderContext.h"
#include "engine/render/SdlHandles.h"

namespace rendertest {

/// The pixel at design point (x, y), y up, as the frame shows it.
engine::PixelRgba pixelAt(SDL_Surface* frame, float x, float yUp);

/// Saves the frame under MIROKAN_TEST_ARTIFACTS/<name>.png.
void keepArtifact(engine::RenderContext& ctx, const std::string& name);

/// A fresh folder for the test's own files, below the build tree.
std::string tempDir(const std::string& testName);

/// Writes a w x h PNG of one colour (with an optional border of another) for tests to load.
std::string writeTestPng(const std::string& dir, const std::string& name, int w, int h,
                         engine::Color4B fill, int border = 0,
                         engine::Color4B borderColour = {0, 0, 0, 255});

/// An ARGB8888 w x h figure: an opaque ellipse (inside `core` of its normalised radius squared)
/// whose rim fades to clear, its colours changing with x and y, so that no pixel can be skipped
/// as uniform and every alpha occurs.
engine::SurfacePtr softFigure(int w, int h, float core);

/// Pixels of two frames of the design size that differ in colour (and in alpha, if asked).
int differingPixels(SDL_Surface* a, SDL_Surface* b, bool alphaToo);

/// The design-space box (y up) of every pixel whose brightest channel exceeds `threshold`;
/// width 0 when there is none. Only pixels for which `keep` says yes count.
struct LitBox {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    int count = 0;
};
LitBox litBox(SDL_Surface* frame, int threshold);
int countPixels(SDL_Surface* frame, const engine::Rect& area, bool (*keep)(engine::PixelRgba));

/// A PNG read back in ARGB8888 (what the probes read); nullptr when it cannot be read.
engine::SurfacePtr loadPicture(const std::string& path);

/// A hash of every pixel's colour and alpha, row by row: equal pictures, equal hashes.
std::uint64_t pixelHash(SDL_Surface* frame);

/// Channels within `tolerance` of each other.
bool near(engine::PixelRgba p, engine::Color4B c, int tolerance = 2);

}  // namespace rendertest

namespace engine {
/// Readable failure messages for pixel probes.
void PrintTo(const PixelRgba& p, std::ostream* os);
}  // namespace engine
