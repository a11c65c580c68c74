/*
 * Runs the title screen: a scrolling list of story buttons, two arrows that scroll it, and buttons
 * for continue, settings and the agreement. Choosing a story changes no scene directly; start
 * records targetPhase, update walks fnTable one step a frame, and the update after endFunction
 * requests the scene. The arrows only set held flags, which update turns into a speed and a list
 * offset. In return, scrollViewDidScroll enables or disables the arrows and cancels a pending
 * story press.
 */
#include "scenes/MoTitleScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "adv/AdvGame.h"
#include "app/AudioHelper.h"
#include "app/MoAppUtil.h"
#include "app/MoCommonUtil.h"
#include "app/MoGlobalData.h"
#include "app/MoSettings.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "platform/VibrateManager.h"
#include "stage/ConfigLayer.h"
#include "ui/AgreementLayer.h"

using engine::ui::TouchEventType;

// update calls the entry at step_, one a frame. A step must advance step_ or change state_, or it
// would be called again on the next frame.
const std::array<MoTitleScene::StartStep, 3> MoTitleScene::fnTable = {
    &MoTitleScene::loadAllMasterData,
    &MoTitleScene::loadAllUserData,
    &MoTitleScene::endFunction,
};

namespace {

// The story number of a story button's name ("bt_story17"), 0 for another name.
int storyOfButton(const std::string& name) {
    const std::string prefix = MoTitleScene::kStoryButtonPrefix;
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    int story = 0;
    // A prefix without a number also gives 0, which setUpStoryList skips. Reading stops at the
    // first character that is no digit, so a suffix "5x" gives 5.
    if (std::sscanf(name.c_str() + prefix.size(), "%d", &story) != 1) return 0;
    return story;
}

}  // namespace

engine::Scene* MoTitleScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (MoTitleScene* layer = MoTitleScene::create()) scene->addChild(layer);
    return scene;
}

MoTitleScene* MoTitleScene::create() {
    auto* layer = new MoTitleScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

MoTitleScene::~MoTitleScene() {
    // The list holds this layer as its delegate and the dispatcher holds the guard's listener.
    // Both ties are cut here, so neither calls into a destroyed scene.
    if (storyList_) storyList_->setDelegate(nullptr);
    if (guardListener_) engine::Director::getInstance()->getEventDispatcher()->removeEventListener(guardListener_.get());
}

bool MoTitleScene::init() {
    if (!engine::Layer::init()) return false;
    setInputBlockLayer(MoInputBlockLayer::create(false));
    if (inputBlockLayer_) {
        addChild(inputBlockLayer_.get(), kInputBlockZOrder);
        inputBlockLayer_->invalidate();
    }

    layout_ = engine::LayoutReader::createNode(kLayout);
    layoutLoaded_ = layout_ != nullptr;
    if (!layout_) {
        // The story list and the music still come up (the reader has logged why).
        layout_ = engine::Node::create();
        layout_->setContentSize(engine::Director::getInstance()->getVisibleSize());
    }
    addChild(layout_, 0);

    setUpContinue();
    if (auto* question = dynamic_cast<engine::ui::Widget*>(layout_->findChildByName("bt_question"))) {
        question->setLocalZOrder(kButtonZOrder);
        question->addTouchEventListener([this](engine::Ref*, TouchEventType type) {
            if (type == TouchEventType::ENDED) openAgreement();
        });
    } else {
        missingChild("bt_question");
    }
    if (auto* setting = dynamic_cast<engine::ui::Widget*>(layout_->findChildByName("bt_setting"))) {
        setting->setLocalZOrder(kButtonZOrder);
        setting->addTouchEventListener([this](engine::Ref*, TouchEventType type) {
            if (type == TouchEventType::ENDED) openSettings();
        });
    } else {
        missingChild("bt_setting");
    }

    setUpStoryList();
    // Called once by hand, so the arrows match the opening position before any scrolling happens.
    scrollViewDidScroll(storyList_);
    for (const bool up : {true, false}) {
        engine::ui::Widget* button = arrow(up ? "bt_up" : "bt_down");
        if (!button) continue;
        button->setLocalZOrder(kButtonZOrder);
        button->addTouchEventListener([this, up](engine::Ref*, TouchEventType type) { onArrow(up, type); });
    }
    AudioHelper::getInstance()->playBGM(kTitleMusic, 0);
    scheduleUpdate();
    return true;
}

void MoTitleScene::missingChild(const char* name) const {
    // A missing layout was logged once by its reader; its children are not logged again.
    if (layoutLoaded_) MK_WARN("title: no button \"%s\" in \"%s\"", name, kLayout);
}

void MoTitleScene::setUpContinue() {
    auto* button = dynamic_cast<engine::ui::Widget*>(layout_->findChildByName("bt_continue"));
    if (!button) {
        missingChild("bt_continue");
        return;
    }
    button->setLocalZOrder(kButtonZOrder);
    // An id of 0 means there is no story to go back to: the button goes dim and gets no listener.
    const int last = MoSettings::getLastTitleId();
    button->setTouchEnabled(last != 0);
    button->setBright(last != 0);
    if (last == 0) return;
    if (auto* label = dynamic_cast<engine::ui::Text*>(button->findChildByName("lbl_continue_chapter"))) {
        // The story number is swapped just for the snapshot check and put back at once, because
        // setUpStoryList later reads it to find the story to scroll to.
        const int saved = MoGlobalData::getStoryNo();
        MoGlobalData::setStoryNo(static_cast<GlobalDataPhase>(last));
        const int word = AdvGame::checkSnapshot();
        MoGlobalData::setStoryNo(static_cast<GlobalDataPhase>(saved));
        // The chapter is in the low 16 bits, so 0x00020003 gives 3; without a snapshot the label
        // shows chapter 1.
        const int chapter = word != 0 ? (word & 0xFFFF) : 1;
        const std::string title(storyTitle(last));
        label->setVisible(!title.empty());
        label->setString(title + " " + std::to_string(chapter) + "章");
    }
    button->addTouchEventListener([this, last](engine::Ref*, TouchEventType type) {
        if (type == TouchEventType::ENDED) onContinue(last);
    });
}

void MoTitleScene::setUpStoryList() {
    storyList_ = engine::ui::ScrollView::create(kListView, nullptr);
    storyList_->setPosition(kListPosition);
    layout_->addChild(storyList_, kListZOrder);
    storyList_->setDelegate(this);
    listContainer_ = engine::LayoutReader::createNode(kListLayout);
    if (!listContainer_) {
        // An empty container keeps the list usable without its layout; the loop over its children
        // then finds nothing to connect.
        listContainer_ = engine::Node::create();
    }
    storyList_->setContainer(listContainer_);
    storyList_->setBounceable(false);
    storyList_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    storyList_->setZoomScale(1);
    // Equal minimum and maximum scales rule out zooming.
    storyList_->setMinScale(1);
    storyList_->setMaxScale(1);
    pressedStory_ = nullptr;
    storyList_->setInnerContainerSize(engine::Size(kListView.width, kListHeight));
    // Offset 0 shows the bottom of the content and the most negative offset its top, so the list
    // opens at the top: a height of 2000 in a window of 800 gives -1200.
    storyList_->setContentOffset(engine::Vec2(0, -(kListHeight - kListView.height)), false);

    // Fully transparent and laid exactly over the list's window, so it can serve as the area the
    // listener below tests touches against.
    guard_ = engine::LayerColor::create(engine::Color4B{0, 0, 0, 0}, kListView.width, kListView.height);
    guard_->setPosition(kListPosition);
    layout_->addChild(guard_, kGuardZOrder);
    guardListener_ = engine::EventListenerTouchOneByOne::create();
    guardListener_->setSwallowTouches(true);
    engine::LayerColor* guard = guard_;
    // Touches that begin outside the list's window never reach a button scrolled out of it.
    guardListener_->onTouchBegan = [guard](engine::Touch* touch, engine::Event*) {
        return !MoCommonUtil::checkTouch(guard, touch);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        guardListener_.get(), guard_);

    const int current = MoGlobalData::getStoryNo();
    for (engine::Node* child : listContainer_->getChildren()) {
        const int story = storyOfButton(child->getName());
        auto* button = dynamic_cast<engine::ui::Widget*>(child);
        if (story == 0 || !button) continue;
        button->addTouchEventListener([this, button, story](engine::Ref*, TouchEventType type) {
            onStory(button, story, type);
        });
        // Lets the touch go on to the scroll view, so a drag that begins on a button still scrolls
        // the list.
        button->setSwallowTouches(false);
        // Brings the current story's button to the middle of the window: with a height of 800, a
        // button at y = 1000 gives -600. One at y = 100 would give 300 and is held at 0, so the
        // content does not rise off the window's bottom.
        if (story == current)
            storyList_->setContentOffset(engine::Vec2(0, std::min(kListView.height / 2 - button->getPositionY(), 0.f)),
                                         false);
    }
}

engine::ui::Widget* MoTitleScene::arrow(const char* name) const {
    return layout_ ? dynamic_cast<engine::ui::Widget*>(layout_->findChildByName(name)) : nullptr;
}

// A story is chosen when the touch begins and ends on the same button. scrollViewDidScroll clears
// pressedStory_ in between, so a drag released over a button chooses nothing.
void MoTitleScene::onStory(engine::ui::Widget* button, int story, TouchEventType type) {
    if (state_ != IDLE) return;
    if (type == TouchEventType::BEGAN) {
        pressedStory_ = button;
        return;
    }
    if (type != TouchEventType::ENDED || pressedStory_ != button) return;
    MoGlobalData::setStoryNo(static_cast<GlobalDataPhase>(story));
    MoGlobalData::setScriptIndex(1);
    MoGlobalData::setMaxClearedChapterNo(0);
    // A story's title screen has the phase 100 above its number: story 17 goes to 117. onContinue
    // passes the bare number and so skips that screen.
    start(story + 100);  // the music plays on into the story's title screen
}

void MoTitleScene::onContinue(int story) {
    MoGlobalData::setStoryNo(static_cast<GlobalDataPhase>(story));
    MoGlobalData::setScriptIndex(1);
    MoGlobalData::setMaxClearedChapterNo(0);
    // Set before start, so the flag is in place well before the scene changes.
    MoGlobalData::setUseSaveData(true);
    AudioHelper::getInstance()->fadeOutBGM(kMusicFadeFrames);
    start(story);
}

// Only records the request. Leaving IDLE shuts out further story presses and arrows, and the next
// update begins at the first step.
void MoTitleScene::start(int phase) {
    if (inputBlockLayer_) inputBlockLayer_->validate();
    targetPhase = phase;
    state_ = STARTING;
    step_ = 0;
}

// Ignoring the release outside IDLE leaves no arrow stuck, because update clears both flags in
// those states.
void MoTitleScene::onArrow(bool up, TouchEventType type) {
    if (state_ != IDLE) return;
    bool& held = up ? upHeld_ : downHeld_;
    if (type == TouchEventType::BEGAN) held = true;
    if (type == TouchEventType::ENDED || type == TouchEventType::CANCELED) held = false;
}

void MoTitleScene::openAgreement() {
    AgreementLayer* dialog = AgreementLayer::create();
    if (!dialog) return;
    addChild(dialog, kDialogZOrder);
    dialog->disp([](int) {}, AgreementLayer::kAgreementPage);
}

void MoTitleScene::openSettings() {
    ConfigLayer* panel = ConfigLayer::create();
    if (!panel) return;
    addChild(panel, kDialogZOrder);
    panel->disp(
        [](int code, int value) {
            // Each change goes straight to its manager; any value other than 0 switches it on.
            if (code == ConfigLayer::SOUND) AudioHelper::getInstance()->setSoundSwitch(value != 0);
            if (code == ConfigLayer::VIBRATION) VibrateManager::getInstance()->setVibrateSwitch(value != 0);
        },
        1);
}

void MoTitleScene::loadAllMasterData() {
    state_ = IN_STEP;
    state_ = STARTING;
    ++step_;
}

void MoTitleScene::loadAllUserData() {
    state_ = IN_STEP;
    state_ = STARTING;
    ++step_;
}

// step_ stays on this entry, so it is the change of state_ that stops update from calling it
// again.
void MoTitleScene::endFunction() { state_ = ENDED; }

void MoTitleScene::update(float dt) {
    MoAppUtil::update(dt);
    // From start to the request takes four updates: three table steps, then the ENDED branch. DONE
    // matches neither branch, so the scene is requested once.
    if (state_ == STARTING && step_ >= 0 && step_ < static_cast<int>(fnTable.size())) {
        (this->*fnTable[static_cast<std::size_t>(step_)])();
    } else if (state_ == ENDED) {
        state_ = DONE;
        MoAppUtil::changeScene(static_cast<GlobalDataPhase>(targetPhase), 0.5f, engine::Color3B{0, 0, 0});
    }
    if (state_ != IDLE) {
        upHeld_ = false;
        downHeld_ = false;
    }

    if (!upHeld_ && !downHeld_) {
        // With no arrow held the speed falls by 1 a frame, and the clamp makes it stop at exactly
        // 0 instead of swinging past it.
        scrollSpeed_ = scrollSpeed_ > 0 ? std::max(scrollSpeed_ - 1, 0.f) : std::min(scrollSpeed_ + 1, 0.f);
    } else if (upHeld_) {
        // Turning round drops the old speed at once instead of braking first. Upwards is negative,
        // since the top of the list lies at the most negative offset.
        if (scrollSpeed_ > 0) scrollSpeed_ = 0;
        scrollSpeed_ = std::max(scrollSpeed_ - 1, -kMaxScrollSpeed);
    } else {
        if (scrollSpeed_ < 0) scrollSpeed_ = 0;
        scrollSpeed_ = std::min(scrollSpeed_ + 1, kMaxScrollSpeed);
    }
    if (storyList_ && scrollSpeed_ != 0) {
        engine::Vec2 offset = storyList_->getContentOffset();
        // The offset runs from this value (top) to 0 (bottom), and only the end being moved
        // towards needs a clamp.
        const float lowest = -(storyList_->getInnerContainerSize().height - storyList_->getViewSize().height);
        offset.y = scrollSpeed_ > 0 ? std::min(offset.y + scrollSpeed_, 0.f) : std::max(offset.y + scrollSpeed_, lowest);
        storyList_->setContentOffset(offset, false);
    }

    cursorPhase_ += kCursorStep;
    // Subtracting keeps the excess past the wrap, so the phase advances evenly instead of losing
    // part of a step.
    if (cursorPhase_ > kCursorWrap) cursorPhase_ -= kCursorWrap;
    updateCursor();
}

void MoTitleScene::scrollViewDidScroll(engine::ui::ScrollView* view) {
    if (!view) return;
    // Both arrows leave a margin of 5 at their end of the list. With a window of 800 and a content
    // height of 2000, up works above -1195 and down below -5.
    const float y = view->getContentOffset().y;
    if (engine::ui::Widget* up = arrow("bt_up"))
        up->setEnabled(view->getViewSize().height - view->getInnerContainerSize().height + 5 < y);
    if (engine::ui::Widget* down = arrow("bt_down")) down->setEnabled(y < -5);
    // Any scroll cancels the press under way, which onStory relies on to tell a tap from a drag.
    pressedStory_ = nullptr;
    updateCursor();
}

// An enabled arrow pulses: (1 - cos) / 2 runs between 0 and 1, so phase 0 gives opacity 0 and half
// a turn gives 255. A disabled arrow stays at full opacity.
void MoTitleScene::updateCursor() {
    for (const char* name : {"bt_up", "bt_down"}) {
        engine::ui::Widget* button = arrow(name);
        if (!button) continue;
        if (button->isEnabled())
            button->setOpacity(static_cast<std::uint8_t>((1 - std::cos(cursorPhase_)) * 255 / 2));
        else
            button->setOpacity(255);
    }
}
