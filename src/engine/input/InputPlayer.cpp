/*
 * Merges two streams of script events: those fixed to a frame, and a chain that plays strictly in
 * order. For each frame eventsFor() comes before the update and frameRan() after it, since the
 * second records the wait that the first measures from. The script is held by reference and must
 * outlive the player.
 */
#include "engine/input/InputPlayer.h"

#include "engine/base/Log.h"
#include "engine/base/PlayerWait.h"

namespace engine {

InputPlayer::InputPlayer(const InputScript& script) : script_(script), waitsSeen_(PlayerWait::begun()) {}

const InputEvent* InputPlayer::pending() const {
    const auto& chain = script_.following();
    return next_ < chain.size() ? &chain[next_] : nullptr;
}

std::vector<const InputEvent*> InputPlayer::eventsFor(std::uint64_t frame) {
    std::vector<const InputEvent*> out = script_.eventsFor(frame);
    while (const InputEvent* e = pending()) {
        std::optional<std::uint64_t> due;
        if (e->timing == InputTiming::After)
            due = lastPlayed_ + e->offset;
        else if (waitFrame_)
            // The first frame of the wait is the one after it began.
            due = *waitFrame_ + 1 + e->offset;
        // A wait begun in frame 10 makes "wait+2" due in frame 13. An event not yet due holds back
        // the chain behind it.
        if (!due || *due > frame) break;
        if (e->timing == InputTiming::Wait)
            MK_LOG("input: line %d plays in frame %llu, %llu frames into the wait that began in frame %llu", e->line,
                   static_cast<unsigned long long>(frame), static_cast<unsigned long long>(e->offset),
                   static_cast<unsigned long long>(*waitFrame_));
        out.push_back(e);
        lastPlayed_ = frame;
        // Waits begun up to now are used up; the next "wait" line needs a fresh one.
        waitsSeen_ = PlayerWait::begun();
        waitFrame_.reset();
        ++next_;
    }
    return out;
}

void InputPlayer::frameRan(std::uint64_t frame) {
    const InputEvent* e = pending();
    if (e && e->timing == InputTiming::Wait && !waitFrame_ && PlayerWait::begun() > waitsSeen_) waitFrame_ = frame;
}

}  // namespace engine
