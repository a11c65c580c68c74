#pragma once
// A story's own title screen, before the player enters it: start the story
// (on a first start after two notes pages), pick a chapter already reached,
// continue from the save, or go back to the title. A choice sets the next
// state and a frame counter; the per-frame update performs the switch. The
// counter also blocks every button while it runs.
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Layer.h"
#include "stage/MoInputBlockLayer.h"

namespace engine {
class Scene;
class Sprite;
namespace ui {
class Widget;
}
}  // namespace engine

class MoStoryTitleScene : public engine::Layer {
public:
    static constexpr const char* kLayout = "images/Main/title.csb";
    static constexpr const char* kNotes1 = "images/Main/notes1.csb";
    static constexpr const char* kNotes2 = "images/Main/notes2.csb";
    static constexpr const char* kBackgroundPattern = "Assets/c%03d/images/bg/bg00.jpg";
    static constexpr int kChapters = 4;
    static constexpr int kInputBlockZOrder = 30000, kLayoutZOrder = 1, kNotesZOrder = 3;
    static constexpr int kEnterFrames = 20, kListFrames = 30, kNotesFrames = 180, kLeaveFrames = 30,
                         kReturnFrames = 20;
    static constexpr float kListSeconds = 0.4f, kListEaseRate = 3, kListSlide = -500;
    static constexpr float kChapterPitch = 130, kChapterBottom = 110;
    static constexpr float kLeaveMusicFade = 28, kReturnMusicFade = 18;

    enum State : int { LIST_CLOSED = 0, LIST_OPEN = 1, NOTES1 = 3, NOTES2 = 4, LEAVING = 5, SWITCHED = 6 };

    static engine::Scene* createScene();
    static MoStoryTitleScene* create();
    bool init() override;
    void update(float dt) override;

    MoInputBlockLayer* getInputBlockLayer() const { return inputBlockLayer_.get(); }
    void setInputBlockLayer(MoInputBlockLayer* layer) { inputBlockLayer_ = layer; }

    /// Where chapter button i (1..n) stands while a list of n is open.
    static engine::Vec2 chapterPosition(engine::Vec2 start, int i, int n);
    /// How many chapter buttons the list offers: the cleared chapters and the next.
    int offeredChapters() const;

    static int getTargetPhase() { return targetPhase; }
    int getState() const { return state_; }
    int getStep() const { return step_; }
    int getContinueChapter() const { return continueChapter_; }
    int getClearedChapter() const { return clearedChapter_; }
    engine::Vec2 getStartPosition() const { return startPosition_; }
    engine::Node* getLayout() const { return layout_; }
    engine::Node* getNotes1() const { return notes1_; }
    engine::Node* getNotes2() const { return notes2_; }
    engine::Sprite* getBackground() const { return background_; }

protected:
    MoStoryTitleScene() = default;

private:
    engine::ui::Widget* button(const std::string& name) const;
    engine::ui::Widget* chapterButton(int i) const;
    void onStart();
    void onChapter(int i);
    void onContinue();
    void onReturn();
    void openList();
    void closeList();
    void leave(int phase, int frames, float musicFade);
    engine::Node* showNotes(const char* file);

    static inline int targetPhase = 0;

    engine::RefPtr<MoInputBlockLayer> inputBlockLayer_;  // also a child of this layer
    // Children of this layer, not owned here; the notes are reset when removed.
    engine::Node* layout_ = nullptr;
    engine::Sprite* background_ = nullptr;
    int state_ = LIST_CLOSED;
    int step_ = kEnterFrames;
    engine::Node* notes1_ = nullptr;
    engine::Node* notes2_ = nullptr;
    int continueChapter_ = 0;
    int clearedChapter_ = 0;
    engine::Vec2 startPosition_;
};
