/*
 * Drives the director frame by frame and checks the order of work within a frame: scene switches,
 * queued touches, timers, drawing and the release of objects. The EngineTest fixture supplies a
 * running scene, step() and frame(). Scene changes are observed through LoggingScene, which writes
 * to whatever vector sceneLog points at. A test that uses it sets the pointer first, then purges
 * the director while its vector is still alive, and clears the pointer last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/actions/Actions.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/base/Log.h"
#include "engine/nodes/Node.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Scheduler.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Must point at a live vector whenever a LoggingScene enters, exits or is cleaned up, as the
// overrides use it without a null test. Purging the director can trigger such calls, which is why
// the tests reset it after the purge.
std::vector<std::string>* sceneLog = nullptr;

class LoggingScene : public Scene {
public:
    // The scene returned is autoreleased: the caller does not own it, and it dies with the pool
    // unless something retains it.
    static LoggingScene* create(const std::string& name) {
        auto* s = new LoggingScene();
        s->init();
        s->setName(name);
        s->autorelease();
        return s;
    }
    // Logged after the base call, while exit and cleanup are logged before theirs. An "enter"
    // entry thus means the base work is done, and an "exit" entry means it has yet to happen.
    void onEnter() override {
        Scene::onEnter();
        sceneLog->push_back("enter " + getName());
    }
    void onExit() override {
        sceneLog->push_back("exit " + getName());
        Scene::onExit();
    }
    void cleanup() override {
        sceneLog->push_back("cleanup " + getName());
        Scene::cleanup();
    }
};

}  // namespace

TEST_F(EngineTest, VisibleSizeOriginAndIntervalDefaults) {
    Director* d = Director::getInstance();
    EXPECT_EQ(d->getVisibleSize(), Size(1334, 750));
    EXPECT_EQ(d->getVisibleOrigin(), Vec2(0, 0));
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60);
    d->setAnimationInterval(1.0 / 30);
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 30);
    d->setAnimationInterval(0);  // refused: kept
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 30);
    // The scene takes the size of the visible area without being told.
    EXPECT_EQ(scene->getContentSize(), Size(1334, 750));
}

TEST_F(EngineTest, ReplaceSceneTakesEffectAtTheStartOfTheNextFrame) {
    std::vector<std::string> log;
    sceneLog = &log;
    Director* d = Director::getInstance();
    auto* first = LoggingScene::create("first");
    d->replaceScene(first);
    step();
    ASSERT_EQ(d->getRunningScene(), first);
    // Drops "enter first", so that the comparison below covers the second switch alone.
    log.clear();

    auto* second = LoggingScene::create("second");
    auto* child = Node::create();
    first->addChild(child);
    int updatesSeen = 0;
    // Interval 0 means once a frame. If the switch came after the timers, this one would tick in
    // the next frame.
    child->schedule([&](float) { ++updatesSeen; }, 0, "t");
    d->replaceScene(second);
    EXPECT_EQ(d->getRunningScene(), first);  // not yet
    EXPECT_TRUE(log.empty());
    std::vector<std::string> drawn;
    // Records which scene is drawn, to show that the frame making the switch already draws the new
    // scene.
    d->setDrawHook([&](Scene* s) { drawn.push_back(s->getName()); });
    step();
    // The old scene is left and cleaned up before the new one enters, so the two never run at
    // once.
    EXPECT_EQ(log, (std::vector<std::string>{"exit first", "cleanup first", "enter second"}));
    EXPECT_EQ(d->getRunningScene(), second);
    EXPECT_EQ(drawn, (std::vector<std::string>{"second"}));
    EXPECT_EQ(updatesSeen, 0);  // the old scene's timers died with its cleanup
    d->purge();
    sceneLog = nullptr;
}

TEST_F(EngineTest, TheSceneReplacedHookRunsOnceTheOldSceneIsGoneAndNotForTheFirstScene) {
    std::vector<std::string> log;
    sceneLog = &log;
    Director* d = Director::getInstance();
    // Removes the fixture's scene; otherwise "first" would replace it and the hook would be
    // called.
    d->purge();
    int calls = 0;
    d->setSceneReplacedHook([&] {
        ++calls;
        log.push_back("hook");
    });
    d->replaceScene(LoggingScene::create("first"));
    step();
    EXPECT_EQ(calls, 0) << "nothing was replaced";
    log.clear();
    d->replaceScene(LoggingScene::create("second"));
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"exit first", "cleanup first", "enter second", "hook"}));
    // The running scene is handed in again, so no scene goes away and the count stays at 1.
    d->replaceScene(d->getRunningScene());
    step();
    EXPECT_EQ(calls, 1) << "replacing a scene by itself replaces nothing";
    d->purge();
    d->replaceScene(LoggingScene::create("third"));
    step();
    EXPECT_EQ(calls, 1) << "purge drops the hook";
    d->purge();
    sceneLog = nullptr;
}

TEST_F(EngineTest, SecondReplaceBeforeTheFrameWins) {
    std::vector<std::string> log;
    sceneLog = &log;
    Director* d = Director::getInstance();
    d->replaceScene(LoggingScene::create("a"));
    d->replaceScene(LoggingScene::create("b"));
    step();
    EXPECT_EQ(d->getRunningScene()->getName(), "b");
    // Scene "a" leaves no trace, not even a cleanup, because it never entered. The fixture's scene
    // is a plain one, so its exit is not logged either.
    EXPECT_EQ(log, (std::vector<std::string>{"enter b"}));
    d->purge();
    sceneLog = nullptr;
}

TEST_F(EngineTest, FrameCounterLogPrefixAndStoppedAnimation) {
    Director* d = Director::getInstance();
    Log::toCapture();
    Log::clearCaptured();
    Log::setFramePrefix(true);
    auto* n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    n->schedule([&](float) { ++ticks; MK_LOG("tick"); }, 0, "t");
    step(2);
    EXPECT_EQ(frame(), 2u);
    d->stopAnimation();
    EXPECT_FALSE(d->isAnimating());
    // While stopped, a step neither counts as a frame nor runs timers.
    step(5);
    EXPECT_EQ(frame(), 2u);
    EXPECT_EQ(ticks, 2);
    d->startAnimation();
    step();
    EXPECT_EQ(frame(), 3u);
    EXPECT_EQ(ticks, 3);
    // The prefix is the frame number and a tab. The first tick already carries 1, so the counter
    // is advanced before the timers run, and the five ignored steps leave no gap between 2 and 3.
    EXPECT_EQ(Log::captured(), (std::vector<std::string>{"1\ttick", "2\ttick", "3\ttick"}));
    // Log settings are global, so they are put back for the tests that follow.
    Log::setFramePrefix(false);
    Log::clearCaptured();
    Log::off();
}

TEST_F(EngineTest, AutoreleasedObjectsDieAtTheEndOfTheFrame) {
    // Reports its own destruction through a pointer, because the object cannot be asked once it is
    // gone.
    struct Flag : Node {
        bool* dead;
        explicit Flag(bool* d) : dead(d) {}
        ~Flag() override { *dead = true; }
    };
    bool dead = false;
    (new Flag(&dead))->autorelease();
    // The pool holds the sole reference, so draining it at the end of the frame destroys the node.
    step();
    EXPECT_TRUE(dead);
}

TEST_F(EngineTest, PurgeEndsEverythingAndStartsAgain) {
    Director* d = Director::getInstance();
    auto* n = Node::create();
    scene->addChild(n);
    n->scheduleUpdate();
    step(3);
    // Stopped on purpose, to show that purge brings back the animating state.
    d->stopAnimation();
    d->purge();
    EXPECT_EQ(d->getRunningScene(), nullptr);
    EXPECT_EQ(d->getFrameCount(), 0u);
    EXPECT_TRUE(d->isAnimating());
    EXPECT_EQ(AutoreleasePool::size(), 0u);
    step();  // no scene: a frame still runs
    EXPECT_EQ(d->getFrameCount(), 1u);
}

TEST_F(EngineTest, ReplacedSceneLosesItsListenersActionsAndTimersAndTouchesReachTheNewOne) {
    Director* d = Director::getInstance();
    auto* dispatcher = d->getEventDispatcher();
    std::vector<std::string> log;
    auto listen = [&](Node* node, const std::string& name) {
        auto* l = EventListenerTouchOneByOne::create();
        // Claims nothing; the log just records who was asked.
        l->onTouchBegan = [&log, name](Touch*, Event*) {
            log.push_back(name);
            return false;
        };
        dispatcher->addEventListenerWithSceneGraphPriority(l, node);
    };
    auto* oldChild = Node::create();
    scene->addChild(oldChild);
    listen(oldChild, "old");
    // Both would show within the five steps below if they outlived the scene: the action moves 1
    // unit a frame, and the timer is due after 0.05 seconds, about three frames.
    oldChild->runAction(MoveBy::create(1, {60, 0}));
    oldChild->scheduleOnce([&](float) { log.push_back("old timer"); }, 0.05f, "t");
    // Keeps the child alive beyond its scene, so that its actions and position can still be read.
    RefPtr<Node> keep(oldChild);

    auto* next = Scene::create();
    listen(next, "new");
    d->replaceScene(next);
    d->queueTouch(TouchPhase::Began, 0, {1, 1});  // dispatched after the switch
    step(5);
    EXPECT_EQ(log, (std::vector<std::string>{"new"}));
    EXPECT_EQ(oldChild->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(oldChild->getPositionX(), 0);
    EXPECT_EQ(dispatcher->getListenerCount(), 1u);
}

TEST_F(EngineTest, StepFrameFromInsideAFrameIsIgnored) {
    auto* n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    // A nested stepFrame that ran would call this timer again and recurse without end. Being
    // ignored, it leaves one tick and one counted frame for each outer step.
    n->schedule(
        [&](float) {
            ++ticks;
            Director::getInstance()->stepFrame();
        },
        0, "t");
    step(2);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(frame(), 2u);
}
