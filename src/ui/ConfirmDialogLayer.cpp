/*
 * Runs the dialog as a state machine that update steps once per frame. disp stores the callback,
 * has change load the face and wire its buttons, starts the zoom, installs the modal input and
 * schedules update, which counts progress until the state is READY. Button presses and the back
 * key both end in close, which records the value and starts the reverse zoom. When that second
 * count is full, update reports the value and removes the layer.
 */
#include "ui/ConfirmDialogLayer.h"

#include "app/AudioHelper.h"
#include "engine/base/PlayerWait.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Spawn.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/ui/Widget.h"

#include <string_view>

ConfirmDialogLayer* ConfirmDialogLayer::create() {
    auto* layer = new ConfirmDialogLayer();
    // A failed init deletes directly, because the object is not in the autorelease pool yet. After
    // success the caller must add the layer to a parent or retain it to keep it alive.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ConfirmDialogLayer::init() {
    if (!Layer::init()) return false;
    buttonMask = 0;
    state = READY;
    progress = 0;
    step = 0;
    result = 0;
    name.clear();
    return true;
}

ConfirmDialogLayer::~ConfirmDialogLayer() = default;

std::string ConfirmDialogLayer::layoutFile(const std::string& faceName) {
    // The pattern's one "%s" replaced by the name as it stands (no printf: a
    // "%" in a name stays a character).
    const std::string_view pattern = kLayoutPattern;
    // For "ToTitleDialog" the marker is found at 12 and the rest resumes at 14, giving
    // "images/Main/ToTitleDialog.csb". The pattern has to contain the marker for these offsets to
    // hold.
    const std::size_t at = pattern.find("%s");
    return std::string(pattern.substr(0, at)) + faceName + std::string(pattern.substr(at + 2));
}

void ConfirmDialogLayer::change(const std::string& faceName) {
    buttonMask = kOfferedButtons;
    name = faceName;
    if (layout) {
        layout->removeFromParent();
        layout = nullptr;
    }
    // A missing or refused file is logged by the reader; the dialog still
    // blocks and takes the back key, so it can always be answered.
    layout = engine::LayoutReader::createNode(layoutFile(faceName));
    if (layout) {
        layout->setPosition(engine::Vec2(0, 0));
        addChild(layout, 0);
        for (const ButtonNode& b : kButtons) {
            auto* button = dynamic_cast<engine::ui::Widget*>(layout->findChildByName(b.name));
            // The mask is 2 | 4 = 6, so for "close" 1 & 6 is 0 and it gets no listener.
            if (!button || (b.value & buttonMask) == 0) continue;
            const int value = b.value;
            button->addTouchEventListener([this, value](engine::Ref*, engine::ui::TouchEventType type) {
                if (type != engine::ui::TouchEventType::ENDED) return;
                AudioHelper::getInstance()->playSE(kPressEffect, 0);
                close(value);
            });
        }
    }
    state = OPENING;
    progress = 0;
    step = kOpenStep;
}

void ConfirmDialogLayer::zoom(float fromScale, float toScale, engine::Vec2 to) {
    if (!layout) return;
    // An opening zoom still running would go on changing scale and position against the new one.
    layout->stopAllActions();
    layout->setScale(fromScale);
    layout->runAction(engine::Spawn::create(
        {engine::ScaleTo::create(kZoomSeconds, toScale), engine::MoveTo::create(kZoomSeconds, to)}));
}

void ConfirmDialogLayer::disp(Callback cb, const std::string& faceName) {
    // update calls the stored function without a test, and calling an empty std::function throws,
    // so a no-op stands in for it.
    callback = cb ? std::move(cb) : Callback([](int) {});
    change(faceName);
    auto* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 centre(visible.width / 2, visible.height / 2);
    if (layout) layout->setPosition(centre);
    zoom(0, 1, engine::Vec2(0, 0));

    modalInput.install(this, [this](engine::KeyCode key) { onBackKey(key); });

    state = OPENING;
    progress = 0;
    step = kOpenStep;
    scheduleUpdate();
}

void ConfirmDialogLayer::onBackKey(engine::KeyCode key) {
    if (key == engine::KeyCode::Back) close(kBackKeyValue);
}

void ConfirmDialogLayer::close(int value) {
    // Leaving READY below makes the first accepted value final: a second press during closing
    // cannot replace the result.
    if (value == 0 || state != READY) return;
    result = value;
    state = CLOSING;
    progress = 0;
    step = kCloseStep;
    AudioHelper::getInstance()->playSE(kPressEffect, 0);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    zoom(1, 0, engine::Vec2(visible.width / 2, visible.height / 2));
}

void ConfirmDialogLayer::update(float) {
    if (state == OPENING) {
        progress += step;
        if (progress >= 1) {
            state = READY;
            engine::PlayerWait::begin();
        }
    } else if (state == CLOSING) {
        progress += step;
        if (progress >= 1) {
            state = CLOSED;
            // The callback may drop the last other reference to this layer.
            engine::RefPtr<ConfirmDialogLayer> keep(this);
            // Calling a copy keeps the running function alive even if it assigns the member anew
            // through disp.
            const Callback report = callback;
            report(result);
            unscheduleUpdate();
            removeFromParent();
        }
    }
}
