#pragma once
// The script bytecode's opcode table: one row per opcode byte with its name,
// its operand layout in file order and how control leaves it. The interpreter,
// the assembler, the disassembler and the checker all read this one table.
//
// Operand layout letters (file order; integers little-endian):
//   b  signed byte          u  byte used as unsigned
//   s  signed short         w  short used as unsigned (save tags)
//   i  int                  a  int code address (a jump, call or item target)
//   c  int continuation address of a menu item
//   f  flag reference: byte kind (0 F, 1 SF, 3 PF) then short index
//   z  string: a length byte, then that many Shift_JIS bytes
//   n  caption count byte, then max(count, 4) strings
//   =  pops one value from the expression stack (no bytes)
//   ?  pops a condition; the operands after it are present only when it holds
//   1  the operands after it are present only when the byte before it is 1
#include <array>
#include <cstdint>
#include <string_view>

namespace adv {

enum class OpClass : std::uint8_t {
    Undefined,     // logged and skipped as a single byte
    Core,          // control flow, flags, timing
    Value,         // pushes one value
    Unary,         // pops one value, pushes one
    Binary,        // pops two values, pushes one
    Presentation,  // text, pictures, sound, effects, save points
    Choice,        // menu heads, items and execution
};

// How control leaves an instruction, for the checker's flow analysis.
enum class Flow : std::uint8_t {
    Next,    // falls through
    Branch,  // falls through or jumps to its address (IF)
    Jump,    // jumps to its address (GOTO)
    Call,    // jumps to its address, returns after it (CALL)
    Return,  // back to the caller (RET)
    Stop,    // never continues (END)
    Item,    // continues at its continuation; the target is a possible result
    Menu,    // waits for a choice; continues at the chosen item's target
};

struct OpcodeInfo {
    std::string_view name;      // empty for an undefined byte
    std::string_view operands;  // layout letters, see above
    OpClass cls = OpClass::Undefined;
    Flow flow = Flow::Next;
};

namespace opcode {
inline constexpr std::uint8_t NOP = 0, SET = 1, ADD = 2;
inline constexpr std::uint8_t TEXT = 16, TEXT2 = 17, PF = 18, PF2 = 19, MSGWIN = 21, NP = 22, BP = 23;
inline constexpr std::uint8_t DRB = 32, ERB = 33, DRC = 34, ERC = 35, ANIM = 36, GWAIT = 37, EXP = 38;
inline constexpr std::uint8_t BI = 39, BO = 40, WI = 41, WO = 42, MVB = 43, SPOT = 44;
inline constexpr std::uint8_t BGMON = 48, BGMOFF = 49, SEON = 50, SEOFF = 51;
inline constexpr std::uint8_t IF = 64, GOTO = 65, CALL = 66, RET = 67, WAIT = 68, END = 69;
inline constexpr std::uint8_t SHAKE = 80, FLASH = 81, VIB = 82, EVENT = 85, ENDING = 89, CUTIN = 90, CLUE = 91;
inline constexpr std::uint8_t SAVE = 96, BROWSE = 97, SAVETAG = 99, MENU = 109;
inline constexpr std::uint8_t SELECT = 112, SELECT_SET = 113, SELECT_EXEC = 114;
inline constexpr std::uint8_t SELECT2 = 115, SELECT2_SET = 116, SELECT2_EXEC = 117;
inline constexpr std::uint8_t MAPSEL = 118, MAPSEL_SET = 119, MAPSEL_EXEC = 120;
inline constexpr std::uint8_t SELECT3 = 125, SELECT3_SET = 126, SELECT3_EXEC = 127;
inline constexpr std::uint8_t PUSH = 128, PUSHF = 129, PUSHSF = 130, RANDOM = 131, CALENDAR = 132;
inline constexpr std::uint8_t PUSH0 = 133, PUSH1 = 134, PUSHZ = 136;
inline constexpr std::uint8_t NEG = 144, NOT = 145, CPL = 146, BOOL = 147, ABS = 148;
inline constexpr std::uint8_t FirstBinary = 160, LastBinary = 179;
inline constexpr std::uint8_t END2 = 255;
}  // namespace opcode

namespace detail {

struct Row {
    std::uint8_t code;
    OpcodeInfo info;
};

// The defined opcodes; every other byte is undefined.
inline constexpr Row kDefinedRows[] = {
    {0, {"NOP", "", OpClass::Core, Flow::Next}},
    {1, {"SET", "f=", OpClass::Core, Flow::Next}},
    {2, {"ADD", "f=", OpClass::Core, Flow::Next}},
    {16, {"TEXT", "z", OpClass::Presentation, Flow::Next}},
    {17, {"TEXT2", "z", OpClass::Presentation, Flow::Next}},
    {18, {"PF", "", OpClass::Presentation, Flow::Next}},
    {19, {"PF2", "", OpClass::Presentation, Flow::Next}},
    {21, {"MSGWIN", "b", OpClass::Presentation, Flow::Next}},
    {22, {"NP", "z", OpClass::Presentation, Flow::Next}},
    {23, {"BP", "z", OpClass::Presentation, Flow::Next}},
    {32, {"DRB", "sbss", OpClass::Presentation, Flow::Next}},
    {33, {"ERB", "b", OpClass::Presentation, Flow::Next}},
    {34, {"DRC", "sbb", OpClass::Presentation, Flow::Next}},
    {35, {"ERC", "bb", OpClass::Presentation, Flow::Next}},
    {36, {"ANIM", "bsb", OpClass::Presentation, Flow::Next}},
    {37, {"GWAIT", "", OpClass::Presentation, Flow::Next}},
    {38, {"EXP", "sb", OpClass::Presentation, Flow::Next}},
    {39, {"BI", "bbs", OpClass::Presentation, Flow::Next}},
    {40, {"BO", "bbs", OpClass::Presentation, Flow::Next}},
    {41, {"WI", "bbs", OpClass::Presentation, Flow::Next}},
    {42, {"WO", "bbs", OpClass::Presentation, Flow::Next}},
    {43, {"MVB", "sss", OpClass::Presentation, Flow::Next}},
    {44, {"SPOT", "bssbs", OpClass::Presentation, Flow::Next}},
    {48, {"BGMON", "sb", OpClass::Presentation, Flow::Next}},
    {49, {"BGMOFF", "b", OpClass::Presentation, Flow::Next}},
    {50, {"SEON", "sb", OpClass::Presentation, Flow::Next}},
    {51, {"SEOFF", "", OpClass::Presentation, Flow::Next}},
    {64, {"IF", "=a", OpClass::Core, Flow::Branch}},
    {65, {"GOTO", "a", OpClass::Core, Flow::Jump}},
    {66, {"CALL", "a", OpClass::Core, Flow::Call}},
    {67, {"RET", "", OpClass::Core, Flow::Return}},
    {68, {"WAIT", "ub", OpClass::Core, Flow::Next}},
    {69, {"END", "", OpClass::Core, Flow::Stop}},
    {80, {"SHAKE", "ub", OpClass::Presentation, Flow::Next}},
    {81, {"FLASH", "ubuuuu", OpClass::Presentation, Flow::Next}},
    {82, {"VIB", "bb", OpClass::Presentation, Flow::Next}},
    {85, {"EVENT", "b1biiii", OpClass::Presentation, Flow::Next}},
    {89, {"ENDING", "", OpClass::Presentation, Flow::Next}},
    {90, {"CUTIN", "s", OpClass::Presentation, Flow::Next}},
    {91, {"CLUE", "s", OpClass::Presentation, Flow::Next}},
    {96, {"SAVE", "", OpClass::Presentation, Flow::Next}},
    {97, {"BROWSE", "z", OpClass::Presentation, Flow::Next}},
    {99, {"SAVETAG", "w", OpClass::Presentation, Flow::Next}},
    {109, {"MENU", "b", OpClass::Presentation, Flow::Next}},
    {112, {"SELECT", "n", OpClass::Choice, Flow::Next}},
    {113, {"SELECT_SET", "c?auz", OpClass::Choice, Flow::Item}},
    {114, {"SELECT_EXEC", "", OpClass::Choice, Flow::Menu}},
    {115, {"SELECT2", "n", OpClass::Choice, Flow::Next}},
    {116, {"SELECT2_SET", "c?auz", OpClass::Choice, Flow::Item}},
    {117, {"SELECT2_EXEC", "", OpClass::Choice, Flow::Menu}},
    {118, {"MAPSEL", "n", OpClass::Choice, Flow::Next}},
    {119, {"MAPSEL_SET", "c?auuz", OpClass::Choice, Flow::Item}},
    {120, {"MAPSEL_EXEC", "", OpClass::Choice, Flow::Menu}},
    {125, {"SELECT3", "n", OpClass::Choice, Flow::Next}},
    {126, {"SELECT3_SET", "c?aun", OpClass::Choice, Flow::Item}},
    {127, {"SELECT3_EXEC", "", OpClass::Choice, Flow::Menu}},
    {128, {"PUSH", "i", OpClass::Value, Flow::Next}},
    {129, {"PUSHF", "s", OpClass::Value, Flow::Next}},
    {130, {"PUSHSF", "s", OpClass::Value, Flow::Next}},
    {131, {"RANDOM", "i", OpClass::Value, Flow::Next}},
    {132, {"CALENDAR", "b", OpClass::Value, Flow::Next}},
    {133, {"PUSH0", "", OpClass::Value, Flow::Next}},
    {134, {"PUSH1", "", OpClass::Value, Flow::Next}},
    {136, {"PUSHZ", "", OpClass::Value, Flow::Next}},
    {144, {"NEG", "", OpClass::Unary, Flow::Next}},
    {145, {"NOT", "", OpClass::Unary, Flow::Next}},
    {146, {"CPL", "", OpClass::Unary, Flow::Next}},
    {147, {"BOOL", "", OpClass::Unary, Flow::Next}},
    {148, {"ABS", "", OpClass::Unary, Flow::Next}},
    {160, {"PLUS", "", OpClass::Binary, Flow::Next}},
    {161, {"MINUS", "", OpClass::Binary, Flow::Next}},
    {162, {"MUL", "", OpClass::Binary, Flow::Next}},
    {163, {"DIV", "", OpClass::Binary, Flow::Next}},
    {164, {"MOD", "", OpClass::Binary, Flow::Next}},
    {165, {"SHL", "", OpClass::Binary, Flow::Next}},
    {166, {"SHR", "", OpClass::Binary, Flow::Next}},
    {167, {"EQ", "", OpClass::Binary, Flow::Next}},
    {168, {"NE", "", OpClass::Binary, Flow::Next}},
    {169, {"GT", "", OpClass::Binary, Flow::Next}},
    {170, {"GE", "", OpClass::Binary, Flow::Next}},
    {171, {"LT", "", OpClass::Binary, Flow::Next}},
    {172, {"LE", "", OpClass::Binary, Flow::Next}},
    {173, {"BAND", "", OpClass::Binary, Flow::Next}},
    {174, {"BOR", "", OpClass::Binary, Flow::Next}},
    {175, {"BXOR", "", OpClass::Binary, Flow::Next}},
    {176, {"LAND", "", OpClass::Binary, Flow::Next}},
    {177, {"LOR", "", OpClass::Binary, Flow::Next}},
    {178, {"MIN", "", OpClass::Binary, Flow::Next}},
    {179, {"MAX", "", OpClass::Binary, Flow::Next}},
    {255, {"END2", "", OpClass::Core, Flow::Stop}},
};

constexpr std::array<OpcodeInfo, 256> buildTable() {
    std::array<OpcodeInfo, 256> table{};
    for (const Row& row : kDefinedRows) table[row.code] = row.info;
    return table;
}

}  // namespace detail

inline constexpr std::array<OpcodeInfo, 256> kOpcodeTable = detail::buildTable();

constexpr bool isDefined(std::uint8_t code) { return kOpcodeTable[code].cls != OpClass::Undefined; }

/// Bytes every instance of the opcode has after the opcode byte before its
/// first variable-length or conditional part.
constexpr int fixedOperandBytes(std::string_view layout) {
    int size = 0;
    for (char letter : layout) {
        switch (letter) {
        case 'b': case 'u': size += 1; break;
        case 's': case 'w': size += 2; break;
        case 'f': size += 3; break;
        case 'i': case 'a': case 'c': size += 4; break;
        case '=': break;
        default: return size;  // z, n, ?, 1: the rest varies
        }
    }
    return size;
}

/// True when every operand has a fixed size (no string, count or condition).
constexpr bool hasFixedLayout(std::string_view layout) {
    for (char letter : layout)
        if (letter == 'z' || letter == 'n' || letter == '?' || letter == '1') return false;
    return true;
}

/// Looks an opcode up by its name; -1 when no opcode has it.
int findOpcode(std::string_view name);

}  // namespace adv
