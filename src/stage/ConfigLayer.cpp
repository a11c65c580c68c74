/*
 * Runs the modal settings panel from opening to write-back. Opening takes a snapshot of the stored
 * settings and sets the widgets from it; from then on the widgets themselves hold the player's
 * choices. Closing reads them back, compares them with the snapshot, and stores and reports the
 * differences before the layer removes itself. One state value guards the whole course: exits and
 * closing are accepted only while the panel is idle, so input during a zoom or under a dialog has
 * no effect on it.
 */
#include "stage/ConfigLayer.h"

#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Spawn.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/LayerColor.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Widget.h"
#include "ui/ConfirmDialogLayer.h"

using engine::ui::TouchEventType;

namespace {

/// Calls `action` when a touch ends on the widget (a release inside).
void onRelease(engine::ui::Widget* w, std::function<void()> action) {
    w->addTouchEventListener([action = std::move(action)](engine::Ref*, TouchEventType type) {
        if (type == TouchEventType::ENDED) action();
    });
}

engine::Vec2 screenCentre() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    return {visible.width / 2, visible.height / 2};
}

// Sets the starting scale but not the starting position, so the node must already stand where the
// move is to begin.
void zoom(engine::Node* node, float fromScale, float toScale, engine::Vec2 to) {
    node->stopAllActions();
    node->setScale(fromScale);
    node->runAction(engine::Spawn::create({engine::ScaleTo::create(ConfigLayer::kZoomSeconds, toScale),
                                           engine::MoveTo::create(ConfigLayer::kZoomSeconds, to)}));
}

}  // namespace

// A layer whose init fails has not been handed to the autorelease pool yet, so it is deleted
// directly.
ConfigLayer* ConfigLayer::create() {
    auto* layer = new ConfigLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ConfigLayer::init() {
    if (!Layer::init()) return false;
    state = IDLE;
    closeCode = 0;
    return true;
}

// Switches are read as 0 or 1, so that all five settings fit one int array and can be compared
// alike; writeSetting turns them back.
int ConfigLayer::readSetting(Setting setting) {
    const MoSettings::Id key = kSettings[setting].key;
    if (MoSettings::key(key).type == MoSettings::Type::Bool) return MoSettings::getBool(key) ? 1 : 0;
    return MoSettings::getInt(key);
}

void ConfigLayer::writeSetting(Setting setting, int value) {
    const MoSettings::Id key = kSettings[setting].key;
    if (MoSettings::key(key).type == MoSettings::Type::Bool) {
        MoSettings::setBool(key, value != 0);
    } else {
        MoSettings::setInt(key, value);
    }
}

engine::ui::Slider* ConfigLayer::slider(WidgetId id) const {
    return dynamic_cast<engine::ui::Slider*>(getWidget(id));
}

void ConfigLayer::disp(Callback cb, int hideNavigation) {
    // An empty callback is replaced by one that does nothing, so finishClosing can call it without
    // a check.
    callback = cb ? std::move(cb) : Callback([](int, int) {});
    dimmer = engine::LayerColor::create(engine::Color4B{0, 0, 0, kDimmerOpacity});
    addChild(dimmer, kDimmerZ);

    // Must come before the switches and sliders are wired, since both take their first look from
    // this snapshot.
    for (int s = 0; s < SETTING_COUNT; ++s) opened[s] = readSetting(static_cast<Setting>(s));

    // A missing or refused layout is logged by the reader; the panel still
    // dims, blocks and closes with the back key.
    layout = engine::LayoutReader::createNode(kLayout);
    widgets.fill(nullptr);
    if (layout) {
        for (int i = 0; i < WIDGET_COUNT; ++i) {
            // A child that is missing or is not a widget becomes null, and the wiring below skips
            // it.
            widgets[i] = dynamic_cast<engine::ui::Widget*>(layout->findChildByName(kWidgetNames[i]));
        }
    }

    for (const ExitRow& row : kConfirmedExits) {
        if (engine::ui::Widget* w = getWidget(row.button)) {
            w->setVisible(hideNavigation == 0);
            // The row can be captured by reference because it lives in a static table. The state
            // check keeps a release during a zoom, or a second one, from opening a dialog; the log
            // and OK buttons need none because close checks for itself.
            onRelease(w, [this, &row] {
                if (state == IDLE) openDialog(row);
            });
        }
    }
    if (engine::ui::Widget* w = getWidget(BT_LOG)) {
        w->setVisible(hideNavigation == 0);
        onRelease(w, [this] { close(OPEN_LOG); });
    }
    if (engine::ui::Widget* w = getWidget(BT_OK)) onRelease(w, [this] { close(CLOSE); });
    for (const SwitchRow& row : kSwitches) wireSwitch(row);
    for (const SliderRow& row : kSliders) wireSlider(row);

    if (layout) {
        addChild(layout, 0);
        // The zoom starts from the current position, so the layout is put at the centre first and
        // grows from there.
        layout->setPosition(screenCentre());
        zoom(layout, 0, 1, engine::Vec2(0, 0));
    }

    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    touchListener = engine::EventListenerTouchOneByOne::create();
    touchListener->setSwallowTouches(true);
    // Claims each touch offered to it, and swallowing then keeps that touch from listeners further
    // down.
    touchListener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener.get(), this);
    dispatcher->setPriority(touchListener.get(), kListenerPriority);
    keyListener = engine::EventListenerKeyboard::create();
    keyListener->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::Back) close(CLOSE);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keyListener.get(), this);

    state = OPENING;
    progress = 0;
    step = kOpenStep;
    // Without the per-frame update the state would stay OPENING, and every close would be ignored.
    scheduleUpdate();
}

void ConfigLayer::wireSwitch(const SwitchRow& row) {
    engine::ui::Widget* on = getWidget(row.on);
    engine::ui::Widget* off = getWidget(row.off);
    // A pair with one button missing is not wired, and currentValues then keeps its stored value.
    if (!on || !off) return;
    const bool value = opened[row.setting] != 0;
    on->setHighlighted(value);
    off->setHighlighted(!value);
    // The pair acts as a two-way radio choice; the pressed look is the chosen one.
    auto choose = [](engine::ui::Widget* self, engine::ui::Widget* other) {
        return [self, other](engine::Ref*, TouchEventType type) {
            if (type == TouchEventType::ENDED) {
                self->setHighlighted(true);
                other->setHighlighted(false);
            } else if (type == TouchEventType::CANCELED && !other->isHighlighted()) {
                // The widget lost its pressed look with the touch; the choice stays.
                self->setHighlighted(true);
            }
        };
    };
    on->addTouchEventListener(choose(on, off));
    off->addTouchEventListener(choose(off, on));
}

void ConfigLayer::wireSlider(const SliderRow& row) {
    engine::ui::Slider* s = slider(row.slider);
    if (!s) return;
    // Changes are only read when the panel closes; a drag after a reset makes the
    // slider's percent the player's choice again.
    const Setting setting = row.setting;
    s->addEventListener([this, setting](engine::Ref*, engine::ui::Slider::EventType type) {
        if (type == engine::ui::Slider::EventType::ON_PERCENTAGE_CHANGED) resetChosen[setting] = false;
    });
    // Remembered so that closing can tell a moved slider from an untouched one. The division cuts
    // off: a stored 130 shows as 50.
    shownPercent[setting] = percentOf(opened[setting]);
    resetChosen[setting] = false;
    s->setPercent(shownPercent[setting]);
    if (engine::ui::Widget* reset = getWidget(row.reset)) {
        const int percent = row.resetPercent;
        onRelease(reset, [this, s, setting, percent] {
            s->setPercent(percent);
            // Set after setPercent, so that a change event raised by that call could not clear the
            // flag again.
            resetChosen[setting] = true;
        });
    }
}

void ConfigLayer::openDialog(const ExitRow& row) {
    ConfirmDialogLayer* dialog = ConfirmDialogLayer::create();
    if (!dialog) return;
    // Lifts the dimmer from below the panel to between panel and dialog, so that the panel is
    // darkened too. This comes after the null check, so a failed dialog leaves the panel as it
    // was.
    dimmer->setLocalZOrder(kDimmerOverPanelZ);
    addChild(dialog, kDialogZ);
    state = DIALOG_OPEN;
    const Request code = row.code;
    dialog->disp(
        [this, code](int answer) {
            // Must precede close, which ignores requests unless the panel is idle. Any other
            // answer just returns to the panel.
            state = IDLE;
            if (answer == ConfirmDialogLayer::OK) close(code);
            dimmer->setLocalZOrder(kDimmerZ);
        },
        row.dialog);
}

void ConfigLayer::close(int code) {
    // The first accepted reason wins, and a request during opening is dropped, not kept for later.
    if (code == 0 || state != IDLE) return;
    closeCode = code;
    state = CLOSING;
    progress = 0;
    step = kCloseStep;
    // Without a layout there is nothing to shrink, but the closing frames are still counted and
    // the write-back still happens.
    if (layout) zoom(layout, 1, 0, screenCentre());
}

std::array<int, ConfigLayer::SETTING_COUNT> ConfigLayer::currentValues() const {
    // Starting from the snapshot means that a setting whose widgets are missing comes out
    // unchanged and is not written.
    std::array<int, SETTING_COUNT> now = opened;
    for (const SwitchRow& row : kSwitches) {
        engine::ui::Widget* on = getWidget(row.on);
        if (on && getWidget(row.off)) now[row.setting] = on->isHighlighted() ? 1 : 0;
    }
    for (const SliderRow& row : kSliders) {
        // A slider left where it was opened keeps the stored value: percent
        // steps are coarser than 0..255, and an untouched setting must not drift.
        // A reset is a choice even when its percent is the one shown (130 shows
        // as 50 %): it stands for the default value.
        engine::ui::Slider* s = slider(row.slider);
        if (s && (s->getPercent() != shownPercent[row.setting] || resetChosen[row.setting]))
            now[row.setting] = valueOf(s->getPercent());
    }
    return now;
}

void ConfigLayer::finishClosing() {
    // The owner's callback may drop its reference to the panel.
    engine::RefPtr<ConfigLayer> keep(this);
    // Stops further updates, since the state stays CLOSING and another one would run the
    // write-back again.
    unscheduleUpdate();
    // Read in one go before the first report, so nothing the owner does in its callback can alter
    // the values being compared.
    const std::array<int, SETTING_COUNT> now = currentValues();
    const Callback report = callback;
    for (int s = 0; s < SETTING_COUNT; ++s) {
        if (now[s] == opened[s]) continue;
        // Written before it is reported, so an owner that reads the stored settings in its
        // callback finds the new value.
        writeSetting(static_cast<Setting>(s), now[s]);
        report(kSettings[s].code, now[s]);
    }
    // Comes after all the changes, so the owner has received every new setting by the time it acts
    // on the reason for closing.
    report(closeCode, 0);
    removeFromParent();
}

// Counts frames, not time: the opening step of 1/16 reaches 1 on the sixteenth update, and only
// then do the exits and close respond. Nothing is counted while idle or under a dialog.
void ConfigLayer::update(float) {
    if (state == OPENING) {
        progress += step;
        if (progress >= 1) state = IDLE;
    } else if (state == CLOSING) {
        progress += step;
        // The state stays CLOSING: any later close is ignored.
        if (progress >= 1) finishClosing();
    }
}
