// Any bytes as a chapter: loaded and run on a headless stage for a bounded
// number of frames, with taps, auto play and menus answered.
#include <cstdint>
#include <vector>

#include "FuzzEnvironment.h"
#include "FuzzStage.h"

namespace {
constexpr int kFrames = 240;
constexpr int kTapEvery = 5;
// A script that ends this many frames in a row still running has used up the
// instruction budget of each (a loop without a wait): its loop has been run,
// and more frames of it would only slow the fuzzer down.
constexpr int kBusyFramesToStop = 3;
// Where taps land in turn (design points, y up): the page, the choice rows, the buttons.
constexpr float kTapPoints[][2] = {{667, 400}, {667, 470}, {667, 375}, {667, 280}, {1270, 700}, {60, 700}};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzEnvironment::get();
    fuzzing::FuzzStage stage;
    stage.prepare(std::vector<unsigned char>(data, data + size), "fuzz.bin");
    stage.game().setAutoPlay(true);
    int busyFrames = 0;
    for (int i = 0; i < kFrames && !stage.game().isScriptEnd() && busyFrames < kBusyFramesToStop; ++i) {
        if (i % kTapEvery == kTapEvery - 1) {
            const auto& p = kTapPoints[static_cast<std::size_t>(i / kTapEvery) % std::size(kTapPoints)];
            stage.tap(p[0], p[1]);
        }
        stage.answerMenus(i / 7);
        stage.frame();
        busyFrames = stage.game().getGamePhase() == adv::GamePhase::SCRIPT ? busyFrames + 1 : 0;
    }
    return 0;
}
