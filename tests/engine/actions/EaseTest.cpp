/*
 * Checks the easing curves twice against one table of points: first as plain functions, then as
 * eased moves run through the frame loop. Both passes share the table, so a new row is tested in
 * both, provided its time falls on a frame. Two more tests cover an ease around a whole sequence
 * and the result of wrapping a null action.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/EngineFixture.h"
#include "engine/actions/Actions.h"
#include "engine/actions/EaseFunctions.h"
#include "engine/nodes/Node.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

enum class Curve { In, Out, InOut, SineIn, SineOut };

// One point of a curve: progress t in, eased out. In is t^rate, so 0.5 at rate 3 gives 0.125; Out
// is t^(1/rate), so 0.125 at rate 3 gives 0.5; InOut bends each half on its own, so 0.25 at rate 2
// gives 0.5 * 0.5^2 = 0.125.
struct EaseCase {
    Curve curve;
    // Used by In, Out and InOut alone; the sine rows leave it at 0.
    float rate;
    float t;
    float eased;
};

// Values worked out by hand from the curves' definitions.
constexpr EaseCase kEaseCases[] = {
    {Curve::In, 2, 0, 0},          {Curve::In, 2, 0.5f, 0.25f},     {Curve::In, 3, 0.5f, 0.125f},
    {Curve::In, 2, 1, 1},          {Curve::In, 0.5f, 0.25f, 0.5f},  {Curve::Out, 2, 0.25f, 0.5f},
    {Curve::Out, 3, 0.125f, 0.5f}, {Curve::Out, 2, 1, 1},           {Curve::Out, 2, 0, 0},
    {Curve::InOut, 2, 0, 0},       {Curve::InOut, 2, 0.25f, 0.125f}, {Curve::InOut, 2, 0.5f, 0.5f},
    {Curve::InOut, 2, 0.75f, 0.875f}, {Curve::InOut, 3, 0.25f, 0.0625f}, {Curve::InOut, 3, 0.75f, 0.9375f},
    {Curve::InOut, 2, 1, 1},       {Curve::SineIn, 0, 0, 0},        {Curve::SineIn, 0, 0.5f, 0.29289322f},
    {Curve::SineIn, 0, 2.0f / 3, 0.5f}, {Curve::SineIn, 0, 1, 1},    {Curve::SineOut, 0, 1.0f / 3, 0.5f},
    {Curve::SineOut, 0, 0.5f, 0.70710678f}, {Curve::SineOut, 0, 1, 1}, {Curve::SineOut, 0, 0, 0},
};

float curveValue(const EaseCase& c) {
    switch (c.curve) {
        case Curve::In: return ease::in(c.t, c.rate);
        case Curve::Out: return ease::out(c.t, c.rate);
        case Curve::InOut: return ease::inOut(c.t, c.rate);
        case Curve::SineIn: return ease::sineIn(c.t);
        case Curve::SineOut: return ease::sineOut(c.t);
    }
    // Reached only by a value outside the enum. -1 is outside the table's range of 0 to 1, so the
    // comparison fails.
    return -1;
}

FiniteTimeAction* easedMove(Curve curve, float rate, float seconds, Vec2 to) {
    auto* move = MoveTo::create(seconds, to);
    switch (curve) {
        case Curve::In: return EaseIn::create(move, rate);
        case Curve::Out: return EaseOut::create(move, rate);
        case Curve::InOut: return EaseInOut::create(move, rate);
        case Curve::SineIn: return EaseSineIn::create(move);
        case Curve::SineOut: return EaseSineOut::create(move);
    }
    return nullptr;
}

}  // namespace

TEST(Ease, CurvesAtTableOfPoints) {
    for (const EaseCase& c : kEaseCases)
        EXPECT_NEAR(curveValue(c), c.eased, 1e-5f) << int(c.curve) << " rate " << c.rate << " t " << c.t;
}

// Each eased action applied through the frame loop: on frame k of n the node
// sits at eased(k / n) of the way.
TEST_F(EngineTest, EasedActionsApplyTheCurveOnEveryFrame) {
    constexpr int kFrames = 12;  // 0.2 s
    for (const EaseCase& c : kEaseCases) {
        // t = 0 would be frame 0, before the first step, where no curve has been applied yet.
        if (c.t == 0) continue;
        const int k = static_cast<int>(std::lround(c.t * kFrames));
        // t = 0.25 is frame 3 of 12 and is used; t = 0.125 is 1.5 frames, rounds to 2 and is
        // skipped, since 2/12 is not 0.125.
        if (std::fabs(float(k) / kFrames - c.t) > 1e-6f) continue;  // only points that fall on a frame
        auto* n = Node::create();
        scene->addChild(n);
        n->runAction(easedMove(c.curve, c.rate, 0.2f, {1000, 0}));
        step(k);
        EXPECT_NEAR(n->getPositionX(), 1000 * c.eased, 1e-2f) << int(c.curve) << " t " << c.t;
        // With t below 1 the move is still under way, so the node leaves together with its action
        // before the next case.
        n->removeFromParent();
    }
}

TEST_F(EngineTest, EasedSequenceSpreadsTheCurveOverAllItsFrames) {
    auto* n = Node::create();
    scene->addChild(n);
    // 60 frames in all; ease in with rate 2 at frame 30 gives 0.25 of the way: frame 15 of 60.
    n->runAction(EaseIn::create(Sequence::create({MoveTo::create(0.5f, {100, 0}), MoveTo::create(0.5f, {100, 100})}),
                                2));
    // Frame 15 is the middle of the first 30-frame move, so x is 50 and the y move has not begun.
    step(30);
    EXPECT_NEAR(n->getPositionX(), 50, 1e-3f);
    EXPECT_EQ(n->getPositionY(), 0);
    // The eased position covers frames 15 to 60 in these 30 steps, so inner frames are jumped
    // over; both moves must still land on their targets.
    step(30);
    EXPECT_EQ(n->getPosition(), Vec2(100, 100));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// These wrappers hand a null action back as null instead of wrapping it.
TEST(Ease, NullActionGivesNoEase) {
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
    EXPECT_EQ(EaseSineOut::create(nullptr), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
}
