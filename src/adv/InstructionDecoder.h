#pragma once
// Decodes one instruction from script bytes by the opcode table's layout, with
// every read bounds-checked. The interpreter decodes the presentation and
// choice instructions with it; the disassembler and the checker decode whole
// files.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace adv {

struct Operand {
    char kind;           // layout letter: b u s w i a c z; 'n' for a caption count; 'k' flag kind, 'x' flag index
    std::int32_t value;  // integers, the count; the length of a string
    std::string_view text;  // the raw Shift_JIS bytes of a string
};

struct DecodedInstruction {
    std::uint8_t opcode = 0;
    std::size_t address = 0;  // of the opcode byte
    std::size_t length = 0;   // opcode byte and operands
    bool conditional = false;  // holds a '?' part that is present
    std::vector<Operand> operands;
};

enum class DecodeStatus {
    Ok,
    Undefined,   // not an opcode
    Truncated,   // operands would run past the limit
    LongString,  // a string length byte of 128 or more, in strict mode
};

struct DecodeOptions {
    /// What a '?' condition is taken to be; tools decode the full operands.
    bool conditionHolds = true;
    /// Length bytes of 128 or more: false reads them as unsigned lengths (what
    /// the interpreter does), true refuses them (what the assembler can write).
    bool strictStrings = false;
};

/// Decodes the instruction at `address`; no byte at or past `limit` is read.
DecodeStatus decodeInstruction(const std::uint8_t* data, std::size_t limit, std::size_t address,
                               const DecodeOptions& options, DecodedInstruction& out);

}  // namespace adv
