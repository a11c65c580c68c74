/*
 * Checks the opcode table at compile time and looks opcodes up by name at run time. The constexpr
 * functions each test one rule that users of the table rely on, and the static_asserts below them
 * stop the build when a table edit breaks one. findOpcode searches an index built from the same
 * table on its first call.
 */
#include "adv/OpcodeTable.h"

#include <unordered_map>

namespace adv {

namespace {

// buildTable() lets a later row overwrite an earlier one with the same code, so a duplicate would
// otherwise vanish silently. Starting from -1 admits code 0.
constexpr bool rowsAscendAndAreUnique() {
    int previous = -1;
    for (const auto& row : detail::kDefinedRows) {
        if (row.code <= previous) return false;
        previous = row.code;
    }
    return true;
}

constexpr bool namesAreUnique() {
    for (std::size_t i = 0; i < kOpcodeTable.size(); ++i)
        for (std::size_t j = i + 1; j < kOpcodeTable.size(); ++j)
            if (!kOpcodeTable[i].name.empty() && kOpcodeTable[i].name == kOpcodeTable[j].name) return false;
    return true;
}

// The decoder skips a letter it does not know without reading bytes, which would shift every
// operand after it.
constexpr bool layoutsUseKnownLetters() {
    for (const auto& info : kOpcodeTable)
        for (char letter : info.operands)
            if (std::string_view("busiwacfzn=?1").find(letter) == std::string_view::npos) return false;
    return true;
}

// The bytes the scripts never use; the interpreter logs and skips each one.
struct Range {
    int first, last;
};
constexpr Range kUndefinedRanges[] = {
    {3, 15},    {20, 20},   {24, 31},   {45, 47},   {52, 63},   {70, 79},   {83, 84},
    {86, 88},   {92, 95},   {98, 98},   {100, 108}, {110, 111}, {121, 124}, {135, 135},
    {137, 143}, {149, 159}, {180, 254},
};

constexpr bool undefinedBytesMatch() {
    for (int code = 0; code < 256; ++code) {
        bool listed = false;
        for (const auto& range : kUndefinedRanges)
            if (code >= range.first && code <= range.last) listed = true;
        // Fails for a byte that is both listed and defined, and for one that is neither, so a new
        // opcode must also be taken out of kUndefinedRanges.
        if (listed == isDefined(static_cast<std::uint8_t>(code))) return false;
    }
    return true;
}

constexpr bool binaryOperatorsAreContiguous() {
    for (int code = 0; code < 256; ++code) {
        bool inRange = code >= opcode::FirstBinary && code <= opcode::LastBinary;
        if (inRange != (kOpcodeTable[code].cls == OpClass::Binary)) return false;
    }
    return true;
}

static_assert(rowsAscendAndAreUnique());
static_assert(namesAreUnique(), "the assembler looks opcodes up by name");
static_assert(layoutsUseKnownLetters());
static_assert(undefinedBytesMatch());
static_assert(binaryOperatorsAreContiguous(), "the operator table is indexed by opcode - 160");
static_assert(std::size(detail::kDefinedRows) == 90);
static_assert(kOpcodeTable[opcode::SELECT3_SET].operands == "c?aun");
// The count stops at the first varying part: c gives 4 and ? ends it, while sbss adds 2 + 1 + 2 +
// 2.
static_assert(fixedOperandBytes("c?auz") == 4 && fixedOperandBytes("f=") == 3 && fixedOperandBytes("sbss") == 7);

}  // namespace

int findOpcode(std::string_view name) {
    // The assembler looks up every line's name; an index beats scanning 256 rows.
    static const std::unordered_map<std::string_view, int> byName = [] {
        // The keys view the table's string literals, so they stay valid for the whole run.
        std::unordered_map<std::string_view, int> index;
        for (std::size_t i = 0; i < kOpcodeTable.size(); ++i)
            if (!kOpcodeTable[i].name.empty()) index.emplace(kOpcodeTable[i].name, static_cast<int>(i));
        return index;
    }();
    auto it = byName.find(name);
    return it == byName.end() ? -1 : it->second;
}

}  // namespace adv
