// AdvGame: the value, unary and binary expression opcodes.
#include <ctime>

#include "adv/AdvGame.h"
#include "adv/ExprOps.h"
#include "app/MoCommonUtil.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"

namespace op = adv::opcode;

void AdvGame::opPUSH(std::uint8_t) { exprStack_.push(rawInt()); }

// The index is a signed 16-bit operand. readFlag yields 0 for an index outside the flag array, so
// one value is pushed even for a bad index and the stack depth stays as the script expects.
void AdvGame::opPUSHF(std::uint8_t opcode) {
    const int index = rawShort();
    exprStack_.push(readFlag(opcode, false, index));
}

void AdvGame::opPUSHSF(std::uint8_t opcode) {
    const int index = rawShort();
    exprStack_.push(readFlag(opcode, true, index));
}

void AdvGame::opRANDOM(std::uint8_t) {
    const std::int64_t bound = rawInt();
    // |r| of a signed word, taken in 64 bits so that the most negative word has
    // one; bound + 1 likewise, so 2147483647 works and -1 gives 0, not a crash.
    const auto word = static_cast<std::int32_t>(engine::Random::next());
    const std::int64_t magnitude = word < 0 ? -static_cast<std::int64_t>(word) : word;
    // A bound of 5 divides by 6 and yields 0..5. The remainder takes the sign of the magnitude, so
    // a negative bound such as -3 (divisor -2) still yields 0 or 1.
    const std::int64_t divisor = bound + 1;
    exprStack_.push(divisor == 0 ? 0 : static_cast<int>(magnitude % divisor));
}

void AdvGame::opCALENDAR(std::uint8_t) { exprStack_.push(getCalendar(rawByte())); }

void AdvGame::opPushConstant(std::uint8_t opcode) { exprStack_.push(opcode == op::PUSH1 ? 1 : 0); }

void AdvGame::opUnary(std::uint8_t opcode) {
    // Used without a null check, because Dispatch::build binds this handler only to codes whose
    // class is Unary.
    const adv::UnaryOperator* unary = adv::unaryOperator(opcode);
    const std::int32_t x = exprStack_.pop();
    exprStack_.push(unary->eval(x));
}

void AdvGame::opBinary(std::uint8_t opcode) { calcBinaryExpr(opcode); }

void AdvGame::calcBinaryExpr(int opcode) {
    if (opcode < op::FirstBinary || opcode > op::LastBinary) return;
    // The right operand was pushed last and so comes off first: pushing 7 and then 3 gives a = 7,
    // b = 3.
    const std::int32_t b = exprStack_.pop();
    const std::int32_t a = exprStack_.pop();
    exprStack_.push(adv::binaryOperator(static_cast<std::uint8_t>(opcode)).eval(a, b));
}

int AdvGame::getCalendar(int selector) const {
    if (selector == 7) {
        // Tenths of a second since 1970, kept to its low 32 bits.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(MoCommonUtil::currentTimeMills() / 100));
    }
    // Selector 7 has already returned; other values outside 0..6 give -1.
    if (selector < 0 || selector > 6) return -1;
    const std::tm now = engine::Clock::localNow();
    switch (selector) {
    // std::tm counts years from 1900 and months from 0, while tm_wday is already 0 for Sunday.
    case 0: return now.tm_year + 1900;
    case 1: return now.tm_mon + 1;
    case 2: return now.tm_mday;
    case 3: return now.tm_wday;
    case 4: return now.tm_hour;
    case 5: return now.tm_min;
    default: return now.tm_sec;
    }
}
