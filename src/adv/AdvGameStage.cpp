// AdvGame: the stage. Preparing a chapter builds everything the interpreter
// shows in the scene's layer; the touch listener, the auto-play buttons and
// the settings button only set flags and phases that the next update reads.
#include <algorithm>
#include <cstdlib>

#include "adv/AdvGame.h"
#include "adv/BackLogLayer.h"
#include "app/AudioHelper.h"
#include "app/MoAppUtil.h"
#include "app/MoCommonUtil.h"
#include "app/MoGlobalData.h"
#include "app/MoSettings.h"
#include "engine/base/Log.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/NodeUtils.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/Widget.h"
#include "platform/VibrateManager.h"
#include "stage/ConfigLayer.h"

namespace {

constexpr const char* kFont = "fonts/Hannari.ttf";
constexpr int kFontSize = 40;
constexpr const char* kLayoutFile = "images/Main/AdvScene.csb";

// z-orders in the stage layer
constexpr int kLayoutZ = 40;
// Above the layout's 40, so the name text draws over the message frame and not behind it.
constexpr int kPlateZ = 50;
constexpr int kPanelZ = 20000;
// Over the layout and the plates but under the panels at 20000, so a settings panel still on the
// stage is not darkened with it.
constexpr int kLeavingShadeZ = 2000;
// Local to the layout node: it ranks the buttons among the layout's own children and cannot be
// compared with the stage-layer values above.
constexpr int kButtonZ = 2;

engine::Vec2 visibleOrigin() { return engine::Director::getInstance()->getVisibleOrigin(); }

// Null when the label cannot be made, so callers must test the result. The label starts empty and
// belongs to the layer as a child.
engine::Label* makePlate(engine::Node* layer) {
    engine::Label* plate = engine::Label::createWithTTF("", kFont, kFontSize);
    if (!plate) return nullptr;
    plate->setAlignment(engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    plate->setTextColor(engine::Color4B{0, 0, 0, 255});
    layer->addChild(plate, kPlateZ);
    return plate;
}

/// Calls `tap` when a button of the layout is released on itself.
void onRelease(engine::Node* node, std::function<void()> tap) {
    // A missing child arrives as null and a node that is no widget fails the cast; both leave
    // without a handler.
    auto* widget = dynamic_cast<engine::ui::Widget*>(node);
    if (!widget) return;
    widget->addTouchEventListener([tap = std::move(tap)](engine::Ref*, engine::ui::TouchEventType type) {
        if (type == engine::ui::TouchEventType::ENDED) tap();
    });
}

}  // namespace

void AdvGame::prepare(engine::Node* layer, int number) {
    prepareStage(layer, number, nullptr, {});
}

// Plays a script handed over as bytes, with 0 passed on as the chapter number. The vector comes by
// value and is moved from further down, so an argument the caller copied in stays intact.
void AdvGame::prepare(engine::Node* layer, std::vector<unsigned char> script, std::string name) {
    prepareStage(layer, 0, &script, std::move(name));
}

// Builds in order of dependency: the script, then the controllers on the scene layer, then the
// layout and what hangs on it. A non-null script is moved from and takes the place of the numbered
// one.
void AdvGame::prepareStage(engine::Node* layer, int number, std::vector<unsigned char>* script, std::string name) {
    // Clamped before it reaches msg_, as settingsRequest does for later changes: a stored 300
    // becomes 255.
    textSpeed_ = std::clamp(MoSettings::getTextSpeed(), 0, 255);
    stageLayer_ = layer;
    describedChapter_ = MoGlobalData::getScriptIndex();
    PlayProbe::setProvider(this, [this] { return describePlay(); });
    noteRunning(true);
    if (script)
        prepareScript(std::move(*script), std::move(name), number);
    else
        prepareScript(number);

    // One pointer goes to the message window, select3_ and the two layout menus, so the four are
    // prepared on the same flag array.
    int* flags = getUFlag();
    constexpr MessageGeometry window = MessageLayout::kStage;
    msg_.prepare(flags, window.columns, window.rows, window.x, window.y, window.z, layer, window.font,
                 window.fontSize, window.reducedScale, textSpeed_);
    select3_.prepare(flags, 206, 212, 41, layer, kFont, kFontSize);
    cutIn_.prepare(0, 200, 45, layer);
    clue_.prepare(59, 327, 45, 632, 421, layer, kFont, kFontSize);
    bg_.prepare(0, 0, 30, layer);
    for (ChrCtrl& chr : chr_) chr.prepare(0, 0, 35, layer, 1334);
    for (int k = 0; k < kSlots; ++k) anim_[static_cast<std::size_t>(k)].prepare(layer, k);
    fade_.prepare(layer, 9999, 39, 33);
    spot_.prepare(layer, 36);

    previousPhase_ = lastLoggedPhase_ = adv::GamePhase::SCRIPT;
    // Touch, wait and auto-play counters return to zero, so nothing left from a previous chapter
    // reaches the first update of this one.
    touchNow_ = touchBefore_ = 0;
    playerWaitKind_ = 0;
    waitCounter_ = waitMode_ = 0;
    autoPlayCountdown_ = 0;
    resetTextLog();
    // The saved pictures are wiped along with the stage record, so a popGraphics without a push in
    // this chapter cannot bring back characters of an earlier one.
    stage_ = StageRecord{};
    savedImages_.fill(0);
    savedExpressions_.fill(0);

    layoutRoot_ = engine::LayoutReader::createNode(kLayoutFile);
    if (!layoutRoot_) {
        // Play goes on without the frame and buttons rather than stopping.
        MK_WARN("AdvGame: %s could not be loaded; the stage has no message frame or buttons", kLayoutFile);
        // With an empty node in its place, the menus and the touch listener still have a node to
        // attach to, and layoutChild simply finds nothing.
        layoutRoot_ = engine::Node::create();
    }
    layer->addChild(layoutRoot_, kLayoutZ);

    // These two menus take the layout as their parent, so they have to wait until layoutRoot_ is
    // set; select3_ sits on the layer and does not.
    commandMenu_.prepare(flags, 206, 212, 1, layoutRoot_, kFont, kFontSize);
    mapMenu_.prepare(flags, 206, 212, 1, layoutRoot_, kFont, kFontSize);

    if (engine::Node* window = layoutChild("window_message")) {
        // The clamp has to come before the cast because a byte wraps: 256 would turn into 0 and
        // make the frame invisible.
        window->setOpacity(static_cast<std::uint8_t>(std::clamp(MoSettings::getTextWindow(), 0, 255)));
        window->setVisible(false);
    }
    // Must be read before showAutoPlayButtons runs below, which picks the visible button from it.
    autoPlay_ = MoSettings::getAutoPlay();
    engine::Node* skip = layoutChild("bt_skip");
    engine::Node* stop = layoutChild("bt_stop");
    if (skip) {
        skip->setVisible(false);
        skip->setLocalZOrder(kButtonZ);
        // bt_skip is the button shown while auto play is on, so releasing it turns auto play off;
        // bt_stop does the reverse. Both store the choice.
        onRelease(skip, [this] { setAutoPlayFromButton(false, true); });
    }
    if (stop) {
        stop->setVisible(false);
        stop->setLocalZOrder(kButtonZ);
        onRelease(stop, [this] { setAutoPlayFromButton(true, true); });
    }
    showAutoPlayButtons();
    if (engine::Node* setting = layoutChild("bt_setting")) {
        setting->setLocalZOrder(kButtonZ);
        onRelease(setting, [this] { openSettings(); });
    }
    if (engine::Node* prompt = layoutChild("prompt")) prompt->setVisible(false);
    showPlateCards();

    namePlate_ = makePlate(layer);
    if (namePlate_) namePlate_->setPosition(visibleOrigin() + engine::Vec2(155, 539));
    secondPlate_ = makePlate(layer);

    backLog_ = BackLogLayer::create();
    if (backLog_) {
        // The offset moves the panel only: BackLogLayer::show shifts its shade back by the layer's
        // position.
        backLog_->setPosition(visibleOrigin() + engine::Vec2(0, 60));
        layer->addChild(backLog_, kPanelZ);
    }
    overlay_ = nullptr;
    configLayer_ = nullptr;

    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // When a stage is prepared again, the old listener has to leave the dispatcher before it is
    // dropped, or two listeners would answer the same touch.
    if (touchListener_) dispatcher->removeEventListener(touchListener_.get());
    touchListener_.reset(engine::EventListenerTouchOneByOne::create());
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [this](engine::Touch* touch, engine::Event*) { return onTouchBegan(touch); };
    touchListener_->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    touchListener_->onTouchEnded = [](engine::Touch*, engine::Event*) {};
    // Tied to the layout root, which the fallback above provides even when the layout file fails
    // to load.
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener_.get(), layoutRoot_);
}

// Null when there is no layout or no child of that name; callers must test the result, which is
// what lets play run without the frame.
engine::Node* AdvGame::layoutChild(const char* name) const {
    return layoutRoot_ ? engine::utils::findChild(layoutRoot_, name) : nullptr;
}

// Returning true claims the touch. It is refused during SEARCH and over a visible button, so that
// others can take it; a hidden button is passed over and does not block a tap on the stage.
bool AdvGame::onTouchBegan(engine::Touch* touch) {
    if (phase_ == adv::GamePhase::SEARCH) return false;
    for (const char* button : {"bt_skip", "bt_stop", "bt_setting"}) {
        engine::Node* node = layoutChild(button);
        if (node && node->isVisible() && MoCommonUtil::checkTouch(node, touch)) return false;
    }
    MK_LOG("onTouchBegan(AdvGame).. ");
    touchNow_ = 1;
    return true;
}

// Matches the buttons to autoPlay_: bt_skip while it is on, bt_stop while it is off. Each is
// tested by itself, so a layout with just one of them still works.
void AdvGame::showAutoPlayButtons() {
    engine::Node* skip = layoutChild("bt_skip");
    engine::Node* stop = layoutChild("bt_stop");
    if (autoPlay_) {
        if (skip) {
            // Back to full size, in case an action was stopped halfway through a scale when the
            // button was last hidden.
            skip->setScale(1.0f);
            skip->setVisible(true);
        }
        if (stop) stop->setVisible(false);
    } else {
        if (skip) {
            skip->stopAllActions();
            skip->setVisible(false);
        }
        if (stop) stop->setVisible(true);
    }
}

// Button taps pass store as true and write MoSettings; code 4 from the settings panel passes
// false, so here only the running state and the buttons change.
void AdvGame::setAutoPlayFromButton(bool on, bool store) {
    autoPlay_ = on;
    if (store) MoSettings::setAutoPlay(on);
    showAutoPlayButtons();
}

void AdvGame::openSettings() {
    using namespace adv;
    // In a phase not listed the tap is ignored. SYSMENU is not listed, so a second tap cannot
    // stack another panel on the first.
    switch (phase_) {
    case GamePhase::SELECT3:
    case GamePhase::MAPSEL:
    case GamePhase::SELECT:
    case GamePhase::PFWAIT:
    case GamePhase::WAIT:
    case GamePhase::SEARCH: break;
    default: return;
    }
    // Pushed before the panel exists, so the failure path below has to pop it again; otherwise
    // play would stay in SYSMENU with no panel to leave it by.
    pushGamePhase(GamePhase::SYSMENU);
    ConfigLayer* panel = ConfigLayer::create();
    if (!panel || !stageLayer_) {
        MK_WARN("AdvGame: the settings panel could not be made");
        popGamePhase();
        return;
    }
    panel->setPosition(visibleOrigin());
    stageLayer_->addChild(panel, kPanelZ);
    configLayer_ = panel;
    panel->disp([this](int code, int value) { settingsRequest(code, value); }, 0);
}

// Acts on the panel's codes: 1 and 2 leave the scene, 3 swaps the settings for the back log, 4 to
// 8 apply one setting at once without a phase change, and other codes end the settings.
void AdvGame::settingsRequest(int code, int value) {
    switch (code) {
    case 1:
    case 2: {
        // Leaving: darken the stage while the scene fades out.
        if (stageLayer_) {
            const engine::Size size = engine::Director::getInstance()->getVisibleSize();
            stageLayer_->addChild(engine::LayerColor::create(engine::Color4B{0, 0, 0, 192}, size.width, size.height),
                                  kLeavingShadeZ);
        }
        AudioHelper::getInstance()->stopBGM();
        // Code 1 leads to the title, code 2 to a phase number computed from the story: story 3
        // gives 103.
        const int target = code == 1 ? PHASE_TITLE : MoGlobalData::getStoryNo() + 100;
        MoAppUtil::changeScene(static_cast<GlobalDataPhase>(target), 0.5f, engine::Color3B{0, 0, 0});
        break;
    }
    case 3:
        // SYSMENU comes off before TEXTLOG goes on, so the back log lies directly on the phase the
        // settings were opened from, for example WAIT, and a single pop returns there.
        popGamePhase();
        pushGamePhase(adv::GamePhase::TEXTLOG);
        if (backLog_) backLog_->show(this);
        break;
    case 4: setAutoPlayFromButton(value != 0, false); break;
    case 5: AudioHelper::getInstance()->setSoundSwitch(value != 0); break;
    case 6: VibrateManager::getInstance()->setVibrateSwitch(value != 0); break;
    case 7: applyWindowOpacity(value); break;
    case 8:
        textSpeed_ = std::clamp(value, 0, 255);
        msg_.setSpeed(textSpeed_);
        break;
    default:
        // Undoes both halves of openSettings: the remembered panel and the pushed phase.
        configLayer_ = nullptr;
        popGamePhase();
        break;
    }
}

// Sets the frame's opacity and switches the text outline with it: 49 turns the outline on, 50
// turns it off. The message window, the name plate and both layout menus change together.
void AdvGame::applyWindowOpacity(int value) {
    value = std::clamp(value, 0, 255);
    if (engine::Node* window = layoutChild("window_message")) window->setOpacity(static_cast<std::uint8_t>(value));
    const bool outline = value < 50;
    msg_.setOutline(outline);
    msg_.refresh();
    if (namePlate_) {
        if (outline) {
            // Outlined text is set at 36 instead of 40, so the branch that removes the outline
            // must restore the size as well.
            namePlate_->setTTF(kFont, 36);
            namePlate_->enableOutline(engine::Color4B{0, 0, 0, 255}, 3);
        } else {
            namePlate_->setTTF(kFont, kFontSize);
            namePlate_->disableOutline();
        }
    }
    for (Select1* menu : {&commandMenu_, &mapMenu_}) {
        menu->setOutline(outline);
        menu->refresh();
    }
}

// Takes the characters off the screen and keeps their numbers for popGraphics. There is one set of
// saved values, not a stack: another push overwrites it. A slot with both numbers 0 counts as
// empty and is not cleared.
void AdvGame::pushGraphics() {
    for (int slot = 0; slot < kSlots; ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        savedImages_[s] = stage_.characterImages[s];
        savedExpressions_[s] = stage_.characterExpressions[s];
        if (savedImages_[s] != 0 || savedExpressions_[s] != 0) chr_[s].clearImage(0, true);
    }
}

void AdvGame::popGraphics() {
    for (int slot = 0; slot < kSlots; ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        stage_.characterImages[s] = savedImages_[s];
        stage_.characterExpressions[s] = savedExpressions_[s];
        // The picture is set first and its expression after it; a 0 means there is none and makes
        // no call.
        if (savedImages_[s] != 0) chr_[s].setImage(savedImages_[s], slot, 0);
        if (savedExpressions_[s] != 0) chr_[s].setExpression(savedExpressions_[s]);
    }
}

void AdvGame::setImgListFile(const std::string& backgroundList, const std::string& characterList) {
    // The lists hold one picture number a line.
    auto numbers = [](const std::string& file) {
        std::vector<int> values;
        // A line that atoi cannot read becomes 0 instead of being dropped, so the entries after it
        // keep their index.
        for (const std::string& line : MoCommonUtil::loadTxt(file)) values.push_back(std::atoi(line.c_str()));
        return values;
    };
    bgList_ = numbers(backgroundList);
    chList_ = numbers(characterList);
    // The controllers receive pointers, so the lists are members and not locals that would end
    // with this call. The characters all share chList_.
    bg_.setBgList(&bgList_);
    for (ChrCtrl& chr : chr_) chr.setChList(&chList_);
}

// Asks the background, message window, fade, spot, characters and animations. The menus, cutIn_
// and clue_ are not asked although updateControllers drives them, so waiting for those needs
// another test.
bool AdvGame::anyEffectBusy() const {
    if (bg_.isBusy() || msg_.isBusy() || fade_.isBusy() || spot_.isBusy()) return true;
    for (const ChrCtrl& chr : chr_)
        if (chr.isBusy()) return true;
    for (const AnimCtrl& anim : anim_)
        if (anim.isBusy()) return true;
    return false;
}

// Passes the same dt once to each controller. A new controller must be added here to move, and to
// anyEffectBusy if its effect is to count as busy.
void AdvGame::updateControllers(float dt) {
    bg_.update(dt);
    for (ChrCtrl& chr : chr_) chr.update(dt);
    for (AnimCtrl& anim : anim_) anim.update(dt);
    msg_.update(dt);
    commandMenu_.update(dt);
    mapMenu_.update(dt);
    select3_.update(dt);
    cutIn_.update(dt);
    clue_.update(dt);
    fade_.update(dt);
    spot_.update(dt);
}
