/*
 * Scrolls by moving one inner container node inside the view's rectangle, so the container's
 * position is the only record of the content offset. Drags, animation steps, direct offset changes
 * and resizes all end in applyOffset(), which moves the container and calls onScrolled(). A touch
 * goes from onTouchBegan() through onTouchMoved() to endTouch(), which starts an animation back if
 * the content was pulled out of range. Drawing wraps the normal widget visit in a clip rectangle
 * unless clipping is off.
 */
#include "engine/ui/ScrollView.h"

#include "engine/nodes/Action.h"
#include "engine/render/RenderContext.h"
#include "engine/input/Touch.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

ScrollView* ScrollView::create() { return create(Size(200, 200)); }

ScrollView* ScrollView::create(Size viewSize, Node* container) {
    auto* view = new ScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

// A container made here has the size of the view, so the offset range is just (0, 0) until the
// container is resized.
bool ScrollView::initWithViewSize(Size viewSize, Node* container) {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2(0, 0));
    setContentSize(viewSize);
    setTouchEnabled(true);
    if (!container) {
        container = Node::create();
        container->setContentSize(viewSize);
    }
    setContainer(container);
    return true;
}

// The calls name Node:: explicitly because this class's own addChild() would redirect the new
// container into container_, which is by then itself. Null or the current container changes
// nothing.
void ScrollView::setContainer(Node* container) {
    if (!container || container == container_) return;
    if (container_) Node::removeChild(container_, true);
    container_ = container;
    container_->setAnchorPoint(Vec2(0, 0));
    container_->setPosition(Vec2(0, 0));
    Node::addChild(container_, container_->getLocalZOrder());
}

void ScrollView::addChild(Node* child) { addChild(child, child ? child->getLocalZOrder() : 0); }

void ScrollView::addChild(Node* child, int localZOrder) {
    if (container_) container_->addChild(child, localZOrder);
    else Node::addChild(child, localZOrder);
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    if (container_) container_->addChild(child, localZOrder, tag);
    else Node::addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (container_) container_->addChild(child, localZOrder, name);
    else Node::addChild(child, localZOrder, name);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    if (container_) container_->removeAllChildrenWithCleanup(cleanup);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child == container_) {
        // Forget the pointer before the removal, so nothing reached from it sees a container that
        // is going away. Later addChild() calls then attach to the view itself.
        container_ = nullptr;
        Node::removeChild(child, cleanup);
    } else if (container_ && child && child->getParent() == container_) {
        container_->removeChild(child, cleanup);
    } else {
        Node::removeChild(child, cleanup);
    }
}

Size ScrollView::getInnerContainerSize() const { return container_ ? container_->getContentSize() : Size(); }

void ScrollView::setInnerContainerSize(Size size) {
    if (!container_) return;
    // The top edge is the anchor: a container at y -300 and 500 high has its top at 200, so
    // growing it to 800 puts it at 200 - 800 = -600.
    const float oldTop = container_->getPositionY() + container_->getContentSize().height;
    container_->setContentSize(size);
    Vec2 offset = container_->getPosition();
    offset.y = oldTop - size.height;
    applyOffset(clampOffset(offset));
}

// With a view of 200 x 200, an inner size of 500 x 120 gives x from -300 to 0, while y is 80 at
// both ends.
Vec2 ScrollView::minContainerOffset() const {
    const Size view = getViewSize(), inner = getInnerContainerSize();
    // Short content sits at the top left: its only offset is then fixed.
    return {std::min(view.width - inner.width, 0.f), view.height - inner.height};
}

Vec2 ScrollView::maxContainerOffset() const {
    const Size view = getViewSize(), inner = getInnerContainerSize();
    return {0, std::max(view.height - inner.height, 0.f)};
}

// std::clamp needs lo <= hi; the min and max against 0 in the two functions above guarantee that
// on both axes.
Vec2 ScrollView::clampOffset(Vec2 offset) const {
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

Vec2 ScrollView::getContentOffset() const { return container_ ? container_->getPosition() : Vec2(); }

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimationDuration);
        return;
    }
    // A running animation would overwrite the new offset at its next update().
    stopAnimation();
    applyOffset(bounce_ ? offset : clampOffset(offset));
}

// Starting from the present position lets a call made during an animation continue without a jump.
// Progress is counted in frames, which is why update() ignores its time argument.
void ScrollView::setContentOffsetInDuration(Vec2 offset, float seconds) {
    if (!bounce_) offset = clampOffset(offset);
    animFrom_ = getContentOffset();
    animTo_ = offset;
    animFrames_ = FiniteTimeAction::framesFor(seconds);
    animStep_ = 0;
    scheduleUpdate();
}

void ScrollView::stopAnimation() {
    if (animFrames_ == 0) return;
    animFrames_ = 0;
    unscheduleUpdate();
}

void ScrollView::update(float) {
    if (animFrames_ == 0) return;
    ++animStep_;
    Vec2 next = animTo_;
    if (animStep_ >= animFrames_) {
        // Stop before applyOffset(), since the delegate may start a new animation from its
        // callback and stopping afterwards would cancel that one. The last step uses animTo_
        // itself, free of rounding.
        stopAnimation();
    } else {
        // Halfway, at step 5 of 10, t is 0.5 and eased is 0.75.
        const float t = static_cast<float>(animStep_) / static_cast<float>(animFrames_);
        const float eased = 1 - (1 - t) * (1 - t);  // ease out: quick start, soft landing
        next = animFrom_ + (animTo_ - animFrom_) * eased;
    }
    applyOffset(next);
}

void ScrollView::applyOffset(Vec2 offset) {
    if (!container_) return;
    // An unchanged position is not reported, so onScrolled() runs only for real moves.
    if (container_->getPosition() == offset) return;
    container_->setPosition(offset);
    onScrolled();
}

void ScrollView::onScrolled() {
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

// One finger at a time: a second touch is refused while tracking_ is set. The animation stops
// before offsetAtStart_ is read, so the content holds still under the finger.
bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    if (!isTouchEnabled() || !isEnabled() || tracking_ || !isVisibleInTree()) return false;
    if (!hitTest(touch->getLocation())) return false;
    stopAnimation();
    tracking_ = true;
    dragging_ = false;
    touchId_ = touch->getId();
    touchStart_ = touch->getLocation();
    offsetAtStart_ = getContentOffset();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (!tracking_ || touch->getId() != touchId_) return;
    // Measured from the start of the touch rather than the previous event, so clamped or skipped
    // moves leave no drift. Locked axes are zeroed before the threshold test: with VERTICAL, a
    // move of (30, 6) counts as 6 and does not start a drag.
    Vec2 delta = touch->getLocation() - touchStart_;
    if (direction_ == Direction::HORIZONTAL || direction_ == Direction::NONE) delta.y = 0;
    if (direction_ == Direction::VERTICAL || direction_ == Direction::NONE) delta.x = 0;
    if (!dragging_) {
        if (std::hypot(delta.x, delta.y) <= kDragThreshold) return;
        dragging_ = true;
        // From here the touch belongs to the scroll: buttons under it let go.
        RefPtr<ScrollView> keep(this);
        // Cancelled widgets run their callbacks, which may release this view or end its touch;
        // keep holds it alive for the check that follows.
        Widget::cancelTouchesBelow(container_, touchId_);
        if (!tracking_) return;
    }
    const Vec2 offset = offsetAtStart_ + delta;
    applyOffset(bounce_ ? offset : clampOffset(offset));
}

void ScrollView::onTouchEnded(Touch* touch, Event*) {
    if (!tracking_ || touch->getId() != touchId_) return;
    endTouch();
}

void ScrollView::onTouchCancelled(Touch* touch, Event*) {
    if (!tracking_ || touch->getId() != touchId_) return;
    endTouch();
}

// Shared by release and cancel. Content stays where it was let go unless it is out of range: with
// x limited to -300..0, an offset of 40 glides back to 0.
void ScrollView::endTouch() {
    tracking_ = false;
    dragging_ = false;
    touchId_ = -1;
    const Vec2 offset = getContentOffset(), inside = clampOffset(offset);
    if (!(inside == offset)) setContentOffsetInDuration(inside, kAnimationDuration);
}

// Content outside the view is not drawn.
void ScrollView::visit(RenderContext& ctx, const Affine& parentToWorld, std::uint8_t parentDisplayedOpacity) {
    if (!isVisible()) return;
    if (!clipping_) {
        Widget::visit(ctx, parentToWorld, parentDisplayedOpacity);
        return;
    }
    // The clip is in world space, so the parent's transform is combined with this node's own. Each
    // push needs its pop, hence the early returns come before it.
    ctx.pushClip(worldRectFor(parentToWorld * getNodeToParentAffine(), getContentSize()));
    Widget::visit(ctx, parentToWorld, parentDisplayedOpacity);
    ctx.popClip();
}

}  // namespace engine::ui
