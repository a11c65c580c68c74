/*
 * Delivers touches and keys to registered listeners. The order is worked out afresh for every new
 * touch or key: fixed priorities below zero, then scene-graph listeners from the topmost node
 * down, then the other fixed priorities. A touch that begins records its claimants in touches_,
 * and its later phases go to those alone. Callbacks may add or remove listeners, so delivery loops
 * run over retaining copies and check each listener's state again just before calling it.
 */
#include "engine/nodes/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/nodes/Director.h"
#include "engine/input/Event.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/base/Log.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"

namespace engine {
namespace {

// Visible nodes in drawing order (negative z children, the node, the rest).
void collectDrawOrder(Node* node, std::vector<Node*>& out) {
    // A hidden node cuts off its whole subtree, so listeners below it get no place in the order.
    if (!node->isVisible()) return;
    const auto& children = node->getChildren();
    std::size_t i = 0;
    // Relies on the children being sorted by z order, as it stops at the first one that is not
    // negative. Children with z of -1, 0 and 2 give: child -1, the node, child 0, child 2.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collectDrawOrder(children[i], out);
    out.push_back(node);
    for (; i < children.size(); ++i) collectDrawOrder(children[i], out);
}

}  // namespace

EventDispatcher::~EventDispatcher() { clear(); }

void EventDispatcher::registerListener(EventListener* listener, Node* node, int priority, bool sceneGraph) {
    if (!listener) return;
    if (listener->registered_) {
        MK_WARN("EventDispatcher: listener %p is already registered", static_cast<void*>(listener));
        return;
    }
    listener->retain();
    listener->registered_ = true;
    listener->sceneGraph_ = sceneGraph;
    listener->node_ = node;
    listener->priority_ = priority;
    // An ever rising number that breaks ties, so listeners of equal fixed priority are called in
    // the order they were registered.
    listener->order_ = nextOrder_++;
    // Lets removeEventListenersForTarget skip the list scan for nodes without listeners;
    // unregister lowers it again.
    if (node) ++node->listenerEntries_;
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!node) {
        MK_WARN("EventDispatcher: scene-graph listener without a node ignored");
        return;
    }
    registerListener(listener, node, 0, true);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    registerListener(listener, nullptr, priority, false);
}

void EventDispatcher::setPriority(EventListener* listener, int priority) {
    // No sorting is needed here, because orderedListeners sorts for each event. For a scene-graph
    // listener the number is stored but plays no part in its order.
    if (!listener || !listener->registered_) return;
    listener->priority_ = priority;
}

// Detaches the listener and hands the dispatcher's reference over to `removed`. The caller must
// take it out of listeners_ and then call releaseAll, in that order. Clearing registered_ is what
// makes a delivery loop still holding a copy pass over it.
void EventDispatcher::unregister(std::vector<EventListener*>& removed, EventListener* listener) {
    listener->registered_ = false;
    if (listener->node_) --listener->node_->listenerEntries_;
    listener->node_ = nullptr;
    removed.push_back(listener);
}

// Releasing can destroy callbacks whose captures hold nodes; their destruction
// comes back here, so the list is settled before anything is released.
void EventDispatcher::releaseAll(std::vector<EventListener*>& removed) {
    for (EventListener* listener : removed) listener->release();
    removed.clear();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    std::vector<EventListener*> removed;
    unregister(removed, listener);
    std::erase(listeners_, listener);
    releaseAll(removed);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    if (node->listenerEntries_ > 0) {
        std::vector<EventListener*> removed;
        // The predicate detaches each match as it finds it. The node is compared first, since
        // unregister sets node_ to null.
        std::erase_if(listeners_, [&](EventListener* l) {
            if (l->node_ != node) return false;
            unregister(removed, l);
            return true;
        });
        releaseAll(removed);
    }
    if (recursive) {
        // A retaining copy, because releasing listeners can destroy captured nodes and change the
        // child list during the walk.
        std::vector<RefPtr<Node>> children(node->getChildren().begin(), node->getChildren().end());
        for (const auto& child : children) removeEventListenersForTarget(child.get(), true);
    }
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> removed;
    std::vector<EventListener*> all;
    // The member list is empty before the first release, so a removal that comes back here finds
    // nothing half done.
    all.swap(listeners_);
    for (EventListener* l : all) unregister(removed, l);
    releaseAll(removed);
}

std::vector<RefPtr<EventListener>> EventDispatcher::orderedListeners(EventListener::Type type) const {
    // A fixed priority of 0 counts as after the scene: priorities -1 and 0 plus one node listener
    // run as -1, the node's, 0.
    std::vector<EventListener*> before, after;
    std::unordered_map<const Node*, std::vector<EventListener*>> byNode;
    for (EventListener* l : listeners_) {
        if (l->type_ != type) continue;
        if (l->sceneGraph_) {
            // Several listeners on one node stay in registration order, since listeners_ is only
            // appended to and erased from.
            byNode[l->node_].push_back(l);
        } else {
            (l->priority_ < 0 ? before : after).push_back(l);
        }
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        if (a->priority_ != b->priority_) return a->priority_ < b->priority_;
        return a->order_ < b->order_;
    };
    std::sort(before.begin(), before.end(), byPriority);
    std::sort(after.begin(), after.end(), byPriority);

    // The result holds references, so a listener removed by an earlier callback still exists when
    // the caller's loop reaches it.
    std::vector<RefPtr<EventListener>> ordered(before.begin(), before.end());
    if (!byNode.empty()) {
        // With no running scene, scene-graph listeners are left out altogether.
        if (Scene* scene = Director::getInstance()->getRunningScene()) {
            std::vector<Node*> drawOrder;
            collectDrawOrder(scene, drawOrder);
            // Drawing order backwards puts the node drawn last, the one on top, first. Listeners
            // whose node is hidden or outside the running scene are not met on this walk and drop
            // out.
            for (auto it = drawOrder.rbegin(); it != drawOrder.rend(); ++it) {
                auto found = byNode.find(*it);
                if (found == byNode.end()) continue;
                for (EventListener* l : found->second) ordered.emplace_back(l);
            }
        }
    }
    ordered.insert(ordered.end(), after.begin(), after.end());
    return ordered;
}

// Checked again right before each call: an earlier callback may have removed,
// disabled or hidden it.
bool EventDispatcher::isDeliverable(const EventListener* listener) {
    if (!listener->registered_ || !listener->enabled_) return false;
    if (!listener->sceneGraph_) return true;
    const Node* node = listener->node_;
    return node && node->isRunning() && node->isVisibleInTree();
}

// The pointers returned hold no references, so they last only as long as the listeners do.
std::vector<EventListenerTouchOneByOne*> EventDispatcher::touchListenersInDispatchOrder() const {
    std::vector<EventListenerTouchOneByOne*> deliverable;
    for (const auto& entry : orderedListeners(EventListener::Type::TouchOneByOne)) {
        auto* listener = static_cast<EventListenerTouchOneByOne*>(entry.get());
        if (isDeliverable(listener) && listener->onTouchBegan) deliverable.push_back(listener);
    }
    return deliverable;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, Vec2 location) {
    if (phase != TouchPhase::Began) {
        endTouch(phase, id, location);
        return;
    }
    if (isTouchActive(id)) {
        MK_WARN("EventDispatcher: touch %d began again while down; the old one is cancelled", id);
        endTouch(TouchPhase::Cancelled, id, touches_[id].touch->getLocation());
    }
    RefPtr<Touch> touch(Touch::create(id, location));
    // Stored in touches_ only after the loop, and even when empty: a touch that nobody claimed
    // still counts as down, so its later phases raise no warning.
    std::vector<RefPtr<EventListenerTouchOneByOne>> claimants;
    Event event(Event::Type::Touch);
    for (const auto& entry : orderedListeners(EventListener::Type::TouchOneByOne)) {
        auto* listener = static_cast<EventListenerTouchOneByOne*>(entry.get());
        if (!isDeliverable(listener) || !listener->onTouchBegan) continue;
        event.setCurrentTarget(listener->node_);
        const bool claimed = listener->onTouchBegan(touch.get(), &event);
        if (claimed) {
            // A listener that removed itself during onTouchBegan gets no further phases, yet if it
            // claimed and swallows, the search still ends with it.
            if (listener->registered_) claimants.emplace_back(listener);
            if (listener->isSwallowTouches()) break;
        }
        if (event.isStopped()) break;
    }
    // A listener may have started the same touch id again meanwhile; the latest wins.
    touches_[id] = ActiveTouch{touch, std::move(claimants)};
}

void EventDispatcher::endTouch(TouchPhase phase, int id, Vec2 location) {
    auto found = touches_.find(id);
    if (found == touches_.end()) {
        MK_WARN("EventDispatcher: touch %d is not down; event ignored", id);
        return;
    }
    // Copies: callbacks may start, end or cancel touches.
    RefPtr<Touch> touch = found->second.touch;
    const auto claimants = found->second.claimants;
    // An ended or cancelled touch is forgotten before the callbacks run, so one of them can begin
    // the same id afresh without a false cancel.
    if (phase != TouchPhase::Moved) touches_.erase(found);
    if (touch->getLocation() != location || phase == TouchPhase::Moved) touch->moveTo(location);

    Event event(Event::Type::Touch);
    for (const auto& listener : claimants) {
        // The rest of a claimed touch reaches its claimant even if its node was
        // hidden meanwhile, so that a pressed button always sees the release.
        if (!listener->registered_ || !listener->enabled_) continue;
        // Looked up again for every claimant, since the callback before may have changed the map.
        // If A's onTouchMoved cancels the touch for B, B is still in the copy but no longer in the
        // stored claimants, so it is skipped. An end or cancel has no stored entry left and goes
        // by the copy alone.
        auto still = touches_.find(id);
        if (phase == TouchPhase::Moved &&
            (still == touches_.end() || still->second.touch != touch ||
             std::find(still->second.claimants.begin(), still->second.claimants.end(), listener) ==
                 still->second.claimants.end())) {
            continue;  // cancelled for this listener by an earlier callback
        }
        event.setCurrentTarget(listener->node_);
        const auto& callback = phase == TouchPhase::Moved  ? listener->onTouchMoved
                               : phase == TouchPhase::Ended ? listener->onTouchEnded
                                                            : listener->onTouchCancelled;
        if (callback) callback(touch.get(), &event);
        // The search at touch start already stops at a claimant that swallows, so this mainly
        // matters when the setting was changed while the touch was down.
        if (listener->isSwallowTouches() || event.isStopped()) break;
    }
}

void EventDispatcher::cancelTouch(EventListenerTouchOneByOne* listener, int id) {
    auto found = touches_.find(id);
    if (found == touches_.end() || !listener) return;
    auto& claimants = found->second.claimants;
    auto it = std::find(claimants.begin(), claimants.end(), listener);
    if (it == claimants.end()) return;
    // These references outlive the erase below and a callback that may itself end the touch.
    RefPtr<EventListenerTouchOneByOne> keep = *it;
    RefPtr<Touch> touch = found->second.touch;
    // Erased before the callback, so a second cancelTouch from inside it finds nothing to cancel.
    // The touch itself stays down for the remaining claimants.
    claimants.erase(it);
    // Unlike the check in endTouch, a disabled listener is still told, so it can undo what it
    // began.
    if (keep->registered_ && keep->onTouchCancelled) {
        Event event(Event::Type::Touch);
        event.setCurrentTarget(keep->node_);
        keep->onTouchCancelled(touch.get(), &event);
    }
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) { dispatchKey(key, true); }
void EventDispatcher::dispatchKeyReleased(KeyCode key) { dispatchKey(key, false); }

// Keys have no claimants: every press and release goes through the full order until a listener
// stops the event, which they all share.
void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    Event event(Event::Type::Keyboard);
    for (const auto& entry : orderedListeners(EventListener::Type::Keyboard)) {
        auto* listener = static_cast<EventListenerKeyboard*>(entry.get());
        if (!isDeliverable(listener)) continue;
        const auto& callback = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (!callback) continue;
        event.setCurrentTarget(listener->node_);
        callback(key, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::clear() {
    // Claimants that are still registered survive this, as listeners_ holds its own reference to
    // them until the next call.
    touches_.clear();
    removeAllEventListeners();
}

}  // namespace engine
