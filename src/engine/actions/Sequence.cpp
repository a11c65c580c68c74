/*
 * Runs actions in order, driven either one frame at a time by stepFrame() or by progress through
 * update(). Both walk the same index and bracket each action with startCurrent() and
 * finishCurrent(). A callback may stop the sequence while it runs, so the stopped flag is checked
 * again after each action before moving on.
 */
#include "engine/actions/Sequence.h"

#include "engine/base/Log.h"

namespace engine {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> kept;
    float duration = 0;
    int frames = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            MK_WARN("Sequence: null action skipped");
            continue;
        }
        // One reference is held per entry, so an action listed twice is retained twice and
        // released twice in the destructor.
        action->retain();
        kept.push_back(action);
        duration += action->getDuration();
        frames += action->getFrameCount();
    }
    auto* sequence = new Sequence(std::move(kept), duration, frames);
    sequence->autorelease();
    return sequence;
}

Sequence::Sequence(std::vector<FiniteTimeAction*> actions, float duration, int frames)
    : ActionInterval(duration, frames), actions_(std::move(actions)) {}

Sequence::~Sequence() {
    for (FiniteTimeAction* action : actions_) action->release();
}

void Sequence::startWithTarget(Node* target) {
    // Only the bookkeeping is reset here; the actions themselves wait for startCurrent().
    ActionInterval::startWithTarget(target);
    index_ = 0;
    currentStarted_ = false;
    framesBefore_ = 0;
}

void Sequence::startCurrent() {
    // update() may come back to the same action on many frames, and starting it again would
    // replace its start values.
    if (currentStarted_) return;
    // Started only when reached, so it takes its start values from that moment.
    actions_[index_]->startWithTarget(target_);
    currentStarted_ = true;
}

void Sequence::finishCurrent() {
    // The count is added before the index moves on, since it belongs to the action that just
    // ended.
    framesBefore_ += actions_[index_]->getFrameCount();
    ++index_;
    currentStarted_ = false;
}

// Takes at most one step of an interval action per call, plus the instant actions around it. For a
// two-frame move, a callback and another move, the second call ends the first move and runs the
// callback, and the third call begins the second move.
void Sequence::stepFrame() {
    bool frameUsed = false;
    while (!stopped_ && index_ < actions_.size()) {
        FiniteTimeAction* current = actions_[index_];
        if (current->isInstant()) {
            startCurrent();
            current->stepFrame();
            if (stopped_) return;
            finishCurrent();
            continue;
        }
        // This frame is already spent, so the next interval action waits for the next call.
        if (frameUsed) return;
        startCurrent();
        current->stepFrame();
        frameUsed = true;
        if (stopped_) return;
        if (!current->isDone()) return;
        finishCurrent();
    }
    if (frameUsed) ++elapsedFrames_;
}

void Sequence::update(float t) {
    if (stopped_) return;
    if (t >= 1) {
        // Everything that is left, in order (also for a sequence without frames).
        while (!stopped_ && index_ < actions_.size()) {
            startCurrent();
            FiniteTimeAction* current = actions_[index_];
            if (current->isInstant()) {
                current->stepFrame();
            } else {
                current->update(1);
            }
            if (stopped_) return;
            finishCurrent();
        }
        return;
    }
    // Progress becomes a position in frames. With actions of 30 and 20 frames, t = 0.7 is position
    // 35: the first action is finished with 1 and the second gets (35 - 30) / 20 = 0.25. A large
    // jump can finish several actions in one call. The index only moves forward, so a smaller t
    // does not bring back a finished action.
    const float position = t * float(frameCount_);
    while (!stopped_ && index_ < actions_.size()) {
        FiniteTimeAction* current = actions_[index_];
        const int frames = current->getFrameCount();
        if (current->isInstant()) {
            // An instant action runs as soon as the position reaches it, while an interval action
            // below needs the position to be past its start.
            if (position < float(framesBefore_)) return;
            startCurrent();
            current->stepFrame();
            if (stopped_) return;
            finishCurrent();
            continue;
        }
        if (position <= float(framesBefore_)) return;
        startCurrent();
        if (position < float(framesBefore_ + frames)) {
            current->update((position - float(framesBefore_)) / float(frames));
            return;
        }
        // Gives the action its final value even when the position skipped its last frame.
        current->update(1);
        if (stopped_) return;
        finishCurrent();
    }
}

void Sequence::stop() {
    // Covers every action, including those not reached yet.
    for (FiniteTimeAction* action : actions_) action->stop();
    ActionInterval::stop();
}

}  // namespace engine
