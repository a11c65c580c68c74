// Keys the platform hands to the game: held Ctrl is a state, the rest a queue.
#include "engine/nodes/Director.h"
#include "engine/window/Platform.h"

namespace engine {

void Platform::pressKey(DesktopKey key) {
    if (!DesktopKeys::press(key) && key == DesktopKey::Escape) Director::getInstance()->queueBackKey();
}

void Platform::deliverKey(DesktopKey key, bool down) {
    if (key == DesktopKey::SkipHold) {
        DesktopKeys::setSkipHeld(down);
        return;
    }
    if (down) pressKey(key);
}

}  // namespace engine
