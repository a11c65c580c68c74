/*
 * Stores a four-part colour in the inherited node state, RGB as the node's colour and alpha as its
 * opacity, and joins them again on request.
 */
#include "engine/nodes/LayerColor.h"

#include "engine/nodes/Director.h"

namespace engine {

LayerColor* LayerColor::create(Color4B color) {
    const Size visible = Director::getInstance()->getVisibleSize();
    return create(color, visible.width, visible.height);
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::initWithColor(Color4B color, float width, float height) {
    if (!Layer::init()) return false;
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    // Must follow Layer::init(), which has just set the full visible size; the requested size
    // replaces it.
    setContentSize({width, height});
    return true;
}

Color4B LayerColor::getColor4B() const {
    const Color3B c = getColor();
    return {c.r, c.g, c.b, getOpacity()};
}

}  // namespace engine
