/*
 * Checks how the scheduler turns seconds into frames, orders its callbacks and copes with nodes
 * that remove or unschedule things while it is running them. Tests put nodes into the fixture's
 * scene, schedule updates or keyed timers, advance with step and compare a log or recorded frame
 * numbers. The frame counter still holds the last finished frame while callbacks run, so they
 * record frame() + 1 as their own frame.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/nodes/Action.h"
#include "engine/nodes/Node.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Scheduler.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// A node whose update runs a hook, so tests can act from inside the update step.
class Updater : public Node {
public:
    // The node is autoreleased, so a test has to add it to a parent or hold a reference to keep
    // it. The log is only borrowed and must outlive the node.
    static Updater* create(std::vector<std::string>* log, const std::string& name) {
        auto* u = new Updater();
        u->log_ = log;
        u->setName(name);
        u->autorelease();
        return u;
    }
    void update(float dt) override {
        lastDt = dt;
        // The entry is written before the hook runs, so a node that removes itself in its hook
        // still shows up once.
        log_->push_back(getName());
        if (hook) hook();
    }
    std::function<void()> hook;
    float lastDt = 0;

private:
    std::vector<std::string>* log_ = nullptr;
};

}  // namespace

TEST(SchedulerFrames, SecondsToWholeFrames) {
    struct Case {
        float seconds;
        int frames;
    };
    // The table fixes 60 frames a second and a floor of one frame: 0.025 s is 1.5 frames and
    // counts as 2, while zero and negative times count as 1.
    constexpr Case cases[] = {
        {0, 1}, {-1, 1}, {0.001f, 1}, {1.0f / 60, 1}, {0.025f, 2}, {0.1f, 6},
        {0.4f, 24}, {0.5f, 30}, {1, 60}, {2.5f, 150},
    };
    for (const Case& c : cases) EXPECT_EQ(FiniteTimeAction::framesFor(c.seconds), c.frames) << c.seconds;
    // NaN falls back to the one-frame minimum and a huge duration saturates; converting either
    // straight to int would be undefined behaviour.
    EXPECT_EQ(FiniteTimeAction::framesFor(std::numeric_limits<float>::quiet_NaN()), 1);
    EXPECT_EQ(FiniteTimeAction::framesFor(1e30f), std::numeric_limits<int>::max());
}

TEST_F(EngineTest, UpdatesRunEveryFrameInSchedulingOrderWithOneSixtiethSecond) {
    std::vector<std::string> log;
    auto* a = Updater::create(&log, "a");
    auto* b = Updater::create(&log, "b");
    scene->addChild(b);
    scene->addChild(a);
    // b is scheduled first and so leads in each frame, although a was created first.
    b->scheduleUpdate();
    a->scheduleUpdate();
    a->scheduleUpdate();  // twice is once
    step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "b", "a"}));
    EXPECT_FLOAT_EQ(a->lastDt, 1.0f / 60);
}

TEST_F(EngineTest, UpdatesOfNodesNotRunningWaitUntilTheyAre) {
    std::vector<std::string> log;
    // The RefPtr keeps the node alive through the first step, while it has no parent to own it.
    RefPtr<Updater> a(Updater::create(&log, "a"));
    a->scheduleUpdate();
    step();
    EXPECT_TRUE(log.empty());
    scene->addChild(a.get());
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(EngineTest, OneShotTimerFiresOnTheNthFrameAfterScheduling) {
    struct Case {
        float delay;
        int frames;
    };
    // A zero delay still waits for the next frame, and 0.1 s comes to the sixth frame after
    // scheduling.
    constexpr Case cases[] = {{0, 1}, {1.0f / 60, 1}, {0.1f, 6}, {0.5f, 30}};
    for (const Case& c : cases) {
        auto* n = Node::create();
        scene->addChild(n);
        step();  // scheduled within no frame: the last finished one counts
        const auto scheduledAt = frame();
        std::vector<std::uint64_t> firedAt;
        float dt = 0;
        n->scheduleOnce([&](float d) { firedAt.push_back(frame() + 1); dt = d; }, c.delay, "once");
        // The five extra frames would expose a timer that fires more than once.
        step(c.frames + 5);
        ASSERT_EQ(firedAt.size(), 1u) << c.delay;
        EXPECT_EQ(firedAt[0], scheduledAt + c.frames) << c.delay;
        // The callback receives the whole time waited and not the length of one frame: 6 / 60 =
        // 0.1 for the third case.
        EXPECT_FLOAT_EQ(dt, c.frames / 60.0f);
        EXPECT_FALSE(n->isScheduled("once"));
        n->removeFromParent();
    }
}

TEST_F(EngineTest, TimerScheduledInsideAFrameCountsFromThatFrame) {
    std::vector<std::string> log;
    auto* u = Updater::create(&log, "u");
    scene->addChild(u);
    std::uint64_t firedAt = 0, scheduledIn = 0;
    u->hook = [&] {
        // scheduledIn doubles as the flag that keeps later updates from scheduling the timer
        // again.
        if (scheduledIn) return;
        scheduledIn = frame() + 1;  // the frame in progress
        u->scheduleOnce([&](float) { firedAt = frame() + 1; }, 2.0f / 60, "t");
    };
    u->scheduleUpdate();
    step(5);
    EXPECT_EQ(firedAt, scheduledIn + 2);
}

TEST_F(EngineTest, RepeatingTimerAndReschedulingTheSameKey) {
    auto* n = Node::create();
    scene->addChild(n);
    std::vector<std::uint64_t> fired;
    n->schedule([&](float) { fired.push_back(frame() + 1); }, 3.0f / 60, "tick");
    step(10);
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{3, 6, 9}));
    // The same key replaces the old timer; the count starts again.
    int once = 0;
    // Ten frames in, the repeating timer would next fire on frame 12, which falls within the five
    // steps below. The unchanged size of fired shows that it is gone.
    n->scheduleOnce([&](float) { ++once; }, 1.0f / 60, "tick");
    step(5);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(EngineTest, RemovalDuringUpdateTakesEffectAtOnce) {
    std::vector<std::string> log;
    auto* a = Updater::create(&log, "a");
    auto* b = Updater::create(&log, "b");
    auto* c = Updater::create(&log, "c");
    for (Node* n : {static_cast<Node*>(a), static_cast<Node*>(b), static_cast<Node*>(c)}) {
        scene->addChild(n);
        n->scheduleUpdate();
    }
    // a removes b (deleting it) and unschedules c: neither runs again, in this frame or later.
    a->hook = [&] {
        // The pointer is cleared after the removal because the hook runs again in the second
        // frame, when b no longer exists.
        if (b) b->removeFromParent();
        b = nullptr;
        c->unscheduleUpdate();
    };
    step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a"}));
}

TEST_F(EngineTest, NodeRemovingItselfInItsOwnUpdateOrTimer) {
    std::vector<std::string> log;
    auto* self = Updater::create(&log, "self");
    scene->addChild(self);
    self->scheduleUpdate();
    self->hook = [&] { self->removeFromParent(); };
    auto* timerNode = Node::create();
    scene->addChild(timerNode);
    int later = 0;
    // Zero delays make both timers due in the same pass, so the node goes away while its second
    // timer is still waiting its turn.
    timerNode->scheduleOnce([&](float) { timerNode->removeFromParent(); }, 0, "bye");
    timerNode->scheduleOnce([&](float) { ++later; }, 0, "after");
    step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"self"}));
    EXPECT_EQ(later, 0);  // cleaned up by the first timer in the same pass
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(EngineTest, TimerUnschedulingAndSchedulingFromItsCallback) {
    auto* n = Node::create();
    scene->addChild(n);
    std::vector<std::string> log;
    // The callback drops its own repeating timer and adds a new one while the scheduler is working
    // through the due timers. The new one waits for the following frame, which puts "other" ahead
    // of "next".
    n->schedule(
        [&](float) {
            log.push_back("tick");
            n->unschedule("tick");
            n->scheduleOnce([&](float) { log.push_back("next"); }, 0, "next");
        },
        0, "tick");
    n->scheduleOnce([&](float) { log.push_back("other"); }, 0, "other");
    step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"tick", "other", "next"}));
}

TEST_F(EngineTest, TimersOfNoNodeAlwaysCount) {
    int fired = 0;
    // The null target means no node has to be running for the timer to count. 0.05 s is 3 frames,
    // so two steps leave it pending and the third fires it.
    Director::getInstance()->getScheduler()->scheduleOnce([&](float) { ++fired; }, nullptr, 0.05f, "global");
    step(2);
    EXPECT_EQ(fired, 0);
    step(1);
    EXPECT_EQ(fired, 1);
}
