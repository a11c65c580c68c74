#include "app/AppDelegate.h"

#include "app/AudioHelper.h"
#include "app/MoGlobalData.h"
#include "app/TempFolder.h"
#include "engine/nodes/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "platform/VibrateManager.h"

#include <filesystem>
#include <gtest/gtest.h>

using testing_support::TempFolder;

namespace {

class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* files = engine::FileUtils::getInstance();
        savedWritable_ = files->getWritablePath();
        savedPaths_ = files->getSearchPaths();
        files->setWritablePath(data_ / "data");
        files->createDirectory(data_ / "data");
        engine::Director::getInstance()->purge();
        MoGlobalData::resetForTesting();
    }
    void TearDown() override {
        engine::Director::getInstance()->startAnimation();
        engine::Director::getInstance()->purge();
        auto* files = engine::FileUtils::getInstance();
        files->setWritablePath(savedWritable_);
        files->setSearchPaths(savedPaths_);
        AudioHelper::destroyInstance();
        VibrateManager::getInstance()->setVibrateSwitch(true);
        MoGlobalData::resetForTesting();
    }
    void openSettings(const std::string& json) {
        data_.write("data/settings.json", json);
        engine::SettingsStore::getInstance()->open(data_ / "data/settings.json");
    }

    TempFolder data_ {"appdelegate"};
    std::string savedWritable_;
    std::vector<std::string> savedPaths_;
};

}  // namespace

TEST_F(AppDelegateTest, StartUpLoadsTheSettingsIntoTheGameState) {
    openSettings(R"({"uid": "player-1", "data_version": 3, "sound": false, "vibration": false})");
    engine::Director::getInstance()->setAnimationInterval(0.5);
    ASSERT_TRUE(AppDelegate::applicationDidFinishLaunching());

    EXPECT_EQ(MoGlobalData::getUid(), "player-1");
    EXPECT_EQ(MoGlobalData::getDataVersion(), 3);
    EXPECT_FALSE(AudioHelper::getInstance()->getSoundSwitch());
    EXPECT_FALSE(VibrateManager::getInstance()->getVibrateSwitch());
    EXPECT_EQ(MoGlobalData::getPhase(), PHASE_NONE);  // the first scene runs in phase 0
    EXPECT_DOUBLE_EQ(engine::Director::getInstance()->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_NE(engine::Director::getInstance()->getRunningScene(), nullptr);

    const std::string cache = data_ / "data/assets/";
    EXPECT_TRUE(std::filesystem::is_directory(cache));
    const std::vector<std::string> paths {"fonts", "images", "images/Main", "images/load_icon", "images/Loading", cache};
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(), paths);
}

TEST_F(AppDelegateTest, FreshInstallStartsWithSoundAndVibrationOn) {
    engine::SettingsStore::getInstance()->open(data_ / "data/settings.json");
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
    const auto frames = director->getFrameCount();
    AppDelegate::applicationDidEnterBackground();
    director->stepFrame();
    EXPECT_EQ(director->getFrameCount(), frames);
    AppDelegate::applicationWillEnterForeground();
    director->stepFrame();
    EXPECT_EQ(director->getFrameCount(), frames + 1);
}
