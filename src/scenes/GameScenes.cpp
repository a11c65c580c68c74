/*
 * Ties seven phases to the functions that create their scenes and hands that table to MoAppUtil,
 * with separate entries for title and logo.
 */
#include "scenes/GameScenes.h"

#include "app/MoAppUtil.h"
#include "app/MoGlobalData.h"
#include "scenes/MoAdvScene.h"
#include "scenes/MoLoadingScene.h"
#include "scenes/MoLogoScene.h"
#include "scenes/MoStoryTitleScene.h"
#include "scenes/MoTitleScene.h"

namespace scenes {

// The row count is part of the type here and in the header. A larger count without its row would
// still compile, leaving an empty row.
const std::array<SceneTableRow, 7> kSceneRows = {{
    {PHASE_ADV_9, &MoAdvScene::createScene, SceneSwitch::FADE},
    {PHASE_ADV_17, &MoAdvScene::createScene, SceneSwitch::FADE},
    {PHASE_ADV_20, &MoAdvScene::createScene, SceneSwitch::FADE},
    {PHASE_STORY_TITLE_9, &MoStoryTitleScene::createScene, SceneSwitch::FADE},
    {PHASE_STORY_TITLE_17, &MoStoryTitleScene::createScene, SceneSwitch::FADE},
    {PHASE_STORY_TITLE_20, &MoStoryTitleScene::createScene, SceneSwitch::FADE},
    {PHASE_LOADING, &MoLoadingScene::createScene, SceneSwitch::AT_ONCE},
}};

void registerGameScenes() {
    MoAppUtil::registerScenes(SceneTable{kSceneRows, &MoTitleScene::createScene, &MoLogoScene::createScene});
}

}  // namespace scenes
