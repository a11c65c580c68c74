#pragma once
// The loading scene: introductory pages with page buttons, a gauge and a
// caption while the start-up work (installing the story data into the cache
// folder) runs on a worker thread; the title follows once the work is done.
#include <atomic>
#include <functional>
#include <thread>

#include "app/StoryDataInstaller.h"
#include "engine/base/Geometry.h"
#include "engine/nodes/Layer.h"

namespace engine {
class ClippingRectangleNode;
class Label;
class Scene;
namespace ui {
class PageView;
}
}  // namespace engine
class MoInputBlockLayer;

class MoLoadingScene : public engine::Layer {
public:
    static constexpr const char* kLayout = "images/Loading/MainScene.csb";
    static constexpr const char* kCaption = "データチェック中...";
    static constexpr const char* kFont = "fonts/Hannari.ttf";
    static constexpr float kCaptionSize = 32;
    static constexpr int kInputBlockZOrder = 100;
    /// Frames between automatic page turns.
    static constexpr int kPageFrames = 330;

    enum WorkState : int { WORKING = 0, FINISHED = 1, JOINED = 2, SWITCHING = 3 };

    /// The start-up work run on the worker: installs the story data unless a
    /// test has put other work in its place (an empty function restores it).
    using Work = std::function<StoryDataInstaller::Outcome(const StoryDataInstaller&, std::atomic<int>& progress)>;
    static void setWorkForTesting(Work work);

    /// Headless runs of the game: the first frame waits for the installation (on the worker
    /// all the same), so that the title comes on the same frame in every run.
    static void awaitWorkInFirstFrame(bool on);

    static engine::Scene* createScene();
    static MoLoadingScene* create();
    ~MoLoadingScene() override;
    bool init() override;
    void update(float dt) override;

    /// The page view reports a turn: the shown page's button goes dim and
    /// untouchable, the others bright, and the automatic turn waits anew.
    void pageViewCallBack(engine::Ref* sender, int type);

    int getWorkState() const { return workState_.load(); }
    int getProgress() const { return progress_.load(); }
    int getPageCounter() const { return pageCounter_; }
    const engine::Rect& getGaugeRect() const { return gaugeRect_; }
    engine::ClippingRectangleNode* getGaugeClip() const { return gaugeClip_; }
    engine::Node* getLayout() const { return layout_; }
    MoInputBlockLayer* getInputBlockLayer() const { return inputBlockLayer_; }
    const StoryDataInstaller::Outcome& getOutcome() const { return outcome_; }

protected:
    MoLoadingScene() = default;

private:
    static bool& workAwaited();
    engine::ui::PageView* pages() const;
    void showGauge(float share);

    // Children of this layer (or of the layout), not owned here.
    engine::Label* caption_ = nullptr;
    engine::Label* secondCaption_ = nullptr;
    engine::Node* layout_ = nullptr;
    engine::ClippingRectangleNode* gaugeClip_ = nullptr;
    engine::Rect gaugeRect_;
    MoInputBlockLayer* inputBlockLayer_ = nullptr;
    // Shared with the worker: it writes progress_ as it goes and workState_
    // once, last; outcome_ is read only after the join.
    std::atomic<int> workState_{WORKING};
    std::atomic<int> progress_{0};
    int pageCounter_ = 0;
    StoryDataInstaller installer_;
    StoryDataInstaller::Outcome outcome_;
    std::thread worker_;
};
