/*
 * Keeps one flat list of entries and steps the live ones in list order. Removal has two stages:
 * kill marks an entry dead, stops its action and lowers the target's count, and compact later
 * erases dead entries and releases their actions. While update is on the stack compact does
 * nothing, so indices stay valid and an action is not released by this list inside its own
 * stepFrame.
 */
#include "engine/nodes/ActionManager.h"

#include <algorithm>

#include "engine/nodes/Action.h"
#include "engine/base/Log.h"
#include "engine/nodes/Node.h"

namespace engine {

ActionManager::~ActionManager() { clear(); }

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    const bool running = std::any_of(entries_.begin(), entries_.end(), [action](const Entry& e) {
        return e.alive && e.action == action;
    });
    if (running) {
        MK_WARN("ActionManager: action %p is already running; not started again",
               static_cast<void*>(action));
        return;
    }
    action->retain();
    // The entry is listed before startWithTarget runs, so code called from there already finds the
    // action. The frame stamp holds back the first step: added in frame 7, it is skipped while
    // frame_ is 7 and steps in frame 8.
    entries_.push_back({action, target, frame_, true});
    ++target->actionEntries_;
    action->startWithTarget(target);
}

void ActionManager::kill(Entry& entry) {
    if (!entry.alive) return;
    entry.alive = false;
    entry.action->stop();
    --entry.target->actionEntries_;
    hasDead_ = true;
}

void ActionManager::removeAction(Action* action) {
    for (Entry& e : entries_)
        if (e.action == action) kill(e);
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    // The count kept on the node spares a scan of the whole list for nodes without actions.
    if (!target || target->actionEntries_ == 0) return;
    for (Entry& e : entries_)
        if (e.target == target) kill(e);
    compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (Entry& e : entries_) {
        if (e.alive && e.target == target && e.action->getTag() == tag) {
            kill(e);
            // Only the earliest started match is removed; later ones with the same tag keep
            // running.
            break;
        }
    }
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& e : entries_)
        if (e.alive && e.target == target && e.action->getTag() == tag) return e.action;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [target](const Entry& e) {
        return e.alive && e.target == target;
    }));
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.alive; }));
}

void ActionManager::update() {
    ++updating_;
    // Actions started during this loop are appended and wait for the next frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!entries_[i].alive || entries_[i].startFrame >= frame_) continue;
        Node* target = entries_[i].target;
        // The entry stays in the list, so the action continues where it was once the node runs
        // again.
        if (!target->isRunning()) continue;
        Action* action = entries_[i].action;
        // A callback inside the action may remove (and release) its own node.
        target->retain();
        action->stepFrame();
        // Indexes the list again instead of holding a reference, because an action started inside
        // stepFrame can reallocate the vector. If a callback already killed this entry, the action
        // pointer is still valid here, as its release waits for compact.
        if (entries_[i].alive && action->isDone()) kill(entries_[i]);
        target->release();
    }
    --updating_;
    compact();
}

void ActionManager::compact() {
    if (updating_ > 0 || !hasDead_) return;
    // Cleared before the releases below, so a destructor that kills more entries sets it again and
    // its own compact call does the work.
    hasDead_ = false;
    std::vector<Action*> dead;
    // Stable, to keep the start order. A partition also leaves the dead entries intact at the
    // tail, where their action pointers are still needed.
    auto keep = std::stable_partition(entries_.begin(), entries_.end(), [](const Entry& e) { return e.alive; });
    for (auto it = keep; it != entries_.end(); ++it) dead.push_back(it->action);
    entries_.erase(keep, entries_.end());
    // Releasing may run destructors that stop more actions; the list is consistent by now.
    for (Action* action : dead) action->release();
}

void ActionManager::clear() {
    for (Entry& e : entries_) kill(e);
    compact();
}

}  // namespace engine
