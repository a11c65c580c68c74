/*
 * Turns a compiled script image back into assembler text in four passes over its items. Save tag
 * instructions are first paired with the entries of the tag table; entries left over join the
 * instruction operands as sources of label addresses; the labels then limit which runs of stack
 * codes may fold into infix operands; last, the text is written. The passes share tables kept by
 * item index or by byte address, so each relies on what the earlier ones filled in. A target or
 * code that fits no neater form is written as a plain address, a byte line or a code on its own
 * line.
 */
#include "mirokan-script/Disassembler.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

#include "adv/ExprOps.h"
#include "adv/OpcodeTable.h"
#include "mirokan-script/ExpressionCompiler.h"
#include "mirokan-script/ScriptImage.h"
#include "mirokan-script/StringLiteral.h"

namespace mirokan_script {

namespace {

// Counted in items, not bytes. It bounds the backward search for each consumer and also how deep
// appendNode can recurse.
constexpr std::size_t kFoldLookback = 256;  // longest expression folded back into infix
constexpr std::size_t kBytesPerLine = 16;
// Compared with the precedences of the operator tables. Plain values and call-like forms get 100,
// so they count as tightly bound and need no parentheses beside a looser operator.
constexpr int kAtomPrecedence = 100;
// A prefix result under another prefix needs no parentheses, since 11 is not below 11; an operand
// of lower precedence does.
constexpr int kPrefixPrecedence = 11;

// The kind is tested first because the opcode indexes the table only for items decoded as
// instructions.
bool isExpressionOp(const CodeItem& item) {
    if (item.kind != CodeItem::Kind::Instruction) return false;
    auto cls = adv::kOpcodeTable[item.instruction.opcode].cls;
    return cls == adv::OpClass::Value || cls == adv::OpClass::Unary || cls == adv::OpClass::Binary;
}

// Either letter in the layout marks an operand taken from the stack rather than from the
// instruction's bytes. Such an instruction is where a folded expression gets printed.
bool consumesValue(const CodeItem& item) {
    if (item.kind != CodeItem::Kind::Instruction) return false;
    auto layout = adv::kOpcodeTable[item.instruction.opcode].operands;
    return layout.find('=') != std::string_view::npos || layout.find('?') != std::string_view::npos;
}

// Numbers and names are written straight into the output text: nothing is
// allocated per instruction.
void appendNumber(std::string& out, std::int64_t v) {
    // The longest 64-bit value, sign included, takes 20 characters, so to_chars cannot run out of
    // room and its error code needs no check.
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// "0x" and at least `digits` lower-case hexadecimal digits.
void appendHex(std::string& out, std::uint64_t v, int digits) {
    // Digits are produced from the lowest up, so the buffer is filled backwards from its end. The
    // loop runs at least once and goes on until both the value and the wanted width are used up:
    // 0x1a with 6 digits gives 0x00001a, and 0 with 2 digits gives 0x00.
    char text[20];
    char* end = text + sizeof text;
    char* p = end;
    do {
        *--p = "0123456789abcdef"[v & 0xF];
        v >>= 4;
        --digits;
    } while (v != 0 || digits > 0);
    out += "0x";
    out.append(p, end);
}

void appendLabelName(std::string& out, std::size_t address) {
    char text[24];
    const int n = std::snprintf(text, sizeof text, "L%06zx", address);
    out.append(text, static_cast<std::size_t>(n));
}

class Disassembler {
public:
    // Only references are kept, and items_ is an alias for the image's own list, so the image must
    // outlive this object and stay unchanged while it runs.
    Disassembler(const ScriptImage& image) : image_(image), items_(image.items) {}

    // The order is fixed: collectTargets reads the entries matchSaveTags could not pair,
    // foldExpressions stops at the labels collectTargets set, and emit reads all three results.
    // Call it once per object, because the text is moved out and the lists are not cleared.
    std::string run() {
        matchSaveTags();
        collectTargets();
        foldExpressions();
        emit();
        return std::move(out_);
    }

private:
    // ---- labels --------------------------------------------------------------------
    bool labelable(std::size_t address) const {
        // The end of the file holds no item but can still be a target; emit writes its label after
        // the last line.
        if (address == image_.size()) return true;
        if (address < 8 || address > image_.size()) return false;
        long i = image_.itemHolding(address);
        if (i < 0) {
            // An empty table sits at its offset with the next item.
            return address == image_.tableOffset;
        }
        // A label needs a line that starts at its address. Raw bytes can be split anywhere, so
        // each of their addresses qualifies; any other item qualifies only at its first byte, and
        // a target inside it stays a number.
        const CodeItem& item = items_[static_cast<std::size_t>(i)];
        if (item.kind == CodeItem::Kind::RawBytes) return true;
        return item.address == address;
    }

    // Addresses that cannot carry a label are dropped here without an error; appendTarget later
    // finds no label and prints them as numbers.
    void addTarget(std::int64_t address) {
        if (address >= 0 && labelable(static_cast<std::size_t>(address))) isLabel_[static_cast<std::size_t>(address)] = true;
    }

    // The bounds test lets callers ask about any address, including targets beyond the end of the
    // file.
    bool isLabel(std::size_t address) const { return address < isLabel_.size() && isLabel_[address]; }

    void collectTargets() {
        // Labels are named by their address ("L%06zx"), so the text is stable for the same input.
        isLabel_.assign(image_.size() + 1, false);
        // The extra element in both tables is for the address just past the last byte, which may
        // be labelled too.
        labelShown_.assign(image_.size() + 1, false);
        for (const auto& entry : explicitEntries_) addTarget(entry.address);
        for (const auto& item : items_) {
            if (item.kind != CodeItem::Kind::Instruction) continue;
            for (const auto& op : item.instruction.operands) {
                if (op.kind == 'a') addTarget(op.value);
                // A continuation that simply leads to the following item is not printed by
                // appendInstruction, so it must not create a label. One at 0x20 with length 6 and
                // continuation 0x26 adds nothing.
                if (op.kind == 'c' && static_cast<std::size_t>(static_cast<std::uint32_t>(op.value)) !=
                                          item.address + item.length)
                    addTarget(op.value);
            }
        }
    }

    // Negative values are written in decimal, labelled addresses by name, and the rest as
    // six-digit hexadecimal, so 500 without a label becomes 0x0001f4.
    void appendTarget(std::int64_t address) {
        if (address < 0) {
            appendNumber(out_, address);
        } else if (isLabel(static_cast<std::size_t>(address))) {
            appendLabelName(out_, static_cast<std::size_t>(address));
        } else {
            appendHex(out_, static_cast<std::uint64_t>(address), 6);
        }
    }

    // ---- expressions ---------------------------------------------------------------
    // Folds the value and operator codes before each consumer into one infix
    // operand: the longest run that leaves exactly one value and that the
    // assembler can read back within its nesting limit. Codes left over are
    // written one a line and the consumer takes "stack".
    void foldExpressions() {
        // SIZE_MAX marks a consumer with nothing folded into it; appendInstruction then writes
        // "stack" and emit takes the label from the consumer itself.
        foldStart_.assign(items_.size(), SIZE_MAX);
        folded_.assign(items_.size(), false);
        for (std::size_t k = 0; k < items_.size(); ++k) {
            if (!consumesValue(items_[k])) continue;
            std::size_t start = k;
            // Walking back stops once the item at start has a label, since a label line cannot
            // stand inside an expression. The first item of a run may have one, as it can go above
            // the whole line, but a label on the consumer itself prevents folding.
            while (start > 0 && k - start < kFoldLookback && isExpressionOp(items_[start - 1]) &&
                   !isLabel(items_[start].address))
                --start;
            // Starts are tried from the earliest, so the first that works gives the longest run.
            // With values 1, 2, 3 and one binary code before the consumer, starting at 1 leaves
            // two values and fails; starting at 2 leaves one, so 1 stays on a line of its own.
            for (std::size_t s = start; s < k; ++s) {
                if (!foldable(s, k)) continue;
                foldStart_[k] = s;
                for (std::size_t j = s; j < k; ++j) folded_[j] = true;
                break;
            }
        }
    }

    // The shape of a printed operand: what decides parentheses around it, and
    // how deeply the assembler nests to read it (counted as its expression
    // compiler counts: each expression, parenthesis, operand and prefix).
    struct Shape {
        // The operator at the root of the printed operand; it is compared with the surrounding
        // operator's to decide on parentheses.
        int precedence;
        bool literal;  // a bare number, which a prefix '-' would swallow
        int depth;
    };

    // These three tests are used both for counting depth and for printing. They must stay shared,
    // or the depth checked in foldable would no longer be that of the text written.
    static bool wrapsPrefixOperand(const Shape& x) { return x.precedence < kPrefixPrecedence || x.literal; }
    static bool wrapsLeft(const Shape& a, const adv::BinaryOperator& op) { return a.precedence < op.precedence; }
    // Equal precedence wraps on the right but not on the left, because a chain is read from the
    // left: (a - b) - c can drop its parentheses, while a - (b - c) would change its value.
    static bool wrapsRight(const Shape& b, const adv::BinaryOperator& op) { return b.precedence <= op.precedence; }

    static Shape atomShape(const ImageInstruction& in) {
        return {kAtomPrecedence, in.opcode == adv::opcode::PUSH, 1};
    }
    // An operator that is not a prefix is written like a call, symbol(x), and adds one level. A
    // prefix adds one level, or two with parentheses: over a bare number of depth 1 the result is
    // 3, over a flag it is 2.
    static Shape unaryShape(const Shape& x, const adv::UnaryOperator& op) {
        if (!op.prefix) return {kAtomPrecedence, false, 1 + x.depth};
        return {kPrefixPrecedence, false, x.depth + (wrapsPrefixOperand(x) ? 2 : 1)};
    }
    // Precedence 0 marks operators written as a call with two arguments. For the others the left
    // side adds no level of its own, so a chain of equal operators read from the left stays at
    // depth 2 however long it is. Nested to the right it grows: for a - (b - c) the inner part has
    // depth 2, and the right side counts 1 + 2 + 1 = 4.
    static Shape binaryShape(const Shape& a, const Shape& b, const adv::BinaryOperator& op) {
        if (op.precedence == 0) return {kAtomPrecedence, false, 1 + std::max(a.depth, b.depth)};
        int left = a.depth + (wrapsLeft(a, op) ? 1 : 0);
        int right = 1 + b.depth + (wrapsRight(b, op) ? 1 : 0);
        return {op.precedence, false, std::max(left, right)};
    }

    // Whether items [from, to) leave exactly one value, never taking from
    // below it, in a form the assembler reads back.
    bool foldable(std::size_t from, std::size_t to) {
        // Runs the codes on a stack of shapes instead of values. The caller passes a run that is
        // not empty and holds expression codes only, so whatever is neither Value nor Unary below
        // is Binary.
        std::vector<Shape>& stack = shapes_;
        stack.clear();
        for (std::size_t j = from; j < to; ++j) {
            const auto& in = items_[j].instruction;
            auto cls = adv::kOpcodeTable[in.opcode].cls;
            if (cls == adv::OpClass::Value) {
                stack.push_back(atomShape(in));
            } else if (cls == adv::OpClass::Unary) {
                if (stack.empty()) return false;
                stack.back() = unaryShape(stack.back(), *adv::unaryOperator(in.opcode));
            } else {
                if (stack.size() < 2) return false;
                // The right operand was pushed last and comes off first; the left one is replaced
                // in place by the result.
                Shape b = stack.back();
                stack.pop_back();
                stack.back() = binaryShape(stack.back(), b, adv::binaryOperator(in.opcode));
            }
            // Checking after each code is enough to stop early, because combining operands never
            // makes the depth smaller.
            if (stack.back().depth > kMaxExpressionDepth) return false;
        }
        return stack.size() == 1;
    }

    void appendAtom(const ImageInstruction& in) {
        const auto& ops = in.operands;
        switch (in.opcode) {
        case adv::opcode::PUSH: appendNumber(out_, ops[0].value); return;
        case adv::opcode::PUSHF: out_ += "F["; appendNumber(out_, ops[0].value); out_ += ']'; return;
        case adv::opcode::PUSHSF: out_ += "SF["; appendNumber(out_, ops[0].value); out_ += ']'; return;
        case adv::opcode::RANDOM: out_ += "random("; appendNumber(out_, ops[0].value); out_ += ')'; return;
        case adv::opcode::CALENDAR: {
            std::int32_t selector = ops[0].value;
            // Selectors within kCalendarNames are printed by name; a negative or larger one keeps
            // its number, so its value is not lost.
            out_ += "calendar(";
            if (selector >= 0 && selector < static_cast<std::int32_t>(kCalendarNames.size()))
                out_ += kCalendarNames[static_cast<std::size_t>(selector)];
            else
                appendNumber(out_, selector);
            out_ += ')';
            return;
        }
        default:
            // Constants have an opcode each and no operand to print, so the name is looked up by
            // the opcode alone.
            for (const auto& c : kConstantNames) {
                if (c.code == in.opcode) {
                    out_ += c.name;
                    return;
                }
            }
            out_ += '?';
        }
    }

    // The expression codes [from, to) as a tree of items (built in a buffer kept from
    // one expression to the next), then written in infix from its root.
    struct ExpressionNode {
        std::size_t item;
        // Indices rather than pointers, because nodes_ may move its elements as it grows.
        int left, right;  // node indices; -1 where there is none
        Shape shape;
    };

    // Writes the operands in order around the operator by recursion. A left chain adds no depth to
    // its shape, so the recursion is bounded by the number of folded items, at most kFoldLookback,
    // and not by the nesting limit.
    void appendNode(int index) {
        const ExpressionNode node = nodes_[static_cast<std::size_t>(index)];
        const auto& in = items_[node.item].instruction;
        auto cls = adv::kOpcodeTable[in.opcode].cls;
        if (cls == adv::OpClass::Value) {
            appendAtom(in);
        } else if (cls == adv::OpClass::Unary) {
            const adv::UnaryOperator* op = adv::unaryOperator(in.opcode);
            out_ += op->symbol;
            // Call-like operators need their parentheses as part of the syntax; a prefix gets them
            // only when its operand would otherwise be read differently.
            const bool wrap = !op->prefix || wrapsPrefixOperand(nodes_[static_cast<std::size_t>(node.left)].shape);
            if (wrap) out_ += '(';
            appendNode(node.left);
            if (wrap) out_ += ')';
        } else {
            const adv::BinaryOperator& op = adv::binaryOperator(in.opcode);
            if (op.precedence == 0) {
                out_ += op.symbol;
                out_ += '(';
                appendNode(node.left);
                out_ += ", ";
                appendNode(node.right);
                out_ += ')';
                return;
            }
            const bool wrapLeft = wrapsLeft(nodes_[static_cast<std::size_t>(node.left)].shape, op);
            const bool wrapRight = wrapsRight(nodes_[static_cast<std::size_t>(node.right)].shape, op);
            if (wrapLeft) out_ += '(';
            appendNode(node.left);
            if (wrapLeft) out_ += ')';
            out_ += ' ';
            out_ += op.symbol;
            out_ += ' ';
            if (wrapRight) out_ += '(';
            appendNode(node.right);
            if (wrapRight) out_ += ')';
        }
    }

    void appendExpression(std::size_t from, std::size_t to) {
        // The run must have passed foldable: the pops below do not test for an empty stack.
        // Operands come before their operator in the code, so both children already exist, shape
        // included, when a node is built.
        nodes_.clear();
        nodeStack_.clear();
        for (std::size_t j = from; j < to; ++j) {
            const auto& in = items_[j].instruction;
            auto cls = adv::kOpcodeTable[in.opcode].cls;
            ExpressionNode node{j, -1, -1, {}};
            if (cls == adv::OpClass::Value) {
                node.shape = atomShape(in);
            } else if (cls == adv::OpClass::Unary) {
                node.left = nodeStack_.back();
                nodeStack_.pop_back();
                node.shape = unaryShape(nodes_[static_cast<std::size_t>(node.left)].shape, *adv::unaryOperator(in.opcode));
            } else {
                // Right before left, as the later operand is on top of the stack; swapping them
                // would reverse every binary operator.
                node.right = nodeStack_.back();
                nodeStack_.pop_back();
                node.left = nodeStack_.back();
                nodeStack_.pop_back();
                node.shape = binaryShape(nodes_[static_cast<std::size_t>(node.left)].shape,
                                         nodes_[static_cast<std::size_t>(node.right)].shape, adv::binaryOperator(in.opcode));
            }
            nodeStack_.push_back(static_cast<int>(nodes_.size()));
            nodes_.push_back(node);
        }
        // Exactly one index is left, the root, which foldable has made sure of.
        appendNode(nodeStack_.back());
    }

    // ---- save tags -------------------------------------------------------------------
    // SAVETAG writes its own table entry when assembled; an entry that no
    // SAVETAG accounts for in order becomes a ".tag" line, and a SAVETAG
    // without its entry is written as bytes.
    void matchSaveTags() {
        // Gathers the item indices of the SAVETAG instructions in code order; next below is a
        // position in this list, not an item index.
        std::vector<std::size_t> saveTags;
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i].kind == CodeItem::Kind::Instruction && items_[i].instruction.opcode == adv::opcode::SAVETAG)
                saveTags.push_back(i);
        ownsEntry_.assign(items_.size(), false);
        std::size_t next = 0;
        for (const auto& entry : image_.entries) {
            // An entry belongs to a SAVETAG when the tag numbers agree and the entry points just
            // past the instruction.
            auto matches = [&](std::size_t index) {
                const CodeItem& item = items_[saveTags[index]];
                return static_cast<std::uint32_t>(item.instruction.operands[0].value) == entry.tag &&
                       item.address + item.length == entry.address;
            };
            std::size_t found = SIZE_MAX;
            // The search looks at no more than 64 candidates, so with next at 5 it tries 5 to 68.
            // This keeps the work per entry bounded when many entries have no partner.
            for (std::size_t j = next; j < saveTags.size() && j < next + 64; ++j) {
                if (matches(j)) {
                    found = j;
                    break;
                }
            }
            if (found != SIZE_MAX) {
                ownsEntry_[saveTags[found]] = true;
                // Moving past the match keeps pairs in table order. Any SAVETAG skipped on the way
                // can no longer be claimed, and emit writes it as bytes.
                next = found + 1;
            } else {
                // The ".tag" line goes before the next unclaimed SAVETAG, so it stands ahead of
                // the entries that follow it in the table. With no SAVETAG left the key is
                // items_.size(), which emit handles after its loop.
                std::size_t before = next < saveTags.size() ? saveTags[next] : items_.size();
                explicitTags_[before].push_back(entry);
                explicitEntries_.push_back(entry);
            }
        }
    }

    // ---- output ------------------------------------------------------------------------
    void beginLine() { out_ += "    "; }
    void endLine() { out_ += '\n'; }

    void labelLine(std::size_t address) {
        // Two items can share an address, as an empty table does with its neighbour, so a label
        // already written must not be defined again.
        if (!isLabel(address) || labelShown_[address]) return;
        labelShown_[address] = true;
        appendLabelName(out_, address);
        out_ += ":\n";
    }

    void explicitTagLines(std::size_t beforeItem) {
        auto it = explicitTags_.find(beforeItem);
        if (it == explicitTags_.end()) return;
        for (const auto& entry : it->second) {
            beginLine();
            out_ += ".tag ";
            appendNumber(out_, entry.tag);
            out_ += ", ";
            appendTarget(entry.address);
            endLine();
        }
    }

    void rawBytes(std::size_t address, std::size_t length, const char* note = nullptr) {
        const auto& bytes = *image_.bytes;
        std::size_t end = address + length;
        std::size_t pos = address;
        while (pos < end) {
            labelLine(pos);
            beginLine();
            out_ += ".byte ";
            std::size_t count = 0;
            do {
                if (count) out_ += ", ";
                appendHex(out_, bytes[pos], 2);
                ++pos;
                // A line also ends before a labelled byte so that the label can go above it.
                // Twenty bytes with a label at the sixth give a line of 5 and one of 15.
                ++count;
            } while (pos < end && count < kBytesPerLine && !isLabel(pos));
            // The note follows the first line only; clearing the pointer keeps it off the rest.
            if (note) {
                out_ += "  ; ";
                out_ += note;
                note = nullptr;
            }
            endLine();
        }
    }

    void appendQuoted(std::string_view sjis) {
        out_ += '"';
        appendLiteralBody(out_, sjis);
        out_ += '"';
    }

    void appendInstruction(std::size_t k) {
        const CodeItem& item = items_[k];
        const auto& in = item.instruction;
        const adv::OpcodeInfo& info = adv::kOpcodeTable[in.opcode];
        out_ += info.name;
        bool first = true;
        // The first operand follows the name after a space and later ones after a comma, whichever
        // of them end up being printed.
        auto separator = [&] {
            out_ += first ? " " : ", ";
            first = false;
        };
        // Counts the decoded operands used so far. It is separate from the layout position,
        // because letters such as '=' and '?' have no decoded operand while 'f' and 'n' use
        // several.
        std::size_t next = 0;
        std::int32_t lastByte = 0;
        bool hasContinuation = false;
        std::int64_t continuation = 0;
        for (char letter : info.operands) {
            switch (letter) {
            case 'b': case 'u': case 's': case 'w': case 'i':
                lastByte = in.operands[next].value;
                separator();
                appendNumber(out_, in.operands[next++].value);
                break;
            case 'a':
                separator();
                appendTarget(in.operands[next++].value);
                break;
            case 'c': {
                std::int64_t address = in.operands[next++].value;
                // The address is held back and written as "next=" after all other operands, and
                // only if it differs from the following item's address.
                if (address != static_cast<std::int64_t>(item.address + item.length)) {
                    hasContinuation = true;
                    continuation = address;
                }
                break;
            }
            case 'f': {
                std::int32_t kind = in.operands[next++].value;
                std::int32_t index = in.operands[next++].value;
                // The kind is compared as an unsigned byte, so a stored -1 is printed as K255 and
                // not as a negative number.
                auto unsignedKind = static_cast<std::uint8_t>(kind);
                separator();
                if (unsignedKind == 0) {
                    out_ += 'F';
                } else if (unsignedKind == 1) {
                    out_ += "SF";
                } else if (unsignedKind == 3) {
                    out_ += "PF";
                } else {
                    out_ += 'K';
                    appendNumber(out_, unsignedKind);
                }
                out_ += '[';
                appendNumber(out_, index);
                out_ += ']';
                break;
            }
            case '=':
            case '?':
                separator();
                if (foldStart_[k] != SIZE_MAX)
                    appendExpression(foldStart_[k], k);
                else
                    out_ += "stack";
                break;
            case 'z':
                separator();
                appendQuoted(in.operands[next++].text);
                break;
            case 'n': {
                std::int32_t count = in.operands[next++].value;
                // At least four string slots are present whatever the count says; a count of 6 has
                // six.
                std::size_t strings = static_cast<std::size_t>(count > 4 ? count : 4);
                // The short form, strings only, is used when the count is not negative and the
                // slots beyond it are zero. A count of 2 with two zero slots prints two strings;
                // if the third slot is not zero, "#2" and all four strings are printed so that
                // nothing is hidden.
                bool plain = count >= 0;
                for (std::size_t j = static_cast<std::size_t>(count > 0 ? count : 0); plain && j < strings; ++j)
                    if (in.operands[next + j].value != 0) plain = false;
                if (!plain) {
                    separator();
                    out_ += '#';
                    appendNumber(out_, count);
                }
                std::size_t shown = plain ? static_cast<std::size_t>(count) : strings;
                for (std::size_t j = 0; j < shown; ++j) {
                    separator();
                    appendQuoted(in.operands[next + j].text);
                }
                // Slots left out of the text are stepped over too, or the next letter would read
                // one of them as its operand.
                next += strings;
                break;
            }
            case '1':
                break;
            default:
                break;
            }
            // The operands after '1' are present only if the number before it was 1. The test
            // stands outside the switch because a break inside would leave only the switch, not
            // the loop.
            if (letter == '1' && lastByte != 1) break;
        }
        if (hasContinuation) {
            separator();
            out_ += "next=";
            appendTarget(continuation);
        }
    }

    void emit() {
        char header[96];
        std::snprintf(header, sizeof header, "; %zu bytes, %u save tags, table at 0x%06zx\n", image_.size(),
                      image_.tagCount, image_.tableOffset);
        out_ += header;
        // Six characters is what one raw byte takes in a list, as in "0x1f, "; the string can
        // still grow beyond this.
        out_.reserve(image_.size() * 6);
        for (std::size_t k = 0; k < items_.size(); ++k) {
            explicitTagLines(k);
            const CodeItem& item = items_[k];
            // Folded codes have no line of their own; their text appears inside the consumer that
            // follows them.
            if (folded_[k]) continue;
            switch (item.kind) {
            case CodeItem::Kind::Table:
                labelLine(item.address);
                beginLine();
                out_ += ".table";
                endLine();
                break;
            case CodeItem::Kind::RawBytes:
                rawBytes(item.address, item.length);
                break;
            case CodeItem::Kind::Instruction:
                if (item.instruction.opcode == adv::opcode::SAVETAG && !ownsEntry_[k]) {
                    rawBytes(item.address, item.length, "SAVETAG without its table entry");
                    break;
                }
                // The label must come from the first folded item, where the line's code begins.
                // Those items were skipped above, so a jump to that address would otherwise have
                // no label line.
                labelLine(foldStart_[k] != SIZE_MAX ? items_[foldStart_[k]].address : item.address);
                beginLine();
                appendInstruction(k);
                endLine();
                break;
            }
        }
        // Entries keyed past the last item and a label at the end of the file have no item to
        // trigger them in the loop.
        explicitTagLines(items_.size());
        labelLine(image_.size());
    }

    const ScriptImage& image_;
    const std::vector<CodeItem>& items_;
    std::vector<bool> isLabel_;     // by address, up to the end of the file
    std::vector<bool> labelShown_;  // its line is written
    std::vector<std::size_t> foldStart_;
    std::vector<bool> folded_;
    std::vector<bool> ownsEntry_;
    // Keyed by the index of the item the lines go before; explicitEntries_ holds the same entries
    // as a flat list for collectTargets.
    std::map<std::size_t, std::vector<SaveTagEntry>> explicitTags_;
    std::vector<SaveTagEntry> explicitEntries_;
    std::string out_;
    // Buffers kept from one expression to the next.
    std::vector<Shape> shapes_;
    std::vector<ExpressionNode> nodes_;
    std::vector<int> nodeStack_;
};

}  // namespace

DisassembleResult disassemble(const std::vector<std::uint8_t>& bytes, const std::string& fileName) {
    DisassembleResult result;
    ScriptImage image;
    Diagnostic problem;
    // An image that cannot be read gives one error and leaves the text empty, so callers should
    // look at errors first.
    if (!readScriptImage(bytes, fileName, image, problem)) {
        result.errors.push_back(problem);
        return result;
    }
    Disassembler disassembler(image);
    result.text = disassembler.run();
    return result;
}

}  // namespace mirokan_script
