// Any bytes as the snapshot a player continues from: the command line
// "--scene S --chapter C --continue" hands the story to the adventure scene,
// which reads the file's chapter word at its first chapter start, loads the
// chapter (and the snapshot) and plays a few frames. The first byte chooses the
// story and the chapter asked for; the rest is the file.
//
// Whatever the file says, play stays inside the story's chapters, the game
// state holds a chapter and a cleared record the stories have, and a file the
// game refuses is kept (in place, or aside byte for byte).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzEnvironment.h"
#include "scenes/MoAdvScene.h"
#include "adv/SnapshotFile.h"
#include "app/CommandLine.h"
#include "app/GameRunner.h"
#include "app/MoGlobalData.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/render/TextureCache.h"

namespace {

// The chapter starts after 60 frames; two more run the script.
constexpr int kFrames = MoAdvScene::kStartDelayFrames + 2;
// The stories whose chapters are among the assets.
constexpr int kStoriesWithChapters[] = {PHASE_ADV_9, PHASE_ADV_20};

std::vector<unsigned char> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& environment = fuzzing::FuzzEnvironment::get();
    environment.resetData();
    MoGlobalData::resetForTesting();
    fuzzing::ByteReader reader(data, size);
    const std::uint8_t choice = reader.byte();
    const int story = kStoriesWithChapters[choice % 2];
    const int asked = kFirstChapter + (choice >> 1) % kLastChapter;
    const std::string rest(reader.rest());
    const std::vector<unsigned char> file(rest.begin(), rest.end());

    const auto parsed = CommandLine::parse(
        {"--scene", std::to_string(story), "--chapter", std::to_string(asked), "--continue"});
    if (!parsed.ok()) std::abort();
    GameRunner::applyStartOptions(parsed.options);
    const std::string path = AdvGame::snapshotPath();
    std::ofstream(path, std::ios::binary).write(rest.data(), static_cast<std::streamsize>(rest.size()));

    auto* director = engine::Director::getInstance();
    director->purge();
    director->runWithScene(MoAdvScene::createScene());
    for (int i = 0; i < kFrames; ++i) director->stepFrame();

    if (MoGlobalData::getStoryNo() != story) std::abort();
    if (!isChapter(MoGlobalData::getScriptIndex())) std::abort();
    const int cleared = MoGlobalData::getMaxClearedChapterNo();
    if (cleared < 0 || cleared > kLastChapter) std::abort();
    // A header the game refuses is kept aside as it was; nothing is lost.
    if (!adv::readSnapshotHeader(file) && readAll(path + ".damaged-1") != file) std::abort();

    director->purge();
    auto* textures = engine::TextureCache::getInstance();
    if (textures->getTextureCount() > 64) textures->removeAllTextures();
    engine::AutoreleasePool::drain();
    MoGlobalData::resetForTesting();
    return 0;
}
