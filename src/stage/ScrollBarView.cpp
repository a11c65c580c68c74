/*
 * Turns a scroll view's offset and content size into the length and place of a knob beside it. The
 * view is read only when the bar is built and on refresh, so whoever scrolls the view has to call
 * refresh. The order is fixed: measure the content, set the knob's length, then its position,
 * which is computed from that length. A keyed one-shot timer, restarted by refresh, collapses the
 * knob by scaling it to nothing across the scroll axis.
 */
#include "stage/ScrollBarView.h"

#include "engine/nodes/Scale9Sprite.h"
#include "engine/actions/ScaleTo.h"
#include "engine/ui/ScrollView.h"

namespace {
constexpr const char* kFadeOutKey = "ScrollBarView.fadeOut";
}

ScrollBarView* ScrollBarView::create(engine::ui::ScrollView* scrollView, BarType barType) {
    auto* bar = new ScrollBarView();
    if (!bar->initWithScrollView(scrollView, barType)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool ScrollBarView::initWithScrollView(engine::ui::ScrollView* view, BarType type) {
    if (!view || !initWithColor(engine::Color4B{0, 0, 0, 0}, 0, 0)) return false;
    // Opacity cascades: a layer at opacity 0 would hide its knob too. The
    // transparency is kept by drawing no fill (see draw) at full opacity.
    setOpacity(255);
    setAnchorPoint(engine::Vec2(0, 0));
    barType = type;
    scrollView = view;
    const engine::Vec2 at = view->getPosition();
    const engine::Size size = view->getViewSize();
    if (isVertical()) {
        constexpr float s = kContentScale;
        knob = engine::Scale9Sprite::create(kVerticalKnob, engine::Rect(0, 0, 29 / s, 20 / s),
                                            engine::Rect(9 / s, 6 / s, 11 / s, 8 / s));
        // Failing here leaves the bar without children or a parent, so create can simply delete
        // it.
        if (!knob) return false;
        knob->setAnchorPoint(engine::Vec2(0.5f, 0));
        knob->setPosition(engine::Vec2(knob->getContentSize().width / 2, 0));
        viewLength = size.height;
        // The view's position is taken as its lower left corner. For a view at x 100 that is 600
        // wide, the bar goes to x 671 inside and 700 outside.
        setPosition(engine::Vec2(at.x + size.width - (barType == VERTICAL_INSIDE ? kKnobWidth : 0), at.y));
    } else {
        knob = engine::Scale9Sprite::create(kHorizontalKnob, engine::Rect(0, 0, 29, 20), engine::Rect(4, 1, 12, 8));
        if (!knob) return false;
        knob->setAnchorPoint(engine::Vec2(0, 0.5f));
        viewLength = size.width;
        const float lift = knob->getContentSize().height / 2 + 1;
        setPosition(engine::Vec2(at.x, barType == HORIZONTAL_INSIDE ? at.y + lift : at.y - lift));
    }
    contentLength = lastContentLength = contentAlongAxis();
    const float offset = offsetAlongAxis();
    setVisible(contentLength > viewLength);
    addChild(knob);
    setBarScale();
    setBarPosition(offset);
    if (view->getParent()) view->getParent()->addChild(this, kZOrder, kTag);
    scheduleFadeOut();
    return true;
}

float ScrollBarView::offsetAlongAxis() const {
    const engine::Vec2 offset = scrollView->getContentOffset();
    return isVertical() ? offset.y : offset.x;
}

float ScrollBarView::contentAlongAxis() const {
    const engine::Size inner = scrollView->getInnerContainerSize();
    return isVertical() ? inner.height : inner.width;
}

void ScrollBarView::scheduleFadeOut() {
    scheduleOnce([this](float) { fadeOut(); }, fadeDelay, kFadeOutKey);
}

void ScrollBarView::setBarScale() {
    lastContentLength = contentLength;
    // No content: nothing to measure against, the knob keeps its size.
    knobLength = contentLength > 0 ? viewLength / contentLength * viewLength : viewLength;
    // Outside this range the sprite keeps its size, while knobLength keeps the computed value for
    // setBarPosition. A view of 400 over content of 10000 gives 16, below the minimum.
    if (knobLength < kMinKnobLength || knobLength >= viewLength) return;
    knob->setContentSize(isVertical() ? engine::Size(kKnobWidth, knobLength) : engine::Size(knobLength, kKnobWidth));
}

void ScrollBarView::setBarPosition(float offset) {
    if (contentLength <= 0) return;
    // A view of 400 over content of 1000 has a knob of 160. Offset 0 gives -400 / 1000 * 400 + 160
    // = 0, and offset -600, the far end, gives 240, which is 400 - 160. A result outside the range
    // leaves the knob where it was.
    const float p = (-offset - viewLength) / contentLength * viewLength + knobLength;
    const float top = viewLength - knobLength + 1;
    if (isVertical()) {
        if (p >= 0 && p <= top) knob->setPositionY(p);
    } else {
        if (p > 0 && p <= top) knob->setPositionX(p);
    }
}

void ScrollBarView::draw(engine::RenderContext&, const engine::Affine&, std::uint8_t) {}

void ScrollBarView::setBarVisible(bool visible) { knob->setVisible(visible); }

void ScrollBarView::fadeOut() {
    if (!fadeEnabled) return;
    knob->runAction(isVertical() ? engine::ScaleTo::create(0.1f, 0, 1) : engine::ScaleTo::create(0.1f, 1, 0));
}

void ScrollBarView::fadeIn() {
    if (!fadeEnabled) return;
    knob->runAction(engine::ScaleTo::create(0.05f, 1, 1));
}

void ScrollBarView::refresh() {
    if (knob->getScaleX() == 0 || knob->getScaleY() == 0) fadeIn();
    // Dropping the pending timer first makes the delay count from the latest refresh, not from the
    // first.
    unscheduleAllCallbacks();
    scheduleFadeOut();
    const float offset = offsetAlongAxis();
    contentLength = contentAlongAxis();
    setVisible(contentLength > viewLength);
    if (lastContentLength != contentLength) setBarScale();
    setBarPosition(offset);
}
