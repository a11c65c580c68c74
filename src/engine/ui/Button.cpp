/*
 * Shows one of three optional child sprites according to the widget's state, with a title label
 * above them. Loading a picture replaces its sprite, then fitPictures settles size and placement,
 * and onLookChanged picks the visible sprite and its tint. The button follows the size of its
 * normal picture until a caller sets a size, after which the pictures are stretched instead.
 */
#include "engine/ui/Button.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

namespace engine::ui {

Button* Button::create() {
    auto* b = new Button();
    if (!b->init()) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    return b;
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    Button* b = create();
    if (b) b->loadTextures(normal, pressed, disabled);
    return b;
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

// The old sprite goes before the new one is tried, so an empty name or a failed load leaves the
// slot empty. Callers must store the result over the old pointer, which may no longer be valid.
Sprite* Button::loadPicture(Sprite* old, const std::string& file) {
    if (old) removeChild(old, true);
    if (file.empty()) return nullptr;
    Sprite* sprite = Sprite::create(file);  // logs a picture it cannot read
    if (sprite) addChild(sprite, -1);
    return sprite;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& file) {
    normal_ = loadPicture(normal_, file);
    fitPictures();
    onLookChanged();
}

void Button::loadTexturePressed(const std::string& file) {
    pressed_ = loadPicture(pressed_, file);
    fitPictures();
    onLookChanged();
}

void Button::loadTextureDisabled(const std::string& file) {
    disabled_ = loadPicture(disabled_, file);
    fitPictures();
    onLookChanged();
}

void Button::setContentSize(Size size) {
    Widget::setContentSize(size);
    // A size set while fitPictures is adopting the picture's own size must not count as given by
    // the caller, or the button would stop following its normal picture.
    if (fitting_) return;
    sizeGiven_ = true;
    fitPictures();
}

void Button::fitPictures() {
    if (!sizeGiven_ && normal_) {
        fitting_ = true;
        Widget::setContentSize(normal_->getContentSize());
        fitting_ = false;
    }
    const Size size = getContentSize();
    for (Sprite* s : {normal_, pressed_, disabled_}) {
        if (!s) continue;
        const Size own = s->getContentSize();
        s->setAnchorPoint(Vec2(0.5f, 0.5f));
        s->setPosition(Vec2(size.width / 2, size.height / 2));
        // A 100x50 picture in a 200x50 button gets scale 2 by 1. A side of zero length keeps scale
        // 1, which avoids dividing by zero.
        s->setScale(own.width > 0 ? size.width / own.width : 1, own.height > 0 ? size.height / own.height : 1);
    }
    if (title_) title_->setPosition(Vec2(size.width / 2, size.height / 2));
}

Sprite* Button::getShownPicture() const {
    const bool dim = !isBright() || !isEnabled();
    // The dimmed state outranks the highlight: a disabled button does not show its pressed picture
    // even while highlighted.
    if (dim) return disabled_ ? disabled_ : normal_;
    if (isHighlighted() && pressed_) return pressed_;
    return normal_;
}

void Button::onLookChanged() {
    Sprite* shown = getShownPicture();
    for (Sprite* s : {normal_, pressed_, disabled_})
        if (s) s->setVisible(s == shown);
    // The tint is worked out anew whenever the normal picture is shown, so white here also undoes
    // an earlier dimming. While another picture is on show the normal one keeps its last tint,
    // hidden.
    if (shown == normal_ && normal_) {
        const bool dim = !isBright() || !isEnabled();
        normal_->setColor(dim ? kDimmed : (isHighlighted() && !pressed_ ? kPressedTint : Color3B{255, 255, 255}));
    }
}

// Makes the label on first need, using the font, size and colour stored by the setters until then.
// The closing fitPictures call centres it.
void Button::ensureTitle() {
    if (title_) return;
    title_ = Label::createWithTTF("", titleFont_, titleSize_);
    title_->setTextColor(Color4B{titleColor_.r, titleColor_.g, titleColor_.b, 255});
    title_->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(title_, 1);
    fitPictures();
}

void Button::setTitleText(const std::string& text) {
    ensureTitle();
    title_->setString(text);
}

std::string Button::getTitleText() const { return title_ ? title_->getString() : std::string(); }

void Button::setTitleFontName(const std::string& font) {
    titleFont_ = font;
    if (title_) title_->setTTF(titleFont_, titleSize_);
}

void Button::setTitleFontSize(float size) {
    titleSize_ = size;
    if (title_) title_->setTTF(titleFont_, titleSize_);
}

void Button::setTitleColor(Color3B color) {
    titleColor_ = color;
    if (title_) title_->setTextColor(Color4B{color.r, color.g, color.b, 255});
}

}  // namespace engine::ui
