#pragma once
// The base of the touchable widgets: a node with a one-by-one touch listener in
// scene-graph order, a pressed (highlighted) state and the touch-event callback.
//
// A widget claims a touch that begins inside its own rectangle and inside every
// clipping ancestor. One that does not swallow lets the same touch go on to the
// scroll view beneath it; when that view starts scrolling it cancels the touch
// here, and the widget reports CANCELED and ignores the rest of that touch.
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/nodes/Node.h"
#include "engine/base/RefPtr.h"

#include <functional>

namespace engine {
class Event;
class Touch;
}  // namespace engine

namespace engine::ui {

enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };

class Widget : public Node {
public:
    /// ENDED comes only for a release inside the widget; a release outside is CANCELED.
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    /// Called after ENDED, for a release inside.
    using ClickCallback = std::function<void(Ref* sender)>;

    static Widget* create();
    ~Widget() override;

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }
    /// A disabled widget takes no touches and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    /// A widget that is not bright shows its dimmed (disabled) look.
    virtual void setBright(bool bright);
    bool isBright() const { return bright_; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }

    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }

    /// Whether a point in world space hits the widget: inside its own rectangle
    /// and inside every clipping ancestor.
    virtual bool hitTest(Vec2 worldPoint) const;

    /// True from a claimed touch's start until it ends or is cancelled.
    bool isTouching() const { return touching_; }
    int getTouchId() const { return touchId_; }
    /// Whether the last touch ended inside the widget.
    bool isReleasedInside() const { return releasedInside_; }
    Vec2 getTouchBeganPosition() const { return beganPosition_; }
    Vec2 getTouchMovePosition() const { return movePosition_; }
    Vec2 getTouchEndPosition() const { return endPosition_; }

    /// Ends the current touch as CANCELED; the widget ignores the rest of it.
    void cancelTouch();
    /// Cancels touch `touchId` on every widget below `root` (scroll views call
    /// this when they start scrolling).
    static void cancelTouchesBelow(Node* root, int touchId);

    void onEnter() override;
    void onExit() override;

protected:
    Widget() = default;
    bool init() override;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    /// The look changed (highlighted, bright or enabled); pictures are swapped here.
    virtual void onLookChanged() {}
    /// A whole release inside: the widget's own reaction before the click callback.
    virtual void onReleasedInside() {}

    void fireTouchEvent(TouchEventType type);
    /// Whether the listener is live (enabled, running and registered).
    bool isListening() const;

private:
    void registerListener();
    void unregisterListener();

    RefPtr<EventListenerTouchOneByOne> listener_;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
    bool touchEnabled_ = false;
    bool swallow_ = true;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool touching_ = false;
    bool releasedInside_ = false;
    int touchId_ = -1;
    Vec2 beganPosition_, movePosition_, endPosition_;
};

}  // namespace engine::ui
