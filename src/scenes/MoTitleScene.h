#pragma once
// The game's main menu: the title artwork, a scrolling list with one button
// per story, the continue button for the story last entered, and the buttons
// of the settings panel and the terms of use. A choice never switches inside
// the touch: it blocks input and starts a start sequence of three frames
// (fnTable), whose last step requests the switch.
#include <array>

#include "engine/base/RefPtr.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/nodes/Layer.h"
#include "engine/ui/ScrollView.h"
#include "stage/MoInputBlockLayer.h"

namespace engine {
class LayerColor;
class Scene;
namespace ui {
class Widget;
}
}  // namespace engine

class MoTitleScene : public engine::Layer, public engine::ui::ScrollViewDelegate {
public:
    static constexpr const char* kLayout = "images/Main/top1_0.csb";
    static constexpr const char* kListLayout = "images/Main/title_btn.csb";
    static constexpr const char* kStoryButtonPrefix = "bt_story";
    static constexpr engine::Size kListView{350, 490};
    static constexpr engine::Vec2 kListPosition{793, 135};
    static constexpr float kListHeight = 1820;
    static constexpr int kListZOrder = 1, kGuardZOrder = 2, kButtonZOrder = 3, kDialogZOrder = 4;
    static constexpr int kInputBlockZOrder = 30000;
    static constexpr float kMaxScrollSpeed = 20;
    /// One pulse of the arrows every 60 frames.
    static constexpr float kCursorStep = 0.10466667f;
    static constexpr float kCursorWrap = 6.28f;
    static constexpr int kTitleMusic = 1;
    static constexpr float kMusicFadeFrames = 28;

    enum State : int { IDLE = 0, STARTING = 8, IN_STEP = 9, ENDED = 10, DONE = 11 };

    using StartStep = void (MoTitleScene::*)();
    static const std::array<StartStep, 3> fnTable;

    static engine::Scene* createScene();
    static MoTitleScene* create();
    ~MoTitleScene() override;
    bool init() override;
    void update(float dt) override;

    void scrollViewDidScroll(engine::ui::ScrollView* view) override;
    /// The arrows' opacity: pulsing while enabled, opaque while disabled.
    void updateCursor();

    // The start sequence, one step a frame.
    void loadAllMasterData();
    void loadAllUserData();
    void endFunction();

    MoInputBlockLayer* getInputBlockLayer() const { return inputBlockLayer_.get(); }
    void setInputBlockLayer(MoInputBlockLayer* layer) { inputBlockLayer_ = layer; }

    static int getTargetPhase() { return targetPhase; }
    int getState() const { return state_; }
    int getStep() const { return step_; }
    float getScrollSpeed() const { return scrollSpeed_; }
    float getCursorPhase() const { return cursorPhase_; }
    engine::Node* getLayout() const { return layout_; }
    engine::ui::ScrollView* getStoryList() const { return storyList_; }
    engine::LayerColor* getTouchGuard() const { return guard_; }
    engine::ui::Widget* getPressedStory() const { return pressedStory_; }

protected:
    MoTitleScene() = default;

private:
    void setUpContinue();
    void setUpStoryList();
    void onStory(engine::ui::Widget* button, int story, engine::ui::TouchEventType type);
    void onArrow(bool up, engine::ui::TouchEventType type);
    void onContinue(int story);
    void openAgreement();
    void openSettings();
    void start(int phase);
    engine::ui::Widget* arrow(const char* name) const;
    void missingChild(const char* name) const;

    static inline int targetPhase = 0;

    engine::RefPtr<MoInputBlockLayer> inputBlockLayer_;  // also a child of this layer
    engine::Node* layout_ = nullptr;                      // child of this layer
    bool layoutLoaded_ = false;
    int state_ = IDLE;
    int step_ = 0;
    engine::ui::ScrollView* storyList_ = nullptr;  // child of layout_
    engine::Node* listContainer_ = nullptr;        // the list's content
    engine::LayerColor* guard_ = nullptr;          // child of layout_
    engine::RefPtr<engine::EventListenerTouchOneByOne> guardListener_;
    engine::ui::Widget* pressedStory_ = nullptr;  // a button in listContainer_, or null
    float cursorPhase_ = 0;
    float scrollSpeed_ = 0;
    bool upHeld_ = false;
    bool downHeld_ = false;
};
