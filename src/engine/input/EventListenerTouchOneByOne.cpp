/*
 * Builds touch listeners that start non-swallowing and without callbacks.
 */
#include "engine/input/EventListenerTouchOneByOne.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    // Callers must retain it to keep it.
    listener->autorelease();
    return listener;
}

}  // namespace engine
