#pragma once
// The key frames of a layout's timeline and their evaluation at a frame.
// Plain data: the timeline action applies the sampled values to nodes.
#include "engine/base/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TimelineProperty : std::uint8_t { Position, Scale, Opacity, Visible };
inline constexpr std::size_t kTimelinePropertyCount = 4;

/// The name written in the file ("position", "scale", "opacity", "visible").
std::string_view timelinePropertyName(TimelineProperty property);
std::optional<TimelineProperty> timelinePropertyFromName(std::string_view name);

/// One key frame. Position and scale use x and y; opacity uses x (0..255);
/// visibility uses x != 0.
struct TimelineKeyFrame {
    int frame = 0;
    Vec2 value;
};

struct TimelineTrack {
    std::string node;
    TimelineProperty property = TimelineProperty::Position;
    std::vector<TimelineKeyFrame> frames;  // ascending frame numbers, at least one

    /// The value at `frame`: the first key frame's value before it, the last
    /// one's after it, linear in between; visibility holds the latest key frame.
    Vec2 sample(float frame) const;
};

struct LayoutTimelineData {
    int duration = 0;  // the last frame; frames run 0 .. duration
    std::vector<TimelineTrack> tracks;

    /// The frame shown `elapsed` frames after playing from `start`: looping
    /// wraps with a period of `duration` frames, otherwise it stops on `duration`.
    int frameAfter(int start, long long elapsed, bool loop) const;
};

}  // namespace engine
