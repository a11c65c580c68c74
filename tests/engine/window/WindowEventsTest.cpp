// The window's own events made into the game's input: synthetic SDL events are
// pushed into a real window's queue and read by its pollEvents, and the frame
// after shows what the game's listeners received.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/input/DesktopKeys.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/TextInput.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/window/Window.h"
#include "engine/window/WindowTestSupport.h"

using engine::Director;

namespace {

// Builds a button event in window pixels, with y down. Fields not set here stay zero. The last
// argument names the device: 0 is an ordinary mouse, and SDL_TOUCH_MOUSEID marks events that SDL
// makes from a finger.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event press(int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    return mouseButton(SDL_MOUSEBUTTONDOWN, x, y, button, which);
}
SDL_Event release(int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    return mouseButton(SDL_MOUSEBUTTONUP, x, y, button, which);
}
// The button state is left at zero, so a window that reports a move must be going by the press it
// saw earlier.
SDL_Event drag(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// A finger at a fraction of the window's width and height.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// Only the key symbol is filled in, not the scancode or modifiers, so the window has to tell keys
// apart by the symbol.
SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}
// The window's id is not known here; deliver fills it in before the event is queued.
SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return e;
}
SDL_Event typed(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copies one byte less than the field holds, and the event starts zeroed, so the text always
    // ends in a zero byte. Longer text is cut, possibly inside a UTF-8 character.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

// Opens a real window and a scene whose listeners write what they receive into seen_ as short
// lines. A test passes events to deliver and compares the lines that come back.
class WindowEvents : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here returns from SetUp and the test body does not run, but gtest still calls
        // TearDown, which therefore has to work with window_ null.
        if (!windowtest::haveDisplay()) GTEST_SKIP() << "no display";
        window_ = windowtest::openWindow();
        if (!window_) GTEST_SKIP() << "no window could be opened";
        Director::getInstance()->purge();
        auto* scene = engine::Scene::create();
        Director::getInstance()->runWithScene(scene);
        auto* touches = engine::EventListenerTouchOneByOne::create();
        // The listeners hold a pointer to the fixture. That is sound because TearDown purges the
        // director while the fixture still exists.
        touches->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            note("began", t);
            return true;
        };
        touches->onTouchMoved = [this](engine::Touch* t, engine::Event*) { note("moved", t); };
        touches->onTouchEnded = [this](engine::Touch* t, engine::Event*) { note("ended", t); };
        touches->onTouchCancelled = [this](engine::Touch* t, engine::Event*) { note("cancelled", t); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, scene);
        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyReleased = [this](engine::KeyCode code, engine::Event*) {
            seen_.push_back(code == engine::KeyCode::Back ? "back" : "another key");
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
        engine::TextInput::setHandlers([this](const std::string& text) { seen_.push_back("text " + text); }, nullptr,
                                       [this](engine::TextKey k) {
                                           seen_.push_back(k == engine::TextKey::Backspace ? "edit backspace"
                                                                                           : "edit return");
                                       });
        // Opening a window queues events of its own. They are dropped last, so that the first
        // deliver starts with the test's events.
        windowtest::dropPendingEvents();
    }
    void TearDown() override {
        // A failed ASSERT may leave a test while an edit box still has the focus, so text input is
        // stopped here in any case.
        engine::TextInput::stop();
        engine::TextInput::clearHandlers();
        // The scene and the pooled objects go before the window, so that nothing they hold from
        // its renderer outlives it.
        Director::getInstance()->purge();
        engine::AutoreleasePool::drain();
        window_.reset();
    }

    // Touches print as "mouse" (the mouse is touch 0) or fingerN in the order fingers appear.
    void note(const char* what, engine::Touch* t) {
        std::string who = "mouse";
        if (t->getId() != 0) {
            // emplace leaves a known id as it is and returns its first name, so a finger keeps its
            // name from began to ended. The number comes from the size before the insertion: the
            // first new id becomes finger1.
            auto [at, added] = fingerNames_.emplace(t->getId(), "finger" + std::to_string(fingerNames_.size() + 1));
            who = at->second;
        }
        const engine::Vec2 p = t->getLocation();
        // Rounded to the nearest point, because finger fractions seldom land on whole ones: 0.3 *
        // 1334 = 400.2 prints as 400.
        seen_.push_back(std::string(what) + " " + who + " " + std::to_string(std::lround(p.x)) + "," +
                        std::to_string(std::lround(p.y)));
    }

    /// The events through the window, then one frame; what the game received in it.
    std::vector<std::string> deliver(const std::vector<SDL_Event>& events) {
        for (SDL_Event e : events) {
            e.common.timestamp = SDL_GetTicks();
            // Only a window event needs the id here, and the helper that built it could not know
            // it.
            if (e.type == SDL_WINDOWEVENT) e.window.windowID = SDL_GetWindowID(window_->sdlWindow());
            // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
            // negative number on error.
            EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
        // One poll reads the whole batch and one frame follows, so a test sees the events in their
        // order but not spread over frames.
        window_->pollEvents();
        Director::getInstance()->stepFrame();
        std::vector<std::string> out;
        // Swapping empties seen_, so the next call returns only what its own events caused.
        out.swap(seen_);
        return out;
    }

    // Null when the test was skipped for want of a display.
    std::unique_ptr<engine::Window> window_;
    std::vector<std::string> seen_;
    std::map<int, std::string> fingerNames_;
};

using Lines = std::vector<std::string>;

// One row of a table test. The size matters only to the test that resizes the window; the keyboard
// tables put 0, 0 there.
struct InputCase {
    const char* name;
    int width, height;  // of the window
    std::vector<SDL_Event> events;
    Lines received;
};

// At 1334 x 750 only y turns over: 750 - 150 = 600. At 1000 x 900 the view starts at (900 - 562) /
// 2 = 169 and ends at 731. A press at y 450 is 281 of 562 down, half way, so it gives 375, and x
// 500 gives 667. The finger at 0.98 is at y 882, on the lower bar, so its later move into the
// picture counts for nothing. A drag that began inside is held at 750 or 0 instead.
TEST_F(WindowEvents, MouseAndFingersBecomeTouchesInDesignPoints) {
    // 1334 x 750 shows design points one to one (y up); 1000 x 900 shows the
    // design area 1000 x 562 at y 169, with bars above and below.
    const InputCase cases[] = {
        {"a press, drag and release of the left button",
         1334, 750,
         {press(100, 150), drag(120, 160), release(130, 170)},
         {"began mouse 100,600", "moved mouse 120,590", "ended mouse 130,580"}},
        {"other buttons and motion without a press are no touch",
         1334, 750,
         {drag(10, 10), press(50, 50, SDL_BUTTON_RIGHT), release(50, 50, SDL_BUTTON_RIGHT)},
         {}},
        {"a second press while one is held is not a new touch",
         1334, 750,
         {press(100, 150), press(300, 300), release(100, 150)},
         {"began mouse 100,600", "ended mouse 100,600"}},
        {"mouse events SDL makes from fingers are left to the finger events",
         1334, 750,
         {finger(SDL_FINGERDOWN, 7, 0.3f, 0.5f), press(400, 375, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
          drag(450, 375, SDL_TOUCH_MOUSEID), release(450, 375, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
          finger(SDL_FINGERUP, 7, 0.3f, 0.5f)},
         {"began finger1 400,375", "ended finger1 400,375"}},
        {"two fingers are two touches",
         1334, 750,
         {finger(SDL_FINGERDOWN, 7, 0.3f, 0.5f), finger(SDL_FINGERDOWN, 9, 0.6f, 0.5f),
          finger(SDL_FINGERUP, 7, 0.3f, 0.5f), finger(SDL_FINGERMOTION, 9, 0.6f, 0.6f),
          finger(SDL_FINGERUP, 9, 0.6f, 0.6f), finger(SDL_FINGERUP, 9, 0.6f, 0.6f)},
         {"began finger1 400,375", "began finger2 800,375", "ended finger1 400,375", "moved finger2 800,300",
          "ended finger2 800,300"}},
        {"the window's middle is the design area's middle",
         1000, 900,
         {press(500, 450), release(500, 450)},
         {"began mouse 667,375", "ended mouse 667,375"}},
        {"a press that starts on a bar is no touch, nor is what follows it",
         1000, 900,
         {press(500, 50), drag(500, 450), release(500, 450), finger(SDL_FINGERDOWN, 3, 0.5f, 0.98f),
          finger(SDL_FINGERMOTION, 3, 0.5f, 0.5f), finger(SDL_FINGERUP, 3, 0.5f, 0.5f)},
         {}},
        {"a drag that leaves the picture is held on its edge",
         1000, 900,
         {press(500, 450), drag(500, 10), release(500, 890)},
         {"began mouse 667,375", "moved mouse 667,750", "ended mouse 667,0"}},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(windowtest::resizeTo(*window_, c.width, c.height));
        // Resizing queues events too, and they must not mix with those of the case.
        windowtest::dropPendingEvents();
        // Forgets the fingers of the case before, so that the first one here is finger1 again.
        fingerNames_.clear();
        EXPECT_EQ(deliver(c.events), c.received);
    }
}

TEST_F(WindowEvents, LosingFocusCancelsAHeldPress) {
    ASSERT_TRUE(windowtest::resizeTo(*window_, 1334, 750));
    windowtest::dropPendingEvents();
    // After the focus is lost the release may never arrive, so the press is cancelled at once. The
    // later drag and release then belong to no touch. The cancelled touch is expected at 0,0, not
    // where the press was.
    EXPECT_EQ(deliver({press(100, 150), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), drag(200, 200), release(200, 200)}),
              (Lines{"began mouse 100,600", "cancelled mouse 0,0"}));
    EXPECT_EQ(deliver({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}), Lines{}) << "nothing held, nothing cancelled";
    // No focus event comes in between, so touches, unlike the keys in WindowKeys, are taken
    // without waiting for the focus to return. The point is 750 - 740 = 10 up.
    EXPECT_EQ(deliver({press(10, 740), release(10, 740)}), (Lines{"began mouse 10,10", "ended mouse 10,10"}))
        << "the next press is a touch again";
}

TEST_F(WindowEvents, EscapeAndBackspaceAreTheBackKeyUnlessTextIsTyped) {
    const InputCase cases[] = {
        {"released, Escape and Backspace are the back key",
         0, 0,
         {key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYUP, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_BACKSPACE),
          key(SDL_KEYUP, SDLK_BACKSPACE), key(SDL_KEYUP, SDLK_a)},
         {"back", "back"}},
        {"Return and the other keys are none of the game's",
         0, 0,
         {key(SDL_KEYDOWN, SDLK_RETURN), key(SDL_KEYUP, SDLK_RETURN), key(SDL_KEYUP, SDLK_SPACE)},
         {}},
    };
    // The window is not resized here, as keys have no position. The back key counts on release:
    // each down and up pair gives a single "back".
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(deliver(c.events), c.received);
    }
    // An edit box has focus: Backspace and Return edit its text, Escape is still back.
    engine::TextInput::start();
    // With an edit box, Backspace and Return act when pressed and their release adds nothing, so
    // Backspace is not taken as the back key as well. All of it goes through one poll, and the
    // lines keep the order of the events.
    EXPECT_EQ(deliver({key(SDL_KEYDOWN, SDLK_BACKSPACE), key(SDL_KEYUP, SDLK_BACKSPACE), typed("名前"),
                       key(SDL_KEYDOWN, SDLK_RETURN), key(SDL_KEYUP, SDLK_RETURN), key(SDL_KEYUP, SDLK_ESCAPE)}),
              (Lines{"edit backspace", "text 名前", "edit return", "back"}));
    EXPECT_TRUE(SDL_IsTextInputActive()) << "the window turned the system's text input on";
    engine::TextInput::stop();
    // The same two events mean "back" again once editing has stopped. SDL's own text input is
    // checked after this delivery, when the window has had a turn to follow.
    EXPECT_EQ(deliver({key(SDL_KEYDOWN, SDLK_BACKSPACE), key(SDL_KEYUP, SDLK_BACKSPACE)}), Lines{"back"});
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(WindowEvents, F11SwitchesFullScreenOnAndOffButNotByRepeats) {
    auto fullScreen = [this] {
        // SDL_WINDOW_FULLSCREEN_DESKTOP is made of two bits, one of them shared with ordinary full
        // screen, so the masked value is compared with the whole constant and not just with zero.
        return (SDL_GetWindowFlags(window_->sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    };
    ASSERT_FALSE(fullScreen());
    EXPECT_EQ(deliver({key(SDL_KEYDOWN, SDLK_F11)}), Lines{}) << "the game does not see it";
    EXPECT_TRUE(fullScreen());
    // The first event is marked as a repeat and the second is a release; only a fresh press may
    // switch.
    deliver({key(SDL_KEYDOWN, SDLK_F11, true), key(SDL_KEYUP, SDLK_F11)});
    EXPECT_TRUE(fullScreen()) << "holding the key down does not switch back";
    deliver({key(SDL_KEYDOWN, SDLK_F11)});
    EXPECT_FALSE(fullScreen());
}

TEST_F(WindowEvents, ClosingAndMinimisingTheWindow) {
    // These calls are made for their effect on the window, so the returned lines are ignored.
    deliver({windowEvent(SDL_WINDOWEVENT_MINIMIZED)});
    EXPECT_TRUE(window_->isInBackground());
    deliver({windowEvent(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_FALSE(window_->isInBackground());
    EXPECT_TRUE(window_->pollEvents());
    deliver({windowEvent(SDL_WINDOWEVENT_CLOSE)});
    // The close event was already read by the poll inside deliver, whose answer is dropped. This
    // poll finds no new event and must still say no.
    EXPECT_FALSE(window_->pollEvents()) << "closed stays closed";
}


// A positive y turns the wheel up. A flipped wheel reports the opposite sign, so -1 with flipped
// set means up.
SDL_Event wheel(int y, bool flipped = false, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.which = which;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}

// The keys that stand for taps, as the game takes them from the window.
class WindowKeys : public WindowEvents {
protected:
    void SetUp() override {
        // If the base skips, only its own SetUp returns and the lines below still run. They touch
        // no window, so that does no harm.
        WindowEvents::SetUp();
        engine::DesktopKeys::reset();
        // Without this the game takes no desktop keys, and Escape is the plain back key.
        engine::DesktopKeys::setTaken(true);
    }
    void TearDown() override {
        // The queued keys and the held state are shared by the whole process, so they are cleared
        // before the next test can see them.
        engine::DesktopKeys::reset();
        WindowEvents::TearDown();
    }
    /// The events through the window: the keys queued (and "back" for a back key the game received).
    Lines keysFrom(const std::vector<SDL_Event>& events) {
        // Lines from the listeners come first and queued keys after them, whatever order the
        // events had. Taking the keys also empties the queue for the next call.
        Lines out = deliver(events);
        for (engine::DesktopKey k : engine::DesktopKeys::take()) out.push_back(std::string(engine::DesktopKeys::nameOf(k)));
        return out;
    }
};

// Keys count when pressed, but Escape when released. One wheel event is one key whatever its size,
// so wheel(2) gives a single "wheel-up" and wheel(0) gives none. A repeat counts for nothing, even
// without a first press before it.
TEST_F(WindowKeys, KeysAndTheWheelBecomeTheKeysThatStandForTaps) {
    const InputCase cases[] = {
        {"pressed once each", 0, 0,
         {key(SDL_KEYDOWN, SDLK_RETURN), key(SDL_KEYUP, SDLK_RETURN), key(SDL_KEYDOWN, SDLK_KP_ENTER),
          key(SDL_KEYDOWN, SDLK_SPACE), key(SDL_KEYDOWN, SDLK_UP), key(SDL_KEYDOWN, SDLK_DOWN),
          key(SDL_KEYDOWN, SDLK_LEFT), key(SDL_KEYDOWN, SDLK_RIGHT)},
         {"enter", "enter", "space", "up", "down", "left", "right"}},
        {"F12, Tab; Escape when released", 0, 0,
         {key(SDL_KEYDOWN, SDLK_F12), key(SDL_KEYDOWN, SDLK_TAB), key(SDL_KEYDOWN, SDLK_ESCAPE),
          key(SDL_KEYUP, SDLK_ESCAPE)},
         {"f12", "tab", "escape"}},
        {"the keyboard's own repeats are not presses", 0, 0,
         {key(SDL_KEYDOWN, SDLK_RETURN), key(SDL_KEYDOWN, SDLK_RETURN, true), key(SDL_KEYDOWN, SDLK_DOWN, true),
          key(SDL_KEYDOWN, SDLK_SPACE, true)},
         {"enter"}},
        {"the wheel, either way round; a touch screen's wheel is none", 0, 0,
         {wheel(-1), wheel(2), wheel(-1, true), wheel(0), wheel(-1, false, SDL_TOUCH_MOUSEID)},
         {"wheel-down", "wheel-up", "wheel-up"}},
        {"other keys are none of the game's", 0, 0,
         {key(SDL_KEYDOWN, SDLK_a), key(SDL_KEYDOWN, SDLK_F1), key(SDL_KEYUP, SDLK_RETURN)},
         {}},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keysFrom(c.events), c.received);
    }
}

TEST_F(WindowKeys, NothingWhileTheWindowIsNotFocusedAndCtrlIsLetGoWithTheFocus) {
    // Ctrl is a state that is held, not a key in the queue, so the list stays empty.
    EXPECT_EQ(keysFrom({key(SDL_KEYDOWN, SDLK_LCTRL)}), Lines{});
    EXPECT_TRUE(engine::DesktopKeys::isSkipHeld());
    EXPECT_EQ(keysFrom({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}), Lines{});
    EXPECT_FALSE(engine::DesktopKeys::isSkipHeld()) << "its release goes to another window";
    // Without the focus, keys and the wheel are dropped, and pressing Ctrl does not start the
    // skip.
    EXPECT_EQ(keysFrom({key(SDL_KEYDOWN, SDLK_RETURN), wheel(-1), key(SDL_KEYDOWN, SDLK_ESCAPE),
                        key(SDL_KEYUP, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_RCTRL)}),
              Lines{});
    EXPECT_FALSE(engine::DesktopKeys::isSkipHeld());
    // The events are handled in order, so the key right after the focus event in the same batch
    // already counts.
    EXPECT_EQ(keysFrom({windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), key(SDL_KEYDOWN, SDLK_RETURN),
                        key(SDL_KEYDOWN, SDLK_RCTRL)}),
              Lines{"enter"});
    EXPECT_TRUE(engine::DesktopKeys::isSkipHeld());
    keysFrom({key(SDL_KEYUP, SDLK_RCTRL)});
    EXPECT_FALSE(engine::DesktopKeys::isSkipHeld());
}

TEST_F(WindowKeys, AnEditBoxKeepsItsKeysAndEscapeIsTheBackKeyWhereTheGameTakesNoKeys) {
    engine::TextInput::start();
    // Return edits the text and Space queues no key, since its character would come as a text
    // event. F12 types nothing and still reaches the game.
    EXPECT_EQ(keysFrom({key(SDL_KEYDOWN, SDLK_RETURN), key(SDL_KEYDOWN, SDLK_SPACE), key(SDL_KEYDOWN, SDLK_F12)}),
              (Lines{"edit return", "f12"}));
    engine::TextInput::stop();
    // With no keys taken, Return is dropped, and releasing Escape reaches the listener as "back"
    // and not the queue as "escape".
    engine::DesktopKeys::setTaken(false);
    EXPECT_EQ(keysFrom({key(SDL_KEYDOWN, SDLK_RETURN), key(SDL_KEYUP, SDLK_ESCAPE)}), Lines{"back"});
}

TEST_F(WindowKeys, AnInputScriptsKeyIsTheEventTheKeyboardWouldSend) {
    // Goes through the key table itself, so a key added there is tested without a change here.
    for (const engine::DesktopKeyRow& row : engine::DesktopKeys::kKeys) {
        SCOPED_TRACE(std::string(row.name));
        window_->deliverKey(row.key, true);
        // No events are added; the call still polls the window and steps a frame, which collects
        // what deliverKey sent.
        const Lines got = keysFrom({});
        // This key is held until it is let go, so it queues nothing and needs the second call with
        // false. For the others a single call with true is enough, even for Escape, which the
        // keyboard gives on release.
        if (row.key == engine::DesktopKey::SkipHold) {
            EXPECT_EQ(got, Lines{});
            EXPECT_TRUE(engine::DesktopKeys::isSkipHeld());
            window_->deliverKey(row.key, false);
            EXPECT_FALSE(engine::DesktopKeys::isSkipHeld());
        } else {
            EXPECT_EQ(got, Lines{std::string(row.name)});
        }
    }
}

TEST_F(WindowEvents, LosingTheFocusIsTheBackgroundUntilItComesBack) {
    deliver({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_TRUE(window_->isInBackground());
    deliver({windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_FALSE(window_->isInBackground());
    // Minimised and then focused again stays in the background until it is restored.
    deliver({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_MINIMIZED),
             windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
    // Losing the focus and being minimised count separately, and either one keeps the window in
    // the background. The focus is back here, but the window is still minimised.
    EXPECT_TRUE(window_->isInBackground());
    deliver({windowEvent(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_FALSE(window_->isInBackground());
}

}  // namespace
