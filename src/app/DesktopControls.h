#pragma once
// The desktop's keys made into the taps they stand for. Once a frame, before
// the frame runs, the keys pressed since (engine::DesktopKeys) are read and
// each becomes a touch queued where a finger would have tapped, or the back
// key, so that a key can do nothing a tap could not:
//   Enter, Space    the highlighted row, answer or button; else the message window
//   wheel down      the message window (turns the page, or finishes its typing)
//   wheel up        the settings button, then the panel's back log button
//   Escape          the settings button where it shows (else the story title's
//                   return button); else the back key
//   arrows          move a gold frame through what a tap could reach now
//   F12             a picture of the design area into the pictures folder
//   Tab, Ctrl held  skip: read pages are tapped at once, up to an unread page,
//                   a menu, a question or a dialog
// It also notes each page the player has seen through, in the read record.
// A run with no keys queues nothing and draws nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/FocusFrame.h"
#include "app/PlayProbe.h"
#include "app/ReadRecord.h"
#include "engine/input/DesktopKeys.h"
#include "engine/ui/ScreenTargets.h"

class DesktopControls {
public:
    /// The same key acts at most once in this many frames: no faster than a finger taps.
    static constexpr std::uint64_t kRepeatFrames = 6;
    /// How long the wheel's way to the back log waits for the panel to open.
    static constexpr std::uint64_t kLogWaitFrames = 90;
    static constexpr int kTouchId = 8;
    /// Frames a button must stand still before the wheel's way taps it.
    static constexpr int kStillFrames = 3;  // apart from the mouse, the script and the autopilot

    /// Saves the frame on show as a PNG file.
    using Camera = std::function<bool(const std::string& path)>;

    /// `dataFolder` ends in '/': the read record lives there, and screenshots
    /// where the desktop has no pictures folder.
    DesktopControls(std::string dataFolder, Camera camera);
    ~DesktopControls();
    DesktopControls(const DesktopControls&) = delete;
    DesktopControls& operator=(const DesktopControls&) = delete;

    void beforeFrame(std::uint64_t frame);
    /// Once the frame is drawn: the screenshot F12 asked for.
    void afterFrame(std::uint64_t frame);

    bool isSkipping() const;
    ReadRecord& readRecord() { return reads_; }

private:
    struct Page {
        int story, chapter, address;
    };
    void notePages(const PlayState& play);
    void act(engine::DesktopKey key, const PlayState& play);
    bool turnPage(const PlayState& play, const char* by);
    void moveHighlight(int step);
    void followHighlight();
    void skip(const PlayState& play);
    void stopSkipping(const std::string& why);
    void tap(const engine::ui::TapTarget& target, const char* by);
    void tapPoint(engine::Vec2 point, const std::string& what, const char* by);
    /// What the arrows go through: what a tap could reach, in reading order.
    static std::vector<engine::ui::TapTarget> choices();
    static const engine::ui::TapTarget* find(const std::vector<engine::ui::TapTarget>& targets, const char* name);

    std::string data_;
    Camera camera_;
    ReadRecord reads_;
    FocusFrame frame_;
    std::uint64_t now_ = 0;                           // the frame being prepared
    std::array<std::optional<std::uint64_t>, engine::DesktopKeys::kKeys.size()> lastActed_{};
    std::optional<engine::ui::TapTarget> highlighted_;  // node compared, never followed
    std::optional<std::uint64_t> logBy_;               // waiting for the panel's back log button until then
    std::optional<engine::ui::TapTarget> logSeen_;     // the back log button where it was last frame
    int logStill_ = 0;                                 // frames it has stood still
    std::optional<Page> shown_;                        // the page waiting for its tap
    bool skipToggled_ = false;
    std::string skipStop_;                             // where skipping stopped last (logged once)
    bool shotWanted_ = false;
};
