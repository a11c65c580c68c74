#pragma once
// A clipped view onto a larger inner container that the player drags.
//
// The node's own content size is the view; the inner container (a child, or
// any node given with setContainer) holds the content and its content size is
// the inner size. The content offset is the container's position: (0, 0) shows
// the container's bottom-left corner at the view's bottom-left, and the lowest
// offset, view - inner, its top-right at the view's top-right. A container
// smaller than the view sits at the view's top (and left). Zoom is fixed at 1.
// Children added to the view itself go into the container.
#include "engine/ui/ClippingArea.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class ScrollView;

/// Told about scrolling; the delegate is not owned and must outlive the view or
/// be cleared with setDelegate(nullptr).
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
    virtual void scrollViewDidZoom(ScrollView* view) { (void)view; }
};

class ScrollView : public Widget, public ClippingArea {
public:
    enum class Direction { NONE, HORIZONTAL, VERTICAL, BOTH };

    /// A drag scrolls once it has moved this far (points) along a scrolling axis.
    static constexpr float kDragThreshold = 10;
    /// Seconds of an animated offset change and of the move back after bouncing.
    static constexpr float kAnimationDuration = 0.15f;

    static ScrollView* create();
    /// A view of `viewSize`; with `container` null an empty container is made.
    static ScrollView* create(Size viewSize, Node* container = nullptr);

    void setViewSize(Size size) { setContentSize(size); }
    Size getViewSize() const { return getContentSize(); }

    /// Replaces the inner container (the old one is removed with clean-up).
    void setContainer(Node* container);
    Node* getContainer() const { return container_; }
    Node* getInnerContainer() const { return container_; }
    /// Resizes the container, keeping its top edge where it is on screen.
    void setInnerContainerSize(Size size);
    Size getInnerContainerSize() const;

    /// Without bounce the offset is kept inside the scrollable range.
    void setContentOffset(Vec2 offset, bool animated = false);
    void setContentOffsetInDuration(Vec2 offset, float seconds);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    void setBounceable(bool bounce) { bounce_ = bounce; }
    void setBounceEnabled(bool bounce) { bounce_ = bounce; }
    bool isBounceable() const { return bounce_; }

    /// Zoom is fixed at 1: these are accepted for the callers' sake and change nothing.
    void setZoomScale(float) {}
    void setMinScale(float) {}
    void setMaxScale(float) {}
    float getZoomScale() const { return 1; }

    void setClippingToBounds(bool clip) { clipping_ = clip; }
    bool isClippingToBounds() const { return clipping_; }
    bool isClippingEnabled() const override { return clipping_; }
    Rect getClippingRectInWorld() const override { return worldRectOf(this); }

    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }

    /// True while a touch is on the view; isDragging() once it has moved the content.
    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isAnimating() const { return animFrames_ > 0; }

    /// Children given to the view go into its inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    /// Empties the inner container (the container itself stays).
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void update(float dt) override;
    void visit(RenderContext& ctx, const Affine& parentToWorld, std::uint8_t parentDisplayedOpacity) override;

protected:
    ScrollView() = default;
    bool initWithViewSize(Size viewSize, Node* container);

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    /// Called after every change of the offset; tables lay out their cells here.
    virtual void onScrolled();
    /// Moves the container and notifies the delegate.
    void applyOffset(Vec2 offset);
    Vec2 clampOffset(Vec2 offset) const;
    void stopAnimation();
    int trackedTouchId() const { return touchId_; }

private:
    void endTouch();

    Node* container_ = nullptr;  // a child: owned as a child
    ScrollViewDelegate* delegate_ = nullptr;
    Direction direction_ = Direction::BOTH;
    bool bounce_ = true;
    bool clipping_ = true;

    bool tracking_ = false;
    bool dragging_ = false;
    int touchId_ = -1;
    Vec2 touchStart_;
    Vec2 offsetAtStart_;

    Vec2 animFrom_, animTo_;
    int animFrames_ = 0;  // frames of the running animation; 0 when none
    int animStep_ = 0;
};

}  // namespace engine::ui
