#pragma once
// Runs its actions together, each over its own frames; it ends with the
// longest. Instant actions run in its first frame.
#include <initializer_list>
#include <vector>

#include "engine/nodes/Action.h"

namespace engine {

class Spawn : public ActionInterval {
public:
    /// Null entries are skipped (logged).
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void stepFrame() override;
    bool isDone() const override { return started_ && elapsedFrames_ >= frameCount_; }
    void update(float t) override;
    void stop() override;

private:
    Spawn(std::vector<FiniteTimeAction*> actions, float duration, int frames);

    std::vector<FiniteTimeAction*> actions_;  // retained
    bool started_ = false;  // has taken its first step
};

}  // namespace engine
