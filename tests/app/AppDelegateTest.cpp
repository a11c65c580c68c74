/*
 * Runs the application's start-up and its background and foreground calls against a temporary data
 * folder, then checks what they leave in the singletons. File utilities, director, audio,
 * vibration and game data are shared by the whole process, so the fixture saves or resets them
 * around each test. Each test opens the settings store first and starts the application after
 * that, since start-up reads the settings.
 */
#include "app/AppDelegate.h"

#include "app/AudioHelper.h"
#include "app/MoGlobalData.h"
#include "app/TempFolder.h"
#include "engine/nodes/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "platform/VibrateManager.h"
#include "support/ScopedState.h"

#include <filesystem>
#include <gtest/gtest.h>

using testing_support::TempFolder;

namespace {

class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* files = engine::FileUtils::getInstance();
        // Both are read before anything is changed, because SetUp replaces the writable path and
        // start-up replaces the search paths.
        savedWritable_ = files->getWritablePath();
        savedPaths_ = files->getSearchPaths();
        files->setWritablePath(data_ / "data");
        files->createDirectory(data_ / "data");
        engine::Director::getInstance()->purge();
        MoGlobalData::resetForTesting();
    }
    void TearDown() override {
        // Restarts the frame loop in case a test left it stopped, so the next test can step
        // frames.
        engine::Director::getInstance()->startAnimation();
        engine::Director::getInstance()->purge();
        auto* files = engine::FileUtils::getInstance();
        files->setWritablePath(savedWritable_);
        files->setSearchPaths(savedPaths_);
        AudioHelper::destroyInstance();
        // The switch is put back by hand because the manager is not destroyed here; true is also
        // what start-up sets without stored settings.
        VibrateManager::getInstance()->setVibrateSwitch(true);
        MoGlobalData::resetForTesting();
    }
    void openSettings(const std::string& json) {
        data_.write("data/settings.json", json);
        engine::SettingsStore::getInstance()->open(data_ / "data/settings.json");
    }

    // As a member it outlives TearDown, so the folder exists until the writable path no longer
    // points into it.
    TempFolder data_ {"appdelegate"};
    std::string savedWritable_;
    std::vector<std::string> savedPaths_;
};

}  // namespace

TEST_F(AppDelegateTest, StartUpLoadsTheSettingsIntoTheGameState) {
    // Each value differs from what a fresh install gives (empty, 0, on, on), so a setting that
    // start-up skipped would show.
    openSettings(R"({"uid": "player-1", "data_version": 3, "sound": false, "vibration": false})");
    // An interval other than 1/60 is set first, so the value checked below has to come from
    // start-up.
    engine::Director::getInstance()->setAnimationInterval(0.5);
    ASSERT_TRUE(AppDelegate::applicationDidFinishLaunching());

    EXPECT_EQ(MoGlobalData::getUid(), "player-1");
    EXPECT_EQ(MoGlobalData::getDataVersion(), 3);
    EXPECT_FALSE(AudioHelper::getInstance()->getSoundSwitch());
    EXPECT_FALSE(VibrateManager::getInstance()->getVibrateSwitch());
    EXPECT_EQ(MoGlobalData::getPhase(), PHASE_NONE);  // the first scene runs in phase 0
    EXPECT_DOUBLE_EQ(engine::Director::getInstance()->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_NE(engine::Director::getInstance()->getRunningScene(), nullptr);

    // SetUp creates only data, so the assets folder below it is start-up's work.
    EXPECT_TRUE(std::filesystem::is_directory(data_ / "data/assets/"));
}

TEST_F(AppDelegateTest, AssetsAreFoundInTheGamesFoldersInOrderThenInTheCache) {
    testing_support::ScopedFileLookup restoreLookup;
    TempFolder root("appdelegate-root");
    // Each name is kept in two neighbouring folders; the content says which one was read.
    root.write("fonts/a.ttf", "fonts");
    root.write("images/a.ttf", "images");
    root.write("images/b.png", "images");
    root.write("images/Main/b.png", "Main");
    root.write("images/Main/c.csb", "Main");
    root.write("images/load_icon/c.csb", "load_icon");
    root.write("images/load_icon/d.csb", "load_icon");
    root.write("images/Loading/d.csb", "Loading");
    root.write("images/Loading/e.png", "Loading");
    data_.write("data/assets/e.png", "cache");
    data_.write("data/assets/f.png", "cache");
    root.write("old/g.png", "a folder the game does not look in");
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(root.path());
    // The old folder is searchable until start-up, so an empty g.png below shows that the list is
    // replaced and not extended.
    files->setSearchPaths({"old"});
    openSettings("{}");
    ASSERT_TRUE(AppDelegate::applicationDidFinishLaunching());

    // Each shared name settles one neighbouring pair: b.png lies in images and in images/Main, and
    // reading "images" puts that folder first. Chained together, the rows fix the whole order from
    // fonts to the cache.
    const std::pair<const char*, const char*> cases[] = {
        {"a.ttf", "fonts"}, {"b.png", "images"}, {"c.csb", "Main"}, {"d.csb", "load_icon"},
        {"e.png", "Loading"}, {"f.png", "cache"}, {"g.png", ""},
    };
    for (const auto& [name, from] : cases) EXPECT_EQ(files->getStringFromFile(name), from) << name;
}

TEST_F(AppDelegateTest, FreshInstallStartsWithSoundAndVibrationOn) {
    // Nothing is written beforehand, so the store opens on a path with no file and start-up falls
    // back on the defaults.
    engine::SettingsStore::getInstance()->open(data_ / "data/settings.json");
    // Switched off first, so that true below is start-up's doing and not a leftover.
    VibrateManager::getInstance()->setVibrateSwitch(false);
    ASSERT_TRUE(AppDelegate::applicationDidFinishLaunching());
    EXPECT_EQ(MoGlobalData::getUid(), "");
    EXPECT_EQ(MoGlobalData::getDataVersion(), 0);
    EXPECT_TRUE(AudioHelper::getInstance()->getSoundSwitch());
    EXPECT_TRUE(VibrateManager::getInstance()->getVibrateSwitch());
    // Reading the defaults writes nothing.
    EXPECT_FALSE(std::filesystem::exists(data_ / "data/settings.json"));
}

TEST_F(AppDelegateTest, BackgroundStopsTheFrameLoopAndForegroundRestartsIt) {
    engine::SettingsStore::getInstance()->open(data_ / "data/settings.json");
    AppDelegate::applicationDidFinishLaunching();
    auto* director = engine::Director::getInstance();
    director->stepFrame();
    // Later counts are compared with this one, so frames stepped before it do not matter.
    const auto frames = director->getFrameCount();
    AppDelegate::applicationDidEnterBackground();
    // The step is still asked for in the background; it must leave the count alone.
    director->stepFrame();
    EXPECT_EQ(director->getFrameCount(), frames);
    AppDelegate::applicationWillEnterForeground();
    director->stepFrame();
    EXPECT_EQ(director->getFrameCount(), frames + 1);
}
