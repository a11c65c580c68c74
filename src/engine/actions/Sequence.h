#pragma once
// Runs its actions one after the other. Each interval action keeps its own
// frames (a sequence of 30 and 20 frames lasts 50); instant actions take no
// frame: they run in the frame in which the action before them ends (or, at
// the start, in the sequence's first frame). A sequence of instant actions
// only is itself instant. Stopping it from inside one of its own callbacks
// ends it at once.
#include <initializer_list>
#include <vector>

#include "engine/nodes/Action.h"

namespace engine {

class Sequence : public ActionInterval {
public:
    /// Null entries are skipped (logged).
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stepFrame() override;
    bool isDone() const override { return index_ >= actions_.size(); }
    /// Used when the sequence is eased: t spans all frames of the sequence.
    void update(float t) override;
    void stop() override;

private:
    Sequence(std::vector<FiniteTimeAction*> actions, float duration, int frames);
    void startCurrent();
    void finishCurrent();

    std::vector<FiniteTimeAction*> actions_;  // retained
    std::size_t index_ = 0;        // the action in progress
    bool currentStarted_ = false;
    int framesBefore_ = 0;         // frames of the actions before index_
};

}  // namespace engine
