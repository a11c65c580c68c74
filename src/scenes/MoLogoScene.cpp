/*
 * Plays the logo through two chained one-shot timers: init schedules changeScene, which schedules
 * changeOpeningToLoading, which asks for the loading scene. The timers carry the sequence and the
 * fades only accompany it. Their lengths must therefore be kept in step.
 */
#include "scenes/MoLogoScene.h"

#include "app/MoAppUtil.h"
#include "engine/actions/FadeTo.h"
#include "engine/base/Log.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Scene.h"

engine::Scene* MoLogoScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (MoLogoScene* layer = MoLogoScene::create()) scene->addChild(layer);
    return scene;
}

MoLogoScene* MoLogoScene::create() {
    auto* layer = new MoLogoScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool MoLogoScene::init() {
    if (!engine::Layer::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // Without its picture the logo's time still passes, so the game goes on.
    if (engine::Sprite* logo = engine::Sprite::create(kLogoPicture)) {
        // logo_ holds a reference of its own beside the child list's, so changeScene can still use
        // the sprite later.
        setLogo(logo);
        logo->setPosition(engine::Vec2(visible.width / 2, visible.height / 2));
        logo->setOpacity(0);
        addChild(logo);
        logo->runAction(engine::FadeIn::create(kFadeSeconds));
    }  // else the texture cache has logged the missing picture
    scheduleOnce([this](float dt) { changeScene(dt); }, kShownSeconds, "logo_fade_out");
    return true;
}

void MoLogoScene::changeScene(float) {
    // The fade lasts as long as the timer below, so the logo is gone when the switch is requested.
    if (logo_) logo_->runAction(engine::FadeOut::create(kFadeOutSeconds));
    scheduleOnce([this](float dt) { changeOpeningToLoading(dt); }, kFadeOutSeconds, "logo_to_loading");
}

void MoLogoScene::changeOpeningToLoading(float) {
    MoAppUtil::changeScene(PHASE_LOADING, 0.5f, engine::Color3B{0, 0, 0});
}
