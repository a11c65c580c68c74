#pragma once
// The one door for typed text: the window's event loop (SDL text input and
// input-method composition) and the scripted `text` input event call these,
// and they reach the focused edit box. Nothing happens when no box has focus.
#include "engine/Geometry.h"

#include <functional>
#include <string_view>

namespace engine::ui {

class TextInput {
public:
    /// Whether an edit box has the focus (the window then treats Backspace as
    /// deleting, not as the back key, and keeps SDL text input on).
    static bool isActive();
    /// Committed text; false when no box has the focus.
    static bool insertText(std::string_view utf8);
    /// Text being composed by the input method ("" ends the composition).
    static void setComposition(std::string_view utf8);
    static void deleteBackward();
    static void returnKey();

    /// Told when a box gains (true, its area in design points, y up) or loses
    /// (false) the focus, so the platform can start or stop text input and place
    /// the input method's window.
    using FocusHook = std::function<void(bool active, Rect area)>;
    static void setFocusHook(FocusHook hook);
    static void notifyFocus(bool active, Rect area);
};

}  // namespace engine::ui
