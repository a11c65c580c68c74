/*
 * Holds the out-of-line half of the stack: allocation, the logged faults, and copying the entries
 * out and back in.
 */
#include "adv/IntStack.h"

#include <algorithm>

#include "engine/base/Log.h"

IntStack::IntStack(int capacity, const char* name)
    : storage_(new int[static_cast<std::size_t>(std::max(capacity, 0))]()), capacity_(std::max(capacity, 0)), name_(name) {}

int IntStack::full(int value) const {
    MK_WARN("# script fault: %s stack full (%d entries), %d dropped", name_, capacity_, value);
    return value;
}

int IntStack::empty() const {
    MK_WARN("# script fault: %s stack empty, pop gives 0", name_);
    return 0;
}

int IntStack::dump(int* destination) const {
    std::copy(storage_.get(), storage_.get() + count_, destination);
    return count_;
}

void IntStack::load(const int* source, int n) {
    // With capacity 8, n = 10 keeps the first eight source entries, the bottom of the stack; a
    // negative n empties it.
    count_ = std::clamp(n, 0, capacity_);
    std::copy(source, source + count_, storage_.get());
}
