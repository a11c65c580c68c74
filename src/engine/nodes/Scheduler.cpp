/*
 * Keeps two lists, per-frame updates and frame-counted timers, and runs each in order of
 * scheduling. Stopping an entry just marks it dead; compact erases dead entries once no run is in
 * progress, so lists can be changed from inside callbacks. Each live entry with a target is
 * counted in that node's scheduleEntries_, which has to be raised and lowered together with the
 * entry. Targets are plain pointers that the lists do not retain, so a node must be unscheduled
 * before it is destroyed.
 */
#include "engine/nodes/Scheduler.h"

#include <algorithm>

#include "engine/nodes/Action.h"
#include "engine/nodes/Node.h"

namespace engine {

void Scheduler::scheduleUpdate(Node* target) {
    if (!target || isUpdateScheduled(target)) return;
    updates_.push_back({target, true});
    ++target->scheduleEntries_;
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (UpdateEntry& e : updates_) {
        if (e.alive && e.target == target) {
            e.alive = false;
            --target->scheduleEntries_;
            hasDead_ = true;
        }
    }
    compact();
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
    return std::any_of(updates_.begin(), updates_.end(),
                       [target](const UpdateEntry& e) { return e.alive && e.target == target; });
}

void Scheduler::scheduleOnce(std::function<void(float)> callback, Node* target, float delay,
                             const std::string& key) {
    add(std::move(callback), target, delay, key, false);
}

void Scheduler::schedule(std::function<void(float)> callback, Node* target, float interval,
                         const std::string& key) {
    add(std::move(callback), target, interval, key, true);
}

void Scheduler::add(std::function<void(float)> callback, Node* target, float seconds, const std::string& key,
                    bool repeat) {
    if (!callback) return;
    // Drops a live timer with the same key and target first, so a pair has at most one. An empty
    // callback has returned before this and leaves the earlier timer running.
    unschedule(key, target);
    const int frames = FiniteTimeAction::framesFor(seconds);
    timers_.push_back(std::make_unique<Timer>(
        Timer{std::move(callback), target, key, frames, frames, repeat, true, frame_}));
    if (target) ++target->scheduleEntries_;
}

void Scheduler::killTimer(Timer& timer) {
    // Killing a timer twice must not lower the node's count twice.
    if (!timer.alive) return;
    timer.alive = false;
    if (timer.target) --timer.target->scheduleEntries_;
    hasDead_ = true;
}

void Scheduler::unschedule(const std::string& key, Node* target) {
    for (auto& timer : timers_)
        if (timer->alive && timer->target == target && timer->key == key) killTimer(*timer);
    compact();
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const std::unique_ptr<Timer>& t) {
        return t->alive && t->target == target && t->key == key;
    });
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    // The count lets a node with nothing scheduled leave without a walk through both lists.
    if (!target || target->scheduleEntries_ == 0) return;
    for (UpdateEntry& e : updates_) {
        if (e.alive && e.target == target) {
            e.alive = false;
            --target->scheduleEntries_;
            hasDead_ = true;
        }
    }
    for (auto& timer : timers_)
        if (timer->target == target) killTimer(*timer);
    compact();
}

void Scheduler::runUpdates(float dt) {
    ++iterating_;
    // The count is taken before the loop, so updates added by an update wait for the next run.
    // Entries are reached by index because such an addition may reallocate the vector.
    const std::size_t count = updates_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!updates_[i].alive) continue;
        Node* target = updates_[i].target;
        if (!target->isRunning()) continue;
        target->retain();  // the update may remove its own node
        target->update(dt);
        target->release();
    }
    --iterating_;
    compact();
}

void Scheduler::runTimers() {
    ++iterating_;
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Timer& timer = *timers_[i];
        // The frame of scheduling does not count: a timer of 2 frames added in frame 10 is passed
        // over in 10, drops to 1 in frame 11 and fires in 12.
        if (!timer.alive || timer.scheduledFrame >= frame_) continue;
        Node* target = timer.target;
        // Skipped before the countdown, so a node that is not running keeps its remaining frames.
        if (target && !target->isRunning()) continue;
        if (--timer.framesLeft > 0) continue;
        // The callback gets the nominal interval, not measured time: 30 frames give 0.5 seconds.
        const float elapsed = static_cast<float>(timer.intervalFrames) * kFrameSeconds;
        // Settled before the callback runs, so a one-shot timer already counts as unscheduled
        // there and its key can be used again.
        if (timer.repeat) {
            timer.framesLeft = timer.intervalFrames;
        } else {
            killTimer(timer);
        }
        if (target) target->retain();
        // The Timer object stays put (held by pointer, no erase while iterating),
        // so the callback may unschedule itself or schedule new timers.
        timer.callback(elapsed);
        if (target) target->release();
    }
    --iterating_;
    compact();
}

void Scheduler::compact() {
    // During a run the erase is put off, as it would shift the indexes in use; the run calls
    // compact again when it finishes.
    if (iterating_ > 0 || !hasDead_) return;
    hasDead_ = false;
    std::erase_if(updates_, [](const UpdateEntry& e) { return !e.alive; });
    // Callbacks are destroyed outside the list: their captures may unschedule more.
    std::vector<std::unique_ptr<Timer>> dead;
    for (auto& timer : timers_)
        if (!timer->alive) dead.push_back(std::move(timer));
    // Moving a timer out left a null in its slot. These go before dead is cleared, so that an
    // unschedule from a capture's destructor meets no null pointer.
    std::erase_if(timers_, [](const std::unique_ptr<Timer>& t) { return !t; });
    dead.clear();
}

void Scheduler::clear() {
    for (UpdateEntry& e : updates_) {
        if (e.alive) {
            e.alive = false;
            --e.target->scheduleEntries_;
            hasDead_ = true;
        }
    }
    for (auto& timer : timers_) killTimer(*timer);
    compact();
}

}  // namespace engine
