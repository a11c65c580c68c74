#pragma once
// Runs its action again and again: a new round starts in the frame after the
// last one ended, taking its start values then. A round of instant actions
// only runs once per frame.
#include "engine/nodes/Action.h"

namespace engine {

class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    ~RepeatForever() override;

    void startWithTarget(Node* target) override;
    void stepFrame() override;
    bool isDone() const override { return false; }
    void stop() override;
    FiniteTimeAction* getInnerAction() const { return inner_; }

private:
    explicit RepeatForever(FiniteTimeAction* inner);
    FiniteTimeAction* inner_;  // retained
};

}  // namespace engine
