/*
 * Keeps the frame counting of actions: starting resets the progress so an action can run again,
 * and each step advances it and calls update.
 */
#include "engine/nodes/Action.h"

#include <climits>
#include <cmath>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    stopped_ = false;
}

void Action::stop() { stopped_ = true; }

int FiniteTimeAction::framesFor(float seconds) {
    const double frames = std::round(static_cast<double>(seconds) * 60.0);
    if (!(frames >= 1)) return 1;  // also catches NaN
    // Casting a double beyond int's range is undefined, so long durations are capped first.
    if (frames >= INT_MAX) return INT_MAX;
    return static_cast<int>(frames);
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsedFrames_ = 0;
}

void ActionInterval::stepFrame() {
    if (stopped_ || isDone()) return;
    ++elapsedFrames_;
    // Counting comes first, so four frames give 0.25, 0.5, 0.75 and exactly 1.
    update(static_cast<float>(elapsedFrames_) / static_cast<float>(frameCount_));
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::stepFrame() {
    if (stopped_ || done_) return;
    done_ = true;
    update(1);
}

}  // namespace engine
