#pragma once
// For the tests that open a real window: CTest's default run uses SDL's dummy
// driver and skips them; "render.window_under_xvfb" runs them on a virtual display.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/window/Window.h"

namespace windowtest {

inline bool haveDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return std::getenv("DISPLAY") && !(driver && std::string(driver) == "dummy");
}

/// A window, or nullptr when none could be opened. A busy virtual display now and
/// then refuses a connection for a moment: a few tries before giving up.
inline std::unique_ptr<engine::Window> openWindow() {
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (auto window = engine::Window::open()) return window;
        SDL_Delay(200);
    }
    return nullptr;
}

/// Resizes and centres the window; false when the display did not follow.
inline bool resizeTo(engine::Window& w, int width, int height) {
    SDL_SetWindowSize(w.sdlWindow(), width, height);
    SDL_SetWindowPosition(w.sdlWindow(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    for (int i = 0; i < 200; ++i) {
        SDL_PumpEvents();
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w.sdlWindow(), &ww, &wh);
        if (ww == width && wh == height) {
            // The GL back buffer takes the new size at the next swap.
            w.present();
            return true;
        }
        SDL_Delay(5);
    }
    return false;
}

/// Lets the display's own events (mapping, pointer entering, resizes) arrive and
/// drops them, so that a test sees only the events it sends.
inline void dropPendingEvents() {
    for (int i = 0; i < 10; ++i) {
        SDL_PumpEvents();
        SDL_Delay(5);
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace windowtest
