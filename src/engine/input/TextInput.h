#pragma once
// Typed text on its way to the focused edit box: from the window (SDL text
// input and IME composition) or from an input script's `text` events. The edit
// box that takes focus installs its handlers and starts text input; without a
// handler, typed text is dropped with a log line.
#include <functional>
#include <string>

namespace engine {

enum class TextKey { Backspace, Return };

class TextInput {
public:
    using TextHandler = std::function<void(const std::string& utf8)>;
    /// Text being composed by an input method, with the cursor in characters.
    using CompositionHandler = std::function<void(const std::string& utf8, int cursor)>;
    using KeyHandler = std::function<void(TextKey)>;

    static void setHandlers(TextHandler onText, CompositionHandler onComposition, KeyHandler onKey);
    static void clearHandlers();

    /// While active, the window sends typed text and the editing keys here (Backspace
    /// edits instead of being the back key) and shows the input method.
    static void start();
    static void stop();
    static bool isActive();

    /// Invalid UTF-8 is replaced before it reaches the handler.
    static void deliverText(const std::string& utf8);
    static void deliverComposition(const std::string& utf8, int cursor);
    static void deliverKey(TextKey key);
};

}  // namespace engine
