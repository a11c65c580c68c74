/*
 * Compiles an infix expression by precedence climbing, writing code as it reads tokens, with no
 * syntax tree in between. expression() takes an operand from unary() and then folds in the infix
 * operators after it; unary() and named() handle literals, prefix operators, parentheses and named
 * forms, and go back into expression() for nested operands. Operands are emitted before their
 * operator, which gives the postfix order. Token position, code buffer and error belong to the
 * caller and are shared by reference through the whole recursion, which the first failure unwinds
 * with false.
 */
#include "mirokan-script/ExpressionCompiler.h"

#include <unordered_map>

#include "adv/ExprOps.h"

namespace mirokan_script {

namespace {

constexpr int kMaxDepth = kMaxExpressionDepth;

class Compiler {
public:
    Compiler(const std::vector<Token>& tokens, std::size_t& pos, std::vector<std::uint8_t>& code, ExprError& error)
        : t_(tokens), pos_(pos), code_(code), error_(error) {}

    // Takes an operand and the infix operators after it that bind at least as tightly as
    // minPrecedence; a looser one is left unread for an outer call.
    bool expression(int minPrecedence) {
        if (++depth_ > kMaxDepth) return fail(peek(), "expression is nested too deeply");
        if (!unary()) return false;
        while (true) {
            const adv::BinaryOperator* op = infixAt(peek());
            if (!op || op->precedence < minPrecedence) break;
            ++pos_;
            // The right operand accepts tighter operators only, so equal ones group to the left:
            // in a op b op c the inner call stops at the second op, and the code is a b op c op.
            if (!expression(op->precedence + 1)) return false;
            code_.push_back(op->code);
        }
        // Failing returns skip this, which does no harm: the compiler object is given up after the
        // first failure.
        --depth_;
        return true;
    }

private:
    // Reading past the end yields the last token again, so the list must not be empty; one from
    // lexLine() ends in an End token.
    const Token& peek(std::size_t ahead = 0) const {
        std::size_t i = pos_ + ahead;
        return i < t_.size() ? t_[i] : t_.back();
    }

    bool fail(const Token& at, std::string message) {
        error_ = {at.column, std::move(message)};
        return false;
    }

    bool expect(std::string_view punct) {
        if (!peek().is(punct))
            return fail(peek(), "expected '" + std::string(punct) + "', found " + describeToken(peek()));
        ++pos_;
        return true;
    }

    static const adv::BinaryOperator* infixAt(const Token& token) {
        // The kind matters, since a string token can hold the same text as an operator.
        if (token.kind != Token::Kind::Punct) return nullptr;
        // Asked after every operand: an index rather than a scan of the table.
        static const std::unordered_map<std::string_view, const adv::BinaryOperator*> bySymbol = [] {
            std::unordered_map<std::string_view, const adv::BinaryOperator*> index;
            // Precedence 0 marks operators written as calls, name(a, b), which named() compiles.
            for (const auto& op : adv::kBinaryOperators)
                if (op.precedence > 0) index.emplace(op.symbol, &op);
            return index;
        }();
        auto it = bySymbol.find(token.text);
        return it == bySymbol.end() ? nullptr : it->second;
    }

    // A literal operand: a number, with a '-' written directly before it.
    bool constant(std::int64_t low, std::int64_t high, std::int64_t& value) {
        bool negative = false;
        const Token& first = peek();
        if (first.is("-") && peek(1).kind == Token::Kind::Number && peek(1).begin == first.end) {
            negative = true;
            ++pos_;
        }
        const Token& number = peek();
        if (number.kind != Token::Kind::Number) return fail(number, "expected a number");
        // The sign goes on before the range check, so -2147483648 passes as INT32_MIN while
        // 2147483648 is refused.
        value = negative ? -number.number : number.number;
        if (value < low || value > high)
            return fail(first, "number out of range " + std::to_string(low) + ".." + std::to_string(high));
        ++pos_;
        return true;
    }

    bool unary() {
        const Token& token = peek();
        if (token.kind == Token::Kind::Punct) {
            // A '-' touching its number becomes part of one PUSH; with a space between, as in "-
            // 5", it is looked up among the prefix operators instead.
            if (token.is("-") && peek(1).kind == Token::Kind::Number && peek(1).begin == token.end) {
                std::int64_t value = 0;
                if (!constant(INT32_MIN, INT32_MAX, value)) return false;
                emitWithInt(code_, adv::opcode::PUSH, static_cast<std::int32_t>(value));
                return true;
            }
            for (const auto& op : adv::kUnaryOperators) {
                if (op.prefix && token.text == op.symbol) {
                    ++pos_;
                    // Chained prefix operators recurse through unary() without passing
                    // expression(), so they count their depth here.
                    if (++depth_ > kMaxDepth) return fail(token, "expression is nested too deeply");
                    if (!unary()) return false;
                    --depth_;
                    code_.push_back(op.code);
                    return true;
                }
            }
            if (token.is("(")) {
                ++pos_;
                if (!expression(1)) return false;
                return expect(")");
            }
            return fail(token, "expected a value");
        }
        if (token.kind == Token::Kind::Number) {
            std::int64_t value = 0;
            if (!constant(INT32_MIN, INT32_MAX, value)) return false;
            emitWithInt(code_, adv::opcode::PUSH, static_cast<std::int32_t>(value));
            return true;
        }
        if (token.kind != Token::Kind::Ident) return fail(token, "expected a value");
        return named(token);
    }

    // Tries the fixed forms first, then the operators written as calls; the first match wins.
    bool named(const Token& token) {
        const std::string& name = token.text;
        if (name == "F" || name == "SF") {
            ++pos_;
            std::int64_t index = 0;
            // The index is a literal, not an expression, because it is stored inside the
            // instruction: F[3] gives PUSHF 03 00. The chain stops at the first part that fails,
            // which has already filled in the error.
            if (!expect("[") || !constant(INT16_MIN, INT16_MAX, index) || !expect("]")) return false;
            emitWithShort(code_, name == "F" ? adv::opcode::PUSHF : adv::opcode::PUSHSF,
                          static_cast<std::int32_t>(index));
            return true;
        }
        for (const auto& constantName : kConstantNames) {
            if (name == constantName.name) {
                ++pos_;
                code_.push_back(constantName.code);
                return true;
            }
        }
        if (name == "random") {
            ++pos_;
            std::int64_t bound = 0;
            if (!expect("(") || !constant(INT32_MIN, INT32_MAX, bound) || !expect(")")) return false;
            emitWithInt(code_, adv::opcode::RANDOM, static_cast<std::int32_t>(bound));
            return true;
        }
        if (name == "calendar") {
            ++pos_;
            if (!expect("(")) return false;
            std::int64_t selector = -1;
            const Token& arg = peek();
            bool known = false;
            // The position in the name list is the selector, so calendar(hour) and calendar(4)
            // give the same two bytes.
            for (std::size_t i = 0; i < kCalendarNames.size(); ++i) {
                if (arg.kind == Token::Kind::Ident && arg.text == kCalendarNames[i]) {
                    selector = static_cast<std::int64_t>(i);
                    known = true;
                    ++pos_;
                }
            }
            if (!known && !constant(INT8_MIN, INT8_MAX, selector)) return false;
            if (!expect(")")) return false;
            code_.push_back(adv::opcode::CALENDAR);
            code_.push_back(static_cast<std::uint8_t>(selector));
            return true;
        }
        for (const auto& op : adv::kUnaryOperators) {
            if (!op.prefix && name == op.symbol) {
                ++pos_;
                if (!expect("(") || !expression(1) || !expect(")")) return false;
                code_.push_back(op.code);
                return true;
            }
        }
        for (const auto& op : adv::kBinaryOperators) {
            if (op.precedence == 0 && name == op.symbol) {
                ++pos_;
                // Both arguments leave their code in written order, ahead of the operator.
                if (!expect("(") || !expression(1) || !expect(",") || !expression(1) || !expect(")")) return false;
                code_.push_back(op.code);
                return true;
            }
        }
        return fail(token, "unknown value '" + name + "'");
    }

    const std::vector<Token>& t_;
    std::size_t& pos_;
    std::vector<std::uint8_t>& code_;
    ExprError& error_;
    // Open expression() calls and prefix operators; starts at 0 for each compileExpression() call.
    int depth_ = 0;
};

}  // namespace

void emitWithInt(std::vector<std::uint8_t>& code, std::uint8_t opcode, std::int32_t value) {
    // Unsigned bits make the shifts well defined for negative values. The low byte goes first: 300
    // is written 2C 01 00 00.
    auto bits = static_cast<std::uint32_t>(value);
    code.push_back(opcode);
    for (int shift = 0; shift < 32; shift += 8) code.push_back(static_cast<std::uint8_t>(bits >> shift));
}

// Keeps the low 16 bits and drops the rest, so callers check the range first; -2 is written FE FF.
void emitWithShort(std::vector<std::uint8_t>& code, std::uint8_t opcode, std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    code.push_back(opcode);
    code.push_back(static_cast<std::uint8_t>(bits));
    code.push_back(static_cast<std::uint8_t>(bits >> 8));
}

// Starting at precedence 1 admits every infix operator. Tokens left over are not an error here:
// for "1 2" it returns true with pos on the 2. On failure code may already hold part of the
// expression.
bool compileExpression(const std::vector<Token>& tokens, std::size_t& pos, std::vector<std::uint8_t>& code,
                       ExprError& error) {
    Compiler compiler(tokens, pos, code, error);
    return compiler.expression(1);
}

}  // namespace mirokan_script
