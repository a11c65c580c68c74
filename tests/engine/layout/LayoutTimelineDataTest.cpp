/*
 * Checks the timeline data on its own, without a scene or a director: sampling a track between key
 * frames, turning elapsed frames into a timeline frame, and converting property names both ways.
 * The tests build their data in place and share no state, so they can run in any order.
 */
#include "engine/layout/LayoutTimelineData.h"

#include <gtest/gtest.h>

using engine::LayoutTimelineData;
using engine::TimelineProperty;
using engine::TimelineTrack;
using engine::Vec2;

namespace {

// The node name is a filler: these tests sample the track directly and never look a node up.
TimelineTrack track(TimelineProperty property, std::initializer_list<engine::TimelineKeyFrame> frames) {
    return TimelineTrack{"n", property, frames};
}

TEST(LayoutTimelineData, SampleInterpolatesAndHoldsEnds) {
    const TimelineTrack pos = track(TimelineProperty::Position, {{10, {0, 0}}, {20, {100, -50}}, {40, {100, 50}}});
    struct Case {
        float frame;
        Vec2 expected;
    };
    const Case cases[] = {
        {0, {0, 0}},          // before the first key frame: its value
        {10, {0, 0}},         // on a key frame
        {15, {50, -25}},      // half way
        {20, {100, -50}},
        {30, {100, 0}},
        {40, {100, 50}},
        {1000, {100, 50}},    // after the last: held
    };
    for (const Case& c : cases) {
        Vec2 v = pos.sample(c.frame);
        EXPECT_FLOAT_EQ(v.x, c.expected.x) << c.frame;
        EXPECT_FLOAT_EQ(v.y, c.expected.y) << c.frame;
    }
}

TEST(LayoutTimelineData, VisibilityStepsInsteadOfBlending) {
    // The flag travels in x. Frame 9.9 must still give 1, where blending between the keys at 0 and
    // 10 would give 0.01.
    const TimelineTrack vis = track(TimelineProperty::Visible, {{0, {1, 0}}, {10, {0, 0}}, {20, {1, 0}}});
    const std::pair<float, float> cases[] = {{0, 1}, {9, 1}, {9.9f, 1}, {10, 0}, {19, 0}, {20, 1}, {99, 1}};
    for (auto [frame, expected] : cases) EXPECT_EQ(vis.sample(frame).x, expected) << frame;
}

TEST(LayoutTimelineData, SingleKeyFrameIsConstant) {
    // The key sits at frame 5, so the samples fall before it, on it and after it.
    const TimelineTrack op = track(TimelineProperty::Opacity, {{5, {77, 0}}});
    for (float f : {0.f, 5.f, 60.f}) EXPECT_EQ(op.sample(f).x, 77);
}

TEST(LayoutTimelineData, FrameAfterLoopsOrStopsOnTheLastFrame) {
    LayoutTimelineData data;
    data.duration = 60;
    struct Case {
        int start;
        long long elapsed;
        bool loop;
        int expected;
    };
    // Looping, 30 + 45 = 75 wraps to 15 and frame 60 is shown as 0. Playing once, frame 60 is
    // reachable and held. Starts outside the range are clamped: -5 gives 0 and 90 gives 60.
    const Case cases[] = {
        {0, 0, true, 0},   {0, 59, true, 59}, {0, 60, true, 0},   {0, 61, true, 1},   {0, 600, true, 0},
        {30, 45, true, 15}, {0, 0, false, 0}, {0, 59, false, 59}, {0, 60, false, 60}, {0, 1000, false, 60},
        {-5, 0, false, 0}, {90, 0, false, 60}, {0, -3, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(data.frameAfter(c.start, c.elapsed, c.loop), c.expected)
            << c.start << " +" << c.elapsed << (c.loop ? " loop" : " once");
    // With no duration there is no period to wrap by; the result must be frame 0.
    data.duration = 0;
    EXPECT_EQ(data.frameAfter(0, 10, true), 0);
}

TEST(LayoutTimelineData, PropertyNamesRoundTrip) {
    for (auto p : {TimelineProperty::Position, TimelineProperty::Scale, TimelineProperty::Opacity,
                   TimelineProperty::Visible})
        EXPECT_EQ(engine::timelinePropertyFromName(engine::timelinePropertyName(p)), p);
    EXPECT_FALSE(engine::timelinePropertyFromName("rotation").has_value());
}

}  // namespace
