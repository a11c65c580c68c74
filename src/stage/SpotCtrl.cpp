/*
 * Shows, slides and hides a spotlight made of two nodes in the stage layer. The disc is drawn once
 * at a fixed point, and a move then shifts its whole node by an offset from that point. The slide
 * is an engine action timed in seconds, while update counts frames separately for isBusy. prepare
 * has to run first, as it creates both nodes.
 */
#include "stage/SpotCtrl.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/MoveTo.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/LayerColor.h"

void SpotCtrl::prepare(engine::Node* stageLayer, int z) {
    layer = stageLayer;
    zOrder = z;
    overlay = nullptr;
    disc = nullptr;
    state = IDLE;
    kind = 0;
    progress = 0;
    step = 0;
    centre = offset = engine::Vec2();
    if (!layer) return;
    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    overlay = engine::LayerColor::create(engine::Color4B{0, 0, 0, kOverlayOpacity}, size.width, size.height);
    overlay->setPosition(director->getVisibleOrigin());
    overlay->setVisible(false);
    layer->addChild(overlay, zOrder);
    disc = engine::DrawNode::create();
    disc->setVisible(false);
    disc->setPosition(engine::Vec2(0, 0));
    // White times what lies beneath, plus what lies beneath: the lit part shows twice as bright.
    disc->setBlendFunc({engine::BlendFactor::DstColor, engine::BlendFactor::One});
    layer->addChild(disc, zOrder + 1);
}

void SpotCtrl::in(int k, int x, int y) {
    kind = k;
    centre = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
    offset = engine::Vec2(0, 0);
    if (!disc) return;
    // A move still running would carry the new disc away from where it is drawn.
    disc->stopAllActions();
    disc->clear();
    disc->setPosition(engine::Vec2(0, 0));
    // Script y runs downward and node y upward, so y 200 is drawn at 750 - 200 = 550.
    disc->drawDot(engine::Vec2(centre.x, kScriptHeight - centre.y), kRadius, engine::Color4F(1, 1, 1, 1));
    disc->setVisible(true);
    overlay->setVisible(true);
}

void SpotCtrl::move(int x, int y, int frames) {
    if (frames < 1) frames = 1;
    state = MOVING;
    progress = 0;
    step = 1.0f / static_cast<float>(frames);
    // An offset from the drawn centre, not a screen position, with y flipped. From centre (400,
    // 300) a move to (600, 200) gives (200, 100). centre itself stays, so later moves are measured
    // from it too.
    const engine::Vec2 target(static_cast<float>(x) - centre.x, centre.y - static_cast<float>(y));
    if (disc) {
        // A move over a running one starts from where that one was going.
        disc->stopAllActions();
        disc->setPosition(offset);
        disc->runAction(engine::EaseInOut::create(
            engine::MoveTo::create(static_cast<float>(frames) / 60.0f, target), kEaseRate));
    }
    offset = target;
}

void SpotCtrl::out() {
    if (overlay) overlay->setVisible(false);
    if (disc) disc->setVisible(false);
}

void SpotCtrl::update(float) {
    if (state != MOVING) return;
    progress += step;
    if (progress >= 1.0f) state = IDLE;
}
