/*
 * Wraps a finite action and passes it a bent t. The create functions go through make(), which
 * refuses null and returns an autoreleased ease; starting and stopping are forwarded to the inner
 * action. On update the virtual ease() turns t into the value the inner action sees.
 */
#include "engine/actions/ActionEase.h"

#include <algorithm>

#include "engine/actions/EaseFunctions.h"
#include "engine/base/Log.h"

namespace engine {

// An ease lasts what its action lasts, but at least one frame, so that an
// eased instant action still runs.
ActionEase::ActionEase(FiniteTimeAction* inner)
    : ActionInterval(inner->getDuration(), std::max(1, inner->getFrameCount())), inner_(inner) {
    // Balanced by the release in the destructor.
    inner_->retain();
}

ActionEase::~ActionEase() { inner_->release(); }

// The null check must come before the construction, since the constructor reads the inner action's
// duration and frame count.
template <class T, class... Args>
T* ActionEase::make(FiniteTimeAction* inner, Args... args) {
    if (!inner) {
        MK_WARN("Ease: no action to ease");
        return nullptr;
    }
    auto* action = new T(inner, args...);
    action->autorelease();
    return action;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action takes its start values here, at the moment the ease starts.
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (stopped_) return;
    // An instant action has no progress to bend, so it is stepped and t is ignored.
    if (inner_->isInstant()) {
        inner_->stepFrame();
        return;
    }
    // With EaseIn at rate 2, t = 0.5 arrives as 0.25, so a MoveTo is a quarter of the way.
    inner_->update(ease(t));
}

EaseIn* EaseIn::create(FiniteTimeAction* action, float rate) { return make<EaseIn>(action, rate); }
float EaseIn::ease(float t) const { return ease::in(t, rate_); }

EaseOut* EaseOut::create(FiniteTimeAction* action, float rate) { return make<EaseOut>(action, rate); }
float EaseOut::ease(float t) const { return ease::out(t, rate_); }

EaseInOut* EaseInOut::create(FiniteTimeAction* action, float rate) { return make<EaseInOut>(action, rate); }
float EaseInOut::ease(float t) const { return ease::inOut(t, rate_); }

EaseSineIn* EaseSineIn::create(FiniteTimeAction* action) { return make<EaseSineIn>(action); }
float EaseSineIn::ease(float t) const { return ease::sineIn(t); }

EaseSineOut* EaseSineOut::create(FiniteTimeAction* action) { return make<EaseSineOut>(action); }
float EaseSineOut::ease(float t) const { return ease::sineOut(t); }

}  // namespace engine
