#include "adv/DecodedScript.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <array>
#include <utility>

#include "adv/ExprOps.h"
#include "adv/InstructionDecoder.h"
#include "adv/OpcodeTable.h"
#include "engine/base/Log.h"

namespace adv {

namespace {

namespace op = opcode;

constexpr int kCodeStart = 8;
constexpr int kUserFlags = 256;
constexpr int kSystemFlags = 100;

// The operators a step can apply: the twenty binary ones in opcode order, then
// abs. The other unary operators are binary ones with a constant: -x is 0 - x,
// !x is x == 0, ~x is x ^ -1, bool(x) is x != 0.
constexpr std::int32_t absOf(std::int32_t a, std::int32_t) { return arith::abs(a); }
constexpr int kOperators = 21;
constexpr int kAbs = 20;
constexpr std::array<BinaryFn, kOperators> buildOperators() {
    std::array<BinaryFn, kOperators> fns{};
    for (std::size_t i = 0; i < kBinaryOperators.size(); ++i) fns[i] = kBinaryOperators[i].eval;
    fns[kAbs] = absOf;
    return fns;
}
constexpr std::array<BinaryFn, kOperators> kOperatorFns = buildOperators();
constexpr int kMinus = 1, kEqual = 7, kNotEqual = 8, kXor = 15;
static_assert(kBinaryOperators[kMinus].symbol == "-" && kBinaryOperators[kEqual].symbol == "==" &&
              kBinaryOperators[kNotEqual].symbol == "!=" && kBinaryOperators[kXor].symbol == "^");

std::int32_t applyInner(int which, std::int32_t a, std::int32_t b) {
    switch (which) {
#define MK_INNER(i) \
    case i: return kOperatorFns[i](a, b);
        MK_INNER(0) MK_INNER(1) MK_INNER(2) MK_INNER(3) MK_INNER(4) MK_INNER(5) MK_INNER(6)
        MK_INNER(7) MK_INNER(8) MK_INNER(9) MK_INNER(10) MK_INNER(11) MK_INNER(12) MK_INNER(13)
        MK_INNER(14) MK_INNER(15) MK_INNER(16) MK_INNER(17) MK_INNER(18) MK_INNER(19) MK_INNER(20)
#undef MK_INNER
    default: return 0;
    }
}
static_assert(kOperators == 21, "applyInner has a case for each operator");

// Who takes the expression's value, and the shape of the expression once its
// constants are folded: a leaf; a op b; (a inner b) op c; c op (a inner b).
enum Consumer { kSetUser, kAddUser, kSetSystem, kAddSystem, kIf, kConsumers };
enum Shape { kLeaf, kPair, kPairLeft, kPairRight, kShapes };

template <Shape S, int OP>
inline std::int32_t evaluate(const DecodedScript::Step& s) {
    if constexpr (S == kLeaf) {
        return *s.a;
    } else if constexpr (S == kPair) {
        return kOperatorFns[OP](*s.a, *s.b);
    } else if constexpr (S == kPairLeft) {
        return kOperatorFns[OP](applyInner(s.inner, *s.a, *s.b), *s.c);
    } else {
        return kOperatorFns[OP](*s.c, applyInner(s.inner, *s.a, *s.b));
    }
}

// The log lines are those of SET and ADD run from the bytes ("# SET F%d %d" and
// the like), the fixed part formatted when the script was decoded.
template <Consumer C, Shape S, int OP>
int fused(const DecodedScript::Step& s) {
    const std::int32_t v = evaluate<S, OP>(s);
    if constexpr (C == kIf) {
        return v == 0 ? s.target : s.next;
    } else {
        if constexpr (C == kSetUser || C == kSetSystem)
            *s.dest = v;
        else
            *s.dest = arith::add(*s.dest, v);
        if (engine::Log::enabled()) engine::Log::writeHeadAndNumber(std::string_view(s.line, s.lineLength), v);
        return s.next;
    }
}

template <Consumer C, Shape S, std::size_t... OPs>
constexpr std::array<DecodedScript::Exec, kOperators> execRow(std::index_sequence<OPs...>) {
    return {&fused<C, S, static_cast<int>(OPs)>...};
}
template <Consumer C, std::size_t... Ss>
constexpr std::array<std::array<DecodedScript::Exec, kOperators>, kShapes> execPlane(std::index_sequence<Ss...>) {
    return {execRow<C, static_cast<Shape>(Ss)>(std::make_index_sequence<kOperators>())...};
}
template <std::size_t... Cs>
constexpr auto execTable(std::index_sequence<Cs...>) {
    return std::array<std::array<std::array<DecodedScript::Exec, kOperators>, kShapes>, kConsumers>{
        execPlane<static_cast<Consumer>(Cs)>(std::make_index_sequence<kShapes>())...};
}
// [consumer][shape][operator]: a table of plain functions, one per kind of step.
constexpr auto kFused = execTable(std::make_index_sequence<kConsumers>());

int gotoStep(const DecodedScript::Step& s) {
    if (engine::Log::enabled()) engine::Log::writeText(std::string_view(s.line, s.lineLength));
    return s.target;
}

int nopStep(const DecodedScript::Step& s) { return s.next; }

// ---- reading the bytes ----------------------------------------------------------------

std::int32_t le16(const std::uint8_t* p) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8)); }
std::int32_t le32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

enum class LeafKind : std::uint8_t { Constant, User, System };

// The expression of one statement as a tree, built from its postfix codes.
// Trivial, so that a tree's storage costs nothing until a node is made (the
// decoder makes a tree at every instruction start).
struct Node {
    bool leaf;
    LeafKind kind;
    std::int32_t value;  // the constant, or the flag index
    int op;              // operator (kOperatorFns) of an inner node
    int left, right;
};

class ExpressionTree {
public:
    bool full() const { return count_ == kMostNodes; }
    int leaf(LeafKind kind, std::int32_t value) {
        nodes_[count_] = Node{true, kind, value, 0, -1, -1};
        return count_++;
    }
    /// left op right, folded to a constant when both are.
    int apply(int op, int left, int right) {
        const Node& l = nodes_[left];
        const Node& r = nodes_[right];
        if (l.leaf && r.leaf && l.kind == LeafKind::Constant && r.kind == LeafKind::Constant)
            return leaf(LeafKind::Constant, kOperatorFns[op](l.value, r.value));
        nodes_[count_] = Node{false, LeafKind::Constant, 0, op, left, right};
        return count_++;
    }
    const Node& operator[](int i) const { return nodes_[i]; }

private:
    static constexpr int kMostNodes = 4 * DecodedScript::kMostFused;
    std::array<Node, kMostNodes> nodes_;
    int count_ = 0;
};

struct LeafRef {
    LeafKind kind = LeafKind::Constant;
    std::int32_t value = 0;
};

/// A step as decoded, before its operands point at flags and constants.
struct Draft {
    DecodedScript::Step step;
    int end = 0;     // offset after its instructions
    int target = -1; // offset of the jump, -1 without one
    LeafRef leaves[3];
    int leafCount = 0;
    LeafKind written = LeafKind::Constant;  // the flag SET or ADD writes; Constant for none
};

/// The fixed part of a step's trace line, printf's own text of it.
void setLine(DecodedScript::Step& step, const char* format, std::int32_t value) {
    const int n = std::snprintf(step.line, sizeof step.line, format, value);
    step.lineLength = static_cast<std::uint8_t>(n > 0 && static_cast<std::size_t>(n) < sizeof step.line ? n : 0);
}

/// The expression and its consumer starting at `at`, fused; false when the
/// instructions there are not such a statement the steps can do exactly.
bool fuseStatement(const std::uint8_t* data, int size, int at, Draft& out) {
    ExpressionTree tree;
    int stack[DecodedScript::kMostFused];
    int depth = 0, peak = 0, pos = at, count = 0;
    for (; count < DecodedScript::kMostFused - 1; ++count) {
        if (pos >= size || tree.full()) return false;
        const std::uint8_t code = data[pos];
        const OpcodeInfo& info = kOpcodeTable[code];
        const int fixed = fixedOperandBytes(info.operands);
        if (fixed > size - pos - 1) return false;
        const std::uint8_t* operand = data + pos + 1;
        if (info.cls == OpClass::Value) {
            int node = -1;
            switch (code) {
            case op::PUSH: node = tree.leaf(LeafKind::Constant, le32(operand)); break;
            case op::PUSH0:
            case op::PUSHZ: node = tree.leaf(LeafKind::Constant, 0); break;
            case op::PUSH1: node = tree.leaf(LeafKind::Constant, 1); break;
            case op::PUSHF:
            case op::PUSHSF: {
                const std::int32_t index = le16(operand);
                const bool system = code == op::PUSHSF;
                // A read out of range logs a fault: the bytes do that.
                if (index < 0 || index >= (system ? kSystemFlags : kUserFlags)) return false;
                node = tree.leaf(system ? LeafKind::System : LeafKind::User, index);
                break;
            }
            default: return false;  // random numbers and the clock are read at run time
            }
            stack[depth++] = node;
            peak = std::max(peak, depth);
        } else if (info.cls == OpClass::Unary) {
            if (depth < 1) return false;  // a pop below the statement's own values
            const int x = stack[depth - 1];
            const int zero = tree.leaf(LeafKind::Constant, 0);
            switch (code) {
            case op::NEG: stack[depth - 1] = tree.apply(kMinus, zero, x); break;
            case op::NOT: stack[depth - 1] = tree.apply(kEqual, x, zero); break;
            case op::CPL: stack[depth - 1] = tree.apply(kXor, x, tree.leaf(LeafKind::Constant, -1)); break;
            case op::BOOL: stack[depth - 1] = tree.apply(kNotEqual, x, zero); break;
            default: stack[depth - 1] = tree.apply(kAbs, x, zero); break;
            }
        } else if (info.cls == OpClass::Binary) {
            if (depth < 2) return false;
            const int b = stack[--depth];
            const int a = stack[depth - 1];
            stack[depth - 1] = tree.apply(code - op::FirstBinary, a, b);
        } else {
            break;
        }
        pos += 1 + fixed;
    }
    // The consumer: exactly the statement's one value left for it.
    if (count == 0 || depth != 1 || pos >= size) return false;
    const std::uint8_t code = data[pos];
    const int fixed = fixedOperandBytes(kOpcodeTable[code].operands);
    if (fixed > size - pos - 1) return false;
    const std::uint8_t* operand = data + pos + 1;
    DecodedScript::Step& step = out.step;
    Consumer consumer;
    if (code == op::SET || code == op::ADD) {
        const std::int32_t kind = static_cast<std::int8_t>(operand[0]);
        const std::int32_t index = le16(operand + 1);
        if (kind == 0) {
            // Writing 0 to F[201] or F[202] closes a screen: the bytes do that.
            if (index < 0 || index >= kUserFlags || (code == op::SET && (index == 201 || index == 202))) return false;
            consumer = code == op::SET ? kSetUser : kAddUser;
            out.written = LeafKind::User;
        } else if (kind == 1) {
            if (index < 0 || index >= kSystemFlags) return false;
            consumer = code == op::SET ? kSetSystem : kAddSystem;
            out.written = LeafKind::System;
        } else {
            return false;  // PF and the other kinds are rare: the bytes log them
        }
        step.flag = index;
    } else if (code == op::IF) {
        const std::int32_t target = le32(operand);
        if (target < kCodeStart || target >= size) return false;  // the bytes log the fault
        consumer = kIf;
        out.target = target;
    } else {
        return false;
    }
    // The expression's shape, its operands as leaves.
    const Node& root = tree[stack[0]];
    auto leafOf = [&](const Node& n) {
        out.leaves[out.leafCount++] = LeafRef{n.kind, n.value};
    };
    Shape shape;
    int outer = 0;
    if (root.leaf) {
        shape = kLeaf;
        leafOf(root);
    } else {
        const Node& l = tree[root.left];
        const Node& r = tree[root.right];
        outer = root.op;
        if (l.leaf && r.leaf) {
            shape = kPair;
            leafOf(l);
            leafOf(r);
        } else if (!l.leaf && r.leaf && tree[l.left].leaf && tree[l.right].leaf) {
            shape = kPairLeft;
            step.inner = static_cast<std::uint8_t>(l.op);
            leafOf(tree[l.left]);
            leafOf(tree[l.right]);
            leafOf(r);
        } else if (l.leaf && !r.leaf && tree[r.left].leaf && tree[r.right].leaf) {
            shape = kPairRight;
            step.inner = static_cast<std::uint8_t>(r.op);
            leafOf(tree[r.left]);
            leafOf(tree[r.right]);
            leafOf(l);
        } else {
            return false;  // deeper expressions run from the bytes
        }
    }
    if (consumer != kIf) {
        static constexpr const char* kHeads[] = {"# SET F%d ", "# ADD F%d ", "# SET SF%d ", "# ADD SF%d "};
        setLine(step, kHeads[consumer], step.flag);
    }
    step.exec = kFused[consumer][shape][outer];
    step.count = static_cast<std::uint8_t>(count + 1);
    step.peak = static_cast<std::uint8_t>(peak);
    step.address = at;
    step.last = pos;
    out.end = pos + 1 + fixed;
    return true;
}

}  // namespace

void DecodedScript::clear() {
    steps_.clear();
    entries_.clear();
}

void DecodedScript::build(const std::uint8_t* data, std::size_t bytes, std::int32_t* userFlags,
                          std::int32_t* systemFlags) {
    clear();
    if (bytes <= static_cast<std::size_t>(kCodeStart) || bytes > static_cast<std::size_t>(INT32_MAX)) return;
    const int size = static_cast<int>(bytes);

    // Instruction starts: a sweep from the first instruction and one from every
    // jump, call and item target, each until it meets a start already known.
    std::vector<std::uint8_t> isStart(bytes, 0);
    std::vector<int> work{kCodeStart};
    DecodedInstruction instruction;
    DecodeOptions options;
    DecodeOptions conditionFails;
    conditionFails.conditionHolds = false;
    auto addTarget = [&](std::int32_t address) {
        if (address >= kCodeStart && address < size && !isStart[static_cast<std::size_t>(address)]) work.push_back(address);
    };
    while (!work.empty()) {
        int at = work.back();
        work.pop_back();
        while (at >= kCodeStart && at < size && !isStart[static_cast<std::size_t>(at)]) {
            isStart[static_cast<std::size_t>(at)] = 1;
            const auto status = decodeInstruction(data, bytes, static_cast<std::size_t>(at), options, instruction);
            if (status == DecodeStatus::Undefined) {
                ++at;
                continue;
            }
            if (status != DecodeStatus::Ok) break;  // the bytes fault here
            for (const Operand& operand : instruction.operands)
                if (operand.kind == 'a' || operand.kind == 'c') addTarget(operand.value);
            if (instruction.conditional) {
                DecodedInstruction shorter;
                if (decodeInstruction(data, bytes, static_cast<std::size_t>(at), conditionFails, shorter) == DecodeStatus::Ok)
                    addTarget(static_cast<std::int32_t>(at + static_cast<int>(shorter.length)));
            }
            at += static_cast<int>(instruction.length);
        }
    }

    std::vector<Draft> drafts;
    for (int at = kCodeStart; at < size; ++at) {
        if (!isStart[static_cast<std::size_t>(at)]) continue;
        Draft draft;
        const std::uint8_t code = data[at];
        if (fuseStatement(data, size, at, draft)) {
            drafts.push_back(draft);
        } else if (code == op::GOTO && size - at > 4) {
            const std::int32_t target = le32(data + at + 1);
            if (target < kCodeStart || target >= size) continue;  // the bytes log the fault
            draft.step.exec = gotoStep;
            draft.step.address = draft.step.last = at;
            draft.step.jumpAddress = target;
            setLine(draft.step, "# GOTO $%08x", target);
            draft.target = target;
            draft.end = at + 5;
            drafts.push_back(draft);
        } else if (code == op::NOP) {
            draft.step.exec = nopStep;
            draft.step.address = draft.step.last = at;
            draft.end = at + 1;
            drafts.push_back(draft);
        }
    }
    if (drafts.empty()) return;

    entries_.assign(bytes, -1);
    for (std::size_t i = 0; i < drafts.size(); ++i) entries_[static_cast<std::size_t>(drafts[i].step.address)] = static_cast<std::int32_t>(i);
    auto follow = [&](int offset) {
        const int index = entry(offset);
        return index >= 0 ? index : ~offset;
    };
    steps_.resize(drafts.size());
    for (std::size_t i = 0; i < drafts.size(); ++i) {
        Step& step = steps_[i];
        step = drafts[i].step;
        step.next = follow(drafts[i].end);
        step.target = drafts[i].target >= 0 ? follow(drafts[i].target) : step.next;
        // The operands point at the flags or at the step's own constants; the
        // steps no longer move.
        const std::int32_t** slots[3] = {&step.a, &step.b, &step.c};
        int constants = 0;
        for (int l = 0; l < drafts[i].leafCount; ++l) {
            const LeafRef& leaf = drafts[i].leaves[l];
            switch (leaf.kind) {
            case LeafKind::User: *slots[l] = userFlags + leaf.value; break;
            case LeafKind::System: *slots[l] = systemFlags + leaf.value; break;
            case LeafKind::Constant:
                step.k[constants] = leaf.value;
                *slots[l] = &step.k[constants++];
                break;
            }
        }
        if (drafts[i].written != LeafKind::Constant)
            step.dest = (drafts[i].written == LeafKind::User ? userFlags : systemFlags) + step.flag;
    }
}

DecodedScript::Stop DecodedScript::run(int index, int budget, int stackRoom) const {
    const Step* steps = steps_.data();
    int last = -1;
    int i = index;
    while (budget >= kMostFused) {
        const Step& step = steps[i];
        if (step.peak > stackRoom) return {step.address, budget, last};
        budget -= step.count;
        last = step.last;
        const int next = step.exec(step);
        if (next < 0) return {~next, budget, last};
        i = next;
    }
    return {steps[i].address, budget, last};
}

}  // namespace adv
