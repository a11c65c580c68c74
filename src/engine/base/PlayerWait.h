#pragma once
// "The game waits for the player": the game calls begin() whenever it starts
// waiting for the player's choice (a page shown whole, a menu, a question, a
// dialog or a panel ready for a tap). Input scripts time their events by it,
// so a tap file keeps working when a page takes longer to type out. The engine
// only counts the waits; what waits is the game's business.
#include <cstdint>

namespace engine {

class PlayerWait {
public:
    static void begin() { ++begun_; }
    /// Waits begun since the program started.
    static std::uint64_t begun() { return begun_; }

private:
    static inline std::uint64_t begun_ = 0;  // main thread only
};

}  // namespace engine
