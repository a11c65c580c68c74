/*
 * Replays the game's flag loop in a fresh Lua state and compares the results. The game is first
 * run on to a round boundary, where its own flag 1 tells how many rounds Lua must do.
 */
#include "FlagLoop.h"

#include <lua.hpp>

#include "adv/AdvGame.h"

namespace bench {

std::string checkFlagLoop(AdvGame& game) {
    // 100,000 instructions a frame against rounds of 15 and 17: the pause moves
    // through every position of a round within a few dozen frames.
    constexpr int kMostFrames = 1000;
    for (int i = 0; i < kMostFrames && game.getProgramCounter() != AdvGame::kCodeStart; ++i) game.script_exec();
    if (game.getProgramCounter() != AdvGame::kCodeStart) return "the game never paused between two rounds";
    // Flag 1 starts at 0 and gains 1 a round, so it doubles as the round counter.
    const int rounds = game.getUFlag()[1];
    lua_State* lua = luaL_newstate();
    if (!lua) return "no Lua state";
    luaL_openlibs(lua);
    std::string problem;
    std::array<lua_Integer, 4> expected{};
    if (luaL_dostring(lua, kLuaFlagLoop) != LUA_OK) {
        problem = "the Lua loop does not load";
    } else {
        lua_getglobal(lua, "run");
        lua_pushinteger(lua, rounds);
        if (lua_pcall(lua, 1, 1, 0) != LUA_OK) problem = "the Lua loop failed";
        // F lands above the value left by the call, so index -1 is the table; the pop in the loop
        // brings it back to the top.
        lua_getglobal(lua, "F");
        for (int i = 1; i <= 3; ++i) {
            lua_geti(lua, -1, i);
            expected[static_cast<std::size_t>(i)] = lua_tointeger(lua, -1);
            lua_pop(lua, 1);
        }
    }
    // Closed ahead of the return below, so the failure paths free the state too.
    lua_close(lua);
    if (!problem.empty()) return problem;
    for (int i = 1; i <= 3; ++i) {
        // Lua counts in 64 bits; the cast cuts the sum to 32, so 2147483648 is compared as
        // -2147483648.
        const lua_Integer want = static_cast<std::int32_t>(expected[static_cast<std::size_t>(i)]);
        if (game.getUFlag()[i] != want)
            problem += "F[" + std::to_string(i) + "] " + std::to_string(game.getUFlag()[i]) + " in the game, " +
                       std::to_string(want) + " in Lua after " + std::to_string(rounds) + " rounds; ";
    }
    return problem;
}

}  // namespace bench
