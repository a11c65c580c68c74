/*
 * Plays key frame tracks on a node tree, one frame per step. Starting the action resolves each
 * track's node name once; from then on stepFrame and the goto methods ask the data which frame is
 * due, and show records it and writes the sampled values to the bound nodes.
 */
#include "engine/layout/LayoutTimeline.h"

#include "engine/nodes/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

LayoutTimeline* LayoutTimeline::create(std::shared_ptr<const LayoutTimelineData> data) {
    if (!data) return nullptr;
    auto* timeline = new LayoutTimeline(std::move(data));
    timeline->autorelease();
    return timeline;
}

void LayoutTimeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    bound_.clear();
    kept_.clear();
    bound_.reserve(data_->tracks.size());
    for (const TimelineTrack& track : data_->tracks) {
        Node* node = nullptr;
        if (target) node = target->getName() == track.node ? target : target->findChildByName(track.node);
        // Null is stored too, because show pairs bound_ and tracks by index.
        bound_.push_back(node);
        if (node && node != target) kept_.emplace_back(node);
    }
    // A goto made before the start could only record its frame, so it is applied now. An untouched
    // timeline leaves the nodes as they are.
    if (playing_ || frame_ != 0) show(frame_);
}

void LayoutTimeline::gotoFrameAndPlay(int startFrame, bool loop) {
    startFrame_ = startFrame;
    loop_ = loop;
    elapsed_ = 0;
    playing_ = true;
    show(data_->frameAfter(startFrame_, 0, loop_));
}

void LayoutTimeline::gotoFrameAndPause(int frame) {
    playing_ = false;
    show(data_->frameAfter(frame, 0, false));
}

void LayoutTimeline::stepFrame() {
    if (!playing_ || stopped_) return;
    ++elapsed_;
    show(data_->frameAfter(startFrame_, elapsed_, loop_));
    // A loop wraps before reaching duration: with 30 frames it shows 0 to 29, so its last is 29,
    // while a single run ends on 30.
    const int last = loop_ ? data_->duration - 1 : data_->duration;
    // Cleared before the callback, so a gotoFrameAndPlay made inside it stays in force.
    if (!loop_ && frame_ == data_->duration) playing_ = false;
    if (frame_ == last && lastFrame_) {
        // The callback may stop the node's actions and so release this one.
        RefPtr<LayoutTimeline> keep(this);
        lastFrame_();
    }
}

void LayoutTimeline::stop() {
    playing_ = false;
    bound_.clear();
    kept_.clear();
    Action::stop();
}

void LayoutTimeline::show(int frame) {
    frame_ = frame;
    if (bound_.size() != data_->tracks.size()) return;  // not running on a node yet
    const float f = static_cast<float>(frame);
    for (std::size_t i = 0; i < bound_.size(); ++i) {
        Node* node = bound_[i];
        if (!node) continue;
        const TimelineTrack& track = data_->tracks[i];
        const Vec2 v = track.sample(f);
        switch (track.property) {
            case TimelineProperty::Position: node->setPosition(v); break;
            case TimelineProperty::Scale: node->setScale(v.x, v.y); break;
            case TimelineProperty::Opacity:
                // Clamped before the cast, which would wrap: 300 becomes 255, not 44.
                node->setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(v.x, 0.f, 255.f))));
                break;
            case TimelineProperty::Visible: node->setVisible(v.x != 0); break;
        }
    }
}

}  // namespace engine
