/*
 * Checks the full-screen colour overlay used for fades to and from black or white and for flashes.
 * One overlay is prepared on the stage; each operation picks its z order by an index, sets its
 * colour and runs for a number of frames while isBusy holds. The tests advance actions and
 * controller together, count the frames until idle and sample drawn pixels. Busy time is counted
 * apart from what the overlay shows, which is why clearing it, or having no layer at all, does not
 * end a fade early.
 */
#include "stage/FadeCtrl.h"

#include <ostream>
#include <vector>

#include "StageFxFixture.h"
#include "engine/base/Log.h"
#include "engine/nodes/LayerColor.h"

using engine::Color4B;

namespace {

class FadeCtrlTest : public stagetest::StageFxTest {
protected:
    void SetUp() override {
        StageFxTest::SetUp();
        // Z orders for the indexes 0, 1 and 2 in turn; index 3 has none here and ends up at 0.
        fade.prepare(stage, 9999, 39, 33);
    }
    /// One frame as the game runs it: actions advance, then the controller's update.
    void frame() {
        step();
        fade.update(1.0f / 60);
    }
    /// Frames until the controller is idle (at most `limit`).
    int runToIdle(int limit = 2000) {
        // Counts from the moment of the call, so after some frames by hand it gives what is left
        // of the fade.
        int n = 0;
        while (fade.isBusy() && n < limit) {
            frame();
            ++n;
        }
        return n;
    }
    /// The overlay's opacity frame by frame until idle; hidden frames count as -1.
    std::vector<int> flashTrace() {
        std::vector<int> trace;
        // Reads the overlay after each frame, so it needs a controller with a layer. The size
        // limit ends a flash that would not stop.
        while (fade.isBusy() && trace.size() < 1000) {
            frame();
            trace.push_back(fade.getOverlay()->isVisible() ? fade.getOverlay()->getOpacity() : -1);
        }
        return trace;
    }
    FadeCtrl fade;
};

TEST_F(FadeCtrlTest, PrepareAddsOneHiddenClearFullScreenOverlay) {
    engine::LayerColor* overlay = fade.getOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParent(), stage);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(overlay->getOpacity(), 0);
    EXPECT_EQ(overlay->getContentSize(), engine::Size(1334, 750));
    EXPECT_EQ(overlay->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(overlay->getLocalZOrder(), 9999);
    EXPECT_FALSE(fade.isBusy());
    EXPECT_EQ(stage->getChildren().size(), 1u);
}

// One fade through a pointer to the operation, which takes the z index, a count and the frames.
// This lets one test body run all four operations.
struct FadeCase {
    const char* name;
    void (FadeCtrl::*op)(int, int, int);
    int frames;
    int busyFrames;  // as the single-precision steps add up
    bool coveredAtEnd;
    Color4B colour;
};
void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.name; }

class FadeFrames : public FadeCtrlTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeFrames, BusyForItsFramesAndEndsCoveredOrHidden) {
    const FadeCase& c = GetParam();
    (fade.*c.op)(0, 7, c.frames);
    engine::LayerColor* overlay = fade.getOverlay();
    EXPECT_TRUE(fade.isBusy());
    EXPECT_TRUE(overlay->isVisible());
    // Red alone is enough to tell the two colours used here apart, 0 for black and 255 for white.
    EXPECT_EQ(overlay->getColor4B().r, c.colour.r);
    EXPECT_EQ(fade.getCount(), 7);  // kept, nothing more
    // The starting point is the opposite of the end: a cover begins clear, a lift-off begins
    // opaque.
    EXPECT_EQ(overlay->getOpacity(), c.coveredAtEnd ? 0 : 255);
    EXPECT_EQ(runToIdle(), c.busyFrames);
    // A lift-off ends by hiding the overlay, while a cover leaves it visible at full opacity until
    // another operation changes it.
    EXPECT_EQ(overlay->isVisible(), c.coveredAtEnd);
    if (c.coveredAtEnd) {
        EXPECT_EQ(overlay->getOpacity(), 255);
    }
    // Nothing changes afterwards: a faded-out stage stays covered.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_FALSE(fade.isBusy());
    EXPECT_EQ(overlay->isVisible(), c.coveredAtEnd);
}

// Frames of 0, 1 and -5 all take a single frame. With 12 and 60 the steps fall just short of the
// end in single precision, which costs one frame more: 13 and 61.
INSTANTIATE_TEST_SUITE_P(
    Fades, FadeFrames,
    ::testing::Values(FadeCase{"bo30", &FadeCtrl::bo, 30, 30, true, {0, 0, 0, 255}},
                      FadeCase{"bo10", &FadeCtrl::bo, 10, 10, true, {0, 0, 0, 255}},
                      FadeCase{"bo12", &FadeCtrl::bo, 12, 13, true, {0, 0, 0, 255}},
                      FadeCase{"bi0", &FadeCtrl::bi, 0, 1, false, {0, 0, 0, 255}},
                      FadeCase{"bi1", &FadeCtrl::bi, 1, 1, false, {0, 0, 0, 255}},
                      FadeCase{"biNegative", &FadeCtrl::bi, -5, 1, false, {0, 0, 0, 255}},
                      FadeCase{"wi60", &FadeCtrl::wi, 60, 61, false, {255, 255, 255, 255}},
                      FadeCase{"wo12", &FadeCtrl::wo, 12, 13, true, {255, 255, 255, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FadeCtrlTest, BlackOutCoversTheWholeStageOverHalfASecond) {
    furnish();
    fade.bo(0, 0, 30);
    for (int i = 0; i < 15; ++i) frame();
    auto mid = draw();
    // Half way: the background at about half its brightness.
    const auto half = pixel(mid.get(), 10, 400);
    // After 15 of 30 frames half of the background's blue of 160 is left, about 80.
    EXPECT_NEAR(half.b, 160 / 2, 6);
    EXPECT_EQ(runToIdle(), 15);
    auto covered = draw();
    // The points lie on the background, the portrait, the window frame and the text, so each layer
    // of the stage is seen to be covered.
    for (auto [x, y] : {std::pair{10.0f, 400.0f}, {600, 500}, {60, 40}, {200, 120}})
        EXPECT_TRUE(rendertest::near(pixel(covered.get(), x, y), {0, 0, 0, 255})) << x << "," << y;
}

// Which of the stage's layers each z index covers.
struct PlacementCase {
    const char* name;
    int index;
    int zOrder;
    // Whether each layer's sample point is expected to be covered by the white.
    bool background, portrait, frame, text;
};
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class FadePlacement : public FadeCtrlTest, public ::testing::WithParamInterface<PlacementCase> {};

// A one-frame fade to white makes the overlay opaque at once, so a sample is white exactly where
// the overlay lies in front of that layer.
TEST_P(FadePlacement, CoversTheLayersBelowItsZOrder) {
    const PlacementCase& c = GetParam();
    furnish();
    fade.wo(c.index, 0, 1);
    runToIdle();
    EXPECT_EQ(fade.getOverlay()->getLocalZOrder(), c.zOrder);
    auto f = draw(std::string("FadeCtrl.whiteAtIndex.") + c.name);
    auto white = [&](float x, float y) { return rendertest::near(pixel(f.get(), x, y), {255, 255, 255, 255}); };
    EXPECT_EQ(white(10, 400), c.background);
    EXPECT_EQ(white(600, 500), c.portrait);
    EXPECT_EQ(white(60, 40), c.frame);
    // The text is 250 grey, too close to white for a tolerant comparison, so this asks for its
    // exact colour and reverses the result.
    EXPECT_EQ(rendertest::near(pixel(f.get(), 200, 120), {250, 250, 250, 255}, 0), !c.text);
}

// Going down the indexes, the overlay drops behind one group after another: first the window and
// text, then the portrait, and at last the background too.
INSTANTIATE_TEST_SUITE_P(Indexes, FadePlacement,
                         ::testing::Values(PlacementCase{"everything", 0, 9999, true, true, true, true},
                                           PlacementCase{"stageNotLayout", 1, 39, true, true, false, false},
                                           PlacementCase{"backgroundOnly", 2, 33, true, false, false, false},
                                           PlacementCase{"belowAll", 3, 0, false, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FadeCtrlTest, AZIndexOutsideTheTableActsAsZeroAndIsLogged) {
    for (int index : {4, -1, 255}) {
        engine::Log::clearCaptured();
        fade.wo(2, 0, 1);  // somewhere else first
        // Leaves the overlay at 33, so the 9999 checked below must have been set by the call with
        // the bad index.
        fade.bo(index, 0, 1);
        EXPECT_EQ(fade.getOverlay()->getLocalZOrder(), 9999) << index;
        EXPECT_TRUE(logged("fade: z index " + std::to_string(index) + " is outside 0-3; using 0")) << index;
        runToIdle();
    }
    engine::Log::clearCaptured();
    // The highest valid index, to show that the limit itself is not reported.
    fade.bo(3, 0, 1);
    EXPECT_TRUE(engine::Log::captured().empty());
}

// After 30 of 60 frames the white is half gone, so red is (255 + 40) / 2, about 147. The overlay
// lies behind the portrait, whose colour must therefore be exact.
TEST_F(FadeCtrlTest, WhiteLiftsOffTheBackgroundWhilePortraitsStayInFront) {
    furnish();
    fade.wi(2, 0, 60);
    for (int i = 0; i < 30; ++i) frame();
    auto f = draw("FadeCtrl.whiteInOverTheBackgroundMidway");
    const auto bg = pixel(f.get(), 10, 400);
    EXPECT_NEAR(bg.r, (255 + 40) / 2, 6);
    EXPECT_NEAR(bg.g, (255 + 90) / 2, 6);
    EXPECT_TRUE(rendertest::near(pixel(f.get(), 600, 500), {200, 150, 90, 255}, 0));
    // This fade takes 61 frames in all, as in the table of fades, and 30 have passed.
    EXPECT_EQ(runToIdle(), 31);
    EXPECT_FALSE(fade.getOverlay()->isVisible());
}

// Whoever waits for a fade counts on its length, so clearing removes the picture and its action
// but not the remaining time: 30 less the 10 already run.
TEST_F(FadeCtrlTest, ClearHidesAtOnceButTheFadeStillCountsItsFrames) {
    fade.bo(0, 0, 30);
    for (int i = 0; i < 10; ++i) frame();
    fade.clear();
    engine::LayerColor* overlay = fade.getOverlay();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(overlay->getOpacity(), 0);
    EXPECT_EQ(overlay->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(fade.isBusy());
    EXPECT_EQ(runToIdle(), 20);
    EXPECT_FALSE(overlay->isVisible());
}

// The new fade needs its own 10 frames and takes nothing over from the 50 the first had left. The
// 60 idle frames afterwards outlast those 50, so a leftover action would show.
TEST_F(FadeCtrlTest, AFadeStartedDuringAnotherReplacesIt) {
    fade.bi(0, 0, 60);
    for (int i = 0; i < 10; ++i) frame();
    fade.bo(0, 0, 10);
    EXPECT_EQ(runToIdle(), 10);
    // The lift-off that was cut short must not carry on under the new cover.
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(fade.getOverlay()->getOpacity(), 255);
    EXPECT_TRUE(fade.getOverlay()->isVisible());
}

// Counts runs of full opacity, not frames: 153, 255, 255, 204 is one peak, and the value must drop
// in between for a second one to count.
int peaks(const std::vector<int>& trace) {
    int n = 0;
    for (std::size_t i = 0; i < trace.size(); ++i)
        if (trace[i] == 255 && (i == 0 || trace[i - 1] != 255)) ++n;
    return n;
}

// The frames are the length of one half, a rise or a fall, so a pulse takes about twice as many.
struct FlashCase {
    const char* name;
    int frames, count;
    int pulses;
    int busyFrames;  // single-precision sums: a half of 5 rises in 5 frames and falls in 6
};
void PrintTo(const FlashCase& c, std::ostream* os) { *os << c.name; }

class FlashFrames : public FadeCtrlTest, public ::testing::WithParamInterface<FlashCase> {};

// The trace gives length and pulses in one pass; its last entry is -1 because the overlay is
// hidden in the frame in which the flash ends.
TEST_P(FlashFrames, RisesAndFallsCountTimesThenHides) {
    const FlashCase& c = GetParam();
    fade.flash(1, c.frames, c.count, 255, 0, 0);
    EXPECT_EQ(fade.getOverlay()->getLocalZOrder(), 39);
    EXPECT_EQ(fade.getOverlay()->getColor4B().r, 255);
    EXPECT_EQ(fade.getOverlay()->getColor4B().g, 0);
    const std::vector<int> trace = flashTrace();
    EXPECT_EQ(static_cast<int>(trace.size()), c.busyFrames);
    EXPECT_EQ(peaks(trace), c.pulses);
    EXPECT_EQ(trace.back(), -1);
    EXPECT_FALSE(fade.getOverlay()->isVisible());
}

// A count of 0 still flashes once. With 0 frames each rise and each fall takes one frame, so two
// pulses make 4.
INSTANTIATE_TEST_SUITE_P(
    Flashes, FlashFrames,
    ::testing::Values(FlashCase{"threeRedPulsesOfFive", 5, 3, 3, 3 * (5 + 6)},
                      FlashCase{"countZeroIsOne", 5, 0, 1, 5 + 6},
                      FlashCase{"countOne", 5, 1, 1, 5 + 6},
                      FlashCase{"twelveFramesAHalf", 12, 2, 2, 2 * (13 + 13)},
                      FlashCase{"zeroFramesOneFrameEachPhase", 0, 2, 2, 2 * 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FadeCtrlTest, AFlashColoursTheStageButNotTheWindowOrText) {
    furnish();
    fade.flash(1, 5, 3, 255, 0, 0);
    for (int i = 0; i < 3; ++i) frame();
    auto rising = draw("FadeCtrl.redFlashRising");
    // 3 of 5 frames: 153 of 255 red over the background and the portrait.
    EXPECT_TRUE(pixelNear(rising.get(), 10, 400, {(255 * 153 + 40 * 102) / 255, 90 * 102 / 255, 160 * 102 / 255, 255}));
    EXPECT_TRUE(pixelNear(rising.get(), 600, 500, {(255 * 153 + 200 * 102) / 255, 150 * 102 / 255, 90 * 102 / 255, 255}));
    for (int i = 3; i < 5; ++i) frame();
    EXPECT_EQ(fade.getOverlay()->getOpacity(), 255);
    auto f = draw("FadeCtrl.redFlashAtItsPeak");
    EXPECT_TRUE(rendertest::near(pixel(f.get(), 10, 400), {255, 0, 0, 255}));
    EXPECT_TRUE(rendertest::near(pixel(f.get(), 600, 500), {255, 0, 0, 255}));
    // The overlay at 39 lies behind the window and the text, so both must keep their exact colours
    // even at the peak.
    EXPECT_TRUE(rendertest::near(pixel(f.get(), 60, 40), {60, 60, 60, 255}, 0));
    EXPECT_TRUE(rendertest::near(pixel(f.get(), 200, 120), {250, 250, 250, 255}, 0));
}

// The flash replaces the fade of 3 frames, and clearing does not shorten it, so 2 rising and 2
// falling frames make the 4 expected below.
TEST_F(FadeCtrlTest, WithoutALayerNothingIsDrawnAndFadesStillEnd) {
    FadeCtrl bare;
    bare.prepare(nullptr, 9999, 39, 33);
    bare.bo(0, 0, 3);
    bare.flash(0, 2, 1, 1, 2, 3);
    bare.clear();
    int n = 0;
    while (bare.isBusy() && n < 100) {
        // A time step of 0 still counts as a frame, so the length here depends on the number of
        // updates and not on the time passed in.
        bare.update(0);
        ++n;
    }
    EXPECT_EQ(n, 4);
    EXPECT_EQ(bare.getOverlay(), nullptr);
}

}  // namespace
