// The first-time work of a chapter start done in the frames before it: the
// adventure scene in-process on the build's assets, counting picture decodes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scenes/MoAdvScene.h"
#include "app/AppDelegate.h"
#include "app/MoGlobalData.h"
#include "app/TempFolder.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/render/FontLookup.h"
#include "engine/render/TextureCache.h"
#include "stage/ConfigLayer.h"
#include "support/ScopedState.h"
#include "ui/ConfirmDialogLayer.h"
#include "ui/SelectConfirmDialogLayer.h"

namespace {

class MoAdvSceneWarmUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* files = engine::FileUtils::getInstance();
        savedWritable_ = files->getWritablePath();
        files->setResourceRoot(MIROKAN_SOAK_ASSETS);  // story 20 chapter 1 is the soak's first chapter
        files->setSearchPaths(
            std::vector<std::string>(std::begin(AppDelegate::kSearchPaths), std::end(AppDelegate::kSearchPaths)));
        files->setWritablePath(data_.path());
        std::filesystem::create_directories(data_ / "assets");
        engine::SettingsStore::getInstance()->open(data_ / engine::SettingsStore::kFileName);
        // Every picture and layout is met for the first time, as in a fresh run.
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::LayoutReader::purgeCache();
        engine::FontLookup::resetForTesting();
        engine::Director::getInstance()->purge();
        MoGlobalData::setStoryNo(PHASE_ADV_20);
        MoGlobalData::setScriptIndex(1);
        MoGlobalData::setUseSaveData(false);
        engine::Scene* scene = MoAdvScene::createScene();
        adv_ = static_cast<MoAdvScene*>(scene->getChildren().front());
        engine::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        engine::Director::getInstance()->purge();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::LayoutReader::purgeCache();
        engine::AutoreleasePool::drain();
        engine::FileUtils::getInstance()->setWritablePath(savedWritable_);
        MoGlobalData::resetForTesting();
    }
    /// Frames with the time between them the worker decodes in, which a test stands for by waiting.
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::Director::getInstance()->stepFrame();
            engine::TextureCache::getInstance()->waitForPreloads(10000);
        }
    }
    static std::uint64_t loads() { return engine::TextureCache::getInstance()->getLoadCount(); }
    /// Decodes a frame did or waited for itself.
    static std::uint64_t decodesInFrame() { return engine::TextureCache::getInstance()->getBlockingLoadCount(); }

    testing_support::ScopedLogCapture log_;
    testing_support::ScopedFileLookup lookup_;
    testing_support::TempFolder data_{"adv-warm-up"};
    std::string savedWritable_;  // not in ScopedFileLookup: reading it may create the default folder
    MoAdvScene* adv_ = nullptr;
};

TEST_F(MoAdvSceneWarmUpTest, TheChapterStartAndTheFirstPanelFindTheirPicturesDecodedInTheWaitingFrames) {
    step(MoAdvScene::kStartDelayFrames - 1);
    EXPECT_TRUE(adv_->getWarmUp().isDone()) << adv_->getWarmUp().pending() << " pieces left";
    EXPECT_GT(loads(), 40u) << "the stage's, the menus' and the panel's pictures";
    ASSERT_EQ(adv_->getState(), MoAdvScene::kFirstStart);

    const std::uint64_t before = decodesInFrame();
    step();  // prepares the stage
    ASSERT_EQ(adv_->getState(), MoAdvScene::kPlaying);
    EXPECT_EQ(decodesInFrame(), before) << "the frame that prepares the stage decodes nothing";

    ConfigLayer* panel = ConfigLayer::create();
    adv_->addChild(panel, ConfigLayer::kAdventureZOrder);
    panel->disp([](int, int) {}, 0);
    auto* confirm = SelectConfirmDialogLayer::create();
    adv_->addChild(confirm, ConfigLayer::kAdventureZOrder + 1);
    confirm->disp([](int) {}, "Q", "A", "B", 2 | 4);
    for (const char* question : {ConfirmDialogLayer::kToMyPage, ConfirmDialogLayer::kToTitle}) {
        auto* dialog = ConfirmDialogLayer::create();
        adv_->addChild(dialog, ConfigLayer::kAdventureZOrder + 2);
        dialog->disp([](int) {}, question);
    }
    // All instance their layouts at once; the next frame would run the script's first picture.
    EXPECT_EQ(decodesInFrame(), before) << "nor the first settings panel, its dialogs and the choice confirmation";
}

TEST_F(MoAdvSceneWarmUpTest, TheWarmUpLogsNothingAndLeavesTheFontSubstitutionToTheChapterStart) {
    step(MoAdvScene::kStartDelayFrames - 1);
    EXPECT_TRUE(engine::Log::captured().empty()) << engine::Log::captured().front();
    step();
    bool substitution = false;
    for (const std::string& line : engine::Log::captured())
        substitution = substitution || line.rfind("font \"fonts/Hannari.ttf\"", 0) == 0;
    EXPECT_TRUE(substitution) << "the demo ships no Hannari.ttf: the first label logs its stand-in, as before";
}

}  // namespace
