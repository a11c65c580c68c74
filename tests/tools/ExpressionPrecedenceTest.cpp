// The assembler and the disassembler read one operator table, so a round trip
// cannot see a precedence that is wrong in it. These cases pin each level
// against values worked out by hand (the usual C order) and run by the
// interpreter, and against the folded text of hand-written postfix code.
#include <gtest/gtest.h>

#include "adv/ScriptFixture.h"
#include "mirokan-script/Disassembler.h"

namespace {

struct Valued {
    const char* expression;
    int value;
};

// Each pair of neighbouring levels, mixed both ways round, so that giving an
// operator the level of its neighbour changes the result.
constexpr Valued kValued[] = {
    {"2 + 3 * 4", 14},       {"2 * 3 + 4", 10},       {"10 - 6 / 2", 7},      {"7 % 4 + 1", 4},
    {"1 + 1 << 2", 8},       {"1 << 1 + 2", 8},       {"16 >> 1 + 1", 4},     {"2 << 2 > 3", 1},
    {"4 > 1 << 3", 0},       {"3 < 2 == 0", 1},       {"0 == 2 < 3", 0},      {"2 <= 0 != 1", 1},
    {"6 & 2 == 2", 0},       {"2 == 2 & 2", 0},       {"1 ^ 3 & 2", 3},       {"2 & 3 ^ 1", 3},
    {"1 | 2 ^ 3", 1},        {"3 ^ 2 | 1", 1},        {"6 | 1 && 0", 0},      {"0 && 1 | 4", 0},
    {"1 || 0 && 0", 1},      {"0 && 0 || 1", 1},      {"12 - 4 - 3", 5},      {"64 / 4 / 2", 8},
    {"-2 * 3 + 7", 1},       {"!0 + 1", 2},           {"~0 & 5", 5},          {"(1 | 2) ^ 3", 0},
};

class ExpressionPrecedence : public ScriptFixture {};

TEST_F(ExpressionPrecedence, InfixOperatorsBindAsWritten) {
    for (const Valued& c : kValued) {
        load(std::string("SET F[0], ") + c.expression + "\nEND\n");
        frame();
        EXPECT_EQ(flag(0), c.value) << c.expression;
    }
}

struct Folded {
    const char* postfix;  // one code a line
    const char* infix;    // what the disassembler writes for SET F[0]
};

constexpr Folded kFolded[] = {
    {"PUSH 1\nPUSH 2\nPUSH 3\nBXOR\nBOR", "1 | 2 ^ 3"},
    {"PUSH 1\nPUSH 2\nBOR\nPUSH 3\nBXOR", "(1 | 2) ^ 3"},
    {"PUSH 1\nPUSH 2\nPUSH 3\nBAND\nBXOR", "1 ^ 2 & 3"},
    {"PUSH 1\nPUSH 2\nBXOR\nPUSH 3\nBAND", "(1 ^ 2) & 3"},
    {"PUSH 1\nPUSH 2\nPUSH 3\nEQ\nBAND", "1 & 2 == 3"},
    {"PUSH 1\nPUSH 2\nPUSH 3\nLT\nEQ", "1 == 2 < 3"},
    {"PUSH 1\nPUSH 2\nPUSH 3\nSHL\nLT", "1 < 2 << 3"},
    {"PUSH 1\nPUSH 2\nPUSH 3\nPLUS\nSHL", "1 << 2 + 3"},
    {"PUSH 1\nPUSH 2\nPUSH 3\nMUL\nPLUS", "1 + 2 * 3"},
    {"PUSH 1\nPUSH 2\nPLUS\nPUSH 3\nMUL", "(1 + 2) * 3"},
    {"PUSH 1\nPUSH 2\nPUSH 3\nLAND\nLOR", "1 || 2 && 3"},
    {"PUSH 1\nPUSH 2\nPUSH 3\nBOR\nLAND", "1 && 2 | 3"},
    {"PUSH 1\nPUSH 2\nPUSH 3\nMINUS\nMINUS", "1 - (2 - 3)"},
};

TEST(ExpressionPrecedenceFolding, DisassemblerParenthesisesByPrecedence) {
    for (const Folded& c : kFolded) {
        auto r = mirokan_script::assemble(std::string(c.postfix) + "\nSET F[0], stack\n", "p.mas");
        ASSERT_TRUE(r.ok()) << c.postfix;
        auto text = mirokan_script::disassemble(r.bytes, "p.bin");
        ASSERT_TRUE(text.ok());
        EXPECT_NE(text.text.find(std::string("    SET F[0], ") + c.infix + "\n"), std::string::npos)
            << c.infix << "\n" << text.text;
    }
}

}  // namespace
