// Choosing the platform: a window where there is a display, else the headless surface.
#include "engine/window/HeadlessSurface.h"
#include "engine/base/Log.h"
#include "engine/window/Platform.h"
#include "engine/window/SdlMessages.h"
#include "engine/window/Window.h"

namespace engine {

std::unique_ptr<Platform> Platform::create(bool headless) {
    routeSdlMessagesToLog();
    if (!headless) {
        if (auto window = Window::open()) return window;
    }
    auto surface = std::make_unique<HeadlessSurface>();
    if (!surface->ok()) return nullptr;
    return surface;
}

}  // namespace engine
