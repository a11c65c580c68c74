#pragma once
// Keys a desktop player presses in place of taps. The window (or an input
// script's `key NAME` line) queues them here by meaning; the game turns each
// into the tap or back key it stands for, once a frame, so that a key can do
// nothing a tap could not. Held keys (Ctrl for skipping) are a state, not a
// queue.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

enum class DesktopKey : std::uint8_t {
    Enter,       // taps the highlighted row, or the message window
    Space,       // the same
    WheelDown,   // taps the message window
    WheelUp,     // opens the back log through the settings panel
    Escape,      // taps the settings button, or is the back key
    Up,          // the highlight through rows, answers and dialog buttons
    Down,
    Left,
    Right,
    Screenshot,  // F12: the design area as a picture
    SkipToggle,  // Tab: skip read pages until something stops it
    SkipHold,    // Ctrl: skip read pages while held
};

struct DesktopKeyRow {
    std::string_view name;  // in `--input` files: "key NAME"
    DesktopKey key;
    std::string_view keys;  // what the player presses, for --help
    std::string_view does;
};

class DesktopKeys {
public:
    static constexpr std::array<DesktopKeyRow, 12> kKeys = {{
        {"enter", DesktopKey::Enter, "Enter", "taps the highlighted row, else turns the page"},
        {"space", DesktopKey::Space, "Space", "the same as Enter"},
        {"wheel-down", DesktopKey::WheelDown, "wheel down", "turns the page"},
        {"wheel-up", DesktopKey::WheelUp, "wheel up", "opens the back log (through the settings panel)"},
        {"escape", DesktopKey::Escape, "Escape", "taps the settings (or return) button where it shows, else the back key"},
        {"up", DesktopKey::Up, "Up", "moves the highlight through menu rows, answers and dialog buttons"},
        {"down", DesktopKey::Down, "Down", "the same, the other way"},
        {"left", DesktopKey::Left, "Left", "as Up"},
        {"right", DesktopKey::Right, "Right", "as Down"},
        {"f12", DesktopKey::Screenshot, "F12", "saves a screenshot into the pictures folder"},
        {"tab", DesktopKey::SkipToggle, "Tab", "skip on or off: read pages turn at once, up to an unread page or a menu"},
        {"ctrl", DesktopKey::SkipHold, "Ctrl held", "skips read pages while held (\"key ctrl down\", \"key ctrl up\")"},
    }};

    static std::optional<DesktopKey> byName(std::string_view name);
    static std::string_view nameOf(DesktopKey key);

    /// A key pressed (Escape: released, as the back key is); false when
    /// nothing takes the keys (the caller keeps Escape the back key then).
    static bool press(DesktopKey key);
    /// Ctrl went down or up (or the window lost focus while it was down).
    static void setSkipHeld(bool held);
    static bool isSkipHeld();
    /// The keys pressed since the last call, oldest first.
    static std::vector<DesktopKey> take();

    /// The game takes the keys; until then Escape is the back key and the rest do nothing.
    static void setTaken(bool taken);
    static bool isTaken();
    /// Forgets everything (tests, a new run).
    static void reset();
};

}  // namespace engine
