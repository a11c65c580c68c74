#include "RenderTestSupport.h"

#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace rendertest {

engine::PixelRgba pixelAt(SDL_Surface* frame, float x, float yUp) {
    int px = static_cast<int>(std::floor(x));
    int py = static_cast<int>(std::floor(engine::kDesignHeight - yUp));
    return engine::readSurfacePixel(frame, px, py);
}

void keepArtifact(engine::RenderContext& ctx, const std::string& name) {
    std::filesystem::create_directories(MIROKAN_TEST_ARTIFACTS);
    ctx.saveScreenshot(std::string(MIROKAN_TEST_ARTIFACTS) + "/" + name + ".png");
}

std::string tempDir(const std::string& testName) {
    std::filesystem::path dir = std::filesystem::path(MIROKAN_BINARY_DIR) / "test-data" / "render" / testName;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::string writeTestPng(const std::string& dir, const std::string& name, int w, int h,
                         engine::Color4B fill, int border, engine::Color4B borderColour) {
    engine::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, borderColour.r, borderColour.g,
                                               borderColour.b, borderColour.a));
    SDL_Rect inner{border, border, w - 2 * border, h - 2 * border};
    SDL_FillRect(s.get(), &inner, SDL_MapRGBA(s->format, fill.r, fill.g, fill.b, fill.a));
    std::string path = dir + "/" + name;
    IMG_SavePNG(s.get(), path.c_str());
    return path;
}

bool near(engine::PixelRgba p, engine::Color4B c, int tolerance) {
    return std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
           std::abs(p.b - c.b) <= tolerance;
}

}  // namespace rendertest

namespace engine {
void PrintTo(const PixelRgba& p, std::ostream* os) {
    *os << "rgba(" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a) << ")";
}
}  // namespace engine
