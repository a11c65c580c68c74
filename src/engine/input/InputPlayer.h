#pragma once
// Plays an input script frame by frame: the events keyed to frames, and the
// events that follow the game, which wait for the game's next wait for the
// player (engine::PlayerWait) or come a number of frames after the one before.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/input/InputScript.h"

namespace engine {

class InputPlayer {
public:
    /// Waits that began before this are not the script's.
    explicit InputPlayer(const InputScript& script);

    /// The events to dispatch before this frame's update: those of the frame,
    /// then those of the game-following chain that are due, in file order.
    std::vector<const InputEvent*> eventsFor(std::uint64_t frame);
    /// After the frame ran: notices a wait for the player that began in it.
    void frameRan(std::uint64_t frame);
    /// The chain's next event, when it has not played yet.
    const InputEvent* pending() const;

private:
    const InputScript& script_;
    std::size_t next_ = 0;                  // into script_.following()
    std::uint64_t waitsSeen_ = 0;           // PlayerWait::begun() when the chain last moved on
    std::uint64_t lastPlayed_ = 0;          // the frame the chain's last event played in
    std::optional<std::uint64_t> waitFrame_;  // the frame in which the awaited wait began
};

}  // namespace engine
