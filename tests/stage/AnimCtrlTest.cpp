/*
 * Drives one animation slot frame by frame and checks what it puts on the stage, when it counts as
 * busy and what it leaves behind. A test writes a layout or picture into the cache folder, calls
 * start, and then alternates frames with questions to the slot. The file has to be there before
 * start, because the tests expect the node, or the log line about its absence, as soon as start
 * returns. Frame counts are exact, so a change in fade length or busy time shows up here.
 */
#include "stage/AnimCtrl.h"

#include <ostream>

#include "StageFxFixture.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Sprite.h"

using engine::Vec2;

namespace {

// A box that slides from x 0 to x 300 over a 30-frame timeline.
constexpr const char* kSlidingBox = R"({
  "version": 1,
  "root": { "type": "node", "name": "anim", "size": [1334, 750], "children": [
    { "type": "colorLayer", "name": "box", "color": [255, 200, 0], "size": [100, 100], "position": [0, 300] } ] },
  "timeline": { "duration": 30, "tracks": [
    { "node": "box", "property": "position",
      "frames": [ { "frame": 0, "value": [0, 300] }, { "frame": 30, "value": [300, 300] } ] } ] }
})";

class AnimCtrlTest : public stagetest::StageFxTest {
protected:
    // The base set-up comes first because the slot is prepared on the stage that the fixture
    // provides.
    void SetUp() override {
        StageFxTest::SetUp();
        anim.prepare(stage, 1);
    }
    // The layout cache outlives a test, so it is emptied here; otherwise a layout read for one
    // test could be served to another that writes a different file under the same path.
    void TearDown() override {
        engine::LayoutReader::purgeCache();
        StageFxTest::TearDown();
    }
    // One frame at 60 per second: the fixture's step first, then the slot's own update, which
    // nothing else in these tests calls.
    void frame() {
        step();
        anim.update(1.0f / 60);
    }
    // Returns how many frames passed before the slot became idle, 0 if it was idle already. The
    // limit makes a slot that never finishes fail on its count instead of hanging the run.
    int runToIdle(int limit = 1000) {
        int n = 0;
        while (anim.isBusy() && n < limit) {
            frame();
            ++n;
        }
        return n;
    }
    // Gives -1 when the slot is empty or its node has no box, a value the sliding box never takes
    // between 0 and 300.
    float boxX() {
        engine::Node* box = anim.getNode() ? anim.getNode()->findChildByName("box") : nullptr;
        return box ? box->getPositionX() : -1;
    }
    AnimCtrl anim;
};

// 49 and 50 are the two sides of the border between kinds. Numbers are padded to three digits, and
// longer ones such as 1234 are kept whole.
TEST_F(AnimCtrlTest, NamesTimelinesUpTo49AndStillsFrom50InTheCacheFolder) {
    EXPECT_EQ(AnimCtrl::pathFor(0), cache() + "images/anim/000.csb");
    EXPECT_EQ(AnimCtrl::pathFor(49), cache() + "images/anim/049.csb");
    EXPECT_EQ(AnimCtrl::pathFor(50), cache() + "images/anim/050.png");
    EXPECT_EQ(AnimCtrl::pathFor(1234), cache() + "images/anim/1234.png");
    EXPECT_EQ(anim.getSlot(), 1);
}

struct TimelineCase {
    const char* name;
    bool loop;
    // The box moves 10 pixels a frame: 45 frames are one round of 30 and 15 more, so x is 150 when
    // looping and 300 when held.
    float xAfter45;  // frame 15 of the second round, or held on the last frame
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace.
void PrintTo(const TimelineCase& c, std::ostream* os) { *os << c.name; }

class TimelineAnimation : public AnimCtrlTest, public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(TimelineAnimation, PlaysFromFrameZeroLoopingOrHoldingItsLastFrame) {
    cacheFile("images/anim/049.csb", kSlidingBox);
    anim.start(49, GetParam().loop);
    engine::Node* node = anim.getNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getParent(), stage);
    EXPECT_EQ(node->getLocalZOrder(), 45);
    EXPECT_EQ(anim.getNumber(), 49);
    EXPECT_FLOAT_EQ(boxX(), 0);
    EXPECT_TRUE(anim.isBusy());
    frame();
    EXPECT_FALSE(anim.isBusy());  // busy for one frame only
    // Starts at 1 because one frame has already run, which makes 45 in total.
    for (int i = 1; i < 45; ++i) frame();
    EXPECT_FLOAT_EQ(boxX(), GetParam().xAfter45);
    // Still on screen until end, which removes it on the next frame.
    EXPECT_EQ(anim.getNode(), node);
    anim.end();
    // Ending makes the slot busy again until the frame that removes the node.
    EXPECT_TRUE(anim.isBusy());
    frame();
    EXPECT_FALSE(anim.isBusy());
    EXPECT_EQ(anim.getNode(), nullptr);
    EXPECT_EQ(anim.getNumber(), 0);
    EXPECT_TRUE(stage->getChildren().empty());
}

INSTANTIATE_TEST_SUITE_P(Loops, TimelineAnimation,
                         ::testing::Values(TimelineCase{"looping", true, 150}, TimelineCase{"once", false, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimCtrlTest, AStillFadesInAndOutOver15FramesAtTheCentre) {
    furnish();
    cachePng("images/anim/050.png", 400, 300, {230, 60, 60, 255}, 8, {255, 255, 255, 255});
    anim.start(50, false);
    engine::Node* node = anim.getNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getPosition(), Vec2(667, 375));
    EXPECT_EQ(node->getLocalZOrder(), 45);
    EXPECT_EQ(node->getOpacity(), 0);
    for (int i = 0; i < 7; ++i) frame();
    // 7 of 15 frames give an opacity of 119.
    EXPECT_NEAR(node->getOpacity(), 255 * 7 / 15, 1);
    auto mid = draw("AnimCtrl.stillFadingIn");
    // Half faded over the portrait; the stage beside it untouched.
    EXPECT_TRUE(pixelNear(mid.get(), 667, 450, {(230 * 7 + 200 * 8) / 15, (60 * 7 + 150 * 8) / 15, (60 * 7 + 90 * 8) / 15, 255}, 3));
    // The picture is 400 wide around x 667, so it begins at 467 and x 450 lies just outside it.
    EXPECT_TRUE(pixelNear(mid.get(), 450, 400, {40, 90, 160, 255}, 0));
    EXPECT_EQ(7 + runToIdle(), 15);
    EXPECT_EQ(node->getOpacity(), 255);
    anim.end();
    EXPECT_EQ(runToIdle(), 15);
    EXPECT_EQ(anim.getNode(), nullptr);
    EXPECT_EQ(stage->getChildren().size(), 4u);  // the stand-ins only
}

// After the fifth frame the still is only partly visible. The first frame after end must be dimmer
// than that, so the fade-out may not jump to full opacity first, yet it still takes its full 15
// frames: one here and 14 in runToIdle.
TEST_F(AnimCtrlTest, EndingAStillWhileItFadesInFadesItOutFromWhereItIs) {
    cachePng("images/anim/051.png", 40, 30, {230, 60, 60, 255});
    anim.start(51, false);
    for (int i = 0; i < 5; ++i) frame();
    engine::Node* node = anim.getNode();
    const int from = node->getOpacity();
    anim.end();
    frame();
    EXPECT_LT(node->getOpacity(), from);
    EXPECT_EQ(runToIdle(), 14);
    EXPECT_EQ(anim.getNode(), nullptr);
}

// The slot shows a still that is fading in when the first bad number arrives, so a failed start
// must also remove what was there. A negative number is looked up as 000.
TEST_F(AnimCtrlTest, AMissingAnimationLeavesTheSlotEmptyAndIdle) {
    cachePng("images/anim/050.png", 40, 30, {230, 60, 60, 255});
    anim.start(50, false);
    frame();
    ASSERT_TRUE(anim.isBusy());
    struct Case {
        int number;
        const char* logs;
    };
    const Case cases[] = {{12, "images/anim/012.csb\" not found"},
                          {60, "images/anim/060.png\" not found"},
                          {-3, "images/anim/000.csb\" not found"}};
    for (const Case& c : cases) {
        // Clearing the log first means each case can only match its own message.
        engine::Log::clearCaptured();
        anim.start(c.number, true);
        EXPECT_FALSE(anim.isBusy()) << c.number;
        EXPECT_EQ(anim.getNode(), nullptr);
        EXPECT_EQ(anim.getNumber(), 0);
        EXPECT_TRUE(stage->getChildren().empty());
        EXPECT_TRUE(logged(c.logs)) << c.number;
    }
}

// Both files exist but cannot be read as what their extension says, which is logged as skipped and
// not as missing.
TEST_F(AnimCtrlTest, ARefusedLayoutOrPictureIsSkipped) {
    cacheFile("images/anim/003.csb", "{ not json");
    cacheFile("images/anim/070.png", "not a picture");
    for (int n : {3, 70}) {
        anim.start(n, false);
        EXPECT_FALSE(anim.isBusy()) << n;
        EXPECT_TRUE(stage->getChildren().empty()) << n;
        EXPECT_TRUE(logged("animation: " + std::to_string(n) + " skipped")) << n;
    }
}

TEST_F(AnimCtrlTest, EndOnAnEmptySlotDoesNothing) {
    anim.end();
    EXPECT_FALSE(anim.isBusy());
    frame();
    EXPECT_FALSE(anim.isBusy());
}

TEST_F(AnimCtrlTest, ANewStartReplacesWhatTheSlotShows) {
    cacheFile("images/anim/007.csb", kSlidingBox);
    cachePng("images/anim/080.png", 40, 30, {230, 60, 60, 255});
    anim.start(7, true);
    for (int i = 0; i < 10; ++i) frame();
    anim.start(80, false);
    // Counted before any frame runs: the old node goes within start itself, without a fade.
    EXPECT_EQ(stage->getChildren().size(), 1u);
    EXPECT_EQ(anim.getNumber(), 80);
    anim.start(7, false);
    EXPECT_EQ(stage->getChildren().size(), 1u);
    // A timeline is busy for one frame, so a count of 1 shows that nothing of the interrupted
    // still's 15-frame fade is carried over.
    EXPECT_EQ(runToIdle(), 1);
}

// The layout file exists here, so the missing layer is the only reason for nothing to start.
TEST_F(AnimCtrlTest, WithoutALayerNothingStarts) {
    cacheFile("images/anim/007.csb", kSlidingBox);
    AnimCtrl bare;
    bare.prepare(nullptr, 0);
    bare.start(7, false);
    EXPECT_FALSE(bare.isBusy());
    EXPECT_EQ(bare.getNode(), nullptr);
}

}  // namespace
