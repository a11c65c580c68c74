/*
 * Builds an overlay from three parts that are switched together: a half-transparent black layer,
 * an optional looping indicator and a touch listener. create runs init once; afterwards validate
 * and invalidate turn the parts on and off without rebuilding them.
 */
#include "stage/MoInputBlockLayer.h"

#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/layout/LayoutReader.h"

MoInputBlockLayer* MoInputBlockLayer::create(bool withIndicator) {
    auto* layer = new MoInputBlockLayer(withIndicator);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    // The autorelease pool now holds the first reference, so the caller must add the layer to a
    // parent or retain it to keep it.
    layer->autorelease();
    return layer;
}

bool MoInputBlockLayer::init() {
    if (!Layer::init()) return false;
    setLayerColor(engine::LayerColor::create(engine::Color4B{0, 0, 0, 128}));
    addChild(layerColor.get());
    if (withIndicator) {
        // A missing indicator layout is logged by the reader; the overlay still blocks.
        setIndicator(engine::LayoutReader::createNode(kIndicatorLayout));
        if (indicator) {
            addChild(indicator.get());
            if (engine::LayoutTimeline* timeline = engine::LayoutReader::createTimeline(kIndicatorLayout)) {
                indicator->runAction(timeline);
                timeline->gotoFrameAndPlay(0, true);
            }
        }
    }
    setListener(engine::EventListenerTouchOneByOne::create());
    listener->setSwallowTouches(true);
    // Claiming the touch is what makes swallowing apply: a one-by-one listener swallows just the
    // touches it has accepted.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(listener.get(), this);
    dispatcher->setPriority(listener.get(), kListenerPriority);
    scheduleUpdate();
    return true;
}

MoInputBlockLayer::~MoInputBlockLayer() {
    if (listener) engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener.get());
    listener.reset();
    if (layerColor) layerColor->removeFromParent();
    layerColor.reset();
    if (indicator) indicator->removeFromParent();
    indicator.reset();
}

void MoInputBlockLayer::validate() {
    // init sets the listener after the other parts, so without one it stopped early and layerColor
    // may be null too.
    if (!listener) return;
    listener->setEnabled(true);
    layerColor->setVisible(true);
    if (indicator) indicator->setVisible(true);
}

void MoInputBlockLayer::invalidate() {
    if (!listener) return;
    listener->setEnabled(false);
    layerColor->setVisible(false);
    if (indicator) indicator->setVisible(false);
}

void MoInputBlockLayer::update(float) {}
