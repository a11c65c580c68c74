#include "adv/IntStack.h"

#include <algorithm>

#include "engine/base/Log.h"

IntStack::IntStack(int capacity, const char* name)
    : storage_(new int[static_cast<std::size_t>(std::max(capacity, 0))]()), capacity_(std::max(capacity, 0)), name_(name) {}

int IntStack::push(int value) {
    if (count_ >= capacity_) {
        MK_WARN("# script fault: %s stack full (%d entries), %d dropped", name_, capacity_, value);
        return value;
    }
    storage_[static_cast<std::size_t>(count_++)] = value;
    return value;
}

int IntStack::pop() {
    if (count_ <= 0) {
        MK_WARN("# script fault: %s stack empty, pop gives 0", name_);
        return 0;
    }
    return storage_[static_cast<std::size_t>(--count_)];
}

int IntStack::dump(int* destination) const {
    std::copy(storage_.get(), storage_.get() + count_, destination);
    return count_;
}

void IntStack::load(const int* source, int n) {
    count_ = std::clamp(n, 0, capacity_);
    std::copy(source, source + count_, storage_.get());
}
