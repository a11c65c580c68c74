/*
 * Wraps a single Label child and keeps the widget's content size equal to the label's measured
 * size. The setters here change the label first and then call fitToLabel(), because a new text,
 * font or width can change the measurement.
 */
#include "engine/ui/Text.h"

namespace engine::ui {

Text* Text::create() {
    auto* t = new Text();
    if (!t->init()) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

Text* Text::create(const std::string& text, const std::string& font, float fontSize) {
    Text* t = create();
    if (!t) return nullptr;
    t->label_->setTTF(font, fontSize);
    t->setString(text);
    return t;
}

bool Text::init() {
    if (!Widget::init()) return false;
    // The other methods use label_ without a check, so a failed creation must fail init().
    label_ = Label::createWithTTF("", "", kDefaultFontSize);
    if (!label_) return false;
    label_->setAnchorPoint(Vec2(0, 0));
    addChild(label_);
    fitToLabel();
    return true;
}

void Text::fitToLabel() {
    setContentSize(label_->getContentSize());
    label_->setPosition(Vec2(0, 0));
}

void Text::setString(const std::string& text) {
    if (text == label_->getString()) return;
    label_->setString(text);
    fitToLabel();
}

void Text::setFontName(const std::string& font) {
    // The label takes font and size together, so the unchanged one is read back from it.
    label_->setTTF(font, label_->getFontSize());
    fitToLabel();
}

void Text::setFontSize(float size) {
    label_->setTTF(label_->getFontFile(), size);
    fitToLabel();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    label_->setHorizontalAlignment(alignment);
    fitToLabel();
}

void Text::setTextAreaWidth(float width) {
    label_->setWidth(width);
    fitToLabel();
}

}  // namespace engine::ui
