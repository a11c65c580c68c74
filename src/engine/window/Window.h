#pragma once
// The desktop window: "Mirokan", resizable, 1334 x 750 at start. Frames are
// drawn into a 1334 x 750 canvas that is scaled uniformly into the window with
// bars. Mouse and touch become design-point touches, Escape and Backspace the
// back key (Backspace edits while text input is on), F11 toggles full screen.
// The keys that stand for taps (Enter, Space, the wheel, the arrows, F12, Tab,
// Ctrl) go to DesktopKeys, only while the window has the keyboard's focus and
// never from the keyboard's own repeats.
#include <SDL2/SDL.h>

#include <map>
#include <memory>

#include "engine/window/Platform.h"
#include "engine/render/RenderContext.h"
#include "engine/window/ViewShake.h"

namespace engine {

class Window : public Platform {
public:
    static constexpr const char* kTitle = "Mirokan";

    /// nullptr (with one log line) when there is no display to open a window on.
    static std::unique_ptr<Window> open();
    ~Window() override;

    RenderContext& context() override { return *context_; }
    bool isHeadless() const override { return false; }
    bool pollEvents() override;
    void present() override;
    bool isInBackground() const override { return minimised_ || unfocused_; }
    void shake(int frames, int amplitude) override { shake_.start(frames, amplitude); }
    /// Made into the SDL event the keyboard or wheel would send and handled as one.
    void deliverKey(DesktopKey key, bool down) override;
    bool hasFocus() const { return !unfocused_; }

    void toggleFullscreen();
    /// The whole window as it is about to be shown (design area and bars), in output pixels.
    SurfacePtr captureOutput();
    /// Where the design area is shown, in output pixels.
    SDL_Rect viewport() const;
    SDL_Window* sdlWindow() const { return window_; }

private:
    Window() = default;
    void handle(const SDL_Event& e);
    /// The size of the window in output pixels, whatever the render target.
    void outputSize(int& w, int& h) const;
    /// A window point (SDL's window coordinates) in output pixels.
    SDL_FPoint toOutput(float x, float y) const;
    void syncTextInput();
    /// Draws the canvas into the window's back buffer, scaled, with bars.
    void compose();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* canvas_ = nullptr;
    std::unique_ptr<RenderContext> context_;
    bool videoStarted_ = false;
    bool closed_ = false;
    bool minimised_ = false;
    bool unfocused_ = false;  // the focus went to another window (keys do nothing then)
    bool mouseDown_ = false;
    bool textInputOn_ = false;
    ViewShake shake_;
    ViewShake::Offset shownOffset_;  // where the current frame is shown; captures agree with it
    std::map<SDL_FingerID, int> fingers_;  // SDL finger -> touch id (the mouse is 0)
    int nextFingerId_ = 1;
};

}  // namespace engine
