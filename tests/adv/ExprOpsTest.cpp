/*
 * Pins down 32-bit operator results by running small scripts through the interpreter. A case
 * becomes source text that pushes its operands, names the operator and lets SET move the result
 * into a flag, which is compared after runToEnd. One test instead calls calcBinaryExpr on a
 * hand-filled expression stack, and the last feeds infix text to the assembler, so precedence is
 * tested too.
 */
#include <gtest/gtest.h>

#include <climits>

#include "ScriptFixture.h"
#include "adv/OpcodeTable.h"

namespace {

struct BinaryCase {
    // Pushed first, so it is the left operand: {7, "MINUS", 2} means 7 - 2.
    std::int32_t a;
    const char* op;  // opcode name
    // For shifts the table expects a count taken from the low eight bits: 256 acts as 0, and 0x101
    // as 1, so 3 becomes 6. Counts from 32 to 255 push every bit out, leaving 0, or -1 for SHR of
    // a negative; -1 counts as 255.
    std::int32_t b;
    // Sums and products wrap, so INT_MAX plus 1 is INT_MIN. Division truncates toward zero (-7 / 2
    // is -3, remainder -1), and a zero divisor gives 0 for both DIV and MOD.
    std::int32_t expected;
};

// Every binary operator with the operands where implementations go wrong.
const BinaryCase kBinaryCases[] = {
    {7, "PLUS", 2, 9},           {INT_MAX, "PLUS", 1, INT_MIN},   {INT_MIN, "PLUS", -1, INT_MAX},
    {7, "MINUS", 2, 5},          {INT_MIN, "MINUS", 1, INT_MAX},  {0, "MINUS", INT_MIN, INT_MIN},
    {6, "MUL", -7, -42},         {65536, "MUL", 65536, 0},        {INT_MIN, "MUL", -1, INT_MIN},
    {0x10001, "MUL", 0x10001, 0x20001},
    {-7, "DIV", 2, -3},          {7, "DIV", -2, -3},              {7, "DIV", 0, 0},
    {INT_MIN, "DIV", -1, INT_MIN}, {INT_MIN, "DIV", 1, INT_MIN},  {-1, "DIV", INT_MIN, 0},
    {-7, "MOD", 2, -1},          {7, "MOD", -2, 1},               {7, "MOD", 0, 0},
    {INT_MIN, "MOD", -1, 0},     {INT_MIN, "MOD", 3, -2},
    {1, "SHL", 4, 16},           {1, "SHL", 31, INT_MIN},         {1, "SHL", 32, 0},
    {1, "SHL", 33, 0},           {1, "SHL", 40, 0},               {-1, "SHL", 1, -2},
    {1, "SHL", 256, 1},          {1, "SHL", -1, 0},               {3, "SHL", 0x101, 6},
    {-8, "SHR", 1, -4},          {-8, "SHR", 40, -1},             {8, "SHR", 40, 0},
    {INT_MIN, "SHR", 31, -1},    {INT_MAX, "SHR", 31, 0},         {-8, "SHR", 256, -8},
    {3, "EQ", 3, 1},             {3, "EQ", -3, 0},                {3, "NE", -3, 1},
    {-1, "GT", 0, 0},            {0, "GT", -1, 1},                {INT_MIN, "GE", INT_MIN, 1},
    {INT_MIN, "LT", INT_MAX, 1}, {2, "LE", 1, 0},                 {2, "LE", 2, 1},
    {0xC, "BAND", 0xA, 8},       {0xC, "BOR", 0xA, 0xE},          {0xC, "BXOR", 0xA, 6},
    {2, "LAND", 4, 1},           {2, "LAND", 0, 0},               {0, "LOR", 0, 0},
    {0, "LOR", -5, 1},           {-3, "MIN", 2, -3},              {-3, "MAX", 2, 2},
    {INT_MIN, "MIN", INT_MAX, INT_MIN},
};

class ExprOpsTest : public ScriptFixture {};

TEST_F(ExprOpsTest, BinaryOperatorsThroughTheInterpreter) {
    for (const auto& c : kBinaryCases) {
        load("PUSH " + std::to_string(c.a) + "\nPUSH " + std::to_string(c.b) + "\n" + c.op + "\nSET F[0], stack\nEND");
        runToEnd();
        EXPECT_EQ(flag(0), c.expected) << c.a << " " << c.op << " " << c.b;
        // The operator must take two entries and leave one, which SET then removes; a leftover
        // shows up here even when the value is right.
        EXPECT_EQ(game_->expressionStack().size(), 0);
    }
}

TEST_F(ExprOpsTest, CalcBinaryExprPopsTheRightOperandFirst) {
    load("END");
    game_->expressionStack().push(10);
    game_->expressionStack().push(3);
    // Subtraction shows the operand order, which an addition would hide: swapped operands would
    // give -7.
    game_->calcBinaryExpr(adv::opcode::FirstBinary + 1);  // 10 - 3
    EXPECT_EQ(game_->expressionStack().pop(), 7);
}

struct UnaryCase {
    std::int32_t x;
    const char* op;
    // INT_MIN has no positive counterpart in 32 bits, so NEG and ABS both give it back unchanged.
    std::int32_t expected;
};

TEST_F(ExprOpsTest, UnaryOperators) {
    const UnaryCase cases[] = {
        {5, "NEG", -5},     {INT_MIN, "NEG", INT_MIN}, {0, "NOT", 1},       {7, "NOT", 0},
        {5, "CPL", -6},     {-1, "CPL", 0},            {5, "BOOL", 1},      {0, "BOOL", 0},
        {INT_MIN, "BOOL", 1}, {-9, "ABS", 9},          {INT_MIN, "ABS", INT_MIN},
    };
    for (const auto& c : cases) {
        load("PUSH " + std::to_string(c.x) + "\n" + c.op + "\nSET F[0], stack\nEND");
        runToEnd();
        EXPECT_EQ(flag(0), c.expected) << c.op << " " << c.x;
    }
}

// Several rows change value if precedence or grouping is wrong: 1 << 2 + 1 is 1 << 3, so 8 and not
// 5, and 8 - 2 - 1 groups from the left to give 5, not 7.
TEST_F(ExprOpsTest, InfixExpressionsCompileToTheRightValue) {
    const std::pair<const char*, int> cases[] = {
        {"7 - 2", 5},           {"1 + 2 * 3", 7},       {"(1 + 2) * 3", 9},       {"8 - 2 - 1", 5},
        {"-7 / 2", -3},         {"-(7) % 2", -1},       {"1 << 2 + 1", 8},        {"2 < 3 == 1", 1},
        {"5 & 3 | 8", 9},       {"6 ^ 3 & 1", 7},       {"0 || 2 && 3", 1},       {"!0 + ~0", 0},
        {"max(min(3, 9), -4)", 3}, {"abs(-(2147483647) - 1)", INT_MIN}, {"bool(-3) + true + false + nil", 2},
    };
    for (const auto& [expression, expected] : cases) {
        load(std::string("SET F[9], ") + expression + "\nEND");
        runToEnd();
        EXPECT_EQ(flag(9), expected) << expression;
    }
}

}  // namespace
