/*
 * Edits a line or block of UTF-8 text, keeping committed text apart from the input method's
 * composition and joining the two only for display. focus makes a box the holder of gFocused and
 * routes TextInput to it; unfocus undoes both. Edits arrive through insertText, setComposition,
 * deleteBackward and returnKey, and refresh then rebuilds the labels from the stored strings. The
 * delegate hears of changes made by typing, not of those made by setText.
 */
#include "engine/ui/EditBox.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/input/TextInput.h"

#include <algorithm>

namespace engine::ui {

namespace {

EditBox* gFocused = nullptr;  // not owned: cleared when the box leaves the scene

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not a valid one.
std::size_t sequenceLength(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xC3 shifted right by 5 is 0x6, so two bytes. A
    // continuation byte matches no pattern and yields 0, as does a sequence cut off by the end of
    // the string.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}

std::size_t characterCount(std::string_view s) {
    std::size_t count = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace

EditBox* EditBox::create(Size size, const std::string& background) {
    auto* box = new EditBox();
    if (!box->initWithSize(size, background)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

// Releases the focus directly instead of calling unfocus, so the delegate is not handed a box that
// is being destroyed. The handlers capture this and must not outlive it.
EditBox::~EditBox() {
    if (gFocused != this) return;
    gFocused = nullptr;
    TextInput::clearHandlers();
}

bool EditBox::initWithSize(Size size, const std::string& background) {
    if (!Widget::init()) return false;
    if (!background.empty()) {
        background_ = Scale9Sprite::create(background);  // logs a picture it cannot read
        if (background_) addChild(background_, -1);
    }
    textLabel_ = Label::createWithTTF("", "", 24);
    placeholderLabel_ = Label::createWithTTF("", "", 24);
    if (!textLabel_ || !placeholderLabel_) return false;
    placeholderLabel_->setTextColor(Color4B{128, 128, 128, 255});
    addChild(textLabel_, 1);
    addChild(placeholderLabel_, 1);
    // refresh lays the children out from the content size, so the size has to be set before it
    // runs.
    setContentSize(size);
    setTouchEnabled(true);
    refresh();
    return true;
}

EditBox* EditBox::focused() { return gFocused; }

// Replaces the text as given: neither the length limit nor the UTF-8 filter of insertText applies.
void EditBox::setText(const std::string& text) {
    text_ = text;
    refresh();
}

void EditBox::setFontName(const std::string& font) {
    textLabel_->setTTF(font, textLabel_->getFontSize());
    refresh();
}

void EditBox::setFontSize(float size) {
    textLabel_->setTTF(textLabel_->getFontFile(), size);
    refresh();
}

void EditBox::setFontColor(Color4B color) { textLabel_->setTextColor(color); }

void EditBox::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refresh();
}

void EditBox::setPlaceholderFontName(const std::string& font) {
    placeholderLabel_->setTTF(font, placeholderLabel_->getFontSize());
    refresh();
}

void EditBox::setPlaceholderFontSize(float size) {
    placeholderLabel_->setTTF(placeholderLabel_->getFontFile(), size);
    refresh();
}

void EditBox::setPlaceholderFontColor(Color4B color) { placeholderLabel_->setTextColor(color); }

void EditBox::setInputMode(InputMode mode) {
    mode_ = mode;
    refresh();
}

Label* EditBox::getShownLabel() const {
    return text_.empty() && composition_.empty() ? placeholderLabel_ : textLabel_;
}

void EditBox::refresh() {
    const Size size = getContentSize();
    if (background_) {
        background_->setAnchorPoint(Vec2(0, 0));
        background_->setPosition(Vec2(0, 0));
        background_->setContentSize(size);
    }
    std::string shown = text_ + composition_;
    if (isFocused()) shown += "|";  // the caret
    textLabel_->setString(shown);
    placeholderLabel_->setString(placeholder_);
    const bool empty = text_.empty() && composition_.empty();
    placeholderLabel_->setVisible(empty);
    // An empty box with the focus shows both labels, since the text label carries the caret while
    // the placeholder is still visible.
    textLabel_->setVisible(!empty || isFocused());
    for (Label* label : {textLabel_, placeholderLabel_}) {
        if (isMultiLine()) {
            // The wrap width leaves out the padding on both sides: 200 points wide gives 184.
            // Boxes narrower than the padding get 0 rather than a negative width.
            label->setWidth(std::max(0.f, size.width - 2 * kPadding));
            label->setAnchorPoint(Vec2(0, 1));
            label->setPosition(Vec2(kPadding, size.height - kPadding));
        } else {
            label->setWidth(0);
            label->setAnchorPoint(Vec2(0, 0.5f));
            label->setPosition(Vec2(kPadding, size.height / 2));
        }
    }
}

void EditBox::focus() {
    if (gFocused == this) return;
    // The previous box must let go before the new handlers are set, because its unfocus clears
    // whatever handlers are installed.
    if (gFocused) gFocused->unfocus();
    gFocused = this;
    refresh();
    // The handlers die with the focus: unfocus (and the destructor) clear them.
    TextInput::setHandlers([this](const std::string& text) { insertText(text); },
                           [this](const std::string& text, int) { setComposition(text); },
                           [this](TextKey key) {
                               if (key == TextKey::Backspace) deleteBackward();
                               else returnKey();
                           });
    TextInput::start();
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::unfocus() {
    if (gFocused != this) return;
    // Cleared first, so refresh draws no caret and a nested unfocus returns at once. Unfinished
    // composition is discarded, not committed.
    gFocused = nullptr;
    composition_.clear();
    TextInput::clearHandlers();
    refresh();
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
}

void EditBox::onExit() {
    unfocus();
    Widget::onExit();
}

void EditBox::onReleasedInside() { focus(); }

void EditBox::insertText(std::string_view utf8) {
    // Committed text takes the place of what was being composed.
    composition_.clear();
    bool added = false;
    // The delegate calls below may drop the last outside reference to the box, and refresh still
    // uses it afterwards.
    RefPtr<EditBox> keep(this);
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = sequenceLength(utf8, i);
        if (n == 0) {  // a stray byte: dropped
            ++i;
            continue;
        }
        std::string_view ch = utf8.substr(i, n);
        i += n;
        if (ch == "\r" || ch == "\n") {
            if (ch == "\r" && i < utf8.size() && utf8[i] == '\n') ++i;  // CR LF is one break
            if (!isMultiLine()) {
                // Text before the break is reported before editing ends, and the rest is dropped:
                // "ab\ncd" adds "ab", sends one change, then acts as return. Resetting added
                // prevents a second report after the loop.
                if (added) changed();
                added = false;
                returnKey();
                break;
            }
            ch = "\n";
        }
        // The limit is tested for each character, so text is cut between characters: with a limit
        // of 3, "ab" plus "cde" becomes "abc". Coming after the break test, it does not stop the
        // return key in a full single-line box.
        if (maxLength_ > 0 && characterCount(text_) >= static_cast<std::size_t>(maxLength_)) break;
        text_ += ch;
        added = true;
    }
    if (added) changed();
    refresh();
}

// Each call replaces the whole composition. Its length is not limited here; the limit applies once
// the text is committed.
void EditBox::setComposition(std::string_view utf8) {
    composition_.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = sequenceLength(utf8, i);
        if (n == 0) {
            ++i;
            continue;
        }
        composition_.append(utf8.substr(i, n));
        i += n;
    }
    refresh();
}

void EditBox::deleteBackward() {
    // While something is being composed, backspace leaves the committed text alone.
    if (!composition_.empty() || text_.empty()) return;
    std::size_t end = text_.size();
    // Steps back over continuation bytes to the lead byte, so a whole character goes. For 61 C3
    // A9, end moves from 3 to 1 and "a" remains.
    do {
        --end;
    } while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80);
    text_.erase(end);
    changed();
    refresh();
}

void EditBox::returnKey() {
    if (isMultiLine()) {
        // Going through insertText applies the length limit. It does not call back here, as that
        // happens only in single-line boxes.
        insertText("\n");
        return;
    }
    // The delegate may remove the box from the scene. onExit has then already ended the editing,
    // and the unfocus below does nothing.
    RefPtr<EditBox> keep(this);
    if (delegate_) delegate_->editBoxReturn(this);
    unfocus();
}

void EditBox::changed() {
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

}  // namespace engine::ui
