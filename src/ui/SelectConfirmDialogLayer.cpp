/*
 * Runs a modal dialog from its layout to its answer. disp fills the layout's nodes, creates labels
 * for a text or item node it cannot fill, and starts the opening zoom; update then counts frames
 * until the dialog is ready. A button hands its value to close, which stores the result and starts
 * the closing zoom, and update finally calls the callback and takes the layer off its parent. The
 * state field links these steps: a press counts in READY and nowhere else, so a dialog that is
 * still zooming cannot be answered.
 */
#include "ui/SelectConfirmDialogLayer.h"

#include "engine/base/PlayerWait.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using engine::Vec2;

namespace {

// A created label wraps this much inside the window's width.
constexpr float kLabelMargin = 20;

// Sets the text of a layout's text widget (or plain label); false when the node is neither.
bool setNodeText(engine::Node* node, const char* text) {
    if (auto* widget = dynamic_cast<engine::ui::Text*>(node)) {
        widget->setString(text);
        return true;
    }
    if (auto* label = dynamic_cast<engine::Label*>(node)) {
        label->setString(text);
        return true;
    }
    return false;
}

// Serves three times: as the window's place when the layout has no "window" node, as the start of
// the opening zoom and as the end of the closing one.
Vec2 screenCentre() {
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    return Vec2(size.width / 2, size.height / 2);
}

}  // namespace

// The layer is autoreleased on return, so the caller has to add it to a parent or retain it before
// using it further.
SelectConfirmDialogLayer* SelectConfirmDialogLayer::create() {
    auto* layer = new SelectConfirmDialogLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SelectConfirmDialogLayer::init() { return Layer::init(); }

SelectConfirmDialogLayer::~SelectConfirmDialogLayer() {
    // There is a listener only when disp found its layout; a layer that was never opened, or that
    // answered without one, has nothing to unregister.
    if (touchListener) engine::Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener.get());
}

engine::Label* SelectConfirmDialogLayer::makeLabel(const char* text, engine::Color4B colour, Vec2 at,
                                                   float maxWidth) {
    engine::Label* label = engine::Label::createWithTTF(text ? text : "", kFont, kFontSize, engine::Size(),
                                                        engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    // The label is first made without a width, so short text keeps its natural size and longer
    // text wraps at maxWidth. Without a window node the size is 0 and maxWidth is 0 - 20 = -20,
    // which the first test turns into no wrapping.
    if (maxWidth > 0 && label->getContentSize().width > maxWidth) label->setWidth(maxWidth);
    label->setTextColor(colour);
    label->setPosition(at);
    // As a child of the layout, the label grows and shrinks with it during both zooms.
    layout->addChild(label, 1);
    return label;
}

void SelectConfirmDialogLayer::disp(Callback callback_, const char* caption, const char* text, const char* item,
                                    int mask) {
    // Testing the result as well as the layout also covers a dialog that has answered without a
    // layout, where layout is still null.
    if (layout || result != 0) return;  // opened once
    // The mask and the callback are stored before the layout is loaded because answerWithoutLayout
    // reads both.
    buttonMask = mask;
    callback = std::move(callback_);
    layout = engine::LayoutReader::createNode(kLayoutFile);
    if (!layout) {
        answerWithoutLayout();
        return;
    }
    addChild(layout, 0);

    engine::Node* window = layout->findChildByName("window");
    const Vec2 windowAt = window ? window->getPosition() : screenCentre();
    const engine::Size windowSize = window ? window->getContentSize() : engine::Size();
    engine::Node* ok = layout->findChildByName("ok");
    engine::Node* cancel = layout->findChildByName("cancel");
    // A single OK or cancel sits in the middle of the window.
    if (ok && (mask & kOk) && !(mask & kCancel)) ok->setPositionX(windowAt.x);
    if (cancel && (mask & kCancel) && !(mask & kOk)) cancel->setPositionX(windowAt.x);

    // A missing caption node is simply skipped, whereas the text and the item each get a label of
    // their own below.
    if (engine::Node* node = layout->findChildByName("caption")) setNodeText(node, caption ? caption : "");
    const float maxWidth = windowSize.width - kLabelMargin;
    engine::Node* textNode = layout->findChildByName("text");
    if (!textNode || !setNodeText(textNode, text ? text : ""))
        textLabel = makeLabel(text, engine::Color4B{255, 255, 255, 255},
                              Vec2(windowAt.x, windowAt.y + windowSize.height / 4), maxWidth);
    engine::Node* itemNode = layout->findChildByName("item");
    if (!itemNode || !setNodeText(itemNode, item ? item : ""))
        itemLabel = makeLabel(item, engine::Color4B{255, 255, 0, 255}, windowAt, maxWidth);

    // Buttons outside the mask are hidden. With mask 6 (OK and cancel) "close" disappears and the
    // other two get a listener; a node the layout lacks is passed over.
    for (const ButtonRow& row : kButtons) {
        engine::Node* node = layout->findChildByName(row.node);
        if (!node) continue;
        if (!(mask & row.value)) {
            node->setVisible(false);
            continue;
        }
        if (auto* button = dynamic_cast<engine::ui::Widget*>(node)) {
            button->setTouchEnabled(true);
            const int value = row.value;
            button->addTouchEventListener([this, value](engine::Ref*, engine::ui::TouchEventType type) {
                if (type == engine::ui::TouchEventType::ENDED) close(value);
            });
        }
    }

    // The position moves together with the scale so that the zoom seems to come from the screen
    // centre. For a layout that scales about its origin on a 960 x 640 screen, half way through
    // the origin is at (240, 160), and the layout's own centre, 480 x 320 halved, lands on (480,
    // 320) as it does at full size.
    layout->setScale(0);
    layout->setPosition(screenCentre());
    layout->runAction(engine::Spawn::create({engine::ScaleTo::create(kZoomSeconds, 1),
                                             engine::MoveTo::create(kZoomSeconds, Vec2(0, 0))}));

    // Modal: every touch the dialog's own buttons leave is taken here.
    touchListener = engine::EventListenerTouchOneByOne::create();
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener.get(),
                                                                                                  this);
    state = OPENING;
    progress = 0;
    step = kOpenStep;
    scheduleUpdate();
}

// OK wins wherever it is offered, otherwise the order of kButtons decides: mask 5 gives 1 (close),
// mask 4 gives 4 (cancel), and an empty mask falls back to 1.
int SelectConfirmDialogLayer::confirmingValue(int mask) {
    if (mask & kOk) return kOk;
    for (const ButtonRow& row : kButtons)
        if (mask & row.value) return row.value;
    return kClose;
}

void SelectConfirmDialogLayer::answerWithoutLayout() {
    // Nothing to show and nothing to press: a dialog left open would hold up its
    // owner for good, so it answers as its confirming button would.
    result = confirmingValue(buttonMask);
    state = CLOSING;
    MK_WARN("SelectConfirmDialogLayer: no layout \"%s\": answered %d at once", kLayoutFile, result);
    // The callback may drop the last other reference to this layer, so it is held until
    // removeFromParentAndCleanup has returned.
    engine::RefPtr<SelectConfirmDialogLayer> keep(this);
    if (callback) callback(result);
    removeFromParentAndCleanup(true);
}

void SelectConfirmDialogLayer::close(int value) {
    // A second press during the closing zoom stops here, so the first value stands.
    if (value == 0 || state != READY || !layout) return;
    result = value;
    state = CLOSING;
    progress = 0;
    step = kCloseStep;
    layout->setScale(1);
    layout->runAction(engine::Spawn::create({engine::ScaleTo::create(kZoomSeconds, 0),
                                             engine::MoveTo::create(kZoomSeconds, screenCentre())}));
}

// Counts calls, not seconds: sixteen steps of 0.0625 add up to exactly 1, so the dialog becomes
// ready on the sixteenth update whatever the frame time. The zoom actions run on their own time of
// kZoomSeconds.
void SelectConfirmDialogLayer::update(float) {
    if (state == OPENING) {
        progress += step;
        if (progress >= 1) {
            state = READY;
            engine::PlayerWait::begin();
        }
    } else if (state == CLOSING) {
        progress += step;
        if (progress >= 1) {
            state = READY;
            // The callback may add or remove other nodes; keep this layer until it returns.
            engine::RefPtr<SelectConfirmDialogLayer> keep(this);
            // Updates end before the callback runs, so the answer is not delivered a second time
            // if the callback keeps the layer alive.
            unscheduleUpdate();
            if (callback) callback(result);
            removeFromParentAndCleanup(true);
        }
    }
}
