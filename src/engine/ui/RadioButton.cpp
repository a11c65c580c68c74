/*
 * Shows one of two child sprites according to the selected flag, both stretched to the button's
 * size. Loading pictures and changing the state both end in onLookChanged, which works out
 * visibility and tint afresh. A tap reaches onReleasedInside: a button in a group leaves the
 * change and its events to the group, while a lone one selects itself and fires SELECTED.
 */
#include "engine/ui/RadioButton.h"

#include "engine/nodes/Sprite.h"
#include "engine/ui/RadioButtonGroup.h"

namespace engine::ui {

RadioButton* RadioButton::create() {
    auto* r = new RadioButton();
    if (!r->init()) {
        delete r;
        return nullptr;
    }
    r->autorelease();
    return r;
}

RadioButton* RadioButton::create(const std::string& off, const std::string& on) {
    RadioButton* r = create();
    if (r) r->loadTextures(off, on);
    return r;
}

RadioButton::~RadioButton() = default;

bool RadioButton::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

Sprite* RadioButton::load(Sprite* old, const std::string& file) {
    if (old) removeChild(old, true);
    if (file.empty()) return nullptr;
    Sprite* sprite = Sprite::create(file);
    if (sprite) addChild(sprite, -1);
    return sprite;
}

void RadioButton::loadTextures(const std::string& off, const std::string& on) {
    off_ = load(off_, off);
    on_ = load(on_, on);
    fitPictures();
    onLookChanged();
}

void RadioButton::setContentSize(Size size) {
    Widget::setContentSize(size);
    // A size taken from a picture in fitPictures must not count as one given by the caller, or
    // later pictures could no longer set it.
    if (fitting_) return;
    sizeGiven_ = true;
    fitPictures();
}

void RadioButton::fitPictures() {
    if (!sizeGiven_ && (off_ || on_)) {
        fitting_ = true;
        Widget::setContentSize((off_ ? off_ : on_)->getContentSize());
        fitting_ = false;
    }
    const Size size = getContentSize();
    for (Sprite* s : {off_, on_}) {
        if (!s) continue;
        const Size own = s->getContentSize();
        s->setPosition(Vec2(size.width / 2, size.height / 2));
        // A 50 by 50 picture on a 100 by 50 button is scaled by 2 and 1; a side of zero keeps
        // scale 1 to avoid dividing by it.
        s->setScale(own.width > 0 ? size.width / own.width : 1, own.height > 0 ? size.height / own.height : 1);
    }
}

void RadioButton::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    onLookChanged();
}

void RadioButton::onLookChanged() {
    // Without an "on" picture the "off" one stays visible when selected, so the button does not
    // vanish.
    if (off_) off_->setVisible(!selected_ || !on_);
    if (on_) on_->setVisible(selected_);
    const Color3B tint = (!isBright() || !isEnabled()) ? Color3B{128, 128, 128} : Color3B{255, 255, 255};
    for (Sprite* s : {off_, on_})
        if (s) s->setColor(tint);
}

void RadioButton::fire(EventType type) {
    if (!callback_) return;
    // Runs a copy, since the handler may replace callback_ through addEventListener while it is
    // running.
    Callback callback = callback_;
    callback(this, type);
}

void RadioButton::onReleasedInside() {
    if (group_) {
        group_->setSelectedButton(this);
        return;
    }
    if (selected_) return;
    setSelected(true);
    fire(EventType::SELECTED);
}

}  // namespace engine::ui
