#pragma once
// A key listener. The platform delivers the Android back key (Escape or
// Backspace on the desktop) as a release of KeyCode::Back.
#include <functional>

#include "engine/input/EventListener.h"

namespace engine {

class Event;

enum class KeyCode { None, Back };

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

}  // namespace engine
