#pragma once
// A layout's timeline run as an action on the node loaded from the same file.
// It stays on its node until the node's actions are stopped: a timeline that
// does not loop holds its last frame rather than finishing, so a pointer kept
// by the game stays valid while the node lives.
#include "engine/nodes/Action.h"
#include "engine/nodes/Node.h"  // its RefPtr<Node> members need the whole class
#include "engine/layout/LayoutTimelineData.h"
#include "engine/base/RefPtr.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class LayoutTimeline : public Action {
public:
    static LayoutTimeline* create(std::shared_ptr<const LayoutTimelineData> data);

    /// Shows `startFrame` at once, then advances one frame per engine frame.
    void gotoFrameAndPlay(int startFrame, bool loop);
    void gotoFrameAndPlay(int startFrame) { gotoFrameAndPlay(startFrame, true); }
    /// Shows `frame` and stops there.
    void gotoFrameAndPause(int frame);
    void pause() { playing_ = false; }
    void resume() { playing_ = true; }

    bool isPlaying() const { return playing_; }
    bool isLooping() const { return loop_; }
    int getCurrentFrame() const { return frame_; }
    int getDuration() const { return data_->duration; }
    /// Called each time playing reaches the last frame (once per loop).
    void setLastFrameCallFunc(std::function<void()> callback) { lastFrame_ = std::move(callback); }

    void startWithTarget(Node* target) override;
    void stepFrame() override;
    bool isDone() const override { return false; }
    void stop() override;

private:
    explicit LayoutTimeline(std::shared_ptr<const LayoutTimelineData> data) : data_(std::move(data)) {}
    void show(int frame);

    std::shared_ptr<const LayoutTimelineData> data_;
    // One per track, null when the name is not found. Nodes below the target are
    // kept alive while bound; the target itself is not (it owns this action).
    std::vector<Node*> bound_;
    std::vector<RefPtr<Node>> kept_;
    int startFrame_ = 0;
    long long elapsed_ = 0;
    int frame_ = 0;
    bool loop_ = false;
    bool playing_ = false;
    std::function<void()> lastFrame_;
};

}  // namespace engine
