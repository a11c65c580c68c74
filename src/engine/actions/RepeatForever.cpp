/*
 * Drives one finite action round after round by starting it again once it is done.
 */
#include "engine/actions/RepeatForever.h"

#include "engine/base/Log.h"

namespace engine {

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) {
        MK_WARN("RepeatForever: no action to repeat");
        return nullptr;
    }
    auto* repeat = new RepeatForever(action);
    repeat->autorelease();
    return repeat;
}

// Needs a non-null action, which create() ensures.
RepeatForever::RepeatForever(FiniteTimeAction* inner) : inner_(inner) { inner_->retain(); }

RepeatForever::~RepeatForever() { inner_->release(); }

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stepFrame() {
    if (stopped_) return;
    // Restarting just before the step makes the restart and the new round's first step share a
    // frame, so no frame is lost between rounds.
    if (inner_->isDone()) inner_->startWithTarget(target_);
    inner_->stepFrame();
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

}  // namespace engine
