/*
 * Lays pages side by side on one strip node and shows a page by moving the strip left by that
 * page's offset. A touch drags the strip, endTouch chooses the page to settle on, and turnTo
 * starts a slide that update carries on frame by frame. slideFrames_ above zero means a slide is
 * running, and whoever stops one sets it to zero and unschedules update. current_ changes when a
 * turn starts, not when the slide arrives.
 */
#include "engine/ui/PageView.h"

#include "engine/nodes/Action.h"
#include "engine/render/RenderContext.h"
#include "engine/input/Touch.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

PageView* PageView::create() {
    auto* view = new PageView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool PageView::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2(0, 0));
    strip_ = Node::create();
    addChild(strip_);
    setTouchEnabled(true);
    return true;
}

void PageView::setContentSize(Size size) {
    Widget::setContentSize(size);
    // Until init has made the strip there is nothing to lay out.
    if (strip_) layoutPages();
}

Node* PageView::getPage(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= pages_.size()) return nullptr;
    return pages_[static_cast<std::size_t>(index)];
}

void PageView::addPage(Node* page) { insertPage(page, static_cast<int>(pages_.size())); }

void PageView::insertPage(Node* page, int index) {
    // A page that already has a parent is refused, which also keeps the same page from being added
    // twice.
    if (!page || page->getParent()) return;
    index = std::clamp(index, 0, static_cast<int>(pages_.size()));
    pages_.insert(pages_.begin() + index, page);
    strip_->addChild(page);
    layoutPages();
}

void PageView::removePageAtIndex(int index) {
    Node* page = getPage(index);
    if (!page) return;
    pages_.erase(pages_.begin() + index);
    strip_->removeChild(page, true);
    // Keeps the index on an existing page: with three pages and current_ 2, removing one leaves 1.
    // The outer max gives 0 when no page is left.
    if (current_ >= static_cast<int>(pages_.size())) current_ = std::max(0, static_cast<int>(pages_.size()) - 1);
    layoutPages();
}

void PageView::removeAllPages() {
    pages_.clear();
    strip_->removeAllChildren();
    current_ = 0;
    layoutPages();
}

// Page 2 of a view 300 wide needs the strip at -600.
float PageView::offsetOfPage(int index) const { return -static_cast<float>(index) * getContentSize().width; }

void PageView::layoutPages() {
    const Size size = getContentSize();
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        pages_[i]->setAnchorPoint(Vec2(0, 0));
        pages_[i]->setContentSize(size);
        pages_[i]->setPosition(Vec2(static_cast<float>(i) * size.width, 0));
    }
    // During a slide, update owns the strip's position, so it is not touched here.
    if (slideFrames_ == 0) strip_->setPosition(Vec2(offsetOfPage(current_), 0));
}

// Jumps without a slide and without calling the callback; a slide under way is abandoned.
void PageView::setCurrentPageIndex(int index) {
    if (pages_.empty()) return;
    current_ = std::clamp(index, 0, static_cast<int>(pages_.size()) - 1);
    slideFrames_ = 0;
    unscheduleUpdate();
    strip_->setPosition(Vec2(offsetOfPage(current_), 0));
}

void PageView::scrollToPage(int index) {
    if (pages_.empty()) return;
    turnTo(std::clamp(index, 0, static_cast<int>(pages_.size()) - 1));
}

void PageView::turnTo(int index) {
    const bool changed = index != current_;
    current_ = index;
    slideTo(offsetOfPage(index));
    if (changed && callback_) {
        // The copy keeps the function alive should the handler replace callback_ while it runs.
        Callback callback = callback_;
        callback(this, EventType::TURNING);
    }
}

void PageView::slideTo(float x) {
    // Starting from the present position lets a new slide take over from an unfinished one without
    // a jump.
    slideFrom_ = strip_->getPositionX();
    slideTo_ = x;
    slideStep_ = 0;
    slideFrames_ = FiniteTimeAction::framesFor(kSlideDuration);
    scheduleUpdate();
}

void PageView::update(float) {
    if (slideFrames_ == 0) return;
    ++slideStep_;
    float x = slideTo_;
    // The last step uses slideTo_ itself, so the strip lands exactly, with no rounding left over
    // from the curve.
    if (slideStep_ >= slideFrames_) {
        slideFrames_ = 0;
        unscheduleUpdate();
    } else {
        const float t = static_cast<float>(slideStep_) / static_cast<float>(slideFrames_);
        // Fast at first, slowing towards the end: halfway through the frames, t = 0.5 gives 0.75
        // of the distance.
        x = slideFrom_ + (slideTo_ - slideFrom_) * (1 - (1 - t) * (1 - t));
    }
    strip_->setPositionX(x);
}

bool PageView::onTouchBegan(Touch* touch, Event*) {
    if (!isTouchEnabled() || !isEnabled() || tracking_ || pages_.empty() || !isVisibleInTree()) return false;
    if (!hitTest(touch->getLocation())) return false;
    tracking_ = true;
    dragging_ = false;
    touchId_ = touch->getId();
    touchStart_ = touch->getLocation();
    // A finger put down during a slide catches the strip where it is, and the drag is measured
    // from there.
    if (slideFrames_ > 0) {
        slideFrames_ = 0;
        unscheduleUpdate();
    }
    stripAtStart_ = strip_->getPositionX();
    return true;
}

void PageView::onTouchMoved(Touch* touch, Event*) {
    if (!tracking_ || touch->getId() != touchId_) return;
    const float dx = touch->getLocation().x - touchStart_.x;
    if (!dragging_) {
        // Only sideways movement counts, so a vertical move or a small tremble leaves the touch to
        // the page's own widgets.
        if (std::fabs(dx) <= kDragThreshold) return;
        dragging_ = true;
        RefPtr<PageView> keep(this);
        // Once the drag begins, widgets on the pages lose this touch, so that releasing it does
        // not also press them. Their cancel handlers may end tracking here too, hence the check
        // that follows.
        Widget::cancelTouchesBelow(strip_, touchId_);
        if (!tracking_) return;
    }
    // Past the first and the last page the strip follows at half speed.
    const float lo = offsetOfPage(static_cast<int>(pages_.size()) - 1), hi = 0;
    float x = stripAtStart_ + dx;
    if (x > hi) x = hi + (x - hi) / 2;
    // With three pages 300 wide, lo is -600; pulling the last page 100 further left gives -700,
    // which is eased to -650.
    if (x < lo) x = lo + (x - lo) / 2;
    strip_->setPositionX(x);
}

void PageView::onTouchEnded(Touch* touch, Event*) {
    if (!tracking_ || touch->getId() != touchId_) return;
    endTouch(touch->getLocation());
}

void PageView::onTouchCancelled(Touch* touch, Event*) {
    if (!tracking_ || touch->getId() != touchId_) return;
    // Passing the start point makes the distance zero, so a cancelled drag turns no page and the
    // strip slides back.
    endTouch(touchStart_);
}

void PageView::endTouch(Vec2 location) {
    // The state is reset before turnTo runs the callback, so the handler finds the view free of
    // the old touch.
    tracking_ = false;
    const bool dragged = dragging_;
    dragging_ = false;
    if (!dragged) {
        // A tap that stopped a slide midway would leave the strip between pages, so the slide to
        // the current page is started again.
        if (strip_->getPositionX() != offsetOfPage(current_)) slideTo(offsetOfPage(current_));
        return;
    }
    const float dx = location.x - touchStart_.x;
    // A fifth of the width is enough on a narrow view: at 300 wide, 60 points or less turns the
    // page.
    const float distance = std::min(kTurnDistance, getContentSize().width / 5);
    int target = current_;
    if (dx <= -distance) target = current_ + 1;
    if (dx >= distance) target = current_ - 1;
    // Dragging beyond the first or last page clamps back to the current one, so turnTo slides back
    // without a callback.
    target = std::clamp(target, 0, static_cast<int>(pages_.size()) - 1);
    turnTo(target);
}

// Content outside the view is not drawn.
void PageView::visit(RenderContext& ctx, const Affine& parentToWorld, std::uint8_t parentDisplayedOpacity) {
    if (!isVisible()) return;
    // visit receives the parent's transform, so the view's own is multiplied in to place the clip.
    // The return above comes before the push, which keeps pushes and pops paired.
    ctx.pushClip(worldRectFor(parentToWorld * getNodeToParentAffine(), getContentSize()));
    Widget::visit(ctx, parentToWorld, parentDisplayedOpacity);
    ctx.popClip();
}

}  // namespace engine::ui
