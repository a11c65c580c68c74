#include "FuzzStage.h"

#include <algorithm>

#include "FuzzEnvironment.h"
#include "app/MoGlobalData.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/render/TextureCache.h"

namespace fuzzing {

namespace {

constexpr std::size_t kTexturesKept = 64;

/// Runs the game's frame from its per-frame update, as the adventure scene does.
class StageLayer : public engine::Layer {
public:
    static StageLayer* create(AdvGame* game) {
        auto* layer = new StageLayer();
        layer->game_ = game;
        layer->init();
        layer->autorelease();
        layer->scheduleUpdate();
        return layer;
    }
    void update(float dt) override {
        if (game_) game_->update(dt);
    }

private:
    AdvGame* game_ = nullptr;
};

}  // namespace

FuzzStage::FuzzStage() {
    FuzzEnvironment::get().resetData();
    MoGlobalData::resetForTesting();
    MoGlobalData::setStoryNo(PHASE_ADV_9);
    engine::Director::getInstance()->purge();
    scene_ = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene_);
    game_ = std::make_unique<AdvGame>();
    layer_ = StageLayer::create(game_.get());
    scene_->addChild(layer_);
}

FuzzStage::~FuzzStage() {
    // The game goes first: its controllers point into the stage.
    game_.reset();
    engine::Director::getInstance()->purge();
    // Pictures the chapters kept cached (portraits stay until purged) would pile
    // up over millions of inputs; the stage's own are worth keeping in between.
    auto* textures = engine::TextureCache::getInstance();
    if (textures->getTextureCount() > kTexturesKept) textures->removeAllTextures();
    engine::AutoreleasePool::drain();
    MoGlobalData::resetForTesting();
}

void FuzzStage::prepare(std::vector<unsigned char> script, const std::string& name) {
    game_->prepare(layer_, std::move(script), name);
}

void FuzzStage::frame() { engine::Director::getInstance()->stepFrame(); }

void FuzzStage::tap(float x, float y) {
    auto* director = engine::Director::getInstance();
    director->queueTouch(engine::TouchPhase::Began, 0, engine::Vec2(x, y));
    director->queueTouch(engine::TouchPhase::Ended, 0, engine::Vec2(x, y));
}

void FuzzStage::answerMenus(int row) {
    for (Select1* menu : {&game_->commandMenu(), &game_->mapMenu()}) {
        if (menu->getState() != Select1::CHOOSING) continue;
        menu->updateFocus(row % std::max(1, menu->getItemCount()));
        menu->decide();
    }
}

}  // namespace fuzzing
