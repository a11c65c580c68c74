#pragma once
// A text field on a nine-slice background. A tap focuses it; while focused it
// holds engine::TextInput, so text typed on the keyboard (with the input
// method's composition) and the scripted `text` events go in. Only one box has
// the focus at a time.
#include "engine/ui/Widget.h"

#include <string>
#include <string_view>

namespace engine {
class Label;
class Scale9Sprite;
}  // namespace engine

namespace engine::ui {

class EditBox;

/// Not owned by the box; must outlive it or be cleared.
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* box) { (void)box; }
    virtual void editBoxEditingDidEnd(EditBox* box) { (void)box; }
    virtual void editBoxTextChanged(EditBox* box, const std::string& text) { (void)box, (void)text; }
    virtual void editBoxReturn(EditBox* box) = 0;
};

class EditBox : public Widget {
public:
    /// ANY takes line breaks; the others are single lines.
    enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };

    /// Space between the frame and the text, in points.
    static constexpr float kPadding = 8;

    /// `background` is a picture file shown as a nine-slice frame of `size`.
    static EditBox* create(Size size, const std::string& background);
    ~EditBox() override;

    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setFontName(const std::string& font);
    void setFontSize(float size);
    void setFontColor(Color3B color) { setFontColor(Color4B{color.r, color.g, color.b, 255}); }
    void setFontColor(Color4B color);
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceholderFontName(const std::string& font);
    void setPlaceholderFontSize(float size);
    void setPlaceholderFontColor(Color3B color) { setPlaceholderFontColor(Color4B{color.r, color.g, color.b, 255}); }
    void setPlaceholderFontColor(Color4B color);
    void setInputMode(InputMode mode);
    InputMode getInputMode() const { return mode_; }
    void setReturnType(KeyboardReturnType type) { returnType_ = type; }
    KeyboardReturnType getReturnType() const { return returnType_; }
    /// Characters (not bytes); 0 or less means no limit.
    void setMaxLength(int length) { maxLength_ = length; }
    int getMaxLength() const { return maxLength_; }
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    /// The box that has the focus, or null.
    static EditBox* focused();
    void focus();
    void unfocus();
    bool isFocused() const { return focused() == this; }

    /// Committed text at the end (UTF-8). Line breaks in a single-line box end
    /// the editing as the return key does. Invalid UTF-8 bytes are dropped.
    void insertText(std::string_view utf8);
    /// The input method's text being composed, shown but not yet part of the text.
    void setComposition(std::string_view utf8);
    const std::string& getComposition() const { return composition_; }
    void deleteBackward();
    /// The return key: a line break in a multi-line box, the end of editing otherwise.
    void returnKey();

    /// The label on show (the text, or the placeholder when the text is empty).
    Label* getShownLabel() const;

    void onExit() override;

protected:
    EditBox() = default;
    bool initWithSize(Size size, const std::string& background);
    void onReleasedInside() override;

private:
    bool isMultiLine() const { return mode_ == InputMode::ANY; }
    void refresh();
    void changed();

    Scale9Sprite* background_ = nullptr;  // children: owned as children
    Label* textLabel_ = nullptr;
    Label* placeholderLabel_ = nullptr;
    std::string text_;
    std::string composition_;
    std::string placeholder_;
    InputMode mode_ = InputMode::SINGLE_LINE;
    KeyboardReturnType returnType_ = KeyboardReturnType::DEFAULT;
    int maxLength_ = 0;
    EditBoxDelegate* delegate_ = nullptr;
};

}  // namespace engine::ui
