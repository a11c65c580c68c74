#include "app/AppDelegate.h"

#include "app/AudioHelper.h"
#include "app/MoCommonUtil.h"
#include "app/MoGlobalData.h"
#include "app/MoSettings.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/Scene.h"

#include <vector>

std::string AppDelegate::userDataFolder() { return engine::FileUtils::getInstance()->getWritablePath() + "assets/"; }

engine::Scene* AppDelegate::createFirstScene() { return engine::Scene::create(); }

bool AppDelegate::applicationDidFinishLaunching() {
    MoCommonUtil::setFPSFast();
    engine::Random::seedLibraryGenerator(engine::Clock::now().seconds);

    auto* files = engine::FileUtils::getInstance();
    const std::string folder = userDataFolder();
    // The cache folder is the same folder, so this one check serves both.
    if (!files->isDirectoryExist(folder)) files->createDirectory(folder);

    MoGlobalData::setUid(MoSettings::getUid());
    MoGlobalData::setDataVersion(MoSettings::getDataVersion());
    AudioHelper::getInstance()->setSoundSwitch(MoSettings::getSound());

    std::vector<std::string> paths(std::begin(kSearchPaths), std::end(kSearchPaths));
    paths.push_back(folder);
    files->setSearchPaths(paths);

    AudioHelper::getInstance()->update();
    engine::Director::getInstance()->runWithScene(createFirstScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() { engine::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { engine::Director::getInstance()->startAnimation(); }
