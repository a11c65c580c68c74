#pragma once
// The autopilot: plays the game as a person would, through the same touch and
// back-key paths a player's fingers take. Each frame it reads what the screen
// shows (the buttons and rows a tap could reach, the message window's prompt),
// and when its seeded, human-like pause is over it taps one of them: pages are
// turned, a menu row or an answer is picked (rows not yet picked first, so a
// menu that loops back ends), a choice is confirmed or now and then cancelled,
// and the settings panel and the back log are opened and closed now and then.
// It never touches the game's state; it only reads where play stands, to know
// when the story is over and to tell where it got stuck.
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/PlayProbe.h"
#include "app/PlayRecord.h"
#include "engine/base/Geometry.h"
#include "engine/ui/ScreenTargets.h"

class Autopilot {
public:
    /// Neither a page, an interpreter phase nor a scene changed for this long: stuck.
    static constexpr std::uint64_t kStuckFrames = 30 * 60;
    static constexpr int kStuckExitCode = 3;
    /// With nothing to tap and nothing changing, a person taps the screen after this long.
    static constexpr int kIdleTapFrames = 4 * 60;

    enum class Role : std::uint8_t {
        Other,     // a button of its own kind: a story, start, continue, a chapter
        MenuRow,   // a command or map menu's row
        Answer,    // a question's answer plate
        MenuBack,  // a menu's back item
        Scroll,    // a list's arrows
        Settings,  // the button that opens the settings panel
        AutoPlay,  // auto play on and off
        Confirm,   // a dialog's OK
        Cancel,    // a dialog's cancel
        Log,       // the settings panel's button to the back log
        Close,     // closes the panel or the back log
        Leave,     // leaves the story (to the title, to the story's title)
        Setting,   // the panel's switches and sliders
    };
    struct RoleRow {
        std::string_view name;
        bool prefix;  // the name starts with it
        Role role;
    };
    static Role roleOf(std::string_view name);

    /// Saves the frame on show as a PNG file (the run's renderer does it).
    using Camera = std::function<bool(const std::string& path)>;
    /// Every tenth page and every menu is photographed into the shots folder.
    static constexpr int kPagesPerShot = 10;

    /// With a play record, each pick is noted in it too; with a camera and a
    /// folder, pictures of the pages and menus it meets are kept there.
    /// `story` (9, 17, 20; 0 for any) is the one it picks at the title.
    explicit Autopilot(std::uint32_t seed, PlayRecord* record = nullptr, Camera camera = {},
                       std::string shotsFolder = "", int story = 0);

    /// Looks at this frame and, when it is time, queues one tap or back key for
    /// it. Returns an exit status when the run is over: 0 when the story's last
    /// chapter has ended, kStuckExitCode when play stopped moving.
    std::optional<int> beforeFrame(std::uint64_t frame);

private:
    struct Step {  // one step of a short plan (the settings panel and back)
        enum class Kind : std::uint8_t { Tap, Back } kind;
        Role role;  // for a tap: the role of the button to tap
    };

    bool observe(std::uint64_t frame);
    void decide(std::uint64_t frame);
    bool runPlan(const std::vector<engine::ui::TapTarget>& targets);
    bool pickRow(const std::vector<engine::ui::TapTarget>& targets);
    bool pickOther(const std::vector<engine::ui::TapTarget>& targets);
    void tap(const engine::ui::TapTarget& target);
    void tapPoint(engine::Vec2 point, const std::string& what);
    void pause(int least, int most);
    int below(int n);
    bool chance(int percent) { return below(100) < percent; }
    std::string whereItStands() const;

    void notePick(const std::string& what);
    void photograph(const std::string& name);

    PlayRecord* record_;                    // not owning; may be null
    Camera camera_;
    std::string shots_;                     // "" for none
    int story_;                             // the story to pick at the title; 0 for any
    int pagesSeen_ = 0;                     // pages it turned
    int menusSeen_ = 0;
    std::string menuShown_;                 // the rows of the menu photographed last
    std::uint64_t frame_ = 0;               // the frame being looked at
    std::mt19937 random_;
    int wait_ = 30;                         // frames until the next look
    int idle_ = 0;                          // frames looked at with nothing to do
    std::vector<Step> plan_;                // steps still to take, first at the back
    std::set<std::string> chosen_;          // rows and buttons tapped, keyed with what else was shown
    std::uint64_t lastChange_ = 0;          // frame of the last page, phase or scene change
    std::string progressKey_;               // what that change was measured by
    PlayState play_;                        // this frame's
    std::vector<engine::ui::TapTarget> shown_;  // this frame's
};
