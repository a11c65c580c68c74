/*
 * Chooses a renderer by elimination: SDL's software one if no graphics device shows up, else an
 * accelerated one, which is then asked whether its OpenGL is really software and replaced if so. A
 * driver named in SDL's hint skips both checks.
 */
#include "engine/window/RendererChoice.h"

#include <cstring>
#include <filesystem>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr std::uint32_t kTargets = SDL_RENDERER_TARGETTEXTURE;

SDL_Renderer* softwareRenderer(SDL_Window* window) {
    // SDL would otherwise show the software renderer's frames through an OpenGL
    // texture, which loads the very rasteriser this avoids.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | kTargets);
}

}  // namespace

bool graphicsDeviceLikely() {
#if defined(__linux__) && !defined(__ANDROID__)
    // The error code keeps a missing directory from throwing. Missing, unreadable and empty all
    // count as no device.
    std::error_code ec;
    std::filesystem::directory_iterator devices("/dev/dri", ec);
    return !ec && devices != std::filesystem::directory_iterator();
#else
    return true;
#endif
}

bool isSoftwareOpenGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // Only the first six characters are compared, so "opengles2" matches as well as "opengl".
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    // The renderer's context is current once it is made.
    using GetString = const unsigned char*(SDLCALL*)(unsigned int);
    // Looked up at run time, so this code needs no OpenGL header or link; hence also the constant
    // spelled out below.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    if (!name) return false;
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (std::strstr(name, software)) return true;
    return false;
}

SDL_Renderer* createWindowRenderer(SDL_Window* window) {
    // An empty hint counts as not set.
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (!(asked && *asked) && !graphicsDeviceLikely()) {
        if (SDL_Renderer* renderer = softwareRenderer(window)) {
            MK_LOG("window: no graphics device; drawing with SDL's software renderer");
            return renderer;
        }
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | kTargets);
    if (renderer && !(asked && *asked) && isSoftwareOpenGl(renderer)) {
        MK_LOG("window: OpenGL draws in software here; drawing with SDL's software renderer");
        // SDL allows one renderer per window, so the old one must go before another is made.
        SDL_DestroyRenderer(renderer);
        if ((renderer = softwareRenderer(window))) return renderer;
        // The software renderer failed after the accelerated one was destroyed, so the accelerated
        // one is made again.
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | kTargets);
    }
    // The last resort, reached also when the driver asked for gives no accelerated renderer; if
    // this fails too, the caller gets null.
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | kTargets);
    return renderer;
}

}  // namespace engine
