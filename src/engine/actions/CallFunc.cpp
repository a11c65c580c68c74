/*
 * Wraps a function as an instant action; an empty function or a stopped action does nothing.
 */
#include "engine/actions/CallFunc.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc(std::move(function));
    action->autorelease();
    return action;
}

void CallFunc::update(float) {
    if (!stopped_ && function_) function_();
}

}  // namespace engine
