/*
 * Routes typed text, composition text and editing keys to the callbacks installed at that moment,
 * all held in one static state object. The deliver methods do not look at the active flag, so
 * callers check isActive themselves if it matters. Text with no callback is logged; a composition
 * or key without one is dropped silently.
 */
#include "engine/input/TextInput.h"

#include "engine/base/Log.h"
#include "engine/render/TextLayout.h"

namespace engine {

namespace {

struct TextInputState {
    TextInput::TextHandler onText;
    TextInput::CompositionHandler onComposition;
    TextInput::KeyHandler onKey;
    bool active = false;
};

TextInputState& state() {
    static TextInputState s;
    return s;
}

}  // namespace

void TextInput::setHandlers(TextHandler onText, CompositionHandler onComposition, KeyHandler onKey) {
    auto& s = state();
    s.onText = std::move(onText);
    s.onComposition = std::move(onComposition);
    s.onKey = std::move(onKey);
}

void TextInput::clearHandlers() {
    // A null handler becomes an empty std::function, which the deliver methods test for before
    // calling.
    setHandlers(nullptr, nullptr, nullptr);
    state().active = false;
}

void TextInput::start() { state().active = true; }
void TextInput::stop() { state().active = false; }
bool TextInput::isActive() { return state().active; }

void TextInput::deliverText(const std::string& utf8) {
    // Copied first: the handler may replace itself (focus moving on).
    TextHandler handler = state().onText;
    if (!handler) {
        MK_WARN("input: text \"%s\" typed with no edit box to take it", TextLayout::sanitizeUtf8(utf8).c_str());
        return;
    }
    handler(TextLayout::sanitizeUtf8(utf8));
}

void TextInput::deliverComposition(const std::string& utf8, int cursor) {
    // Copied as in deliverText: replacing the stored std::function while it runs would destroy the
    // closure being executed.
    CompositionHandler handler = state().onComposition;
    if (handler) handler(TextLayout::sanitizeUtf8(utf8), cursor);
}

void TextInput::deliverKey(TextKey key) {
    KeyHandler handler = state().onKey;
    if (handler) handler(key);
}

}  // namespace engine
