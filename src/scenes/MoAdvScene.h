#pragma once
// The scene a story is played in. It hosts the interpreter, runs the chapter
// loop (start a chapter fresh or from the snapshot, play it, record progress,
// go on to the next chapter or back to the title) and covers each change of
// chapter with a black fade. The layer is also the stage every node of the
// interpreter is added to.
#include "adv/AdvGame.h"
#include "engine/layout/AssetWarmUp.h"
#include "engine/nodes/Layer.h"

namespace engine {
class LayerColor;
class Scene;
}  // namespace engine

class MoAdvScene : public engine::Layer {
public:
    /// Chapter-loop states.
    enum State { kFirstStart = 0, kNextStart = 1, kStart = 2, kPlaying = 3, kChapterEnd = 5 };
    static constexpr int kCoverZOrder = 30000;
    static constexpr int kStartDelayFrames = 60;
    static constexpr int kCoverFadeOutFrames = 20;

    /// A plain scene whose only child is a new adventure layer.
    static engine::Scene* createScene();
    static MoAdvScene* create();
    bool init() override;
    void update(float dt) override;

    AdvGame& game() { return game_; }
    int getState() const { return state_; }
    /// What is left of the first-time work done in the frames before a chapter starts.
    const engine::AssetWarmUp& getWarmUp() const { return warmUp_; }
    engine::LayerColor* getCover() const { return cover_; }

protected:
    MoAdvScene() = default;

private:
    void startChapter();  // states 0 and 1 once the delay is over, then 2
    void endChapter();    // state 5
    void queueWarmUp();

    engine::LayerColor* cover_ = nullptr;  // a child of this layer, not owned
    int coverZOrder_ = kCoverZOrder;
    int state_ = kFirstStart;
    AdvGame game_;
    engine::AssetWarmUp warmUp_;
    int counter_ = 0;
    bool continue_ = false;
    bool chapterEndSeen_ = false;
};
