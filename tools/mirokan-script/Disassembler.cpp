#include "mirokan-script/Disassembler.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "adv/ExprOps.h"
#include "adv/OpcodeTable.h"
#include "engine/base/JoinText.h"
#include "mirokan-script/ExpressionCompiler.h"
#include "mirokan-script/ScriptImage.h"
#include "mirokan-script/StringLiteral.h"

namespace mirokan_script {

namespace {

constexpr std::size_t kFoldLookback = 256;  // longest expression folded back into infix
constexpr std::size_t kBytesPerLine = 16;
constexpr int kAtomPrecedence = 100;
constexpr int kPrefixPrecedence = 11;

bool isExpressionOp(const CodeItem& item) {
    if (item.kind != CodeItem::Kind::Instruction) return false;
    auto cls = adv::kOpcodeTable[item.instruction.opcode].cls;
    return cls == adv::OpClass::Value || cls == adv::OpClass::Unary || cls == adv::OpClass::Binary;
}

bool consumesValue(const CodeItem& item) {
    if (item.kind != CodeItem::Kind::Instruction) return false;
    auto layout = adv::kOpcodeTable[item.instruction.opcode].operands;
    return layout.find('=') != std::string_view::npos || layout.find('?') != std::string_view::npos;
}

std::string hexByte(std::uint8_t b) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", b);
    return text;
}

class Disassembler {
public:
    Disassembler(const ScriptImage& image) : image_(image), items_(image.items) {}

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
        if (address == image_.size()) return true;
        if (address < 8 || address > image_.size()) return false;
        long i = image_.itemHolding(address);
        if (i < 0) {
            // An empty table sits at its offset with the next item.
            return address == image_.tableOffset;
        }
        const CodeItem& item = items_[static_cast<std::size_t>(i)];
        if (item.kind == CodeItem::Kind::RawBytes) return true;
        return item.address == address;
    }

    void addTarget(std::int64_t address) {
        if (address >= 0 && labelable(static_cast<std::size_t>(address))) labels_.insert(static_cast<std::size_t>(address));
    }

    void collectTargets() {
        for (const auto& entry : explicitEntries_) addTarget(entry.address);
        for (const auto& item : items_) {
            if (item.kind != CodeItem::Kind::Instruction) continue;
            for (const auto& op : item.instruction.operands) {
                if (op.kind == 'a') addTarget(op.value);
                if (op.kind == 'c' && static_cast<std::size_t>(static_cast<std::uint32_t>(op.value)) !=
                                          item.address + item.length)
                    addTarget(op.value);
            }
        }
        // Names in address order; the text is then stable for the same input.
        for (std::size_t address : labels_) {
            char name[16];
            std::snprintf(name, sizeof name, "L%06zx", address);
            names_[address] = name;
        }
    }

    std::string targetText(std::int64_t address) const {
        if (address >= 0) {
            auto it = names_.find(static_cast<std::size_t>(address));
            if (it != names_.end()) return it->second;
        }
        if (address < 0) return std::to_string(address);
        char text[24];
        std::snprintf(text, sizeof text, "0x%06llx", static_cast<unsigned long long>(address));
        return text;
    }

    // ---- expressions ---------------------------------------------------------------
    // Folds the value and operator codes before each consumer into one infix
    // operand: the longest run that leaves exactly one value and that the
    // assembler can read back within its nesting limit. Codes left over are
    // written one a line and the consumer takes "stack".
    void foldExpressions() {
        foldStart_.assign(items_.size(), SIZE_MAX);
        folded_.assign(items_.size(), false);
        for (std::size_t k = 0; k < items_.size(); ++k) {
            if (!consumesValue(items_[k])) continue;
            std::size_t start = k;
            while (start > 0 && k - start < kFoldLookback && isExpressionOp(items_[start - 1]) &&
                   !labels_.count(items_[start].address))
                --start;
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
        int precedence;
        bool literal;  // a bare number, which a prefix '-' would swallow
        int depth;
    };

    static bool wrapsPrefixOperand(const Shape& x) { return x.precedence < kPrefixPrecedence || x.literal; }
    static bool wrapsLeft(const Shape& a, const adv::BinaryOperator& op) { return a.precedence < op.precedence; }
    static bool wrapsRight(const Shape& b, const adv::BinaryOperator& op) { return b.precedence <= op.precedence; }

    static Shape atomShape(const adv::DecodedInstruction& in) {
        return {kAtomPrecedence, in.opcode == adv::opcode::PUSH, 1};
    }
    static Shape unaryShape(const Shape& x, const adv::UnaryOperator& op) {
        if (!op.prefix) return {kAtomPrecedence, false, 1 + x.depth};
        return {kPrefixPrecedence, false, x.depth + (wrapsPrefixOperand(x) ? 2 : 1)};
    }
    static Shape binaryShape(const Shape& a, const Shape& b, const adv::BinaryOperator& op) {
        if (op.precedence == 0) return {kAtomPrecedence, false, 1 + std::max(a.depth, b.depth)};
        int left = a.depth + (wrapsLeft(a, op) ? 1 : 0);
        int right = 1 + b.depth + (wrapsRight(b, op) ? 1 : 0);
        return {op.precedence, false, std::max(left, right)};
    }

    // Whether items [from, to) leave exactly one value, never taking from
    // below it, in a form the assembler reads back.
    bool foldable(std::size_t from, std::size_t to) const {
        std::vector<Shape> stack;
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
                Shape b = stack.back();
                stack.pop_back();
                stack.back() = binaryShape(stack.back(), b, adv::binaryOperator(in.opcode));
            }
            if (stack.back().depth > kMaxExpressionDepth) return false;
        }
        return stack.size() == 1;
    }

    struct Printed {
        std::string text;
        Shape shape;
    };

    std::string atomText(const adv::DecodedInstruction& in) const {
        const auto& ops = in.operands;
        switch (in.opcode) {
        case adv::opcode::PUSH: return std::to_string(ops[0].value);
        case adv::opcode::PUSHF: return "F[" + std::to_string(ops[0].value) + "]";
        case adv::opcode::PUSHSF: return "SF[" + std::to_string(ops[0].value) + "]";
        case adv::opcode::RANDOM: return "random(" + std::to_string(ops[0].value) + ")";
        case adv::opcode::CALENDAR: {
            std::int32_t selector = ops[0].value;
            std::string arg = selector >= 0 && selector < static_cast<std::int32_t>(kCalendarNames.size())
                                  ? std::string(kCalendarNames[static_cast<std::size_t>(selector)])
                                  : std::to_string(selector);
            return "calendar(" + arg + ")";
        }
        default:
            for (const auto& c : kConstantNames)
                if (c.code == in.opcode) return std::string(c.name);
            return "?";
        }
    }

    std::string expressionText(std::size_t from, std::size_t to) const {
        std::vector<Printed> stack;
        for (std::size_t j = from; j < to; ++j) {
            const auto& in = items_[j].instruction;
            auto cls = adv::kOpcodeTable[in.opcode].cls;
            if (cls == adv::OpClass::Value) {
                stack.push_back({atomText(in), atomShape(in)});
            } else if (cls == adv::OpClass::Unary) {
                Printed x = std::move(stack.back());
                stack.pop_back();
                const adv::UnaryOperator* op = adv::unaryOperator(in.opcode);
                std::string symbol(op->symbol);
                std::string text = op->prefix && !wrapsPrefixOperand(x.shape) ? symbol + x.text
                                                                               : symbol + "(" + x.text + ")";
                stack.push_back({std::move(text), unaryShape(x.shape, *op)});
            } else {
                Printed b = std::move(stack.back());
                stack.pop_back();
                Printed a = std::move(stack.back());
                stack.pop_back();
                const adv::BinaryOperator& op = adv::binaryOperator(in.opcode);
                std::string text;
                if (op.precedence == 0) {
                    text = std::string(op.symbol) + "(" + a.text + ", " + b.text + ")";
                } else {
                    std::string left = wrapsLeft(a.shape, op) ? "(" + a.text + ")" : a.text;
                    std::string right = wrapsRight(b.shape, op) ? "(" + b.text + ")" : b.text;
                    text = left + " " + std::string(op.symbol) + " " + right;
                }
                stack.push_back({std::move(text), binaryShape(a.shape, b.shape, op)});
            }
        }
        return stack.back().text;
    }

    // ---- save tags -------------------------------------------------------------------
    // SAVETAG writes its own table entry when assembled; an entry that no
    // SAVETAG accounts for in order becomes a ".tag" line, and a SAVETAG
    // without its entry is written as bytes.
    void matchSaveTags() {
        std::vector<std::size_t> saveTags;
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i].kind == CodeItem::Kind::Instruction && items_[i].instruction.opcode == adv::opcode::SAVETAG)
                saveTags.push_back(i);
        ownsEntry_.assign(items_.size(), false);
        std::size_t next = 0;
        for (const auto& entry : image_.entries) {
            auto matches = [&](std::size_t index) {
                const CodeItem& item = items_[saveTags[index]];
                return static_cast<std::uint32_t>(item.instruction.operands[0].value) == entry.tag &&
                       item.address + item.length == entry.address;
            };
            std::size_t found = SIZE_MAX;
            for (std::size_t j = next; j < saveTags.size() && j < next + 64; ++j) {
                if (matches(j)) {
                    found = j;
                    break;
                }
            }
            if (found != SIZE_MAX) {
                ownsEntry_[saveTags[found]] = true;
                next = found + 1;
            } else {
                std::size_t before = next < saveTags.size() ? saveTags[next] : items_.size();
                explicitTags_[before].push_back(entry);
                explicitEntries_.push_back(entry);
            }
        }
    }

    // ---- output ------------------------------------------------------------------------
    void line(const std::string& text) {
        out_ += "    ";
        out_ += text;
        out_ += '\n';
    }

    void labelLine(std::size_t address) {
        auto it = names_.find(address);
        if (it == names_.end() || !emittedLabels_.insert(address).second) return;
        out_ += it->second;
        out_ += ":\n";
    }

    void explicitTagLines(std::size_t beforeItem) {
        auto it = explicitTags_.find(beforeItem);
        if (it == explicitTags_.end()) return;
        for (const auto& entry : it->second) line(".tag " + std::to_string(entry.tag) + ", " + targetText(entry.address));
    }

    void rawBytes(std::size_t address, std::size_t length, const char* note = nullptr) {
        const auto& bytes = *image_.bytes;
        std::size_t end = address + length;
        std::size_t pos = address;
        while (pos < end) {
            labelLine(pos);
            std::string text = ".byte ";
            std::size_t count = 0;
            do {
                if (count) text += ", ";
                text += hexByte(bytes[pos]);
                ++pos;
                ++count;
            } while (pos < end && count < kBytesPerLine && !names_.count(pos));
            if (note) {
                text += "  ; ";
                text += note;
                note = nullptr;
            }
            line(text);
        }
    }

    std::string quoted(std::string_view sjis) const { return engine::joinText({"\"", sjisToLiteralBody(sjis), "\""}); }

    std::string instructionText(std::size_t k) const {
        const CodeItem& item = items_[k];
        const auto& in = item.instruction;
        const adv::OpcodeInfo& info = adv::kOpcodeTable[in.opcode];
        std::vector<std::string> parts;
        std::size_t next = 0;
        std::int32_t lastByte = 0;
        std::string continuation;
        for (char letter : info.operands) {
            switch (letter) {
            case 'b': case 'u': case 's': case 'w': case 'i':
                lastByte = in.operands[next].value;
                parts.push_back(std::to_string(in.operands[next++].value));
                break;
            case 'a':
                parts.push_back(targetText(in.operands[next++].value));
                break;
            case 'c': {
                std::int64_t address = in.operands[next++].value;
                if (address != static_cast<std::int64_t>(item.address + item.length))
                    continuation = "next=" + targetText(address);
                break;
            }
            case 'f': {
                std::int32_t kind = in.operands[next++].value;
                std::int32_t index = in.operands[next++].value;
                auto unsignedKind = static_cast<std::uint8_t>(kind);
                std::string name = unsignedKind == 0 ? "F" : unsignedKind == 1 ? "SF" : unsignedKind == 3 ? "PF"
                                                                                    : "K" + std::to_string(unsignedKind);
                parts.push_back(name + "[" + std::to_string(index) + "]");
                break;
            }
            case '=':
            case '?':
                parts.push_back(foldStart_[k] != SIZE_MAX ? expressionText(foldStart_[k], k) : "stack");
                break;
            case 'z':
                parts.push_back(quoted(in.operands[next++].text));
                break;
            case 'n': {
                std::int32_t count = in.operands[next++].value;
                std::size_t strings = static_cast<std::size_t>(count > 4 ? count : 4);
                bool plain = count >= 0;
                for (std::size_t j = static_cast<std::size_t>(count > 0 ? count : 0); plain && j < strings; ++j)
                    if (in.operands[next + j].value != 0) plain = false;
                if (!plain) parts.push_back("#" + std::to_string(count));
                std::size_t shown = plain ? static_cast<std::size_t>(count) : strings;
                for (std::size_t j = 0; j < shown; ++j) parts.push_back(quoted(in.operands[next + j].text));
                next += strings;
                break;
            }
            case '1':
                break;
            default:
                break;
            }
            if (letter == '1' && lastByte != 1) break;
        }
        if (!continuation.empty()) parts.push_back(continuation);
        std::string text(info.name);
        for (std::size_t j = 0; j < parts.size(); ++j) {
            text += j == 0 ? " " : ", ";
            text += parts[j];
        }
        return text;
    }

    void emit() {
        char header[96];
        std::snprintf(header, sizeof header, "; %zu bytes, %u save tags, table at 0x%06zx\n", image_.size(),
                      image_.tagCount, image_.tableOffset);
        out_ += header;
        out_.reserve(image_.size() * 6);
        for (std::size_t k = 0; k < items_.size(); ++k) {
            explicitTagLines(k);
            const CodeItem& item = items_[k];
            if (folded_[k]) continue;
            switch (item.kind) {
            case CodeItem::Kind::Table:
                labelLine(item.address);
                line(".table");
                break;
            case CodeItem::Kind::RawBytes:
                rawBytes(item.address, item.length);
                break;
            case CodeItem::Kind::Instruction:
                if (item.instruction.opcode == adv::opcode::SAVETAG && !ownsEntry_[k]) {
                    rawBytes(item.address, item.length, "SAVETAG without its table entry");
                    break;
                }
                labelLine(foldStart_[k] != SIZE_MAX ? items_[foldStart_[k]].address : item.address);
                line(instructionText(k));
                break;
            }
        }
        explicitTagLines(items_.size());
        labelLine(image_.size());
    }

    const ScriptImage& image_;
    const std::vector<CodeItem>& items_;
    std::set<std::size_t> labels_;
    std::set<std::size_t> emittedLabels_;
    std::map<std::size_t, std::string> names_;
    std::vector<std::size_t> foldStart_;
    std::vector<bool> folded_;
    std::vector<bool> ownsEntry_;
    std::map<std::size_t, std::vector<SaveTagEntry>> explicitTags_;
    std::vector<SaveTagEntry> explicitEntries_;
    std::string out_;
};

}  // namespace

DisassembleResult disassemble(const std::vector<std::uint8_t>& bytes, const std::string& fileName) {
    DisassembleResult result;
    ScriptImage image;
    Diagnostic problem;
    if (!readScriptImage(bytes, fileName, image, problem)) {
        result.errors.push_back(problem);
        return result;
    }
    Disassembler disassembler(image);
    result.text = disassembler.run();
    return result;
}

}  // namespace mirokan_script
