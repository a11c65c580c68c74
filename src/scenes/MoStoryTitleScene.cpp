/*
 * Drives a story's title screen as a state machine over state_ and step_. init reads the snapshot
 * word, gathers the chapter buttons at the start button's place and connects the touches. The
 * handlers act only while step_ is 0; they store the script index and save flag in the global
 * data, then set a state and a frame count. update runs the count down and, at the end of LEAVING,
 * requests the scene for targetPhase.
 */
#include "scenes/MoStoryTitleScene.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "adv/AdvGame.h"
#include "app/AudioHelper.h"
#include "app/MoAppUtil.h"
#include "app/MoGlobalData.h"
#include "app/MoSettings.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

using engine::ui::TouchEventType;

engine::Scene* MoStoryTitleScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (MoStoryTitleScene* layer = MoStoryTitleScene::create()) scene->addChild(layer);
    return scene;
}

MoStoryTitleScene* MoStoryTitleScene::create() {
    auto* layer = new MoStoryTitleScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// Rows count up from the bottom, so chapter 1 stands highest: with n = 3 the chapters get y = 370,
// 240 and 110.
engine::Vec2 MoStoryTitleScene::chapterPosition(engine::Vec2 start, int i, int n) {
    return engine::Vec2(start.x, static_cast<float>(n - i) * kChapterPitch + kChapterBottom);
}

// With nothing cleared the list offers 1 chapter, with two cleared 3. With all four cleared it
// stays at 4, as there is no fifth button.
int MoStoryTitleScene::offeredChapters() const { return std::min(clearedChapter_ + 1, kChapters); }

// Null for a missing layout, an unknown name or a node that is no widget; callers treat all three
// as an absent button.
engine::ui::Widget* MoStoryTitleScene::button(const std::string& name) const {
    return layout_ ? dynamic_cast<engine::ui::Widget*>(layout_->findChildByName(name)) : nullptr;
}

engine::ui::Widget* MoStoryTitleScene::chapterButton(int i) const {
    return button("btn_chapter" + std::to_string(i));
}

bool MoStoryTitleScene::init() {
    if (!engine::Layer::init()) return false;
    // Starts out invalidated; onStart and leave validate it once a choice is final.
    setInputBlockLayer(MoInputBlockLayer::create(false));
    if (inputBlockLayer_) {
        addChild(inputBlockLayer_.get(), kInputBlockZOrder);
        inputBlockLayer_->invalidate();
    }
    auto* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();

    layout_ = engine::LayoutReader::createNode(kLayout);
    if (layout_) {  // else the reader has logged why
        layout_->setPosition(origin);
        addChild(layout_, kLayoutZOrder);
    }

    const int story = MoGlobalData::getStoryNo();
    char picture[64];
    std::snprintf(picture, sizeof picture, kBackgroundPattern, story);
    background_ = engine::Sprite::create(picture);
    if (background_) {
        background_->setPosition(engine::Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2));
        addChild(background_, 0);
    }  // else the texture cache has logged it

    // One word carries two chapter numbers, the one to continue in the low 16 bits and the cleared
    // one in the high 16: 0x00020003 means two cleared, continue in chapter 3. The mask after the
    // shift drops any copies of the sign bit.
    const int word = AdvGame::checkSnapshot();
    continueChapter_ = word & 0xFFFF;
    clearedChapter_ = (word >> 16) & 0xFFFF;

    if (engine::ui::Widget* start = button("btn_start")) {
        start->addTouchEventListener([this](engine::Ref*, TouchEventType type) {
            if (type == TouchEventType::ENDED) onStart();
        });
        // Kept because openList slides the button away; closeList brings it and the chapter
        // buttons back to this point.
        startPosition_ = start->getPosition();
    }
    for (int i = 1; i <= kChapters; ++i) {
        engine::ui::Widget* chapter = chapterButton(i);
        if (!chapter) {
            if (layout_) MK_WARN("story title: no button \"btn_chapter%d\" in \"%s\"", i, kLayout);
            continue;
        }
        chapter->addTouchEventListener([this, i](engine::Ref*, TouchEventType type) {
            if (type == TouchEventType::ENDED) onChapter(i);
        });
        // The chapter buttons wait here transparent and untouchable, so that openList can fan them
        // out from the start button.
        chapter->setPosition(startPosition_);
        chapter->setTouchEnabled(false);
        chapter->setOpacity(0);
    }
    if (engine::ui::Widget* cont = button("btn_continue")) {
        cont->addTouchEventListener([this](engine::Ref*, TouchEventType type) {
            if (type == TouchEventType::ENDED) onContinue();
        });
        // Disabling the touch is what keeps onContinue from running when there is no chapter to
        // continue.
        cont->setTouchEnabled(continueChapter_ != 0);
        cont->setBright(continueChapter_ != 0);
        if (continueChapter_ != 0) {
            if (auto* label = dynamic_cast<engine::ui::Text*>(cont->findChildByName("lbl_continue_chapter"))) {
                label->setVisible(true);
                label->setString(std::to_string(continueChapter_) + "章");
            }
        }
    }
    if (engine::ui::Widget* back = button("btn_return")) {
        back->addTouchEventListener([this](engine::Ref*, TouchEventType type) {
            if (type == TouchEventType::ENDED) onReturn();
        });
    }
    AudioHelper::getInstance()->playBGM(1, 0);
    scheduleUpdate();
    return true;
}

void MoStoryTitleScene::openList() {
    using namespace engine;
    if (Node* label = layout_ ? layout_->findChildByName("lbl_1") : nullptr) {
        label->setOpacity(255);
        label->runAction(FadeOut::create(kListSeconds));
    }
    if (ui::Widget* cont = button("btn_continue")) {
        cont->setTouchEnabled(false);
        cont->setOpacity(255);
        cont->runAction(FadeOut::create(kListSeconds));
    }
    // A relative move, which closeList undoes with an absolute one to startPosition_, so repeated
    // opening and closing does not drift.
    if (ui::Widget* start = button("btn_start"))
        start->runAction(EaseOut::create(MoveBy::create(kListSeconds, Vec2(kListSlide, 0)), kListEaseRate));
    // Buttons past n are left alone and stay hidden at the start position.
    const int n = offeredChapters();
    for (int i = 1; i <= n; ++i) {
        ui::Widget* chapter = chapterButton(i);
        if (!chapter) continue;
        chapter->setTouchEnabled(true);
        chapter->setVisible(true);
        chapter->setOpacity(0);
        chapter->runAction(Spawn::create(
            {EaseOut::create(MoveTo::create(kListSeconds, chapterPosition(startPosition_, i, n)), kListEaseRate),
             FadeIn::create(kListSeconds)}));
    }
    // The 30 frames outlast the 0.4 s animations at 60 frames a second (0.5 s), so no button acts
    // while the list is still moving.
    state_ = LIST_OPEN;
    step_ = kListFrames;
}

// Plays openList backwards. Each opacity is set to its fade's starting value first, so the fade
// begins there whatever the node showed before.
void MoStoryTitleScene::closeList() {
    using namespace engine;
    if (Node* label = layout_ ? layout_->findChildByName("lbl_1") : nullptr) {
        label->setOpacity(0);
        label->runAction(FadeIn::create(kListSeconds));
    }
    if (ui::Widget* cont = button("btn_continue")) {
        // Touchable again only with something to continue, as it was before the list opened.
        cont->setTouchEnabled(continueChapter_ != 0);
        cont->setOpacity(0);
        cont->runAction(FadeIn::create(kListSeconds));
    }
    if (ui::Widget* start = button("btn_start"))
        start->runAction(EaseOut::create(MoveTo::create(kListSeconds, startPosition_), kListEaseRate));
    // clearedChapter_ is set once in init, so this is the same n the list was opened with.
    const int n = offeredChapters();
    for (int i = 1; i <= n; ++i) {
        ui::Widget* chapter = chapterButton(i);
        if (!chapter) continue;
        chapter->setTouchEnabled(false);
        chapter->setOpacity(255);
        chapter->runAction(Spawn::create({EaseOut::create(MoveTo::create(kListSeconds, startPosition_), kListEaseRate),
                                          FadeOut::create(kListSeconds)}));
    }
    state_ = LIST_CLOSED;
    step_ = kListFrames;
}

// Returns null when the layout cannot be read. update still lets the page's time pass then, so a
// missing page does not hold up the start.
engine::Node* MoStoryTitleScene::showNotes(const char* file) {
    engine::Node* notes = engine::LayoutReader::createNode(file);
    if (!notes) return nullptr;  // the reader has logged why
    notes->setPosition(engine::Director::getInstance()->getVisibleOrigin());
    addChild(notes, kNotesZOrder);
    notes->setOpacity(0);
    notes->runAction(engine::EaseOut::create(engine::FadeIn::create(0.5f), 2));
    return notes;
}

// The shared way out for a chapter, the continue button and the return. update counts before it
// tests, so frames = 30 requests the switch on the 30th update from here.
void MoStoryTitleScene::leave(int phase, int frames, float musicFade) {
    if (inputBlockLayer_) inputBlockLayer_->validate();
    targetPhase = phase;
    state_ = LEAVING;
    step_ = frames;
    AudioHelper::getInstance()->fadeOutBGM(musicFade);
}

void MoStoryTitleScene::onStart() {
    if (step_ != 0) return;
    const int story = MoGlobalData::getStoryNo();
    // A first start skips the list and goes through both notes pages. It sets its state itself
    // instead of calling leave, because LEAVING must wait: 180 frames for each page and one more
    // for the switch, 361 updates in all.
    if (clearedChapter_ < 1) {
        if (inputBlockLayer_) inputBlockLayer_->validate();
        targetPhase = story;
        MoGlobalData::setScriptIndex(1);
        MoGlobalData::setUseSaveData(false);
        state_ = NOTES1;
        step_ = kNotesFrames;
        notes1_ = showNotes(kNotes1);
        AudioHelper::getInstance()->fadeOutBGM(kLeaveMusicFade);
        MoSettings::setLastTitleId(story);
        return;
    }
    if (state_ == LIST_CLOSED)
        openList();
    else if (state_ == LIST_OPEN)
        closeList();
}

void MoStoryTitleScene::onChapter(int i) {
    // Lets through the cleared chapters and the one after them: with one cleared, 2 passes and 3
    // is refused.
    if (step_ != 0 || clearedChapter_ + 1 < i) return;
    const int story = MoGlobalData::getStoryNo();
    MoGlobalData::setScriptIndex(i);
    MoGlobalData::setUseSaveData(false);
    leave(story, kLeaveFrames, kLeaveMusicFade);
    MoSettings::setLastTitleId(story);
}

void MoStoryTitleScene::onContinue() {
    if (step_ != 0) return;
    const int story = MoGlobalData::getStoryNo();
    // The index is 1 whatever chapter the label shows; the save flag is what sets this path apart
    // from picking a chapter.
    MoGlobalData::setScriptIndex(1);
    MoGlobalData::setUseSaveData(true);
    leave(story, kLeaveFrames, kLeaveMusicFade);
    MoSettings::setLastTitleId(story);
}

void MoStoryTitleScene::onReturn() {
    if (step_ != 0) return;
    // With the list open the first press only closes it; leaving takes another press once step_
    // has run out.
    if (state_ == LIST_OPEN) {
        closeList();
        return;
    }
    MoGlobalData::setStoryNo(PHASE_NONE);
    MoGlobalData::setScriptIndex(1);
    MoGlobalData::setMaxClearedChapterNo(0);
    leave(PHASE_TITLE, kReturnFrames, kReturnMusicFade);
}

void MoStoryTitleScene::update(float dt) {
    MoAppUtil::update(dt);
    switch (state_) {
    case LIST_CLOSED:
    case LIST_OPEN:
        // step_ starts at kEnterFrames, so the buttons also ignore touches during the first 20
        // frames of the screen.
        if (step_ > 0) --step_;
        break;
    case NOTES1:
        if (--step_ <= 0) {
            if (notes1_) {
                // Ends whatever is left of the fade-in and starts from full opacity, so the first
                // page fades out evenly while the second fades in.
                notes1_->stopAllActions();
                notes1_->setOpacity(255);
                notes1_->runAction(engine::EaseIn::create(engine::FadeOut::create(0.45f), 2));
            }
            state_ = NOTES2;
            step_ = kNotesFrames;
            notes2_ = showNotes(kNotes2);
        }
        break;
    case NOTES2:
        if (--step_ < 1) {
            state_ = LEAVING;
            // Lets LEAVING fire on the next update, which keeps the scene change in one place.
            step_ = 1;
        }
        break;
    case LEAVING:
        if (--step_ <= 0) {
            // Set together with the request: SWITCHED falls to the default case, so later updates
            // do not request the scene again.
            state_ = SWITCHED;
            step_ = 0;
            MoAppUtil::changeScene(static_cast<GlobalDataPhase>(targetPhase), 0.5f, engine::Color3B{0, 0, 0});
        }
        break;
    default:
        break;
    }
}
