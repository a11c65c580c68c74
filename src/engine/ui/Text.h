#pragma once
// A text label as a widget: a TrueType label whose measured size is the
// widget's content size. Not touchable unless asked.
#include "engine/nodes/Label.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine::ui {

class Text : public Widget {
public:
    static constexpr float kDefaultFontSize = 20;

    static Text* create();
    static Text* create(const std::string& text, const std::string& font, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return label_->getString(); }
    void setText(const std::string& text) { setString(text); }
    void setFontName(const std::string& font);
    const std::string& getFontName() const { return label_->getFontFile(); }
    void setFontSize(float size);
    float getFontSize() const { return label_->getFontSize(); }
    void setTextColor(Color4B color) { label_->setTextColor(color); }
    Color4B getTextColor() const { return label_->getTextColor(); }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    /// A width wraps the text; 0 means one line per line break.
    void setTextAreaWidth(float width);
    void enableOutline(Color4B color, int size) { label_->enableOutline(color, size); }
    Label* getVirtualRenderer() const { return label_; }

protected:
    Text() = default;
    bool init() override;

private:
    void fitToLabel();

    Label* label_ = nullptr;  // a child: owned as a child
};

}  // namespace engine::ui
