#pragma once
// A fixed-capacity stack of ints: the interpreter's call, expression and
// phase stacks. A push onto a full stack is dropped and a pop from an empty
// one gives 0, each with one log line, so a faulty script cannot write or
// read outside the storage.
#include <memory>

class IntStack {
public:
    /// `name` appears in the log lines ("call", "expression", "phase").
    explicit IntStack(int capacity, const char* name = "int");

    int push(int value) {
        if (count_ >= capacity_) return full(value);
        storage_[static_cast<std::size_t>(count_++)] = value;
        return value;
    }
    void push(bool value) { push(value ? 1 : 0); }
    int pop() {
        if (count_ <= 0) return empty();
        return storage_[static_cast<std::size_t>(--count_)];
    }
    void reset() { count_ = 0; }

    /// Copies the live entries, bottom first, into destination (which holds
    /// at least capacity() ints) and returns their number.
    int dump(int* destination) const;
    /// Takes n entries from source; n is clamped to 0..capacity().
    void load(const int* source, int n);

    int size() const { return count_; }
    int capacity() const { return capacity_; }

private:
    // The faults, out of the way of the interpreter's every push and pop.
    int full(int value) const;
    int empty() const;

    std::unique_ptr<int[]> storage_;
    int capacity_;
    int count_ = 0;
    const char* name_;
};
