#pragma once
// The expression operators of the script bytecode: 32-bit two's complement
// arithmetic that wraps, booleans as 1 or 0, and no undefined behaviour for any
// operand (division by zero gives 0, shifts of 32 or more saturate). The
// interpreter evaluates with these tables; the assembler and disassembler take
// the written forms and precedences from them.
#include <array>
#include <cstdint>
#include <string_view>

#include "adv/OpcodeTable.h"

namespace adv {

namespace arith {

constexpr std::int32_t wrap(std::uint32_t v) { return static_cast<std::int32_t>(v); }
constexpr std::uint32_t bits(std::int32_t v) { return static_cast<std::uint32_t>(v); }

constexpr std::int32_t add(std::int32_t a, std::int32_t b) { return wrap(bits(a) + bits(b)); }
constexpr std::int32_t sub(std::int32_t a, std::int32_t b) { return wrap(bits(a) - bits(b)); }
constexpr std::int32_t mul(std::int32_t a, std::int32_t b) { return wrap(bits(a) * bits(b)); }
constexpr std::int32_t div(std::int32_t a, std::int32_t b) {
    if (b == 0) return 0;
    if (b == -1) return wrap(0u - bits(a));  // INT_MIN / -1 wraps to INT_MIN
    return a / b;
}
constexpr std::int32_t mod(std::int32_t a, std::int32_t b) {
    if (b == 0 || b == -1) return 0;
    return a % b;
}
constexpr std::int32_t shl(std::int32_t a, std::int32_t b) {
    unsigned count = bits(b) & 0xFFu;
    return count >= 32 ? 0 : wrap(bits(a) << count);
}
constexpr std::int32_t shr(std::int32_t a, std::int32_t b) {
    unsigned count = bits(b) & 0xFFu;
    if (count >= 32) return a < 0 ? -1 : 0;
    return a >> count;
}
constexpr std::int32_t eq(std::int32_t a, std::int32_t b) { return a == b; }
constexpr std::int32_t ne(std::int32_t a, std::int32_t b) { return a != b; }
constexpr std::int32_t gt(std::int32_t a, std::int32_t b) { return a > b; }
constexpr std::int32_t ge(std::int32_t a, std::int32_t b) { return a >= b; }
constexpr std::int32_t lt(std::int32_t a, std::int32_t b) { return a < b; }
constexpr std::int32_t le(std::int32_t a, std::int32_t b) { return a <= b; }
constexpr std::int32_t band(std::int32_t a, std::int32_t b) { return a & b; }
constexpr std::int32_t bor(std::int32_t a, std::int32_t b) { return a | b; }
constexpr std::int32_t bxor(std::int32_t a, std::int32_t b) { return a ^ b; }
constexpr std::int32_t land(std::int32_t a, std::int32_t b) { return a != 0 && b != 0; }
constexpr std::int32_t lor(std::int32_t a, std::int32_t b) { return a != 0 || b != 0; }
constexpr std::int32_t min(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
constexpr std::int32_t max(std::int32_t a, std::int32_t b) { return a > b ? a : b; }

constexpr std::int32_t neg(std::int32_t x) { return wrap(0u - bits(x)); }
constexpr std::int32_t lnot(std::int32_t x) { return x == 0; }
constexpr std::int32_t cpl(std::int32_t x) { return ~x; }
constexpr std::int32_t toBool(std::int32_t x) { return x != 0; }
constexpr std::int32_t abs(std::int32_t x) { return x < 0 ? neg(x) : x; }  // INT_MIN stays

}  // namespace arith

using BinaryFn = std::int32_t (*)(std::int32_t, std::int32_t);
using UnaryFn = std::int32_t (*)(std::int32_t);

/// How an operator is written: infix with a precedence (higher binds tighter,
/// all left-associative), or as a function of two arguments.
struct BinaryOperator {
    std::uint8_t code;
    std::string_view symbol;
    int precedence;  // 0 for the function forms min and max
    BinaryFn eval;
};

inline constexpr std::array<BinaryOperator, 20> kBinaryOperators = {{
    {160, "+", 9, arith::add},   {161, "-", 9, arith::sub},   {162, "*", 10, arith::mul},
    {163, "/", 10, arith::div},  {164, "%", 10, arith::mod},  {165, "<<", 8, arith::shl},
    {166, ">>", 8, arith::shr},  {167, "==", 6, arith::eq},   {168, "!=", 6, arith::ne},
    {169, ">", 7, arith::gt},    {170, ">=", 7, arith::ge},   {171, "<", 7, arith::lt},
    {172, "<=", 7, arith::le},   {173, "&", 5, arith::band},  {174, "|", 3, arith::bor},
    {175, "^", 4, arith::bxor},  {176, "&&", 2, arith::land}, {177, "||", 1, arith::lor},
    {178, "min", 0, arith::min}, {179, "max", 0, arith::max},
}};

/// Unary operators: a prefix symbol, or a function of one argument.
struct UnaryOperator {
    std::uint8_t code;
    std::string_view symbol;
    bool prefix;  // "-x" rather than "abs(x)"
    UnaryFn eval;
};

inline constexpr std::array<UnaryOperator, 5> kUnaryOperators = {{
    {144, "-", true, arith::neg},
    {145, "!", true, arith::lnot},
    {146, "~", true, arith::cpl},
    {147, "bool", false, arith::toBool},
    {148, "abs", false, arith::abs},
}};

constexpr const BinaryOperator& binaryOperator(std::uint8_t code) {
    return kBinaryOperators[code - opcode::FirstBinary];
}

constexpr const UnaryOperator* unaryOperator(std::uint8_t code) {
    for (const auto& op : kUnaryOperators)
        if (op.code == code) return &op;
    return nullptr;
}

namespace detail {
constexpr bool operatorTablesMatchOpcodes() {
    for (std::size_t i = 0; i < kBinaryOperators.size(); ++i)
        if (kBinaryOperators[i].code != opcode::FirstBinary + i ||
            kOpcodeTable[kBinaryOperators[i].code].cls != OpClass::Binary)
            return false;
    for (const auto& op : kUnaryOperators)
        if (kOpcodeTable[op.code].cls != OpClass::Unary) return false;
    return kBinaryOperators.size() == opcode::LastBinary - opcode::FirstBinary + 1;
}
}  // namespace detail
static_assert(detail::operatorTablesMatchOpcodes());

}  // namespace adv
