/*
 * Builds a node anchored at its bottom-left corner that takes the Director's visible size once, in
 * init(), and does not follow later changes.
 */
#include "engine/nodes/Layer.h"

#include "engine/nodes/Director.h"

namespace engine {

Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0, 0});
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

}  // namespace engine
