#pragma once
// The first scene of a launch: the maker's logo fades in over 1 s, stays 1 s,
// fades out over 1 s, and the loading scene takes over at once.
#include "engine/base/RefPtr.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"

namespace engine {
class Scene;
}

class MoLogoScene : public engine::Layer {
public:
    static constexpr const char* kLogoPicture = "images/Main/QVT_LOGO_new_app01.png";
    static constexpr float kFadeSeconds = 1;
    /// From the start to the fade-out, and from the fade-out to the switch.
    static constexpr float kShownSeconds = 2;
    static constexpr float kFadeOutSeconds = 1;

    static engine::Scene* createScene();
    static MoLogoScene* create();
    bool init() override;

    /// Fades the logo out and schedules the switch to the loading scene.
    void changeScene(float dt);
    void changeOpeningToLoading(float dt);

    engine::Sprite* getLogo() const { return logo_.get(); }
    void setLogo(engine::Sprite* logo) { logo_ = logo; }

protected:
    MoLogoScene() = default;

private:
    engine::RefPtr<engine::Sprite> logo_;  // also a child of this layer
};
