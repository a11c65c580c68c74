/*
 * Draws a bar, a progress picture and a ball as child sprites and turns touches into a whole
 * percent. What is visible follows from percent_ and the content size: loading a picture, setting
 * the percent or resizing runs layout(), which ends in onLookChanged() to pick the ball picture. A
 * touch must first be accepted by Widget's onTouchBegan, whose stored id the later handlers check;
 * its position then becomes a percent, and fire() tells the listener.
 */
#include "engine/ui/Slider.h"

#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/input/Touch.h"
#include "engine/ui/ClippingArea.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

Slider* Slider::create() {
    auto* s = new Slider();
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Slider* Slider::create(const std::string& bar, const std::string& ball, const std::string& progress) {
    Slider* s = create();
    if (!s) return nullptr;
    s->loadBarTexture(bar);
    s->loadProgressBarTexture(progress);
    s->loadSlidBallTextures(ball);
    return s;
}

bool Slider::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

Sprite* Slider::load(Sprite* old, const std::string& file, int z) {
    // The old sprite goes even when the new name is empty, so an empty name clears that picture.
    // The caller must store the result, since the old pointer is no longer owned as a child.
    if (old) removeChild(old, true);
    if (file.empty()) return nullptr;
    Sprite* sprite = Sprite::create(file);
    if (sprite) addChild(sprite, z);
    return sprite;
}

void Slider::loadBarTexture(const std::string& file) {
    bar_ = load(bar_, file, -2);
    layout();
}

void Slider::loadProgressBarTexture(const std::string& file) {
    progress_ = load(progress_, file, -1);
    layout();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    ball_ = load(ball_, normal, 1);
    ballPressed_ = load(ballPressed_, pressed, 1);
    ballDisabled_ = load(ballDisabled_, disabled, 1);
    layout();
}

void Slider::setContentSize(Size size) {
    Widget::setContentSize(size);
    // Fitting the slider to its bar must not count as a given size. After any other call the size
    // stops following the bar picture.
    if (fitting_) return;
    sizeGiven_ = true;
    layout();
}

void Slider::setPercent(int percent) {
    percent_ = std::clamp(percent, 0, 100);
    layout();
}

void Slider::layout() {
    if (!sizeGiven_ && bar_) {
        fitting_ = true;
        Widget::setContentSize(bar_->getContentSize());
        fitting_ = false;
    }
    const Size size = getContentSize();
    const float fraction = static_cast<float>(percent_) / 100.f;
    if (bar_) {
        bar_->setPosition(Vec2(size.width / 2, size.height / 2));
        const Size own = bar_->getContentSize();
        bar_->setScale(own.width > 0 ? size.width / own.width : 1, own.height > 0 ? size.height / own.height : 1);
    }
    if (progress_ && progress_->getTexture()) {
        // Show the left part of the progress picture, as far as the percent reaches, in
        // whole pixels: a fractional width made the renderer squeeze the picture by a
        // fraction of a pixel, through its slow scaling blend, every frame.
        const Texture2D* tex = progress_->getTexture();
        const float w = static_cast<float>(tex->getPixelsWide()), h = static_cast<float>(tex->getPixelsHigh());
        // At 33 percent, a picture 150 pixels wide shows floor(49.5) = 49 of them. The scale below
        // uses the full width, so the visible part is not stretched over the whole bar.
        progress_->setTextureRect(Rect(0, 0, std::floor(w * fraction), h));
        progress_->setAnchorPoint(Vec2(0, 0.5f));
        progress_->setPosition(Vec2(0, size.height / 2));
        progress_->setScale(w > 0 ? size.width / w : 1, h > 0 ? size.height / h : 1);
        progress_->setVisible(percent_ > 0);
    }
    for (Sprite* b : {ball_, ballPressed_, ballDisabled_})
        if (b) b->setPosition(Vec2(size.width * fraction, size.height / 2));
    onLookChanged();
}

void Slider::onLookChanged() {
    Sprite* shown = ball_;
    // Disabled wins over pressed, and a state without its own picture falls back to the normal
    // ball.
    if ((!isEnabled() || !isBright()) && ballDisabled_) shown = ballDisabled_;
    else if (isHighlighted() && ballPressed_) shown = ballPressed_;
    for (Sprite* b : {ball_, ballPressed_, ballDisabled_})
        if (b) b->setVisible(b == shown);
}

bool Slider::hitTest(Vec2 worldPoint) const {
    const Vec2 p = convertToNodeSpace(worldPoint);
    const Size size = getContentSize();
    const Size ball = ball_ ? ball_->getContentSize() : Size();
    // A 200 by 20 bar with a 40 by 40 ball accepts x from -20 to 220 and y from -10 to 30.
    const float bottom = std::min(0.f, (size.height - ball.height) / 2);
    const Rect area(-ball.width / 2, bottom, size.width + ball.width, std::max(size.height, ball.height));
    return area.contains(p) && isInsideClippingAncestors(this, worldPoint);
}

int Slider::percentAt(Vec2 worldPoint) const {
    const float width = getContentSize().width;
    if (width <= 0) return 0;
    const float x = convertToNodeSpace(worldPoint).x;
    // On a bar 200 wide, x = 75 gives 37.5 and rounds to 38; points past either end clamp to 0 or
    // 100.
    return std::clamp(static_cast<int>(std::lround(x / width * 100.f)), 0, 100);
}

void Slider::setPercentFromTouch(Vec2 worldPoint) {
    const int p = percentAt(worldPoint);
    // Movement within the same percent fires no event.
    if (p == percent_) return;
    setPercent(p);
    fire(EventType::ON_PERCENTAGE_CHANGED);
}

void Slider::fire(EventType type) {
    if (!callback_) return;
    // The copy keeps the running function alive if the listener replaces itself.
    Callback callback = callback_;
    callback(this, type);
}

bool Slider::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event)) return false;
    RefPtr<Slider> keep(this);
    fire(EventType::ON_SLIDEBALL_DOWN);
    setPercentFromTouch(touch->getLocation());
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event* event) {
    if (!isTouching() || touch->getId() != getTouchId()) return;
    Widget::onTouchMoved(touch, event);
    setHighlighted(true);  // the ball stays held while the finger is down, on the bar or not
    setPercentFromTouch(touch->getLocation());
}

void Slider::onTouchEnded(Touch* touch, Event* event) {
    // Checked before the base call, which clears the touching state. Lifting the finger off the
    // bar still fires ON_SLIDEBALL_UP, although Widget then reports CANCELED to its own touch
    // callback.
    if (!isTouching() || touch->getId() != getTouchId()) return;
    RefPtr<Slider> keep(this);
    Widget::onTouchEnded(touch, event);
    fire(EventType::ON_SLIDEBALL_UP);
}

void Slider::onTouchCancelled(Touch* touch, Event* event) {
    if (!isTouching() || touch->getId() != getTouchId()) return;
    RefPtr<Slider> keep(this);
    Widget::onTouchCancelled(touch, event);
    fire(EventType::ON_SLIDEBALL_CANCEL);
}

}  // namespace engine::ui
