#pragma once
// The interpreter's throughput loop, in the script language and in Lua, side
// by side so that the two cannot drift apart: flag arithmetic with SET, ADD,
// IF and GOTO, no wait. One round of either adds 1 to flag 1, flag 1 & 7 to
// flag 2, and 1 to flag 3 when flag 1 is a multiple of 3 (IF jumps when its
// condition is 0, so the script's test is the Lua test itself).
#include <array>
#include <string>

class AdvGame;

namespace bench {

inline constexpr const char* kFlagLoop =
    "loop:\n"
    "    SET F[1], F[1] + 1\n"
    "    ADD F[2], F[1] & 7\n"
    "    IF F[1] % 3 == 0, skip\n"
    "    ADD F[3], 1\n"
    "skip:\n"
    "    GOTO loop\n";

/// The same rounds with the flags in a Lua table; run(n) does n rounds.
inline constexpr const char* kLuaFlagLoop =
    "F = {}\n"
    "for i = 0, 255 do F[i] = 0 end\n"
    "function run(rounds)\n"
    "  local F = F\n"
    "  for _ = 1, rounds do\n"
    "    F[1] = F[1] + 1\n"
    "    F[2] = F[2] + (F[1] & 7)\n"
    "    if F[1] % 3 == 0 then F[3] = F[3] + 1 end\n"
    "  end\n"
    "  return F[1]\n"
    "end\n";

/// Whether the game running kFlagLoop did the work of the Lua loop: frames are
/// run until the game pauses on the loop's first instruction (a frame's budget
/// ends anywhere in a round), then flags 1 to 3 are compared with a fresh Lua
/// state that ran as many rounds. Empty when they agree; else what differs.
std::string checkFlagLoop(AdvGame& game);

}  // namespace bench
