/*
 * Lets the keyboard and the mouse wheel play the game by turning keys into queued touches or the
 * back key, the input a finger would give. Before a frame it reads the play state once, notes
 * which page is on show, acts on the keys pressed, carries on a pending opening of the back log,
 * skips if asked to, and last brings the highlight up to date. After the frame it saves a picture
 * if a key asked for one. Page noting has to come before skipping, which relies on the page it
 * stored and on the record of pages already read.
 */
#include "app/DesktopControls.h"

#include "app/Autopilot.h"
#include "app/PicturesFolder.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Node.h"

#include <algorithm>
#include <array>
#include <cmath>

using engine::DesktopKey;
using engine::ui::ScreenTargets;
using engine::ui::TapTarget;

namespace {

// The phase in which a page counts as being on show; noting pages, turning them and skipping all
// go by it.
constexpr const char* kPageEnd = "PFWAIT";
// A tap on the message window means something only while a page or a timed
// wait is on show.
bool pageTapMeansSomething(const PlayState& play) {
    return play.inPlay && (play.phaseName == kPageEnd || play.phaseName == "WAIT");
}
// Skipping stops for what asks the player to choose.
bool asksToChoose(const PlayState& play) {
    return play.inPlay && (play.phaseName == "SELECT" || play.phaseName == "SELECT3" || play.phaseName == "MAPSEL");
}

// What Escape taps where it shows, first found first: the settings button
// (the stage, the title), else the way back (the story title).
constexpr std::array<const char*, 2> kEscapeTaps = {"bt_setting", "btn_return"};

// Turns a y counted up from the bottom into one counted down from the top, for the log line only.
// With a height of 750, a y of 150 is logged as 600.
int designY(float yUp) {
    return static_cast<int>(std::lround(engine::Director::getInstance()->getVisibleSize().height - yUp));
}

// Leaves out the point and the area, so a target that moved is still the same one. The node's
// address alone would not do, since a later node can get the address of one that is gone.
bool sameTarget(const TapTarget& a, const TapTarget& b) {
    return a.node == b.node && a.name == b.name && a.text == b.text;
}

}  // namespace

// Members are initialised in the order the class declares them, so data_ must be declared before
// reads_, which is built from it. The parameter has been moved from by then and cannot be used
// instead.
DesktopControls::DesktopControls(std::string dataFolder, Camera camera)
    : data_(std::move(dataFolder)), camera_(std::move(camera)), reads_(data_) {
    engine::DesktopKeys::setTaken(true);
}

DesktopControls::~DesktopControls() {
    engine::DesktopKeys::setTaken(false);
    engine::DesktopKeys::reset();
}

// Either source is enough. Stopping clears just the toggle, so while the skip key is held this
// stays true and skipping resumes by itself at the next page that was read before.
bool DesktopControls::isSkipping() const { return skipToggled_ || engine::DesktopKeys::isSkipHeld(); }

std::vector<TapTarget> DesktopControls::choices() {
    std::vector<TapTarget> out;
    for (TapTarget& t : ScreenTargets::collect()) {
        // The stage's own buttons have keys of their own (Escape), and the
        // arrows are for choosing, not for switching auto play.
        const Autopilot::Role role = Autopilot::roleOf(t.name);
        if (role == Autopilot::Role::Settings || role == Autopilot::Role::AutoPlay) continue;
        out.push_back(std::move(t));
    }
    // Reading order: top to bottom, then left to right (y is up).
    std::stable_sort(out.begin(), out.end(), [](const TapTarget& a, const TapTarget& b) {
        if (std::fabs(a.point.y - b.point.y) > 1) return a.point.y > b.point.y;
        return a.point.x < b.point.x;
    });
    return out;
}

// The pointer leads into the vector passed in, so a caller that uses the target must keep that
// vector alive; skip passes a temporary and therefore only tests for null.
const TapTarget* DesktopControls::find(const std::vector<TapTarget>& targets, const char* name) {
    for (const TapTarget& t : targets)
        if (t.name == name) return &t;
    return nullptr;
}

void DesktopControls::beforeFrame(std::uint64_t frame) {
    now_ = frame;
    const PlayState play = PlayProbe::read();
    notePages(play);
    for (DesktopKey key : engine::DesktopKeys::take()) {
        auto& last = lastActed_[static_cast<std::size_t>(key)];
        // A press too soon after the last one acted on is dropped without moving that time on, so
        // a held key still acts at a steady pace. Were the gap 6 frames, presses at 100, 103 and
        // 106 would act at 100 and 106. Each key has its own time.
        if (last && frame - *last < kRepeatFrames) continue;
        last = frame;
        act(key, play);
    }
    // The second half of wheel-up: logBy_ is the last frame in which the button is still waited
    // for, and after it the wait is given up.
    if (logBy_) {
        const std::vector<TapTarget> targets = ScreenTargets::collect();
        const TapTarget* log = find(targets, "bt_log");
        // The panel zooms open: its button is tapped once it stands still, as a finger would.
        if (log && logSeen_ && log->point == logSeen_->point && ++logStill_ >= kStillFrames) {
            tap(*log, "wheel-up");
            logBy_.reset();
        } else if (frame > *logBy_) {
            logBy_.reset();
        }
        // Has to run before logSeen_ is replaced, because it compares with the frame before. A
        // button that is missing, new or moved starts the count again.
        if (!log || !logSeen_ || log->point != logSeen_->point) logStill_ = 0;
        logSeen_ = log ? std::optional<TapTarget>(*log) : std::nullopt;
        // Once the wait is over the button is forgotten, so the next wheel-up sees it as new and
        // counts from zero.
        if (!logBy_) logSeen_.reset();
    }
    if (isSkipping()) skip(play);
    followHighlight();
}

void DesktopControls::afterFrame(std::uint64_t frame) {
    if (!shotWanted_) return;
    // Cleared before the attempt, so a picture that cannot be saved is tried once and not again
    // every frame.
    shotWanted_ = false;
    const std::string path = PicturesFolder::freshName(PicturesFolder::find(data_), engine::Clock::localNow());
    if (camera_ && camera_(path))
        MK_LOG("screenshot: frame %llu saved as \"%s\"", static_cast<unsigned long long>(frame), path.c_str());
    else
        MK_LOG("screenshot: frame %llu could not be saved as \"%s\"", static_cast<unsigned long long>(frame),
               path.c_str());
}

// A page is known by its story, chapter and program counter. It is marked read when it is left,
// not when it appears, so a page seen for the first time still counts as unread while it is on
// show. Afterwards shown_ holds a value exactly when play stands at a page end.
void DesktopControls::notePages(const PlayState& play) {
    const bool atPage = play.inPlay && play.phaseName == kPageEnd;
    const Page now{play.story, play.chapter, play.programCounter};
    const bool same = shown_ && atPage && shown_->story == now.story && shown_->chapter == now.chapter &&
                      shown_->address == now.address;
    if (same) return;
    // The page before is over: the player has seen it through.
    if (shown_) reads_.markRead(shown_->story, shown_->chapter, shown_->address);
    shown_.reset();
    if (atPage) shown_ = now;
}

void DesktopControls::act(DesktopKey key, const PlayState& play) {
    switch (key) {
        case DesktopKey::Enter:
        case DesktopKey::Space: {
            const char* by = engine::DesktopKeys::nameOf(key).data();
            // The highlighted target is looked up again among this frame's choices, since it may
            // have gone or moved since it was framed. If it has gone, the key turns the page
            // instead, and followHighlight drops the highlight later in the same frame.
            if (highlighted_) {
                const std::vector<TapTarget> now = choices();
                auto it = std::find_if(now.begin(), now.end(),
                                       [this](const TapTarget& t) { return sameTarget(t, *highlighted_); });
                if (it != now.end()) {
                    const TapTarget target = *it;
                    highlighted_.reset();
                    frame_.hide();
                    tap(target, by);
                    return;
                }
            }
            turnPage(play, by);
            return;
        }
        case DesktopKey::WheelDown: turnPage(play, "wheel-down"); return;
        case DesktopKey::WheelUp: {
            if (!play.inPlay) return;  // the back log is the stage's
            const std::vector<TapTarget> targets = ScreenTargets::collect();
            // With the log button already on show only the wait is started; otherwise the settings
            // button is tapped first and beforeFrame watches for the log button to appear. With
            // neither on show the wheel does nothing.
            if (find(targets, "bt_log")) {
                logBy_ = now_ + kLogWaitFrames;  // tapped once it stands still
            } else if (const TapTarget* settings = find(targets, "bt_setting")) {
                tap(*settings, "wheel-up");
                logBy_ = now_ + kLogWaitFrames;
            }
            return;
        }
        case DesktopKey::Escape: {
            const std::vector<TapTarget> targets = ScreenTargets::collect();
            for (const char* name : kEscapeTaps) {
                if (const TapTarget* button = find(targets, name)) {
                    tap(*button, "escape");
                    return;
                }
            }
            MK_LOG("keys: escape is the back key");
            engine::Director::getInstance()->queueBackKey();
            return;
        }
        case DesktopKey::Up:
        case DesktopKey::Left: moveHighlight(-1); return;
        case DesktopKey::Down:
        case DesktopKey::Right: moveHighlight(1); return;
        case DesktopKey::Screenshot: shotWanted_ = true; return;
        case DesktopKey::SkipToggle:
            skipToggled_ = !skipToggled_;
            // Forgets the last reason for stopping. Otherwise, switching skip on again at the same
            // menu would make stopSkipping return early and leave the toggle on.
            skipStop_.clear();
            MK_LOG("keys: skip %s", skipToggled_ ? "on" : "off");
            return;
        case DesktopKey::SkipHold: return;  // a state, read once a frame
    }
}

bool DesktopControls::turnPage(const PlayState& play, const char* by) {
    if (!pageTapMeansSomething(play)) return false;
    engine::Vec2 p(667, 150);
    // The tap goes to the middle of the window. Its box is in its parent's coordinates, so the
    // parent does the conversion; without a shown window or a parent the fixed point above is
    // used.
    if (engine::Node* window = ScreenTargets::findShown("frame"); window && window->getParent()) {
        const engine::Rect r = window->getBoundingBox();
        p = window->getParent()->convertToWorldSpace(r.origin + engine::Vec2(r.size.width / 2, r.size.height / 2));
    }
    tapPoint(p, "the message window", by);
    return true;
}

void DesktopControls::moveHighlight(int step) {
    const std::vector<TapTarget> now = choices();
    // Also keeps the remainder below from dividing by zero.
    if (now.empty()) return;
    int at = -1;
    if (highlighted_) {
        for (std::size_t i = 0; i < now.size(); ++i)
            if (sameTarget(now[i], *highlighted_)) at = static_cast<int>(i);
    }
    const int count = static_cast<int>(now.size());
    // Without a highlighted target on show, a step forward starts at the first choice and a step
    // back at the last. Otherwise it wraps both ways: a remainder keeps its sign in C++, so from 0
    // of 5 a step back gives -1, adding 5 makes 4, and the second remainder turns a 5 back into 0.
    const int next = at < 0 ? (step > 0 ? 0 : count - 1) : ((at + step) % count + count) % count;
    highlighted_ = now[static_cast<std::size_t>(next)];
    frame_.show(highlighted_->area);
    MK_LOG("keys: highlight on %s%s", highlighted_->name.c_str(),
           highlighted_->text.empty() ? "" : (" (" + highlighted_->text + ")").c_str());
}

void DesktopControls::followHighlight() {
    if (!highlighted_) {
        if (frame_.isShown()) frame_.hide();
        return;
    }
    const std::vector<TapTarget> now = choices();
    auto it = std::find_if(now.begin(), now.end(), [this](const TapTarget& t) { return sameTarget(t, *highlighted_); });
    if (it == now.end()) {
        // What it framed went (a menu closed, a dialog covered it).
        highlighted_.reset();
        frame_.hide();
        return;
    }
    // Takes this frame's copy, so the frame drawn around the target follows it when it moves.
    highlighted_ = *it;
    frame_.show(it->area);
}

void DesktopControls::skip(const PlayState& play) {
    const bool menu = asksToChoose(play) || find(ScreenTargets::collect(), "ok") != nullptr;
    if (menu) {
        stopSkipping("a menu, question or dialog");
        return;
    }
    // Between pages there is nothing to turn yet, which is no reason to stop: skipping stays on
    // and tries again next frame.
    if (!play.inPlay || play.phaseName != kPageEnd || !shown_) return;
    if (!reads_.isRead(shown_->story, shown_->chapter, shown_->address)) {
        stopSkipping("a page not read before");
        return;
    }
    // Skipping moves again, so the next stop counts as new even when its reason is the same as the
    // last.
    skipStop_.clear();
    turnPage(play, "skip");
}

// While the skip key is held this is called every frame at the same obstacle; remembering the
// reason keeps the log to one line.
void DesktopControls::stopSkipping(const std::string& why) {
    if (skipStop_ == why) return;
    skipStop_ = why;
    skipToggled_ = false;
    MK_LOG("keys: skip stops at %s", why.c_str());
}

void DesktopControls::tap(const TapTarget& target, const char* by) {
    std::string what = target.name.empty() ? std::string("a button") : target.name;
    if (!target.text.empty()) what += " (" + target.text + ")";
    tapPoint(target.point, what, by);
}

// A touch that begins and ends at one point under the same id makes a tap, so both halves must be
// queued, in this order. The touch gets y as it came, counted upwards; only the log line turns it
// round.
void DesktopControls::tapPoint(engine::Vec2 point, const std::string& what, const char* by) {
    MK_LOG("keys: %s taps %d,%d on %s", by, static_cast<int>(std::lround(point.x)), designY(point.y), what.c_str());
    auto* director = engine::Director::getInstance();
    director->queueTouch(engine::TouchPhase::Began, kTouchId, point);
    director->queueTouch(engine::TouchPhase::Ended, kTouchId, point);
}
