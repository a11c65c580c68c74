#include "app/Autopilot.h"

#include "app/MoGlobalData.h"
#include "engine/base/JoinText.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Node.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using engine::ui::ScreenTargets;
using engine::ui::TapTarget;
using Role = Autopilot::Role;

// Names the game gives its buttons, and what a player takes each for.
constexpr std::array<Autopilot::RoleRow, 21> kRoles = {{
    {"bt_select", true, Role::MenuRow},
    {"row ", true, Role::Answer},
    {"bt_return", false, Role::MenuBack},
    {"bt_up", false, Role::Scroll},
    {"bt_down", false, Role::Scroll},
    {"bt_setting", false, Role::Settings},
    {"bt_skip", false, Role::AutoPlay},
    {"bt_stop", false, Role::AutoPlay},
    {"ok", false, Role::Confirm},
    {"cancel", false, Role::Cancel},
    {"bt_log", false, Role::Log},
    {"bt_ok", false, Role::Close},
    {"bt_close", false, Role::Close},
    {"bt_mypage", false, Role::Leave},
    {"bt_storymap", false, Role::Leave},
    {"btn_return", false, Role::Leave},   // a story's title screen back to the title
    {"bt_question", false, Role::Leave},  // the terms and the inquiry form are not play
    {"bt_on_", true, Role::Setting},
    {"bt_off_", true, Role::Setting},
    {"slider_", true, Role::Setting},
    {"bt_reset_", true, Role::Setting},
}};

constexpr int kTouchId = 7;  // apart from the input script's touch

// Percent chances of what a person does now and then.
constexpr int kSettingsAtPagePercent = 2;  // opens the settings panel at a page's end
constexpr int kBackLogInPanelPercent = 60; // ... and from there the back log
constexpr int kCancelPercent = 15;         // takes back a choice at its confirmation
constexpr int kMenuBackPercent = 10;       // leaves a menu whose rows were all tried

int designY(float yUp) { return static_cast<int>(std::lround(engine::Director::getInstance()->getVisibleSize().height - yUp)); }

std::string shownRows(const std::vector<TapTarget>& targets) {
    std::string key;
    for (const TapTarget& t : targets) {
        const Role r = Autopilot::roleOf(t.name);
        if (r == Role::MenuRow || r == Role::Answer || r == Role::Other) key += t.text + "|";
    }
    return key;
}

}  // namespace

Autopilot::Role Autopilot::roleOf(std::string_view name) {
    for (const RoleRow& row : kRoles) {
        if (row.prefix ? name.substr(0, row.name.size()) == row.name : name == row.name) return row.role;
    }
    return Role::Other;
}

Autopilot::Autopilot(std::uint32_t seed, PlayRecord* record, Camera camera, std::string shotsFolder, int story)
    : record_(record), camera_(std::move(camera)), shots_(std::move(shotsFolder)), story_(story), random_(seed) {
    MK_LOG("autopilot: seed %u", seed);
}

int Autopilot::below(int n) { return n <= 1 ? 0 : static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }

void Autopilot::pause(int least, int most) { wait_ = least + below(most - least + 1); }

std::optional<int> Autopilot::beforeFrame(std::uint64_t frame) {
    const PlayState before = play_;
    if (!observe(frame)) {
        MK_WARN("autopilot: stuck for %llu frames at frame %llu: %s", static_cast<unsigned long long>(kStuckFrames),
               static_cast<unsigned long long>(frame), whereItStands().c_str());
        std::fprintf(stderr, "mirokan: autopilot stuck at frame %llu: %s\n", static_cast<unsigned long long>(frame),
                     whereItStands().c_str());
        return kStuckExitCode;
    }
    // The last chapter's end, seen on its stage or by the stage going away after it.
    const bool lastEnded = play_.inPlay ? play_.chapter == 4 && play_.chapterEnded
                                        : before.inPlay && before.chapter == 4 && before.chapterEnded;
    // The autopilot never leaves a story: play that goes back to the title before the
    // last chapter's end met a chapter it could not play.
    if (before.inPlay && !play_.inPlay && !lastEnded && MoGlobalData::getPhase() == PHASE_TITLE) {
        MK_LOG("autopilot: story %d went back to the title from chapter %d at frame %llu, before its last chapter ended",
               before.story, before.chapter, static_cast<unsigned long long>(frame));
        std::fprintf(stderr, "mirokan: autopilot: story %d went back to the title from chapter %d before its end\n",
                     before.story, before.chapter);
        return kStuckExitCode;
    }
    if (lastEnded) {
        const int story = play_.inPlay ? play_.story : before.story;
        MK_LOG("autopilot: story %d chapter 4 ended at frame %llu", story, static_cast<unsigned long long>(frame));
        return 0;
    }
    if (wait_ > 0) {
        --wait_;
        return std::nullopt;
    }
    decide(frame);
    return std::nullopt;
}

bool Autopilot::observe(std::uint64_t frame) {
    play_ = PlayProbe::read();
    std::string key = std::to_string(MoGlobalData::getPhase());
    if (play_.inPlay) {
        engine::appendText(key, {"/", std::to_string(play_.chapter), "/", std::to_string(play_.gamePhase), "/",
                                 std::to_string(play_.pagesCompleted)});
    }
    if (key != progressKey_ || frame < lastChange_) {
        progressKey_ = std::move(key);
        lastChange_ = frame;
        idle_ = 0;
    }
    return frame - lastChange_ < kStuckFrames;
}

void Autopilot::decide(std::uint64_t frame) {
    frame_ = frame;
    shown_ = ScreenTargets::collect();
    if (runPlan(shown_)) return;

    auto find = [this](Role role) -> const TapTarget* {
        for (const TapTarget& t : shown_)
            if (roleOf(t.name) == role) return &t;
        return nullptr;
    };
    // A choice waiting for its confirmation.
    if (const TapTarget* ok = find(Role::Confirm)) {
        const TapTarget* cancel = find(Role::Cancel);
        const bool takeBack = cancel && chance(kCancelPercent);
        notePick(takeBack ? "cancel" : "confirm");
        tap(takeBack ? *cancel : *ok);
        pause(20, 50);
        return;
    }
    if (pickRow(shown_)) return;

    if (ScreenTargets::findShown("prompt")) {
        const TapTarget* settings = find(Role::Settings);
        if (settings && chance(kSettingsAtPagePercent)) {
            plan_.clear();
            plan_.push_back({Step::Kind::Back, Role::Other});   // closes the panel
            if (chance(kBackLogInPanelPercent)) {
                plan_.push_back({Step::Kind::Tap, Role::Close});  // closes the back log
                plan_.push_back({Step::Kind::Tap, Role::Log});
            }
            tap(*settings);
            pause(30, 60);
            return;
        }
        engine::Vec2 p(667, 150);
        if (engine::Node* frameSprite = ScreenTargets::findShown("frame")) {
            const engine::Rect r = frameSprite->getBoundingBox();
            p = frameSprite->getParent() ? frameSprite->getParent()->convertToWorldSpace(r.origin + engine::Vec2(r.size.width / 2, r.size.height / 2)) : p;
        }
        if (++pagesSeen_ % kPagesPerShot == 0) {
            char name[32];
            std::snprintf(name, sizeof name, "page-%04d.png", pagesSeen_);
            photograph(name);
        }
        p.x += static_cast<float>(below(121) - 60);
        p.y += static_cast<float>(below(41) - 20);
        tapPoint(p, "the message window");
        // Reading time: a glance for a short page, longer for a full one.
        const int length = static_cast<int>(std::min<std::size_t>(play_.pageText.size(), 240));
        pause(12 + length / 6, 36 + length / 4);
        return;
    }
    if (pickOther(shown_)) return;

    // Nothing to tap: wait, and tap the screen when nothing moves for a while.
    idle_ += 8;
    if (idle_ >= kIdleTapFrames) {
        idle_ = 0;
        tapPoint(engine::Vec2(667, 375), "the screen (nothing else to tap)");
        pause(30, 60);
        return;
    }
    pause(6, 10);
}

bool Autopilot::runPlan(const std::vector<TapTarget>& targets) {
    while (!plan_.empty()) {
        const Step step = plan_.back();
        plan_.pop_back();
        if (step.kind == Step::Kind::Back) {
            // The back key only for a panel still open: on the stage it would do nothing.
            const bool panelOpen = std::any_of(targets.begin(), targets.end(),
                                               [](const TapTarget& t) { return roleOf(t.name) == Role::Close; });
            if (!panelOpen) continue;
            MK_LOG("autopilot: back key");
            engine::Director::getInstance()->queueBackKey();
            pause(20, 40);
            return true;
        }
        for (const TapTarget& t : targets) {
            if (roleOf(t.name) == step.role) {
                tap(t);
                pause(40, 90);
                return true;
            }
        }
        // Not on screen (the panel did not open, or has no such button): the next step.
    }
    return false;
}

bool Autopilot::pickRow(const std::vector<TapTarget>& targets) {
    std::vector<const TapTarget*> rows, fresh;
    const TapTarget* back = nullptr;
    const TapTarget* down = nullptr;
    const std::string context = shownRows(targets);
    for (const TapTarget& t : targets) {
        const Role r = roleOf(t.name);
        if (r == Role::MenuRow || r == Role::Answer) {
            rows.push_back(&t);
            if (!chosen_.count(context + "#" + t.text)) fresh.push_back(&t);
        } else if (r == Role::MenuBack) {
            back = &t;
        } else if (r == Role::Scroll && t.name == "bt_down") {
            down = &t;
        }
    }
    // A menu whose rows are all gone leaves only its way back.
    if (rows.empty()) {
        const TapTarget* way = down ? down : back;  // rows further down first
        if (!way) return false;
        notePick(way == down ? "scroll" : "back");
        tap(*way);
        pause(20, 60);
        return true;
    }
    if (context != menuShown_) {  // once a menu, not at every look while it opens
        menuShown_ = context;
        char name[32];
        std::snprintf(name, sizeof name, "menu-%03d.png", ++menusSeen_);
        photograph(name);
    }
    const TapTarget* pick = nullptr;
    if (!fresh.empty()) {
        pick = fresh[static_cast<std::size_t>(below(static_cast<int>(fresh.size())))];
    } else if (down && chance(50)) {
        pick = down;  // the rows further down have not been seen yet
    } else if (back && chance(kMenuBackPercent)) {
        pick = back;
    } else {
        pick = rows[static_cast<std::size_t>(below(static_cast<int>(rows.size())))];
    }
    chosen_.insert(context + "#" + pick->text);
    std::string rowsShown;
    for (const TapTarget* row : rows) rowsShown += (rowsShown.empty() ? "" : "|") + row->text;
    notePick(rowsShown + " -> " + (pick->text.empty() ? pick->name : pick->text));
    tap(*pick);
    pause(20, 60);
    return true;
}

bool Autopilot::pickOther(const std::vector<TapTarget>& targets) {
    // A story asked for is the one picked at the title.
    if (story_ != 0) {
        const std::string wanted = "bt_story" + std::to_string(story_);
        for (const TapTarget& t : targets) {
            if (t.name != wanted) continue;
            notePick(t.name + (t.text.empty() ? "" : " (" + t.text + ")"));
            tap(t);
            pause(30, 90);
            return true;
        }
    }
    std::vector<const TapTarget*> fresh, seen;
    const std::string context = std::to_string(MoGlobalData::getPhase()) + ":";
    for (const TapTarget& t : targets) {
        if (roleOf(t.name) != Role::Other) continue;
        // Another story's button, when one was asked for, is not for this run.
        if (story_ != 0 && t.name.rfind("bt_story", 0) == 0) continue;
        (chosen_.count(context + t.name + "#" + t.text) ? seen : fresh).push_back(&t);
    }
    const std::vector<const TapTarget*>& from = fresh.empty() ? seen : fresh;
    if (from.empty()) return false;
    const TapTarget* pick = from[static_cast<std::size_t>(below(static_cast<int>(from.size())))];
    chosen_.insert(context + pick->name + "#" + pick->text);
    notePick(pick->name + (pick->text.empty() ? "" : " (" + pick->text + ")"));
    tap(*pick);
    pause(30, 90);
    return true;
}

void Autopilot::tap(const TapTarget& target) {
    std::string what = target.name.empty() ? std::string("a button") : target.name;
    if (!target.text.empty()) what += " (" + target.text + ")";
    tapPoint(target.point, what);
}

void Autopilot::tapPoint(engine::Vec2 point, const std::string& what) {
    MK_LOG("autopilot: tap %d,%d on %s", static_cast<int>(std::lround(point.x)), designY(point.y), what.c_str());
    auto* director = engine::Director::getInstance();
    director->queueTouch(engine::TouchPhase::Began, kTouchId, point);
    director->queueTouch(engine::TouchPhase::Ended, kTouchId, point);
}

void Autopilot::photograph(const std::string& name) {
    if (shots_.empty() || !camera_) return;
    const std::string path = shots_ + "/" + name;
    if (camera_(path)) MK_LOG("autopilot: frame %llu saved as \"%s\"", static_cast<unsigned long long>(frame_), path.c_str());
}

void Autopilot::notePick(const std::string& what) {
    if (record_) record_->note(frame_, "pick", what);
}

std::string Autopilot::whereItStands() const {
    std::string where = "scene " + std::to_string(MoGlobalData::getPhase());
    if (play_.inPlay) {
        where += ", story " + std::to_string(play_.story) + " chapter " + std::to_string(play_.chapter) + ", phase " +
                 play_.phaseName + ", pc $" ;
        char pc[16];
        std::snprintf(pc, sizeof pc, "%08x", static_cast<unsigned>(play_.programCounter));
        where += pc;
        where += ", " + std::to_string(play_.pagesCompleted) + " pages";
    }
    where += "; on screen:";
    const std::vector<TapTarget> targets = ScreenTargets::collect();
    if (targets.empty()) where += " nothing to tap";
    for (const TapTarget& t : targets) where += " [" + t.name + (t.text.empty() ? "" : " " + t.text) + "]";
    if (ScreenTargets::findShown("prompt")) where += " [page end]";
    return where;
}
