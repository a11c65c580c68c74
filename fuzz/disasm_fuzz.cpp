// Any bytes through the disassembler: whatever it accepts must reassemble to
// exactly the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "mirokan-script/Assembler.h"
#include "mirokan-script/Disassembler.h"

// Input the disassembler refuses is a normal outcome and ends the run quietly. Once it accepts the
// bytes, both a failed assembly and a differing result abort.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    const auto text = mirokan_script::disassemble(bytes, "fuzz.bin");
    if (!text.ok()) return 0;
    const auto again = mirokan_script::assemble(text.text, "fuzz.mas");
    if (!again.ok()) {
        // The text is printed before the abort, as it would otherwise be lost with the process.
        std::fprintf(stderr, "disassembly does not assemble: %s\n%s\n", again.errors[0].format().c_str(), text.text.c_str());
        std::abort();
    }
    if (again.bytes != bytes) {
        std::fprintf(stderr, "disassembly assembles to other bytes:\n%s\n", text.text.c_str());
        std::abort();
    }
    return 0;
}
