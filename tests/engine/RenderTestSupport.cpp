/*
 * Makes, reads and compares pictures for the rendering tests. Pixels are read through
 * engine::readSurfacePixel, not from raw memory. Design coordinates have y pointing up while
 * surface rows run down, so pixelAt and litBox convert between the two, and countPixels relies on
 * pixelAt for it. The picture makers either return a surface or save a PNG into a folder, such as
 * one emptied by tempDir.
 */
#include "RenderTestSupport.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace rendertest {

engine::PixelRgba pixelAt(SDL_Surface* frame, float x, float yUp) {
    int px = static_cast<int>(std::floor(x));
    // With a design height of 750, yUp 275 gives row 475, the row just below that point. floor
    // sends -0.5 to -1, where a plain cast would give 0 and probe the edge pixel instead.
    int py = static_cast<int>(std::floor(engine::kDesignHeight - yUp));
    return engine::readSurfacePixel(frame, px, py);
}

void keepArtifact(engine::RenderContext& ctx, const std::string& name) {
    std::filesystem::create_directories(MIROKAN_TEST_ARTIFACTS);
    ctx.saveScreenshot(std::string(MIROKAN_TEST_ARTIFACTS) + "/" + name + ".png");
}

std::string tempDir(const std::string& testName) {
    std::filesystem::path dir = std::filesystem::path(MIROKAN_BINARY_DIR) / "test-data" / "render" / testName;
    // Emptied at the start, so files from an earlier run cannot be picked up. The folder stays
    // after the test and can be inspected.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

int differingPixels(SDL_Surface* a, SDL_Surface* b, bool alphaToo) {
    int differing = 0;
    // The bounds are fixed, not taken from the surfaces, so both must be at least 1334 by 750.
    for (int y = 0; y < 750; ++y)
        for (int x = 0; x < 1334; ++x) {
            const auto p = engine::readSurfacePixel(a, x, y);
            const auto q = engine::readSurfacePixel(b, x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b || (alphaToo && p.a != q.a)) ++differing;
        }
    return differing;
}

engine::SurfacePtr softFigure(int w, int h, float core) {
    engine::SurfacePtr figure(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!figure) return figure;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = (x - w / 2.0f) / (w / 2.0f), dy = (y - h / 2.0f) / (h / 2.0f);
            // The squared distance from the centre, scaled to the half width and half height: 0 in
            // the middle and 1 on the ellipse that touches the edges.
            const float d = dx * dx + dy * dy;
            // Between core and 1 the alpha falls in a straight line: with core 0.5, d = 0.75 gives
            // 0.25 / 0.5 * 255 = 127.5, cut to 127. A core of 1 never reaches the division, as no
            // d is both at least 1 and below 1.
            const auto a = static_cast<std::uint32_t>(d < core ? 255 : d < 1.0f ? (1.0f - d) / (1.0f - core) * 255 : 0);
            // Rows are pitch bytes apart, which can be more than 4 * w, so the row's address is
            // worked out in bytes before the cast.
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(figure->pixels) +
                                                         static_cast<std::size_t>(y) * static_cast<std::size_t>(figure->pitch));
            row[x] = a << 24 | static_cast<std::uint32_t>(x * 2 & 0xFF) << 16 | static_cast<std::uint32_t>(y * 3 & 0xFF) << 8 |
                     0x40u;
        }
    return figure;
}

std::string writeTestPng(const std::string& dir, const std::string& name, int w, int h,
                         engine::Color4B fill, int border, engine::Color4B borderColour) {
    engine::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    // The whole surface gets the border colour first and the inner rectangle is then filled over
    // it. With border 0 that covers everything; a 50 by 50 picture with border 5 keeps a 40 by 40
    // middle.
    SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, borderColour.r, borderColour.g,
                                               borderColour.b, borderColour.a));
    SDL_Rect inner{border, border, w - 2 * border, h - 2 * border};
    SDL_FillRect(s.get(), &inner, SDL_MapRGBA(s->format, fill.r, fill.g, fill.b, fill.a));
    std::string path = dir + "/" + name;
    IMG_SavePNG(s.get(), path.c_str());
    return path;
}

LitBox litBox(SDL_Surface* frame, int threshold) {
    LitBox box;
    for (int y = 0; y < frame->h; ++y)
        for (int x = 0; x < frame->w; ++x) {
            engine::PixelRgba p = engine::readSurfacePixel(frame, x, y);
            if (std::max({p.r, p.g, p.b}) <= threshold) continue;
            // fy is the pixel's lower edge in design space, hence the extra -1: at a height of
            // 750, row 0 spans 749 to 750.
            float fx = static_cast<float>(x), fy = engine::kDesignHeight - static_cast<float>(y) - 1;
            if (box.count == 0) {
                // The first lit pixel sets the box outright. Starting from the zeros would pull
                // the minimum to the origin. The count of 0 is raised just below.
                box = {fx, fy, fx + 1, fy + 1, 0};
            } else {
                box.minX = std::min(box.minX, fx);
                box.maxX = std::max(box.maxX, fx + 1);
                box.minY = std::min(box.minY, fy);
                box.maxY = std::max(box.maxY, fy + 1);
            }
            ++box.count;
        }
    return box;
}

int countPixels(SDL_Surface* frame, const engine::Rect& area, bool (*keep)(engine::PixelRgba)) {
    int n = 0;
    // Samples pixel centres, so rounding cannot pick a neighbour: an area from 10 to 12 is read at
    // 10.5 and 11.5.
    for (float y = area.minY() + 0.5f; y < area.maxY(); y += 1)
        for (float x = area.minX() + 0.5f; x < area.maxX(); x += 1)
            if (keep(pixelAt(frame, x, y))) ++n;
    return n;
}

engine::SurfacePtr loadPicture(const std::string& path) {
    engine::SurfacePtr loaded(IMG_Load(path.c_str()));
    return engine::toArgb8888(loaded.get());
}

std::uint64_t pixelHash(SDL_Surface* frame) {
    // FNV-1a over (r, g, b, a) of each pixel, so that the pixel format does not matter.
    std::uint64_t hash = 14695981039346656037ull;
    // The multiplication is meant to wrap at 64 bits, and since each byte is mixed into the
    // running value, the order of channels and pixels affects the result.
    auto mix = [&](std::uint8_t byte) { hash = (hash ^ byte) * 1099511628211ull; };
    // A missing picture hashes to 0, so two failed captures compare as equal unless the caller
    // checks for null.
    if (!frame) return 0;
    for (int y = 0; y < frame->h; ++y)
        for (int x = 0; x < frame->w; ++x) {
            const engine::PixelRgba p = engine::readSurfacePixel(frame, x, y);
            mix(p.r), mix(p.g), mix(p.b), mix(p.a);
        }
    return hash;
}

// Alpha is not compared. The channels are widened to int before subtracting, so the difference may
// be negative; with tolerance 2, 253 matches 255 and 252 does not.
bool near(engine::PixelRgba p, engine::Color4B c, int tolerance) {
    return std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
           std::abs(p.b - c.b) <= tolerance;
}

}  // namespace rendertest

namespace engine {
// GoogleTest finds this through the argument's namespace, so it must stay in engine. The int casts
// print numbers where the raw bytes would come out as characters.
void PrintTo(const PixelRgba& p, std::ostream* os) {
    *os << "rgba(" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a) << ")";
}
}  // namespace engine
