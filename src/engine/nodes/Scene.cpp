/*
 * Makes an autoreleased root node, which init sizes to the Director's visible size once the base
 * node is set up.
 */
#include "engine/nodes/Scene.h"

#include "engine/nodes/Director.h"

namespace engine {

Scene* Scene::create() {
    auto* scene = new Scene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    if (!Node::init()) return false;
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

}  // namespace engine
