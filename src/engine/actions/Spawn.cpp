/*
 * Runs actions side by side for as long as the longest one lasts. stepFrame() gives each
 * unfinished action one frame, while update() rescales overall progress for each action's own
 * length. A callback may stop the whole group, so both loops check the stopped flag before each
 * action.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> kept;
    float duration = 0;
    int frames = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            MK_WARN("Spawn: null action skipped");
            continue;
        }
        action->retain();
        kept.push_back(action);
        // Maxima, not sums: actions of 30 and 20 frames give a group of 30.
        duration = std::max(duration, action->getDuration());
        frames = std::max(frames, action->getFrameCount());
    }
    auto* spawn = new Spawn(std::move(kept), duration, frames);
    spawn->autorelease();
    return spawn;
}

Spawn::Spawn(std::vector<FiniteTimeAction*> actions, float duration, int frames)
    : ActionInterval(duration, frames), actions_(std::move(actions)) {}

Spawn::~Spawn() {
    for (FiniteTimeAction* action : actions_) action->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    started_ = false;
    // All actions start together and so take their start values at the same moment.
    for (FiniteTimeAction* action : actions_) action->startWithTarget(target);
}

void Spawn::stepFrame() {
    if (stopped_ || isDone()) return;
    started_ = true;
    ++elapsedFrames_;
    for (FiniteTimeAction* action : actions_) {
        if (stopped_) return;
        // Shorter actions are left alone once done while the longer ones go on.
        if (!action->isDone()) action->stepFrame();
    }
}

void Spawn::update(float t) {
    if (stopped_) return;
    started_ = true;
    for (FiniteTimeAction* action : actions_) {
        if (stopped_) return;
        if (action->isInstant()) {
            // update() runs many times, so an instant action that is already done must not be
            // stepped again.
            if (!action->isDone()) action->stepFrame();
            continue;
        }
        // In a 30-frame group a 20-frame action gets 0.5 at t = 1/3 and 1 at t = 2/3; beyond that
        // the minimum below holds it at 1. Instant actions, which take no frame, have left the
        // loop body before this division.
        const float local = t * float(frameCount_) / float(action->getFrameCount());
        action->update(std::min(1.0f, local));
    }
}

void Spawn::stop() {
    for (FiniteTimeAction* action : actions_) action->stop();
    ActionInterval::stop();
}

}  // namespace engine
