#pragma once
// Scripted input for headless (and windowed) runs: one event a line,
//   FRAME EVENT ARGS
// dispatched before that frame's update; frames count from 1. Events:
//   tap X Y    down and up at one point, in the same frame
//   down X Y / move X Y / up X Y
//   back       the back key
//   text UTF8  the rest of the line, typed into the focused edit box ("\n" and "\\" escapes)
//   shot FILE  a 1334 x 750 PNG of the frame, once it is drawn
//   quit       ends the run after the frame
//   key NAME   a desktop key (DesktopKeys::kKeys: enter, escape, up, f12, ...);
//              "key ctrl down" / "key ctrl up" hold and let go of Ctrl
// X and Y are design points from the top left, y down, as read off a screenshot.
// In place of FRAME a line may say when it plays relative to the game:
//   wait[+N]   N frames (default 0) into the game's next wait for the player
//   +N         N frames after the line before it played
// Blank lines and lines starting with '#' are ignored. A malformed line is
// logged with its file and line number and skipped; the rest still plays.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/input/DesktopKeys.h"

namespace engine {

enum class InputEventKind : std::uint8_t { Tap, Down, Move, Up, Back, Text, Shot, Quit, Key };

/// When an event plays: at a frame, in the game's next wait for the player, or
/// after the event before it.
enum class InputTiming : std::uint8_t { Frame, Wait, After };

struct InputEvent {
    std::uint64_t frame = 0;  // for Frame timing
    InputTiming timing = InputTiming::Frame;
    std::uint64_t offset = 0;  // frames into the wait (Wait) or after the event before (After)
    InputEventKind kind = InputEventKind::Quit;
    Vec2 point;        // design points, y up (converted from the file's y down)
    std::string text;  // text to type, or the screenshot's file name
    int line = 0;      // in the file, for messages
    DesktopKey key = DesktopKey::Enter;  // for Key
    bool keyDown = true;                 // for Key: false lets go of a held key
};

class InputScript {
public:
    enum class Args : std::uint8_t { None, Point, Rest };
    struct EventRow {
        std::string_view name;
        InputEventKind kind;
        Args args;
    };
    static constexpr std::array<EventRow, 9> kEvents = {{
        {"tap", InputEventKind::Tap, Args::Point},
        {"down", InputEventKind::Down, Args::Point},
        {"move", InputEventKind::Move, Args::Point},
        {"up", InputEventKind::Up, Args::Point},
        {"back", InputEventKind::Back, Args::None},
        {"text", InputEventKind::Text, Args::Rest},
        {"shot", InputEventKind::Shot, Args::Rest},
        {"quit", InputEventKind::Quit, Args::None},
        {"key", InputEventKind::Key, Args::Rest},
    }};

    /// Parses the script's text; `fileName` only names it in messages.
    static InputScript parse(std::string_view text, const std::string& fileName);
    /// Reads and parses a file; nothing (with a log line) when it cannot be read.
    static std::optional<InputScript> load(const std::string& path);

    /// Every event played at a frame, ordered by frame (file order within a frame).
    const std::vector<InputEvent>& events() const { return events_; }
    /// The events that follow the game, in file order: each starts with a
    /// wait for the player, or comes a number of frames after the one before.
    const std::vector<InputEvent>& following() const { return following_; }
    /// The events of one frame, in file order.
    std::vector<const InputEvent*> eventsFor(std::uint64_t frame) const;
    /// The last frame that has an event (0 for an empty script).
    std::uint64_t lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }
    int malformedLines() const { return malformed_; }

private:
    std::vector<InputEvent> events_;
    std::vector<InputEvent> following_;
    int malformed_ = 0;
};

}  // namespace engine
