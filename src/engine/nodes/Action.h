#pragma once
// The base of every action. Engine time is whole frames: an action of d
// seconds lasts n = max(1, round(d * 60)) frames and, on its k-th frame
// (the first being the frame after it was started), is applied at t = k / n.
// Instant actions last no frame of their own inside a sequence.
#include <cstdint>

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    /// Binds the action to its node and takes its start values from it.
    virtual void startWithTarget(Node* target);
    /// Advances by one frame.
    virtual void stepFrame() = 0;
    virtual bool isDone() const = 0;
    /// Ends the action where it is; a stopped action changes nothing any more.
    virtual void stop();
    bool isStopped() const { return stopped_; }

    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;

    Node* target_ = nullptr;  // not owning: the node's destruction removes its actions
    bool stopped_ = false;

private:
    int tag_ = kInvalidTag;
};

/// An action with a known length in frames.
class FiniteTimeAction : public Action {
public:
    /// Whole frames; 0 for instant actions.
    int getFrameCount() const { return frameCount_; }
    float getDuration() const { return duration_; }
    bool isInstant() const { return frameCount_ == 0; }
    /// Applies the action at progress t in [0, 1] (eases call this with the eased t).
    virtual void update(float t) = 0;

    /// d seconds as whole frames: max(1, round(d * 60)); negative or NaN gives 1.
    static int framesFor(float seconds);

protected:
    FiniteTimeAction(float duration, int frameCount) : duration_(duration), frameCount_(frameCount) {}

    float duration_;
    int frameCount_;
};

/// An action spread over frames: on its k-th step it applies update(k / n).
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void stepFrame() override;
    bool isDone() const override { return elapsedFrames_ >= frameCount_; }
    int getElapsedFrames() const { return elapsedFrames_; }

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration, framesFor(duration)) {}
    /// For composites whose length comes from their parts.
    ActionInterval(float duration, int frameCount) : FiniteTimeAction(duration, frameCount) {}

    int elapsedFrames_ = 0;
};

/// An action that happens at once: update(1) on its single step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void stepFrame() override;
    bool isDone() const override { return done_; }

protected:
    ActionInstant() : FiniteTimeAction(0, 0) {}

private:
    bool done_ = false;
};

}  // namespace engine
