#include "scenes/MoAdvScene.h"

#include <algorithm>

#include "adv/BackLogLayer.h"
#include "app/AudioHelper.h"
#include "app/MoAppUtil.h"
#include "app/MoGlobalData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "stage/ConfigLayer.h"
#include "ui/ConfirmDialogLayer.h"
#include "ui/Select1.h"
#include "ui/SelectConfirmDialogLayer.h"

namespace {

// The stage's layout and font, as AdvGame uses them when it prepares a chapter.
constexpr const char* kStageLayout = "images/Main/AdvScene.csb";
constexpr const char* kStageFont = "fonts/Hannari.ttf";
// What a waiting frame spends on the warm-up; a single large picture may take longer.
constexpr double kWarmUpBudgetMs = 4;

}  // namespace

engine::Scene* MoAdvScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (MoAdvScene* layer = MoAdvScene::create()) scene->addChild(layer);
    return scene;
}

MoAdvScene* MoAdvScene::create() {
    auto* layer = new MoAdvScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool MoAdvScene::init() {
    if (!engine::Layer::init()) return false;
    state_ = kFirstStart;
    coverZOrder_ = kCoverZOrder;
    AudioHelper::getInstance()->stopBGM();
    counter_ = kStartDelayFrames;
    queueWarmUp();
    scheduleUpdate();
    return true;
}

void MoAdvScene::queueWarmUp() {
    // Decoding the pictures of the stage and its menus costs tens of milliseconds,
    // too much for the one frame that prepares the stage; the settings panel's, its
    // dialogs' and the choice confirmation's would cost their first opening as much.
    warmUp_.addFont(kStageFont);
    warmUp_.addLayout(kStageLayout);
    warmUp_.addLayout(Select1::kLayoutFile);
    warmUp_.addLayout(Select1::kOverlayFile);
    for (const std::string& picture : Select1::rowPictures()) warmUp_.addPicture(picture);
    warmUp_.addPicture(BackLogLayer::kCloseNormal);
    warmUp_.addPicture(BackLogLayer::kClosePressed);
    warmUp_.addLayout(ConfigLayer::kLayout);
    warmUp_.addLayout(SelectConfirmDialogLayer::kLayoutFile);
    // The two questions the panel asks before leaving the chapter.
    warmUp_.addLayout(ConfirmDialogLayer::layoutFile(ConfirmDialogLayer::kToMyPage));
    warmUp_.addLayout(ConfirmDialogLayer::layoutFile(ConfirmDialogLayer::kToTitle));
}

void MoAdvScene::update(float dt) {
    MoAppUtil::update(dt);
    switch (state_) {
    case kFirstStart:
    case kNextStart:
        // A little each frame while waiting, none in the frame that starts the chapter.
        if (counter_ > 1) warmUp_.step(kWarmUpBudgetMs);
        if (--counter_ > 0) return;
        startChapter();
        [[fallthrough]];
    case kStart: {
        game_.clearUFlag();
        game_.clearSFlag();
        game_.prepare(this, 0);
        if (continue_) game_.loadSnapshot();
        counter_ = kCoverFadeOutFrames;
        state_ = kPlaying;
        chapterEndSeen_ = false;
        cover_->setOpacity(255);
        cover_->runAction(engine::FadeOut::create(static_cast<float>(counter_) / 60.f));
        break;
    }
    case kPlaying:
        if (counter_ > 0 && --counter_ == 0) cover_->setVisible(false);
        game_.update(dt);
        if (game_.isScriptEnd()) state_ = kChapterEnd;
        break;
    case kChapterEnd:
        // A script that ends while the cover still fades out leaves the counter
        // running; the chapter end waits for it instead of being lost.
        if (counter_ > 0 && !chapterEndSeen_) {
            if (--counter_ == 0) cover_->setVisible(false);
            if (counter_ > 0) return;
        }
        if (counter_ == 0) endChapter();
        break;
    default: break;
    }
}

void MoAdvScene::startChapter() {
    removeAllChildren();
    cover_ = nullptr;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    cover_ = engine::LayerColor::create(engine::Color4B{0, 0, 0, 255}, visible.width, visible.height);
    cover_->setPosition(origin);
    addChild(cover_, coverZOrder_);
    continue_ = AdvGame::takeChapterWord(state_ == kFirstStart, MoGlobalData::getUseSaveData());
    MK_LOG("script_index = %d, story_no = %d", MoGlobalData::getScriptIndex(), MoGlobalData::getStoryNo());
    state_ = kStart;
}

void MoAdvScene::endChapter() {
    chapterEndSeen_ = true;
    counter_ = 1;
    const int chapter = MoGlobalData::getScriptIndex();
    // A chapter whose script could not be run to its end was not cleared.
    if (game_.endedNormally()) {
        MoGlobalData::setMaxClearedChapterNo(std::max(MoGlobalData::getMaxClearedChapterNo(), chapter));
        AdvGame::updateSnapshot();
    } else {
        // A chapter that is missing or damaged cannot be played on: back to the title, the
        // snapshot left as it was.
        MK_WARN("chapter %d of story %d ended without reaching END; it is not recorded as cleared, back to the title",
                chapter, MoGlobalData::getStoryNo());
        MoAppUtil::changeScene(PHASE_TITLE, 0.5f, engine::Color3B{0, 0, 0});
        return;
    }
    if (chapter > 3) {
        MoAppUtil::changeScene(PHASE_TITLE, 0.5f, engine::Color3B{0, 0, 0});
        return;
    }
    state_ = kNextStart;
    counter_ = kStartDelayFrames;
    cover_->setVisible(true);
    cover_->setLocalZOrder(kCoverZOrder);
    cover_->setOpacity(0);
    cover_->runAction(engine::FadeIn::create(static_cast<float>(counter_ - 1) / 60.f));
    MoGlobalData::setScriptIndex(chapter + 1);
    MoGlobalData::setUseSaveData(false);
}
