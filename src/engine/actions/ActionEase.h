/*
 * The base class handles ownership, starting, stopping and updating, and each concrete ease adds
 * only its curve and a create(). Eases with a rate store it beside the inner action; the sine
 * eases need no parameter.
 */
#pragma once
// Eases: they change t before the wrapped action applies it, over the same frames.
#include "engine/nodes/Action.h"

namespace engine {

// A subclass overrides ease() and befriends this class, because make() calls its private
// constructor.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return inner_; }

protected:
    // `inner` must not be null; it is read before it is retained.
    explicit ActionEase(FiniteTimeAction* inner);
    // With a positive rate the curves here keep 0 at 0 and 1 at 1, up to rounding, so the inner
    // action still ends at its target.
    virtual float ease(float t) const = 0;

    // Defined in the .cpp, so an ease whose create() lives in another source file cannot use it
    // without moving the definition.
    template <class T, class... Args>
    static T* make(FiniteTimeAction* inner, Args... args);

private:
    FiniteTimeAction* inner_;  // retained
};

/// t^rate
class EaseIn : public ActionEase {
public:
    // A rate above 1 starts slowly.
    static EaseIn* create(FiniteTimeAction* action, float rate);

private:
    friend class ActionEase;
    EaseIn(FiniteTimeAction* inner, float rate) : ActionEase(inner), rate_(rate) {}
    float ease(float t) const override;
    float rate_;
};

/// t^(1/rate)
class EaseOut : public ActionEase {
public:
    // A rate above 1 starts fast: with rate 2, t = 0.25 gives 0.5. The rate must not be 0, as it
    // is a divisor.
    static EaseOut* create(FiniteTimeAction* action, float rate);

private:
    friend class ActionEase;
    EaseOut(FiniteTimeAction* inner, float rate) : ActionEase(inner), rate_(rate) {}
    float ease(float t) const override;
    float rate_;
};

/// In for the first half, out for the second, meeting at (0.5, 0.5).
class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(FiniteTimeAction* action, float rate);

private:
    friend class ActionEase;
    EaseInOut(FiniteTimeAction* inner, float rate) : ActionEase(inner), rate_(rate) {}
    float ease(float t) const override;
    float rate_;
};

/// 1 - cos(t * pi / 2)
class EaseSineIn : public ActionEase {
public:
    // Starts slowly: t = 0.5 gives about 0.29.
    static EaseSineIn* create(FiniteTimeAction* action);

private:
    friend class ActionEase;
    explicit EaseSineIn(FiniteTimeAction* inner) : ActionEase(inner) {}
    float ease(float t) const override;
};

/// sin(t * pi / 2)
class EaseSineOut : public ActionEase {
public:
    // Starts fast: t = 0.5 gives about 0.71.
    static EaseSineOut* create(FiniteTimeAction* action);

private:
    friend class ActionEase;
    explicit EaseSineOut(FiniteTimeAction* inner) : ActionEase(inner) {}
    float ease(float t) const override;
};

}  // namespace engine
