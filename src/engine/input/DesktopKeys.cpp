/*
 * Keeps one process-wide state between the code that reports keys and the code that consumes them.
 * Presses are queued only while the keys are marked as taken, and take() empties the queue in one
 * go. The held skip key is a plain flag that ignores that mark.
 */
#include "engine/input/DesktopKeys.h"

#include <algorithm>

namespace engine {

namespace {

// nameOf() reads the row at the key's numeric value, so a row out of order would give the wrong
// name.
static_assert([] {
    for (std::size_t i = 0; i < DesktopKeys::kKeys.size(); ++i)
        if (static_cast<std::size_t>(DesktopKeys::kKeys[i].key) != i) return false;
    return true;
}(), "the key table is indexed by DesktopKey");

// A frame's worth of presses is plenty; a burst beyond (a spinning wheel) is dropped.
constexpr std::size_t kMostPending = 8;

struct State {
    std::vector<DesktopKey> pending;
    bool skipHeld = false;
    bool taken = false;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

std::optional<DesktopKey> DesktopKeys::byName(std::string_view name) {
    auto row = std::find_if(kKeys.begin(), kKeys.end(), [&](const DesktopKeyRow& r) { return r.name == name; });
    if (row == kKeys.end()) return std::nullopt;
    return row->key;
}

std::string_view DesktopKeys::nameOf(DesktopKey key) { return kKeys[static_cast<std::size_t>(key)].name; }

bool DesktopKeys::press(DesktopKey key) {
    State& s = state();
    if (!s.taken) return false;
    // A press dropped on a full queue still returns true, so the caller treats it as handled.
    if (s.pending.size() < kMostPending) s.pending.push_back(key);
    return true;
}

void DesktopKeys::setSkipHeld(bool held) { state().skipHeld = held; }

bool DesktopKeys::isSkipHeld() { return state().skipHeld; }

std::vector<DesktopKey> DesktopKeys::take() {
    std::vector<DesktopKey> out;
    out.swap(state().pending);
    return out;
}

void DesktopKeys::setTaken(bool taken) { state().taken = taken; }

bool DesktopKeys::isTaken() { return state().taken; }

void DesktopKeys::reset() { state() = State{}; }

}  // namespace engine
