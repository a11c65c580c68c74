/*
 * Runs timelines as actions on a node of a live scene and checks what they write to the nodes
 * after whole director frames. The fixture builds the scene and the shared timeline data; a test
 * then creates a timeline, attaches it with runAction, starts it with gotoFrameAndPlay and steps
 * the director. The director is a singleton, so it is purged around the tests. The final test
 * stands outside the fixture because its timeline animates the very node it runs on, and it checks
 * who holds references to that node.
 */
#include "engine/layout/LayoutTimeline.h"

#include "engine/nodes/Director.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"

#include <gtest/gtest.h>

#include <memory>

using engine::Director;
using engine::LayoutTimeline;
using engine::LayoutTimelineData;
using engine::Node;
using engine::TimelineProperty;

namespace {

// A running scene with a root "icon" holding "dot"; the timeline fades the dot
// in over 10 frames and moves the root.
class LayoutTimelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops any scene and actions an earlier test left in the singleton.
        Director::getInstance()->purge();
        auto* scene = engine::Scene::create();
        root = Node::create();
        root->setName("icon");
        dot = Node::create();
        dot->setName("dot");
        root->addChild(dot);
        scene->addChild(root);
        Director::getInstance()->runWithScene(scene);

        auto d = std::make_shared<LayoutTimelineData>();
        d->duration = 10;
        d->tracks.push_back({"dot", TimelineProperty::Opacity, {{0, {0, 0}}, {10, {255, 0}}}});
        d->tracks.push_back({"icon", TimelineProperty::Position, {{0, {0, 0}}, {10, {100, 0}}}});
        // Visibility steps, so the dot stays hidden through frame 4 and shows from frame 5.
        d->tracks.push_back({"dot", TimelineProperty::Visible, {{0, {0, 0}}, {5, {1, 0}}}});
        // No node has this name, so each test using this data also checks that a track without a
        // node does no harm.
        d->tracks.push_back({"missing", TimelineProperty::Scale, {{0, {2, 2}}}});
        data = d;
    }
    void TearDown() override { Director::getInstance()->purge(); }

    // Steps the director rather than the timeline, so the action is advanced by the normal frame
    // loop.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->stepFrame();
    }

    Node* root = nullptr;
    Node* dot = nullptr;
    std::shared_ptr<const LayoutTimelineData> data;
};

TEST_F(LayoutTimelineTest, PlaysFromFrameZeroOneFramePerEngineFrame) {
    auto* timeline = LayoutTimeline::create(data);
    root->runAction(timeline);
    timeline->gotoFrameAndPlay(0, false);
    // Frame 0 shows at once.
    EXPECT_EQ(dot->getOpacity(), 0);
    EXPECT_FALSE(dot->isVisible());
    struct Step {
        int frames;  // engine frames to run before checking
        int frame;   // timeline frame expected
        std::uint8_t opacity;
        float x;
        bool visible;
    };
    // Opacity grows by 25.5 a frame and is rounded: frame 1 gives 26, frame 4 gives 102, frame 5
    // gives 127.5 and so 128. The root moves 10 units a frame. The last two steps pass the end: 1
    // + 3 + 1 + 5 frames reach frame 10, and 20 more change nothing.
    const Step steps[] = {{1, 1, 26, 10, false}, {3, 4, 102, 40, false}, {1, 5, 128, 50, true},
                          {5, 10, 255, 100, true}, {20, 10, 255, 100, true}};
    for (const Step& s : steps) {
        frames(s.frames);
        EXPECT_EQ(timeline->getCurrentFrame(), s.frame);
        EXPECT_EQ(dot->getOpacity(), s.opacity) << s.frame;
        EXPECT_FLOAT_EQ(root->getPositionX(), s.x) << s.frame;
        EXPECT_EQ(dot->isVisible(), s.visible) << s.frame;
    }
    // Not looping: it stops on the last frame and stays on the node.
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(root->getNumberOfRunningActions(), 1u);
}

TEST_F(LayoutTimelineTest, LoopingWrapsWithThePeriodOfTheDuration) {
    auto* timeline = LayoutTimeline::create(data);
    int lastFrames = 0;
    timeline->setLastFrameCallFunc([&] { ++lastFrames; });
    root->runAction(timeline);
    timeline->gotoFrameAndPlay(0, true);
    // A loop of duration 10 shows frames 0 to 9, because frame 10 is frame 0 again. Frame 9 is
    // therefore the one that fires the callback.
    frames(9);
    EXPECT_EQ(timeline->getCurrentFrame(), 9);
    EXPECT_EQ(lastFrames, 1);
    frames(1);
    EXPECT_EQ(timeline->getCurrentFrame(), 0);
    EXPECT_EQ(dot->getOpacity(), 0);
    // 35 frames have now run, and 35 wraps to 5. Frame 9 was reached after 9, 19 and 29 frames,
    // hence three calls.
    frames(25);
    EXPECT_EQ(timeline->getCurrentFrame(), 5);
    EXPECT_EQ(lastFrames, 3);
    EXPECT_TRUE(timeline->isPlaying());
}

TEST_F(LayoutTimelineTest, PlayBeforeRunAppliesWhenBoundAndSurvivesRemovedNodes) {
    auto* timeline = LayoutTimeline::create(data);
    // There is no target yet, so frame 0 cannot be shown here; it has to be applied when runAction
    // binds the timeline.
    timeline->gotoFrameAndPlay(0, true);
    root->runAction(timeline);
    EXPECT_EQ(dot->getOpacity(), 0);
    // A node removed while the timeline runs is no longer shown; nothing dangles.
    dot->removeFromParent();
    // The root's own track goes on at 10 units a frame. The dot must not be read from here on, as
    // its removal may have freed it.
    frames(3);
    EXPECT_FLOAT_EQ(root->getPositionX(), 30);
}

TEST_F(LayoutTimelineTest, StoppingTheNodesActionsLeavesItWhereItWas) {
    auto* timeline = LayoutTimeline::create(data);
    root->runAction(timeline);
    timeline->gotoFrameAndPlay(0, true);
    frames(4);
    root->stopAllActions();
    // The position stays at the 40 reached after four frames; a timeline still being stepped would
    // have moved it to 80.
    frames(4);
    EXPECT_FLOAT_EQ(root->getPositionX(), 40);
    EXPECT_EQ(root->getNumberOfRunningActions(), 0u);
}

TEST_F(LayoutTimelineTest, LastFrameCallbackMayStopTheTimeline) {
    auto* timeline = LayoutTimeline::create(data);
    // The callback removes the timeline while that same timeline is being stepped, so it must stay
    // alive until its step returns.
    timeline->setLastFrameCallFunc([this] { root->stopAllActions(); });
    root->runAction(timeline);
    timeline->gotoFrameAndPlay(0, false);
    // Two frames more than the duration. The final x of 100 shows that the last frame was applied
    // even though its callback stopped the timeline.
    frames(12);
    EXPECT_EQ(root->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(root->getPositionX(), 100);
}

}  // namespace

namespace {

TEST(LayoutTimelineOwnership, ANodeDroppedWithoutCleanupIsStillFreed) {
    Director::getInstance()->purge();
    auto* scene = engine::Scene::create();
    Director::getInstance()->runWithScene(scene);
    auto d = std::make_shared<LayoutTimelineData>();
    d->duration = 10;
    d->tracks.push_back({"icon", TimelineProperty::Opacity, {{0, {0, 0}}, {10, {255, 0}}}});
    Node* icon = Node::create();
    icon->setName("icon");
    scene->addChild(icon);
    auto* timeline = LayoutTimeline::create(d);
    icon->runAction(timeline);
    timeline->gotoFrameAndPlay(0, true);
    // The frame also drains the autorelease pool, so the reference from create() is gone and the
    // count below shows just the lasting holders.
    Director::getInstance()->stepFrame();
    // The timeline animates its own target: it must not keep that target alive.
    EXPECT_EQ(icon->getReferenceCount(), 1u);
    Director::getInstance()->purge();
}

}  // namespace
