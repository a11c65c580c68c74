// Any text as an --input file: parsed; the events come out ordered by frame,
// and the lines that follow the game play once each, in file order.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/PlayerWait.h"
#include "engine/input/InputPlayer.h"
#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto script = engine::InputScript::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.input");
    std::uint64_t previous = 0;
    for (const auto& event : script.events()) {
        if (event.frame < previous || event.frame == 0) std::abort();
        previous = event.frame;
    }
    if (script.lastFrame() != previous) std::abort();
    script.eventsFor(1);
    script.eventsFor(script.lastFrame());

    // A game that waits for the player every seventh frame.
    engine::InputPlayer player(script);
    int lastLine = 0;
    std::size_t played = 0;
    for (std::uint64_t frame = 1; frame <= 300; ++frame) {
        for (const engine::InputEvent* e : player.eventsFor(frame)) {
            if (e->timing == engine::InputTiming::Frame) continue;
            if (e->line <= lastLine) std::abort();
            lastLine = e->line;
            ++played;
        }
        if (frame % 7 == 0) engine::PlayerWait::begin();
        player.frameRan(frame);
    }
    if (played > script.following().size()) std::abort();
    return 0;
}
