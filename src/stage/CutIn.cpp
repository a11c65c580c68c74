/*
 * Shows a cached picture on the stage layer under two clocks: an action sequence animates the
 * sprite by time, while update counts its calls to decide how long the controller is busy. start
 * needs a layer from prepare, and moves to SHOWING; update then passes through LEAVING to IDLE and
 * removes the sprite.
 */
#include "stage/CutIn.h"

#include <algorithm>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Sprite.h"
#include "platform/MoNativeBridge.h"

namespace {
constexpr float kOpenSeconds = 0.25f;
constexpr float kHoldSeconds = 1.0f;
constexpr float kBurstSeconds = 0.25f;
constexpr float kClosedScaleY = 0.01f;
constexpr float kBurstScale = 4.0f;
}  // namespace

// Number 7 gives images/cutin/0007.png, joined straight onto the cache path, which must therefore
// end in a separator.
std::string CutIn::pathFor(int n) {
    char name[48];
    std::snprintf(name, sizeof name, kFileFormat, n);
    return platform::MoNativeBridge::getCachePath() + name;
}

void CutIn::prepare(int x, int y, int z, engine::Node* stageLayer) {
    layer = stageLayer;
    baseX = x;
    baseY = y;
    zOrder = z;
    sprite = nullptr;
    state = IDLE;
    number = 0;
    progress = 0;
    step = 0;
}

void CutIn::removeSprite() {
    if (sprite) sprite->removeFromParent();
    sprite = nullptr;
}

void CutIn::start(int n) {
    if (!layer) return;
    // A cut-in still shown gives way to the new one rather than staying behind.
    removeSprite();
    // Idle is set before the checks below, so a skipped picture leaves nothing busy; number still
    // changes to the one asked for.
    state = IDLE;
    number = std::max(n, 0);
    const std::string path = pathFor(number);
    if (!engine::FileUtils::getInstance()->isFileExist(path)) {
        MK_WARN("cut-in: picture \"%s\" not found; skipped", path.c_str());
        return;
    }
    sprite = engine::Sprite::create(path);
    if (!sprite) {  // unreadable: the texture cache has said why
        MK_WARN("cut-in: %d skipped", number);
        return;
    }
    auto* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size size = sprite->getContentSize();
    // Half the size turns the left and top edge into a centre: with a base of 100, 400, a 200 by
    // 100 picture lands at 200, 350 from the origin.
    sprite->setPosition(engine::Vec2(origin.x + static_cast<float>(baseX) + size.width / 2,
                                     origin.y + static_cast<float>(baseY) - size.height / 2));
    layer->addChild(sprite, zOrder);
    sprite->setScale(1.0f, kClosedScaleY);
    // The actions last 0.25 + 1.0 + 0.25 = 1.5 s, or 90 frames at 60 a second, so at that rate
    // they end shortly before the counted frames run out and the sprite is removed.
    sprite->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(kOpenSeconds, 1.0f, 1.0f), engine::DelayTime::create(kHoldSeconds),
         engine::Spawn::create({engine::ScaleTo::create(kBurstSeconds, kBurstScale, kBurstScale),
                                engine::FadeOut::create(kBurstSeconds)})}));
    state = SHOWING;
    progress = 0;
    step = 1.0f / static_cast<float>(kShowingFrames);
}

void CutIn::clear() {
    removeSprite();
    state = IDLE;
}

void CutIn::update(float) {
    if (state == SHOWING) {
        progress += step;
        if (progress >= 1.0f) {
            state = LEAVING;
            progress = 0;
            step = 1.0f / static_cast<float>(kLeavingFrames);
        }
    } else if (state == LEAVING) {
        progress += step;
        if (progress >= 1.0f) {
            removeSprite();
            state = IDLE;
        }
    }
}
