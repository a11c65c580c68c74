/*
 * Plays one numbered animation at a time as a child of the stage layer. start picks the loader by
 * number, adds the node and enters STARTING; end enters ENDING. update adds step to progress once
 * per call and goes back to IDLE when the sum reaches 1, removing the node if it was ending.
 * prepare has to come first, because start does nothing without a layer. The fades are engine
 * actions timed in seconds, while the state counts frames.
 */
#include "stage/AnimCtrl.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/actions/FadeTo.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Sprite.h"
#include "platform/MoNativeBridge.h"

namespace {

// The two kinds of animation, by the first number of each.
struct AnimKind {
    int first;
    const char* format;  // below the cache folder
    bool still;
};
constexpr std::array<AnimKind, 2> kKinds = {{
    {0, "images/anim/%03d.csb", false},
    {AnimCtrl::kLastTimeline + 1, "images/anim/%03d.png", true},
}};

static_assert(kKinds[0].first == 0 && kKinds[1].first > kKinds[0].first, "kinds in ascending order from 0");

// The last kind whose first number is not above n (numbers below 0 count as 0).
const AnimKind& kindOf(int n) {
    // Beginning with the first kind catches negative numbers, which match no entry. The last match
    // wins: 49 stays a timeline, 50 passes both tests and becomes a still.
    const AnimKind* kind = &kKinds[0];
    for (const AnimKind& k : kKinds)
        if (n >= k.first) kind = &k;
    return *kind;
}

// 15 frames at 60 per second give 0.25 s, so at that rate the action lasts as long as the frame
// count in update.
constexpr float kStillSeconds = static_cast<float>(AnimCtrl::kStillFadeFrames) / 60.0f;

}  // namespace

std::string AnimCtrl::pathFor(int n) {
    char name[48];
    // 7 becomes images/anim/007.csb and 50 becomes images/anim/050.png.
    std::snprintf(name, sizeof name, kindOf(n).format, n);
    return platform::MoNativeBridge::getCachePath() + name;
}

void AnimCtrl::prepare(engine::Node* stageLayer, int slotIndex) {
    layer = stageLayer;
    slot = slotIndex;
    // Only the pointer is dropped here; a node still on a layer is not removed from it.
    node = nullptr;
    state = IDLE;
    progress = 0;
    step = 0;
    number = 0;
}

void AnimCtrl::removeNode() {
    if (node) node->removeFromParent();
    node = nullptr;
    number = 0;
}

void AnimCtrl::start(int n, bool loop) {
    if (!layer) return;
    removeNode();
    n = std::max(n, 0);
    const AnimKind& kind = kindOf(n);
    const std::string path = pathFor(n);
    if (!engine::FileUtils::getInstance()->isFileExist(path)) {
        MK_WARN("animation: \"%s\" not found; skipped", path.c_str());
        state = IDLE;  // nothing on screen to wait for
        return;
    }
    auto* director = engine::Director::getInstance();
    if (kind.still) {
        auto* sprite = engine::Sprite::create(path);
        if (!sprite) {  // unreadable: the texture cache has said why
            MK_WARN("animation: %d skipped", n);
            state = IDLE;
            return;
        }
        const engine::Size visible = director->getVisibleSize();
        sprite->setPosition(director->getVisibleOrigin() + engine::Vec2(visible.width / 2, visible.height / 2));
        layer->addChild(sprite, kZOrder);
        sprite->setOpacity(0);
        sprite->runAction(engine::FadeIn::create(kStillSeconds));
        node = sprite;
        step = 1.0f / static_cast<float>(kStillFadeFrames);
    } else {
        node = engine::LayoutReader::createNode(path);
        if (!node) {  // refused: the reader has said why
            MK_WARN("animation: %d skipped", n);
            state = IDLE;
            return;
        }
        layer->addChild(node, kZOrder);
        if (engine::LayoutTimeline* timeline = engine::LayoutReader::createTimeline(path)) {
            node->runAction(timeline);
            timeline->gotoFrameAndPlay(0, loop);
        }
        // A full step makes the next update end STARTING, so a timeline counts as busy for one
        // frame however long it plays.
        step = 1.0f;
    }
    number = n;
    state = STARTING;
    progress = 0;
}

void AnimCtrl::end() {
    if (!node) return;
    state = ENDING;
    progress = 0;
    // number still names the shown animation, since only removeNode and prepare reset it.
    if (kindOf(number).still) {
        step = 1.0f / static_cast<float>(kStillFadeFrames);
        node->stopAllActions();  // a fade-in still running would fight the fade-out
        node->runAction(engine::FadeOut::create(kStillSeconds));
    } else {
        step = 1.0f;
    }
}

void AnimCtrl::update(float) {
    if (state == STARTING) {
        progress += step;
        if (progress >= 1.0f) state = IDLE;
    } else if (state == ENDING) {
        progress += step;
        if (progress >= 1.0f) {
            state = IDLE;
            if (layer) removeNode();
        }
    }
}
