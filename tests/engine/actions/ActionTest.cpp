/*
 * Steps the engine's frame loop by hand and checks what node actions have done after an exact
 * number of frames. Durations are given in seconds and the expected counts follow from 60 frames a
 * second, so 0.1 s is 6 frames. The base fixture puts one node into the scene; a test starts
 * actions on it, calls step() and then reads position, opacity, scale or the number of running
 * actions. The later tests turn to lifetimes: stopping, removal, callbacks that change their own
 * node's actions, and nodes destroyed with actions still registered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/nodes/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/nodes/Node.h"
#include "engine/base/RefPtr.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// The node pointer is raw and the scene holds the node, so a test that removes the node and still
// needs it takes a RefPtr first.
class ActionTestBase : public EngineTest {
protected:
    // The base class has to go first, since scene is used right after it.
    void SetUp() override {
        EngineTest::SetUp();
        node = Node::create();
        scene->addChild(node);
    }
    // The number of frames until the node has no running action.
    int framesToFinish(int limit = 1000) {
        // Looks after each step, so the result is the 1-based frame on which the last action went
        // away: an action that ends in the first step gives 1, not 0.
        for (int k = 1; k <= limit; ++k) {
            step();
            if (node->getNumberOfRunningActions() == 0) return k;
        }
        // An action that outlives the limit gives -1, which matches no expected count, so an
        // endless action fails its test instead of hanging it.
        return -1;
    }
    Node* node = nullptr;
};

using ActionFrames = ActionTestBase;

}  // namespace

TEST_F(ActionFrames, DurationsRunWholeFrames) {
    struct Case {
        float seconds;
        int frames;
    };
    // At 60 frames a second 0.05 s is 3 frames and 0.5 s is 30. A zero duration and 0.001 s (0.06
    // of a frame) both still take one whole frame.
    constexpr Case cases[] = {{0, 1}, {0.001f, 1}, {0.05f, 3}, {0.1f, 6}, {0.5f, 30}, {1, 60}};
    for (const Case& c : cases) {
        // framesToFinish() waits until the node has no action left, so the cases never overlap.
        node->runAction(DelayTime::create(c.seconds));
        EXPECT_EQ(framesToFinish(), c.frames) << c.seconds;
    }
}

TEST_F(ActionFrames, MoveToAppliesKOverNOnItsKthFrameAndLandsExactly) {
    node->setPosition(10, 20);
    // 0.5 s is n = 30 frames and the way is (300, 600), so frame k stands at the start plus k/30
    // of it: frame 15 is at (160, 320).
    node->runAction(MoveTo::create(0.5f, {310, 620}));
    EXPECT_EQ(node->getPosition(), Vec2(10, 20));  // nothing before the next frame
    for (int k = 1; k <= 30; ++k) {
        step();
        EXPECT_NEAR(node->getPositionX(), 10 + 300.0f * k / 30, 1e-3f) << k;
        EXPECT_NEAR(node->getPositionY(), 20 + 600.0f * k / 30, 1e-3f) << k;
    }
    // Exact equality, unlike the tolerance on the way: the last frame must give the target itself,
    // with no rounding left over from the fraction.
    EXPECT_EQ(node->getPosition(), Vec2(310, 620));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFrames, PropertyActionsStartFromTheValueAtTheirStart) {
    struct Case {
        const char* name;
        // A factory and not a ready action, so each action is created right before it is run.
        std::function<FiniteTimeAction*()> make;
        std::function<float()> read;
        float half, end;
    };
    node->setOpacity(100);
    node->setPosition(0, 0);
    node->setScale(2);
    // Order matters: each case starts from the value an earlier one left. FadeIn goes from 100 to
    // 255 and is at 177.5, read as 178, after half its frames; FadeOut then starts at 255 and
    // shows 127.5 as 128. The second MoveBy starts at 40, so its half is 60 and its end 80.
    const std::vector<Case> cases = {
        {"FadeIn", [] { return FadeIn::create(0.1f); }, [&] { return float(node->getOpacity()); }, 178, 255},
        {"FadeOut", [] { return FadeOut::create(0.1f); }, [&] { return float(node->getOpacity()); }, 128, 0},
        {"FadeTo", [] { return FadeTo::create(0.1f, 50); }, [&] { return float(node->getOpacity()); }, 25, 50},
        {"MoveBy", [] { return MoveBy::create(0.1f, {40, 0}); }, [&] { return node->getPositionX(); }, 20, 40},
        {"MoveByAgain", [] { return MoveBy::create(0.1f, {40, 0}); }, [&] { return node->getPositionX(); }, 60, 80},
        {"ScaleTo", [] { return ScaleTo::create(0.1f, 3); }, [&] { return node->getScaleY(); }, 2.5f, 3},
        {"ScaleToXY", [] { return ScaleTo::create(0.1f, 1, 5); }, [&] { return node->getScaleY(); }, 4, 5},
    };
    for (const Case& c : cases) {
        node->runAction(c.make());
        // 0.1 s is 6 frames, so these three steps reach the half and the next three the end.
        step(3);
        EXPECT_NEAR(c.read(), c.half, 1e-4f) << c.name;
        step(3);
        EXPECT_NEAR(c.read(), c.end, 1e-4f) << c.name;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.name;
    }
    // The table reads only the y scale; this covers x, which the last case takes to 1 while y goes
    // to 5.
    EXPECT_EQ(node->getScaleX(), 1);
}

TEST_F(ActionFrames, ActionStartedInsideAFrameTakesItsFirstStepInTheNextFrame) {
    struct Starter : Node {
        std::function<void()> hook;
        void update(float) override {
            // The hook is emptied before it is called, so it runs once although update() is called
            // again on later frames.
            if (hook) std::exchange(hook, nullptr)();
        }
    };
    auto* starter = new Starter();
    starter->autorelease();
    scene->addChild(starter);
    starter->scheduleUpdate();
    // Two frames for 10 units make 5 a frame. The action is started during frame 1, so x is still
    // 0 after it, 5 after frame 2 and 10 after frame 3.
    starter->hook = [&] { node->runAction(MoveBy::create(2.0f / 60, {10, 0})); };
    step();
    EXPECT_EQ(node->getPositionX(), 0);
    step();
    EXPECT_EQ(node->getPositionX(), 5);
    step();
    EXPECT_EQ(node->getPositionX(), 10);
}

TEST_F(ActionFrames, SequenceRunsInOrderAndInstantsTakeNoFrameOfTheirOwn) {
    std::vector<std::pair<std::string, std::uint64_t>> calls;
    auto call = [&](const char* name) {
        // frame() + 1 numbers the frame in progress, counting from 1, so a callback in the first
        // step records 1.
        return CallFunc::create([&calls, name] { calls.emplace_back(name, frame() + 1); });
    };
    node->runAction(Sequence::create({call("start"), MoveBy::create(0.1f, {60, 0}), call("moved"),
                                      DelayTime::create(0.05f), call("a"), call("b")}));
    // 6 frames of moving and 3 of waiting. The callbacks add none: "moved" runs in frame 6, where
    // the move ends, and "a" and "b" both run in frame 9, where the delay ends.
    EXPECT_EQ(framesToFinish(), 9);
    using Calls = std::vector<std::pair<std::string, std::uint64_t>>;
    EXPECT_EQ(calls, (Calls{{"start", 1}, {"moved", 6}, {"a", 9}, {"b", 9}}));
    EXPECT_EQ(node->getPositionX(), 60);
}

TEST_F(ActionFrames, SequencesOfInstantsAndZeroDurationsHaveSensibleLengths) {
    int calls = 0;
    auto call = [&] { return CallFunc::create([&] { ++calls; }); };
    struct Case {
        std::function<FiniteTimeAction*()> make;
        int frames, calls;
    };
    // Instants share a frame with their neighbours, while each zero delay uses a whole one: two
    // such delays take 2 frames, but a zero delay and a callback take 1. A sequence of instants
    // alone, or of nothing, still takes 1. A null entry is skipped.
    const std::vector<Case> cases = {
        {[&] { return call(); }, 1, 1},
        {[&] { return Sequence::create({call(), call()}); }, 1, 2},
        {[&] { return Sequence::create({}); }, 1, 0},
        {[&] { return Sequence::create({DelayTime::create(0), call()}); }, 1, 1},
        {[&] { return Sequence::create({DelayTime::create(0), DelayTime::create(0)}); }, 2, 0},
        {[&] { return Sequence::create({Sequence::create({call(), call()}), DelayTime::create(0.05f), call()}); }, 3, 3},
        {[&] { return Sequence::create({nullptr, call()}); }, 1, 1},
        {[&] { return Spawn::create({call(), call()}); }, 1, 2},
        {[&] { return Spawn::create({DelayTime::create(0.05f), call()}); }, 3, 1},
        {[&] { return EaseIn::create(call(), 2); }, 1, 1},
        {[&] {
             // The inner sequence calls back after 2 frames, the spawn lasts the 3 frames of its
             // longer branch, and the outer callback joins that third frame: 3 frames, 2 calls.
             return Sequence::create(
                 {Spawn::create({DelayTime::create(0.05f), Sequence::create({DelayTime::create(2.0f / 60), call()})}),
                  call()});
         },
         3, 2},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The callbacks of all cases share this counter.
        calls = 0;
        node->runAction(cases[i].make());
        EXPECT_EQ(framesToFinish(), cases[i].frames) << "case " << i;
        EXPECT_EQ(calls, cases[i].calls) << "case " << i;
    }
}

TEST_F(ActionFrames, SpawnRunsTogetherAndEndsWithTheLongest) {
    node->setOpacity(0);
    node->runAction(Spawn::create({MoveTo::create(0.1f, {60, 0}), FadeTo::create(0.2f, 240)}));
    // The move takes 6 frames and the fade 12. After 6 the move is done and the fade is half way,
    // 120 of 240; the spawn counts as one running action until both have ended.
    step(6);
    EXPECT_EQ(node->getPositionX(), 60);
    EXPECT_EQ(node->getOpacity(), 120);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // Counted from here, so the spawn takes 12 frames in all.
    EXPECT_EQ(framesToFinish(), 6);
    EXPECT_EQ(node->getOpacity(), 240);
}

TEST_F(ActionFrames, RepeatForeverRestartsEachRoundFromWhereItStands) {
    int rounds = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(2.0f / 60, {10, 0}), CallFunc::create([&] { ++rounds; })})));
    // A round is 2 frames, so 10 steps make 5 rounds of 10 units. Each round has to go on from the
    // position reached; returning to the first start would leave x at 10.
    step(10);
    EXPECT_EQ(rounds, 5);
    EXPECT_EQ(node->getPositionX(), 50);
    // The first frame of the sixth round adds half of its 10 units.
    step(1);
    EXPECT_EQ(node->getPositionX(), 55);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    step(4);
    EXPECT_EQ(node->getPositionX(), 55);  // left where it was
}

TEST_F(ActionFrames, StoppingLeavesPropertiesWhereTheyAre) {
    node->setOpacity(255);
    Action* fade = node->runAction(FadeOut::create(0.5f));
    node->runAction(MoveTo::create(0.5f, {300, 0}));
    // Half of the fade's 30 frames, so the opacity of 127.5 is read as 128.
    step(15);
    node->stopAction(fade);
    EXPECT_EQ(node->getOpacity(), 128);
    step(5);
    EXPECT_EQ(node->getOpacity(), 128);
    // The move has had 15 + 5 = 20 of its 30 frames, so it is at 300 * 20 / 30; stopping the fade
    // did not disturb it.
    EXPECT_NEAR(node->getPositionX(), 200, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionFrames, TagsFindAndStopOneAction) {
    Action* move = MoveBy::create(1, {60, 0});
    move->setTag(7);
    node->runAction(move);
    node->runAction(FadeOut::create(1));
    EXPECT_EQ(node->getActionByTag(7), move);
    // Only the tagged move goes. The fade was given no tag and makes up the remaining count of
    // one.
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionFrames, ActionsWaitWhileTheNodeIsNotRunning) {
    RefPtr<Node> detached(Node::create());
    // The node is in no scene yet, so its action is accepted but gets no steps.
    detached->runAction(MoveBy::create(0.1f, {60, 0}));
    step(10);
    EXPECT_EQ(detached->getPositionX(), 0);
    scene->addChild(detached.get());
    // Three of the 6 frames, hence 30: the ten frames spent outside the scene are not made up for.
    step(3);
    EXPECT_EQ(detached->getPositionX(), 30);
}

TEST_F(ActionFrames, RunningTheSameActionTwiceIsRefused) {
    Action* move = MoveBy::create(0.1f, {60, 0});
    node->runAction(move);
    // The second call must change nothing: one action, the full 6 frames and 60 units, neither a
    // restart nor a double speed.
    node->runAction(move);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(framesToFinish(), 6);
    EXPECT_EQ(node->getPositionX(), 60);
}

TEST_F(ActionFrames, RemovedWithCleanupNeverRunsAgain) {
    // Keeps the node alive past removeFromParent(), which ends the scene's hold on it; the test
    // goes on reading it and adds it again.
    RefPtr<Node> kept(node);
    node->runAction(MoveBy::create(0.5f, {300, 0}));
    step(3);
    // Removal drops the actions along with the parent, so adding the node again does not resume
    // the move.
    node->removeFromParent();
    const float x = node->getPositionX();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    scene->addChild(node);
    step(10);
    EXPECT_EQ(node->getPositionX(), x);
}

TEST_F(ActionFrames, CallbackRemovingItsOwnNodeEndsTheSequenceAtOnce) {
    int after = 0;
    Node* other = Node::create();
    scene->addChild(other);
    other->runAction(MoveBy::create(0.1f, {60, 0}));
    // The node is deleted by its own callback (nothing else holds it).
    node->runAction(Sequence::create({CallFunc::create([this] { node->removeFromParent(); }),
                                      CallFunc::create([&] { ++after; }), MoveBy::create(0.1f, {1, 0})}));
    // node points to a deleted object once the first step has run, so the checks use only the
    // other node and the manager's total. That total is 0 because the other move ends on this
    // sixth frame.
    step(6);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(other->getPositionX(), 60);  // others carry on
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFrames, CallbackStoppingAllActionsOfItsNode) {
    int after = 0;
    node->runAction(Sequence::create({CallFunc::create([this] { node->stopAllActions(); }),
                                      CallFunc::create([&] { ++after; })}));
    // Started second and so stepped second: the callback stops both actions before this move has
    // had a step, which is why x stays 0.
    node->runAction(MoveBy::create(0.1f, {60, 0}));
    step(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFrames, CallbackStartingANewActionOnItsNode) {
    // The one-frame move and the callback share frame 1. The new move starts in the middle of that
    // frame and takes its only step in frame 2, so x goes to 10 and then 15.
    node->runAction(Sequence::create(
        {MoveBy::create(1.0f / 60, {10, 0}), CallFunc::create([this] { node->runAction(MoveBy::create(1.0f / 60, {5, 0})); })}));
    step();
    EXPECT_EQ(node->getPositionX(), 10);
    step();
    EXPECT_EQ(node->getPositionX(), 15);
}

TEST_F(ActionFrames, NodeDestroyedWhileItsActionsRunUnregistersThem) {
    {
        RefPtr<Node> temp(Node::create());
        temp->runAction(RepeatForever::create(MoveBy::create(0.1f, {1, 0})));
        temp->scheduleOnce([](float) {}, 1, "t");
    }
    // create() leaves a reference in the autorelease pool, so the end of the RefPtr alone does not
    // delete the node; draining the pool does.
    AutoreleasePool::drain();
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
    // Runs frames after the node is gone: neither its endless action nor its pending timer may
    // reach it.
    step(3);
}
