#pragma once
// A dialog's modal input: a swallowing touch listener on the dialog's layer that
// takes every touch reaching it (so nothing beneath the dialog gets one, while its
// own buttons, drawn above, still do), and the back key. Installing again (a new
// face of the same dialog) replaces both; they go with the owner.
#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"

namespace engine {
class Node;
}

class ModalInput {
public:
    ModalInput() = default;
    ModalInput(const ModalInput&) = delete;
    ModalInput& operator=(const ModalInput&) = delete;
    ~ModalInput() { remove(); }

    void install(engine::Node* owner, std::function<void(engine::KeyCode)> onKey);
    void remove();
    /// The blocker; null until installed.
    engine::EventListenerTouchOneByOne* touchListener() const { return touch_.get(); }

private:
    engine::RefPtr<engine::EventListenerTouchOneByOne> touch_;
    engine::RefPtr<engine::EventListenerKeyboard> key_;
};
