// Any text as an --input file: parsed; the events come out ordered by frame.
#include <cstdint>
#include <cstdlib>
#include <string_view>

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
    return 0;
}
