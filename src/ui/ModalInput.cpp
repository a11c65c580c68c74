/*
 * Pairs a touch blocker with a key listener, both tied to the owner's place in the scene graph;
 * install first drops an earlier pair through remove.
 */
#include "ui/ModalInput.h"

#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"

void ModalInput::install(engine::Node* owner, std::function<void(engine::KeyCode)> onKey) {
    remove();
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    touch_ = engine::EventListenerTouchOneByOne::create();
    touch_->setSwallowTouches(true);
    // Swallowing applies only to touches claimed here, so returning true is what blocks them.
    touch_->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    dispatcher->addEventListenerWithSceneGraphPriority(touch_.get(), owner);
    key_ = engine::EventListenerKeyboard::create();
    // onKey must not be empty, and picking out the wanted key is its job.
    key_->onKeyReleased = [onKey = std::move(onKey)](engine::KeyCode key, engine::Event*) { onKey(key); };
    dispatcher->addEventListenerWithSceneGraphPriority(key_.get(), owner);
}

void ModalInput::remove() {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    if (touch_) dispatcher->removeEventListener(touch_.get());
    if (key_) dispatcher->removeEventListener(key_.get());
    touch_.reset();
    key_.reset();
}
