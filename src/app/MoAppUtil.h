#pragma once
// Services the scenes share: the per-frame audio tick and a text file shown as
// a scrolling page.
#include <string>

#include "app/MoGlobalData.h"
#include "app/SceneTable.h"
#include "engine/base/Geometry.h"

namespace engine {
class Scene;
}
namespace engine::ui {
class ScrollView;
}

class MoAppUtil {
public:
    /// Line pitch, font and size of a text page.
    static constexpr float kTextLinePitch = 31;
    static constexpr float kTextFontSize = 28;
    static constexpr unsigned kTextRunLength = 36;
    static constexpr const char* kTextFont = "fonts/Hannari.ttf";

    /// Records the phase and switches to its scene: at once for the loading
    /// scene, through a fade to `colour` and back within `duration` otherwise.
    static void changeScene(GlobalDataPhase phase, float duration, engine::Color3B colour);
    /// The scene of a phase (the scene table of changeScene); null before a
    /// table is registered.
    static engine::Scene* createSceneForPhase(int phase);
    /// The first scene of a launch.
    static engine::Scene* createFirstScene();
    /// The scene table, registered by the program at start-up. The rows must
    /// outlive every switch (a constexpr table does).
    static void registerScenes(const SceneTable& table);
    static const SceneTable& getSceneTable();
    /// How changeScene switches to the scene of a phase.
    static SceneSwitch switchFor(int phase);

    /// Once per frame, first thing in the title, story-title and adventure
    /// scenes: advances a running music fade (`dt` is ignored).
    static void update(float dt);

    /// Fills the view's inner container with the file's text, one label per
    /// line of at most 36 characters, the first line at the top, and turns
    /// bouncing on. A zipped file shows its first entry that is not a folder.
    /// A missing or unreadable file shows nothing (one empty line).
    static void setTextScrollView(engine::ui::ScrollView* view, const std::string& path, bool zipped);

    /// The text setTextScrollView shows for a file.
    static std::string readTextPage(const std::string& path, bool zipped);
};
