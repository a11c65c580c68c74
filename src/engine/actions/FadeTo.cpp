/*
 * Fades a node by computing its opacity afresh from the start value on each update, so rounding
 * does not build up.
 */
#include "engine/actions/FadeTo.h"

#include <cmath>

#include "engine/nodes/Node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    auto* action = new FadeTo(duration, opacity);
    action->autorelease();
    return action;
}

// Only the target is fixed: a node at opacity 100 fades in from 100, not from 0.
FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn(duration);
    action->autorelease();
    return action;
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut(duration);
    action->autorelease();
    return action;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_ || stopped_) return;
    // From 255 to 0 at t = 0.5 this is 127.5, which rounds to 128.
    const float value = float(from_) + (float(to_) - float(from_)) * t;
    // Eases may overshoot slightly through rounding; opacity stays in range.
    const long rounded = std::lround(value);
    target_->setOpacity(static_cast<std::uint8_t>(rounded < 0 ? 0 : rounded > 255 ? 255 : rounded));
}

}  // namespace engine
