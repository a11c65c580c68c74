/*
 * Passes typed text to the focused EditBox, looked up again on each call so that no box pointer is
 * kept here. One shared hook carries focus changes the other way.
 */
#include "engine/ui/TextInput.h"

#include "engine/ui/EditBox.h"

namespace engine::ui {

namespace {
TextInput::FocusHook& hook() {
    // Built on first use, so it is ready whatever the order of static initialisation.
    static TextInput::FocusHook h;
    return h;
}
}  // namespace

bool TextInput::isActive() { return EditBox::focused() != nullptr; }

bool TextInput::insertText(std::string_view utf8) {
    EditBox* box = EditBox::focused();
    if (!box) return false;
    box->insertText(utf8);
    return true;
}

void TextInput::setComposition(std::string_view utf8) {
    if (EditBox* box = EditBox::focused()) box->setComposition(utf8);
}

void TextInput::deleteBackward() {
    if (EditBox* box = EditBox::focused()) box->deleteBackward();
}

void TextInput::returnKey() {
    if (EditBox* box = EditBox::focused()) box->returnKey();
}

void TextInput::setFocusHook(FocusHook h) { hook() = std::move(h); }

void TextInput::notifyFocus(bool active, Rect area) {
    // Calling an empty std::function would throw.
    if (hook()) hook()(active, area);
}

}  // namespace engine::ui
