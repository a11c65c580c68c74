#pragma once
// The compact form of a loaded script, kept beside its bytes: the flag
// arithmetic and the jumps decoded once, when the script is loaded, so that
// the interpreter does not read, check and dispatch them byte by byte in every
// frame. Each entry stands for one instruction or for a whole sequence the
// assembler writes for one statement: an expression in postfix and the SET,
// ADD or IF that takes its value, with its operands read, its flag indexes and
// jump target checked, its constants folded, fused into one step (a
// superinstruction).
//
// The bytes stay what the game runs: addresses are file offsets, an entry is
// found by the offset of its first instruction, and whatever the form does not
// cover (text, pictures, menus, calls, an expression it does not fuse, a jump
// into the middle of an instruction, a flag index out of range, a stack too
// full for the expression) the interpreter runs from the bytes as before. An
// entry does exactly what its instructions would do from the bytes, log lines
// included, and counts as that many instructions of the frame's budget.
#include <cstdint>
#include <vector>

namespace adv {

class DecodedScript {
public:
    /// Instructions an entry stands for at most (the expression and its consumer).
    static constexpr int kMostFused = 32;

    /// One step of the compact form.
    struct Step;
    /// The function that performs a step: returns what follows (see Step::next).
    using Exec = int (*)(const Step& step);

    struct Step {
        Exec exec = nullptr;
        // What follows: the index of the next step, or ~offset (negative) where
        // the bytes take over.
        int next = 0;
        int target = 0;      // the same for the jump of IF and GOTO
        std::uint8_t count = 1;  // instructions it stands for
        std::uint8_t peak = 0;   // expression-stack entries its instructions push at most
        std::uint8_t inner = 0;  // the inner operator of a two-operator expression
        std::int32_t address = 0;      // file offset of its first instruction
        std::int32_t last = 0;         // file offset of its last instruction
        std::int32_t jumpAddress = 0;  // the jump target as written (GOTO's log line)
        std::int32_t flag = 0;         // the flag index written (SET, ADD)
        std::int32_t* dest = nullptr;  // the flag written
        // The expression's operands: a flag, or one of the constants in k.
        const std::int32_t* a = nullptr;
        const std::int32_t* b = nullptr;
        const std::int32_t* c = nullptr;
        std::int32_t k[3] = {};
        // Its trace line, as far as it is fixed: all of GOTO's, "# SET F1 " of a SET.
        char line[20] = {};
        std::uint8_t lineLength = 0;
    };

    /// Where run() stopped.
    struct Stop {
        int pc;           // the offset the bytes continue at
        int budget;       // instructions left in the frame
        int lastAddress;  // of the last instruction run; -1 when none ran
    };

    /// Decodes `size` bytes; the flags are the arrays the steps read and write
    /// (the interpreter's, which outlive this form).
    void build(const std::uint8_t* data, std::size_t size, std::int32_t* userFlags, std::int32_t* systemFlags);
    void clear();

    /// The step at this offset, or -1 where the bytes run.
    int entry(int offset) const {
        return offset >= 0 && static_cast<std::size_t>(offset) < entries_.size() ? entries_[static_cast<std::size_t>(offset)] : -1;
    }
    /// Runs steps from the entry while the budget lasts (keeping kMostFused in
    /// hand for the bytes to finish the frame exactly) and the expression
    /// stack has room for each one's pushes; every step leaves the stack as it
    /// found it.
    Stop run(int index, int budget, int stackRoom) const;

    std::size_t steps() const { return steps_.size(); }

private:
    std::vector<Step> steps_;
    std::vector<std::int32_t> entries_;  // by offset: the step there, or -1
};

}  // namespace adv
