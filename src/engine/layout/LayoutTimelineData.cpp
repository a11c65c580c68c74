/*
 * Evaluates timelines without touching nodes: frameAfter turns elapsed steps into a frame number,
 * and sample turns that frame into a track's value.
 */
#include "engine/layout/LayoutTimelineData.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {

constexpr std::array<std::string_view, kTimelinePropertyCount> kPropertyNames = {
    "position", "scale", "opacity", "visible"};
static_assert(static_cast<std::size_t>(TimelineProperty::Visible) + 1 == kPropertyNames.size());

}  // namespace

std::string_view timelinePropertyName(TimelineProperty property) {
    return kPropertyNames[static_cast<std::size_t>(property)];
}

std::optional<TimelineProperty> timelinePropertyFromName(std::string_view name) {
    for (std::size_t i = 0; i < kPropertyNames.size(); ++i)
        if (kPropertyNames[i] == name) return static_cast<TimelineProperty>(i);
    return std::nullopt;
}

Vec2 TimelineTrack::sample(float frame) const {
    if (frames.empty()) return {};
    if (frame <= static_cast<float>(frames.front().frame)) return frames.front().value;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const TimelineKeyFrame& to = frames[i];
        if (frame >= static_cast<float>(to.frame)) continue;
        const TimelineKeyFrame& from = frames[i - 1];
        if (property == TimelineProperty::Visible) return from.value;
        // Here from.frame <= frame < to.frame, so the divisor is positive even if two keys share a
        // frame. Keys 0 at frame 10 and 100 at frame 20 give t = 0.5 and 50 at frame 15.
        float t = (frame - static_cast<float>(from.frame)) / static_cast<float>(to.frame - from.frame);
        return from.value + (to.value - from.value) * t;
    }
    return frames.back().value;
}

// With duration 30, start 25 and elapsed 10, a loop gives 35 % 30 = 5 and a single run stops on
// 30. The sum is 64-bit so that long runs do not overflow int.
int LayoutTimelineData::frameAfter(int start, long long elapsed, bool loop) const {
    if (duration <= 0) return 0;
    start = std::clamp(start, 0, duration);
    long long frame = static_cast<long long>(start) + (elapsed > 0 ? elapsed : 0);
    if (loop) return static_cast<int>(frame % duration);
    return frame >= duration ? duration : static_cast<int>(frame);
}

}  // namespace engine
