#pragma once
// A scene that stands between two scenes: the old one fades out to a colour in
// the first half of the duration and the new one fades in from it in the
// second. The new scene enters when the transition starts (its updates run
// during the fade); the old one is left as the director left it, frozen.
// When the time is up the transition hands the new scene to the director,
// which makes it the running scene at the start of the next frame.
#include "engine/base/RefPtr.h"
#include "engine/nodes/Scene.h"

namespace engine {

class TransitionFade : public Scene {
public:
    /// The old scene is the one running now. nullptr for a null scene.
    static TransitionFade* create(float duration, Scene* scene, Color3B color = {0, 0, 0});

    /// Frames of the whole transition: max(1, round(duration * 60)).
    int getFrameCount() const { return frames_; }
    Scene* getInScene() const { return inScene_.get(); }
    Scene* getOutScene() const { return outScene_.get(); }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(RenderContext& ctx, const Affine& nodeToWorld, std::uint8_t displayedOpacity) override;

protected:
    TransitionFade() = default;

private:
    /// 0..frames_: frames shown since the transition started (this frame included).
    int elapsed() const;

    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;
    Color3B color_;
    int frames_ = 1;
    std::uint64_t firstFrame_ = 0;  // the director frame in which the transition started
    bool handedOver_ = false;
};

}  // namespace engine
