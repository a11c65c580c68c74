#include "app/AppDelegate.h"

#include "app/AudioHelper.h"
#include "app/MoAppUtil.h"
#include "app/MoCommonUtil.h"
#include "app/MoGlobalData.h"
#include "app/MoSettings.h"
#include "app/StoryDataInstaller.h"
#include "engine/base/Clock.h"
#include "engine/nodes/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/base/Random.h"
#include "engine/nodes/Scene.h"
#include "platform/MoNativeBridge.h"
#include "platform/VibrateManager.h"

#include <vector>

engine::Scene* AppDelegate::createFirstScene() {
    if (!firstScenePhase_) return MoAppUtil::createFirstScene();
    // What the loading scene would have installed, before the first frame, so
    // that the scene's frames are those of a run through the title.
    StoryDataInstaller::installNow();
    MoGlobalData::setPhase(static_cast<GlobalDataPhase>(*firstScenePhase_));
    return MoAppUtil::createSceneForPhase(*firstScenePhase_);
}

bool AppDelegate::applicationDidFinishLaunching() {
    MoCommonUtil::setFPSFast();
    engine::Random::seedLibraryGenerator(engine::Clock::now().seconds);

    auto* files = engine::FileUtils::getInstance();
    // The cache folder is the same path, so its check finds it made already.
    for (const std::string& folder : {platform::MoNativeBridge::getUserDataFilePath(),
                                      platform::MoNativeBridge::getCachePath()})
        if (!files->isDirectoryExist(folder)) files->createDirectory(folder);
    // What a crash cut short in the middle of a save (or of the settings) is never read.
    for (const std::string& folder : {files->getWritablePath(), platform::MoNativeBridge::getUserDataFilePath()})
        files->removeLeftoverTemporaries(folder);

    MoGlobalData::setUid(MoSettings::getUid());
    MoGlobalData::setDataVersion(MoSettings::getDataVersion());
    AudioHelper::getInstance()->setSoundSwitch(MoSettings::getSound());
    VibrateManager::getInstance()->setVibrateSwitch(MoSettings::getVibration());

    std::vector<std::string> paths(std::begin(kSearchPaths), std::end(kSearchPaths));
    paths.push_back(platform::MoNativeBridge::getCachePath());
    files->setSearchPaths(paths);

    // What only the scene before used (the title flow's full-screen pictures)
    // leaves the texture cache once that scene is gone.
    engine::Director::getInstance()->setSceneReplacedHook(
        [] { engine::TextureCache::getInstance()->removeUnusedTextures(); });

    AudioHelper::getInstance()->update();
    if (engine::Scene* first = createFirstScene()) engine::Director::getInstance()->runWithScene(first);
    return true;
}

void AppDelegate::applicationDidEnterBackground() { engine::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { engine::Director::getInstance()->startAnimation(); }
