/*
 * Builds a still card: a colour layer of the visible size at z-order 0 and two centred lines of
 * text at 1, placed by fractions of the height.
 */
#include "scenes/BootCardScene.h"

#include "engine/nodes/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"

BootCardScene* BootCardScene::create() {
    auto* scene = new BootCardScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    // Only an initialised scene reaches the autorelease pool; a failed one was deleted above.
    scene->autorelease();
    return scene;
}

bool BootCardScene::init() {
    if (!engine::Scene::init()) return false;
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    addChild(engine::LayerColor::create({24, 28, 48, 255}, size.width, size.height), 0);

    auto addLine = [&](const std::string& text, float points, float y, engine::Color4B colour) {
        // A label that cannot be created just leaves its line out.
        if (auto* label = engine::Label::createWithTTF(text, "fonts/Hannari.ttf", points)) {
            label->setTextColor(colour);
            label->setPosition(size.width / 2, y);
            addChild(label, 1);
        }
    };
    addLine("Mirokan", 96, size.height * 0.6f, {255, 255, 255, 255});
    addLine("探偵アドベンチャー  " MIROKAN_VERSION, 32, size.height * 0.4f, {200, 200, 220, 255});
    return true;
}
