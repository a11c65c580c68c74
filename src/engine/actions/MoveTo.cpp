/*
 * Moves a node to a position or by an offset. Both actions read the start position when they start
 * and set an absolute position on each update, so other changes to the position during the move
 * are overwritten.
 */
#include "engine/actions/MoveTo.h"

#include "engine/nodes/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, Vec2 position) {
    auto* action = new MoveTo(duration, position);
    action->autorelease();
    return action;
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) from_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (!target_ || stopped_) return;
    // t == 1 lands exactly on the target despite float rounding.
    target_->setPosition(t == 1 ? to_ : from_ + (to_ - from_) * t);
}

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    auto* action = new MoveBy(duration, delta);
    action->autorelease();
    return action;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) from_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_ || stopped_) return;
    // Measured from the fixed start: from x = 10 by 20, t = 0.5 gives x = 20.
    target_->setPosition(from_ + delta_ * t);
}

}  // namespace engine
