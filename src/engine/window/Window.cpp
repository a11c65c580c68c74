/*
 * Opens a desktop window through SDL, turns its events into design-point touches, key presses and
 * text, and shows a canvas of fixed size scaled into it. pollEvents drains SDL's queue into
 * handle; deliverKey builds events of its own and sends them the same way, so both meet the same
 * focus and text-input checks. Drawing goes to the canvas, and present or captureOutput composes
 * it into the back buffer, then hands the render target back. The mouse, finger, focus and
 * text-input state kept between events decides which later events still count.
 */
#include "engine/window/Window.h"

#include <array>
#include <cstring>
#include <optional>

#include "engine/nodes/Director.h"
#include "engine/window/Letterbox.h"
#include "engine/window/RendererChoice.h"
#include "engine/base/Log.h"
#include "engine/input/TextInput.h"

namespace engine {

namespace {

// Finger ids count up from 1 in nextFingerId_, so the mouse can share the touch queue without
// clashing with a finger.
constexpr int kMouseTouchId = 0;

// The keys that stand for taps, by the SDL key the player presses.
struct SdlKeyRow {
    SDL_Keycode sym;
    DesktopKey key;
};
// Row order matters: sdlKeyFor takes the first row that matches, so Enter turns into SDLK_RETURN
// and not the keypad's key.
constexpr std::array<SdlKeyRow, 11> kSdlKeys = {{
    {SDLK_RETURN, DesktopKey::Enter},
    {SDLK_KP_ENTER, DesktopKey::Enter},
    {SDLK_SPACE, DesktopKey::Space},
    {SDLK_UP, DesktopKey::Up},
    {SDLK_DOWN, DesktopKey::Down},
    {SDLK_LEFT, DesktopKey::Left},
    {SDLK_RIGHT, DesktopKey::Right},
    {SDLK_F12, DesktopKey::Screenshot},
    {SDLK_TAB, DesktopKey::SkipToggle},
    {SDLK_ESCAPE, DesktopKey::Escape},
    {SDLK_LCTRL, DesktopKey::SkipHold},
}};

// Right Ctrl is matched outside the table, which leaves left Ctrl as the one key sdlKeyFor gives
// for SkipHold.
std::optional<DesktopKey> desktopKeyFor(SDL_Keycode sym) {
    if (sym == SDLK_RCTRL) return DesktopKey::SkipHold;
    for (const SdlKeyRow& row : kSdlKeys)
        if (row.sym == sym) return row.key;
    return std::nullopt;
}

// The wheel directions have no row and would give SDLK_UNKNOWN; deliverKey deals with them before
// it asks here.
SDL_Keycode sdlKeyFor(DesktopKey key) {
    for (const SdlKeyRow& row : kSdlKeys)
        if (row.key == key) return row.sym;
    return SDLK_UNKNOWN;
}

// The event starts zeroed, so its repeat count is 0 and handle takes it as a fresh press.
SDL_Event keyEvent(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

bool isUsableDriver(const char* name) {
    // These drivers run without a screen: nothing would ever be seen.
    return name && std::strcmp(name, "dummy") != 0 && std::strcmp(name, "offscreen") != 0;
}

}  // namespace

// Every early return destroys the half-built window, and the destructor undoes just the steps that
// were reached. Plain new is used because the constructor is private and make_unique could not
// call it.
std::unique_ptr<Window> Window::open() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        MK_WARN("window: no display (%s); running headless", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    // Set before the first check that can fail, so that the destructor balances SDL_InitSubSystem
    // on each path below.
    w->videoStarted_ = true;
    if (!isUsableDriver(SDL_GetCurrentVideoDriver())) {
        MK_WARN("window: no display (video driver \"%s\"); running headless", SDL_GetCurrentVideoDriver());
        return nullptr;
    }
    // With high DPI allowed, the window can have more pixels than its window coordinates suggest;
    // toOutput converts between the two.
    w->window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  static_cast<int>(kDesignWidth), static_cast<int>(kDesignHeight),
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        MK_WARN("window: cannot open a window (%s); running headless", SDL_GetError());
        return nullptr;
    }
    w->renderer_ = createWindowRenderer(w->window_);
    if (!w->renderer_) {
        MK_WARN("window: cannot make a renderer (%s); running headless", SDL_GetError());
        return nullptr;
    }
    w->canvas_ = SDL_CreateTexture(w->renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   static_cast<int>(kDesignWidth), static_cast<int>(kDesignHeight));
    if (!w->canvas_) {
        MK_WARN("window: cannot make the %dx%d canvas (%s); running headless", static_cast<int>(kDesignWidth),
               static_cast<int>(kDesignHeight), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(w->canvas_, SDL_ScaleModeLinear);
    w->context_ = std::make_unique<RenderContext>(w->renderer_, w->canvas_);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(w->renderer_, &info);
    MK_LOG("window: %s video, %s renderer", SDL_GetCurrentVideoDriver(), info.name ? info.name : "?");
    // Text input stays off until an edit box asks for it, so that keys are keys.
    SDL_StopTextInput();
    return w;
}

// Teardown runs against the order of creation: the context goes while its renderer still exists,
// the renderer before its window, and the video subsystem last.
Window::~Window() {
    context_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);  // frees the canvas and every texture made for it
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Worked out afresh on each call, so a resize needs no event handling of its own.
SDL_Rect Window::viewport() const {
    int w = 0, h = 0;
    outputSize(w, h);
    return Letterbox::fit(w, h);
}

void Window::outputSize(int& w, int& h) const {
    // The window's pixels, not the renderer's output: between frames the canvas is
    // the render target, and the renderer would give the canvas's size.
    SDL_GetWindowSizeInPixels(window_, &w, &h);
}

// On a display with two pixels per window unit, a window 1334 wide has 2668 output pixels and x =
// 100 becomes 200. A window with no width or height returns the point unchanged, which avoids
// dividing by zero.
SDL_FPoint Window::toOutput(float x, float y) const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    outputSize(ow, oh);
    if (ww <= 0 || wh <= 0) return {x, y};
    return {x * static_cast<float>(ow) / static_cast<float>(ww), y * static_cast<float>(oh) / static_cast<float>(wh)};
}

void Window::toggleFullscreen() {
    // The desktop full-screen flag includes the bit of plain full screen, so the test is true in
    // either mode.
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// SDL is called only when the wish changes. textInputOn_ starts false, which matches the
// SDL_StopTextInput call in open.
void Window::syncTextInput() {
    const bool wanted = TextInput::isActive();
    if (wanted == textInputOn_) return;
    textInputOn_ = wanted;
    if (wanted)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

// Text input is synced before the queue is drained, so one setting holds for the whole batch; a
// box that opens during the batch takes effect at the next poll. Once closed_ is set nothing
// clears it, and each later call returns false.
bool Window::pollEvents() {
    syncTextInput();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    return !closed_;
}

void Window::handle(const SDL_Event& e) {
    Director* director = Director::getInstance();
    // Taken per event, because the window may have been resized between two events of the same
    // batch.
    const SDL_Rect view = viewport();
    switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) minimised_ = true;
            if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                minimised_ = false;
            // A window that loses the focus is in the background as a minimised one is.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                unfocused_ = true;
                // Ctrl's release will go to another window.
                DesktopKeys::setSkipHeld(false);
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) unfocused_ = false;
            // The button's release may go elsewhere too, so the touch is cancelled now. With
            // mouseDown_ cleared, later motion and release are ignored until a new press.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
                mouseDown_ = false;
                director->queueTouch(TouchPhase::Cancelled, kMouseTouchId, {0, 0});
            }
            break;
        case SDL_MOUSEWHEEL: {
            // SDL also makes mouse events out of touches, marked SDL_TOUCH_MOUSEID. They are
            // dropped here and in the button and motion cases, since the finger events already
            // carry them.
            if (unfocused_ || e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) break;
            // A flipped wheel reports the opposite sign, so it is turned back: a flipped 1 becomes
            // -1 and counts as WheelDown. One event gives one press, however large y is.
            const int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            pressKey(y < 0 ? DesktopKey::WheelDown : DesktopKey::WheelUp);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
            // A press for which toDesign gives no point leaves mouseDown_ false, so the drag and
            // release that follow it are ignored as well.
            if (auto p = Letterbox::toDesign(view, toOutput(float(e.button.x), float(e.button.y)).x,
                                             toOutput(float(e.button.x), float(e.button.y)).y)) {
                mouseDown_ = true;
                director->queueTouch(TouchPhase::Began, kMouseTouchId, *p);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            {
                // Once a touch has begun it is followed wherever the pointer goes: the clamped
                // conversion always gives a point, so the touch can still move and end.
                SDL_FPoint o = toOutput(float(e.motion.x), float(e.motion.y));
                director->queueTouch(TouchPhase::Moved, kMouseTouchId, Letterbox::toDesignClamped(view, o.x, o.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            {
                mouseDown_ = false;
                SDL_FPoint o = toOutput(float(e.button.x), float(e.button.y));
                director->queueTouch(TouchPhase::Ended, kMouseTouchId, Letterbox::toDesignClamped(view, o.x, o.y));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int ow = 0, oh = 0;
            outputSize(ow, oh);
            // SDL gives finger positions as fractions of the window, so they scale straight to
            // output pixels without toOutput: 0.5 of 2668 is 1334.
            const float x = e.tfinger.x * static_cast<float>(ow), y = e.tfinger.y * static_cast<float>(oh);
            auto known = fingers_.find(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                auto p = Letterbox::toDesign(view, x, y);
                // A finger that starts without a design point is never entered in fingers_, and
                // its later motion and release find nothing and are dropped.
                if (!p || known != fingers_.end()) break;
                int id = nextFingerId_++;
                fingers_[e.tfinger.fingerId] = id;
                director->queueTouch(TouchPhase::Began, id, *p);
            } else if (known != fingers_.end()) {
                const bool up = e.type == SDL_FINGERUP;
                director->queueTouch(up ? TouchPhase::Ended : TouchPhase::Moved, known->second,
                                     Letterbox::toDesignClamped(view, x, y));
                // Erased only after the touch is queued, because known->second supplies its id.
                // SDL may use the finger's id again; the next touch still gets a new number.
                if (up) fingers_.erase(known);
            }
            break;
        }
        case SDL_KEYDOWN: {
            // Repeats are skipped, or holding F11 would switch back and forth.
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) toggleFullscreen();
            if (textInputOn_ && (e.key.keysym.sym == SDLK_BACKSPACE || e.key.keysym.sym == SDLK_RETURN ||
                                 e.key.keysym.sym == SDLK_KP_ENTER))
                TextInput::deliverKey(e.key.keysym.sym == SDLK_BACKSPACE ? TextKey::Backspace : TextKey::Return);
            // A held key repeats no faster than a finger taps: the keyboard's repeats are not presses.
            const std::optional<DesktopKey> key = desktopKeyFor(e.key.keysym.sym);
            // Escape acts on its release, in the SDL_KEYUP case, so its press stops here.
            if (!key || e.key.repeat || unfocused_ || *key == DesktopKey::Escape) break;
            // Handled ahead of the text-input check, so Ctrl also counts while an edit box is
            // active.
            if (*key == DesktopKey::SkipHold) {
                DesktopKeys::setSkipHeld(true);
                break;
            }
            // Typing into an edit box keeps its keys; F12 still takes a picture.
            if (textInputOn_ && *key != DesktopKey::Screenshot) break;
            pressKey(*key);
            break;
        }
        case SDL_KEYUP:
            // Cleared whatever the focus or text input, so that a release always ends the hold.
            if (desktopKeyFor(e.key.keysym.sym) == DesktopKey::SkipHold) DesktopKeys::setSkipHeld(false);
            if (e.key.keysym.sym == SDLK_ESCAPE && !unfocused_) pressKey(DesktopKey::Escape);
            if (e.key.keysym.sym == SDLK_BACKSPACE && !textInputOn_) director->queueBackKey();
            break;
        case SDL_TEXTINPUT:
            TextInput::deliverText(e.text.text);
            break;
        case SDL_TEXTEDITING:
            TextInput::deliverComposition(e.edit.text, e.edit.start);
            break;
        default:
            break;
    }
}

// Injected keys are dropped without focus just as real ones are, because handle makes that
// decision.
void Window::deliverKey(DesktopKey key, bool down) {
    if (key == DesktopKey::WheelDown || key == DesktopKey::WheelUp) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = key == DesktopKey::WheelDown ? -1 : 1;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        handle(e);
        return;
    }
    const SDL_Keycode sym = sdlKeyFor(key);
    if (key == DesktopKey::SkipHold) {
        handle(keyEvent(down ? SDL_KEYDOWN : SDL_KEYUP, sym));
        return;
    }
    // A tap is sent whole on the way down: most keys act on SDL_KEYDOWN but Escape on SDL_KEYUP,
    // so both events are needed.
    if (!down) return;
    handle(keyEvent(SDL_KEYDOWN, sym));
    handle(keyEvent(SDL_KEYUP, sym));
}

// Leaves the window as the render target; callers must call restoreTarget afterwards, or the next
// frame would not be drawn into the canvas.
void Window::compose() {
    context_->finishFrame();
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect view = viewport();
    // The shake moves only the picture. Touches are converted with the unshifted viewport, so
    // input stays steady.
    view.x += shownOffset_.x;
    view.y += shownOffset_.y;
    // The canvas replaces what is under it: its alpha is not blended with the black, and neutral
    // modulation keeps its colours.
    SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(canvas_, 255, 255, 255);
    SDL_SetTextureAlphaMod(canvas_, 255);
    SDL_RenderCopy(renderer_, canvas_, nullptr, &view);
}

void Window::present() {
    // The one place that steps the shake. The offset is stored so that a capture shows the same
    // position without using up a shake frame.
    shownOffset_ = shake_.nextFrame();
    compose();
    SDL_RenderPresent(renderer_);
    context_->restoreTarget();
}

// Composes again because SDL does not keep the back buffer's contents after a present. Returns
// null when the surface cannot be made or the pixels cannot be read.
SurfacePtr Window::captureOutput() {
    compose();
    int w = 0, h = 0;
    // compose has made the window the target, so the renderer's output size is the window's here,
    // and it matches what is read back.
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (out && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch) != 0)
        out.reset();
    context_->restoreTarget();
    return out;
}

}  // namespace engine
