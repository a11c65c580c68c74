#pragma once
// Delivers touches and keys to listeners in this order:
//   1. fixed-priority listeners with a negative priority, lowest first;
//   2. scene-graph listeners front to back in drawing order: a node drawn above
//      another is asked first, a node's children drawn above it before it;
//      nodes that are invisible (or have an invisible ancestor) or are not
//      under the running scene are skipped;
//   3. fixed-priority listeners with priority 0 or more, lowest first.
// Ties keep registration order. Listeners and nodes may be removed from inside
// any callback: the change takes effect at once and nothing is called on them
// afterwards.
#include <cstddef>
#include <map>
#include <vector>

#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"

namespace engine {

class Node;

class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    ~EventDispatcher();

    /// Retains the listener. A listener already registered is refused (logged).
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    /// Changes a fixed listener's place; a scene-graph listener only records the
    /// value and keeps its place in drawing order.
    void setPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    /// The node's own listeners; with `recursive`, those of every node below it too.
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    std::size_t getListenerCount() const { return listeners_.size(); }

    /// One touch event. A second "began" for a touch that is still down first
    /// cancels the old one; moves and ends of unknown touches are ignored.
    void dispatchTouch(TouchPhase phase, int id, Vec2 location);
    /// Ends a claimed touch for one listener: it gets onTouchCancelled now and
    /// nothing more of that touch (a list that starts scrolling does this to the
    /// button under the finger).
    void cancelTouch(EventListenerTouchOneByOne* listener, int id);
    bool isTouchActive(int id) const { return touches_.count(id) != 0; }

    /// The touch listeners a touch beginning now would be offered to, in that
    /// order (disabled ones and those of hidden or detached nodes left out).
    /// Only looks: nothing is called.
    std::vector<EventListenerTouchOneByOne*> touchListenersInDispatchOrder() const;

    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);

    /// Drops every listener and touch (Director::purge).
    void clear();

private:
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<RefPtr<EventListenerTouchOneByOne>> claimants;  // in dispatch order
    };

    std::vector<RefPtr<EventListener>> orderedListeners(EventListener::Type type) const;
    void registerListener(EventListener* listener, Node* node, int priority, bool sceneGraph);
    void unregister(std::vector<EventListener*>& removed, EventListener* listener);
    static void releaseAll(std::vector<EventListener*>& removed);
    static bool isDeliverable(const EventListener* listener);
    void endTouch(TouchPhase phase, int id, Vec2 location);
    void dispatchKey(KeyCode key, bool pressed);

    std::vector<EventListener*> listeners_;  // retained, registration order
    std::map<int, ActiveTouch> touches_;
    unsigned long long nextOrder_ = 1;
};

}  // namespace engine
