#pragma once
// The shape of the scene table: which scene each phase shows and how the
// switch to it looks. The rows live with the scenes (src/scenes/), which this
// folder never includes; the program hands them to MoAppUtil at start-up.
#include <span>

namespace engine {
class Scene;
}

/// Makes a scene ready to run, or null when it cannot be made.
using SceneMaker = engine::Scene* (*)();

enum class SceneSwitch {
    FADE,     // through the colour of changeScene
    AT_ONCE,  // replaced at once, whatever duration and colour are given
};

struct SceneTableRow {
    int phase;
    SceneMaker make;
    SceneSwitch switchBy;
};

struct SceneTable {
    std::span<const SceneTableRow> rows;
    /// Every phase not in the rows (the title).
    SceneMaker other = nullptr;
    /// The first scene of a launch (the logo); it is not a phase of changeScene.
    SceneMaker first = nullptr;
};
