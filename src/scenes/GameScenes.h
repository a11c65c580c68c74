#pragma once
// The scene table of changeScene: every top-level phase and the scene it
// shows. The program registers it at start-up (MoAppUtil::registerScenes),
// so the lower folders never include a scene.
#include <array>

#include "app/SceneTable.h"

namespace scenes {

/// Every phase the table names; the title stands for every other value.
extern const std::array<SceneTableRow, 7> kSceneRows;

/// Registers the rows, the title for every other phase and the logo as the
/// first scene of a launch.
void registerGameScenes();

}  // namespace scenes
