/*
 * Paints synthetic pictures in memory and saves them as PNG files for benchmarks to load, and
 * draws one frame of a scene without a window. The two are independent and keep no state between
 * calls.
 */
#include "BenchSupport.h"

#include <SDL2/SDL_image.h>

#include <cstdint>

#include "engine/nodes/Scene.h"
#include "engine/render/SdlHandles.h"
#include "engine/window/HeadlessSurface.h"

namespace bench {

void writePicture(const std::filesystem::path& path, int w, int h, bool figure, int seed) {
    engine::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    auto* px = static_cast<std::uint32_t*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The seed is mixed into red and blue, so pictures of the same size still differ.
            const auto r = static_cast<std::uint32_t>((x * 255 / w) ^ seed) & 0xFF;
            const auto g = static_cast<std::uint32_t>(y * 255 / h);
            const auto b = static_cast<std::uint32_t>((x + y + seed) & 0xFF);
            std::uint32_t a = 255;
            if (figure) {
                const float dx = (static_cast<float>(x) - static_cast<float>(w) / 2) / (static_cast<float>(w) / 2);
                const float dy = (static_cast<float>(y) - static_cast<float>(h) / 2) / (static_cast<float>(h) / 2);
                const float d = dx * dx + dy * dy;
                // Alpha falls in a line across the rim: 255 at d = 0.8, about 127 at 0.9 and 0 at
                // 1.0, so it joins the solid inside without a step.
                a = d < 0.8f ? 255 : d < 1.0f ? static_cast<std::uint32_t>((1.0f - d) * 5 * 255) : 0;
            }
            // Rows are stepped by the pitch, which is in bytes and may include padding, hence the
            // division by 4 rather than the use of w.
            px[static_cast<std::size_t>(y) * static_cast<std::size_t>(s->pitch / 4) + static_cast<std::size_t>(x)] =
                a << 24 | r << 16 | g << 8 | b;
        }
    std::filesystem::create_directories(path.parent_path());
    IMG_SavePNG(s.get(), path.c_str());
}

void drawFrame(engine::HeadlessSurface& surface, engine::Scene* scene) {
    auto& ctx = surface.context();
    ctx.beginFrame();
    scene->visit(ctx, engine::Affine{}, 255);
    ctx.finishFrame();
    // SDL batches draw commands; flushing makes this frame's commands run inside the caller's
    // timing.
    SDL_RenderFlush(ctx.renderer());
}

}  // namespace bench
