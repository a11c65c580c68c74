/*
 * Gives a node touch handling, with one touch followed at a time through touching_ and touchId_.
 * While the widget is running and touch-enabled, its listener is registered with the event
 * dispatcher and forwards to the virtual onTouch handlers. An accepted touch fires BEGAN and
 * MOVED, then ENDED and the click if released inside, or CANCELED otherwise. State is updated
 * before callbacks run, since they may change or remove the widget.
 */
#include "engine/ui/Widget.h"

#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/ui/ClippingArea.h"

namespace engine::ui {

Widget* Widget::create() {
    auto* w = new Widget();
    if (!w->init()) {
        delete w;
        return nullptr;
    }
    w->autorelease();
    return w;
}

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

// The listener's functions capture a plain this, so it must leave the dispatcher before the widget
// is gone.
Widget::~Widget() { unregisterListener(); }

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    // Outside a running scene only the flag is kept; onEnter() registers the listener later.
    if (enabled && isRunning()) registerListener();
    if (!enabled) {
        if (touching_) cancelTouch();
        unregisterListener();
    }
}

void Widget::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

void Widget::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // A held touch ends with CANCELED here, and the later release is ignored because touching_ is
    // already false.
    if (!enabled && touching_) cancelTouch();
    onLookChanged();
}

void Widget::setBright(bool bright) {
    if (bright == bright_) return;
    bright_ = bright;
    onLookChanged();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    onLookChanged();
}

bool Widget::hitTest(Vec2 worldPoint) const {
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size s = getContentSize();
    if (!Rect(0, 0, s.width, s.height).contains(local)) return false;
    return isInsideClippingAncestors(this, worldPoint);
}

void Widget::onEnter() {
    Node::onEnter();
    if (touchEnabled_) registerListener();
}

void Widget::onExit() {
    if (touching_) {
        // Leaving the scene drops the touch without firing CANCELED, unlike cancelTouch().
        touching_ = false;
        setHighlighted(false);
    }
    unregisterListener();
    Node::onExit();
}

bool Widget::isListening() const { return listener_ && listener_->isRegistered(); }

void Widget::registerListener() {
    if (isListening()) return;
    // The listener is created once and registered again on each later entry.
    if (!listener_) {
        listener_ = EventListenerTouchOneByOne::create();
        listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    }
    listener_->setSwallowTouches(swallow_);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

void Widget::unregisterListener() {
    if (!isListening()) return;
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    // A second finger is refused while the first is held, so touchId_ is not overwritten.
    if (!touchEnabled_ || !enabled_ || touching_ || !isVisibleInTree()) return false;
    const Vec2 p = touch->getLocation();
    if (!hitTest(p)) return false;
    touching_ = true;
    touchId_ = touch->getId();
    releasedInside_ = false;
    beganPosition_ = movePosition_ = p;
    setHighlighted(true);
    fireTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    if (!touching_ || touch->getId() != touchId_) return;
    movePosition_ = touch->getLocation();
    // The highlight goes off when the finger slides out and returns when it slides back; the touch
    // stays tracked either way.
    setHighlighted(hitTest(movePosition_));
    fireTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    if (!touching_ || touch->getId() != touchId_) return;
    // Cleared before any callback, so one that disables the widget does not fire an extra
    // CANCELED.
    touching_ = false;
    endPosition_ = touch->getLocation();
    releasedInside_ = hitTest(endPosition_);
    setHighlighted(false);
    // The callbacks may remove this widget; keep it alive until they return.
    RefPtr<Widget> keep(this);
    if (!releasedInside_) {
        fireTouchEvent(TouchEventType::CANCELED);
        return;
    }
    // The order is fixed: the subclass hook first, then ENDED, then the click, so click code sees
    // what the hook changed.
    onReleasedInside();
    fireTouchEvent(TouchEventType::ENDED);
    if (clickCallback_) {
        // Copied so that a click handler can replace itself while it runs.
        ClickCallback callback = clickCallback_;
        callback(this);
    }
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    if (!touching_ || touch->getId() != touchId_) return;
    cancelTouch();
}

void Widget::cancelTouch() {
    // Makes a repeated cancel harmless, so CANCELED fires once per touch.
    if (!touching_) return;
    touching_ = false;
    releasedInside_ = false;
    setHighlighted(false);
    RefPtr<Widget> keep(this);
    fireTouchEvent(TouchEventType::CANCELED);
}

void Widget::fireTouchEvent(TouchEventType type) {
    if (touchCallback_) {
        // A callback may replace itself; call a copy.
        TouchCallback callback = touchCallback_;
        callback(this, type);
    }
}

void Widget::cancelTouchesBelow(Node* root, int touchId) {
    if (!root) return;
    // Copy: a cancel callback may remove children.
    std::vector<RefPtr<Node>> children(root->getChildren().begin(), root->getChildren().end());
    for (const RefPtr<Node>& child : children) {
        // Cancels only widgets holding this touch id, so other fingers carry on. The root itself
        // is not cancelled, just its descendants at any depth.
        if (auto* w = dynamic_cast<Widget*>(child.get()); w && w->touching_ && w->touchId_ == touchId) w->cancelTouch();
        cancelTouchesBelow(child.get(), touchId);
    }
}

}  // namespace engine::ui
