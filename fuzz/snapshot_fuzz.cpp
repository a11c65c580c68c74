// Any bytes as a save snapshot: decoded (what decodes must encode to bytes that
// decode to the same snapshot), then loaded by the game from its file on a
// stage running the story's chapter, and played for a few frames.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "FuzzEnvironment.h"
#include "FuzzStage.h"
#include "adv/SnapshotFile.h"

namespace {
constexpr int kFrames = 30;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<unsigned char> chapter = fuzzing::FuzzEnvironment::readAsset("Assets/c009/scripts/1.bin");
    const std::vector<unsigned char> bytes(data, data + size);

    std::int32_t story = 0;
    std::uint32_t word = 0;
    adv::peekSnapshotHeader(bytes, &story, &word);
    if (auto snapshot = adv::decodeSnapshot(bytes)) {
        const auto encoded = adv::encodeSnapshot(*snapshot);
        auto again = adv::decodeSnapshot(encoded);
        if (!again || adv::encodeSnapshot(*again) != encoded) std::abort();
    }

    fuzzing::FuzzEnvironment::get();
    fuzzing::FuzzStage stage;
    stage.prepare(chapter, "1.bin");
    std::ofstream(AdvGame::snapshotPath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    AdvGame::checkSnapshot();
    stage.game().loadSnapshot();
    stage.game().setAutoPlay(true);
    for (int i = 0; i < kFrames && !stage.game().isScriptEnd(); ++i) {
        if (i % 5 == 4) stage.tap(667, 400);
        stage.frame();
    }
    AdvGame::updateSnapshot();
    return 0;
}
