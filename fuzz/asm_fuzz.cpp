// Any text through the assembler: what it makes, once disassembled, must
// reassemble to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "mirokan-script/Assembler.h"
#include "mirokan-script/Disassembler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto result = mirokan_script::assemble(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.mas");
    for (const auto& error : result.errors) error.format();
    if (!result.ok()) return 0;
    const auto text = mirokan_script::disassemble(result.bytes, "fuzz.bin");
    if (!text.ok()) return 0;
    const auto again = mirokan_script::assemble(text.text, "again.mas");
    if (!again.ok() || again.bytes != result.bytes) std::abort();
    return 0;
}
