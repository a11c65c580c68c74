/*
 * Gives each title-flow test a clean game state and the means to play it. SetUp() redirects file
 * access to a temporary data folder and the built assets, and TearDown() clears the shared
 * singletons so that nothing reaches the next test. Tests write settings and snapshots first, then
 * run a scene and drive it frame by frame with queued touches.
 */
#include "scenes/TitleFlowFixture.h"

#include <algorithm>

#include "adv/SnapshotFile.h"
#include "app/AppDelegate.h"
#include "app/AudioHelper.h"
#include "app/MoGlobalData.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/layout/LayoutReader.h"
#include "engine/render/TextureCache.h"
#include "platform/MoNativeBridge.h"
#include "scenes/MoLoadingScene.h"

namespace scenetest {

using engine::Director;
using engine::TouchPhase;

void TitleFlowTest::SetUp() {
    // Capture starts before anything else and ends last in TearDown(), so messages from the whole
    // test are caught.
    log_ = std::make_unique<testing_support::ScopedLogCapture>();
    lookup_ = std::make_unique<testing_support::ScopedFileLookup>();
    Director::getInstance()->purge();
    MoGlobalData::resetForTesting();
    auto* files = engine::FileUtils::getInstance();
    // Saved before the change below, because TearDown() has to put it back.
    savedWritable_ = files->getWritablePath();
    files->setWritablePath(data_ / "data");
    files->createDirectory(platform::MoNativeBridge::getCachePath());
    files->setResourceRoot(std::string(MIROKAN_BINARY_DIR) + "/assets");
    std::vector<std::string> paths(std::begin(AppDelegate::kSearchPaths), std::end(AppDelegate::kSearchPaths));
    paths.push_back(platform::MoNativeBridge::getCachePath());
    files->setSearchPaths(paths);
    engine::LayoutReader::purgeCache();
    writeSettings("{}");
}

void TitleFlowTest::TearDown() {
    // The scenes go first, since their nodes may still use the textures and helpers released after
    // them.
    Director::getInstance()->purge();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::AutoreleasePool::drain();
    engine::LayoutReader::purgeCache();
    MoLoadingScene::setWorkForTesting({});
    AudioHelper::destroyInstance();
    MoGlobalData::resetForTesting();
    engine::FileUtils::getInstance()->setWritablePath(savedWritable_);
    lookup_.reset();
    log_.reset();
}

void TitleFlowTest::writeSettings(const std::string& json) {
    data_.write("data/settings.json", json);
    // The store is a singleton, so it is opened again to take up the new contents.
    engine::SettingsStore::getInstance()->open(data_ / "data/settings.json");
}

void TitleFlowTest::writeSnapshot(int story, int continueChapter, int clearedChapter) {
    adv::Snapshot snapshot;
    snapshot.storyNo = story;
    // The packing function takes the cleared chapter first, the reverse of this method's
    // parameters. Continue 3 with cleared 2 gives 3 + 2 * 65536 = 131075.
    snapshot.chapterWord = adv::Snapshot::packChapterWord(clearedChapter, continueChapter);
    const std::vector<unsigned char> bytes = adv::encodeSnapshot(snapshot);
    engine::FileUtils::getInstance()->writeFileAtomically(
        platform::MoNativeBridge::getUserDataFilePath() + "data" + std::to_string(story), bytes);
}

void TitleFlowTest::run(engine::Scene* scene) { Director::getInstance()->runWithScene(scene); }

void TitleFlowTest::step(int frames) {
    for (int i = 0; i < frames; ++i) Director::getInstance()->stepFrame();
}

// Press and release are both queued before the one step, so a tap costs a single frame.
void TitleFlowTest::tap(engine::Vec2 p) {
    Director::getInstance()->queueTouch(TouchPhase::Began, 0, p);
    Director::getInstance()->queueTouch(TouchPhase::Ended, 0, p);
    step();
}

void TitleFlowTest::down(engine::Vec2 p) {
    Director::getInstance()->queueTouch(TouchPhase::Began, 0, p);
    step();
}

// Uses the same touch id as down() and up(), so the three form one finger's drag over several
// frames.
void TitleFlowTest::move(engine::Vec2 p) {
    Director::getInstance()->queueTouch(TouchPhase::Moved, 0, p);
    step();
}

void TitleFlowTest::up(engine::Vec2 p) {
    Director::getInstance()->queueTouch(TouchPhase::Ended, 0, p);
    step();
}

void TitleFlowTest::backKey() {
    Director::getInstance()->queueBackKey();
    step();
}

// Works on the lines caught since SetUp(); with none caught the answer is false.
bool logHas(const std::string& text) {
    const auto& lines = engine::Log::captured();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

}  // namespace scenetest
