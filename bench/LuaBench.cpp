// The interpreter against Debian's Lua 5.4 on the same flag loop, in one
// process: each benchmark iteration runs the rounds the interpreter does in
// one frame's instruction budget, first by AdvGame, then by Lua. The counters
// give the time of a round for each and the ratio (above 1: faster than Lua).
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <chrono>
#include <memory>

#include "FlagLoop.h"
#include "adv/AdvGame.h"
#include "engine/base/Log.h"
#include "mirokan-script/Assembler.h"

namespace {

struct LuaCloser {
    void operator()(lua_State* state) const { lua_close(state); }
};
using LuaState = std::unique_ptr<lua_State, LuaCloser>;

LuaState luaWithFlagLoop() {
    LuaState lua(luaL_newstate());
    if (!lua) return lua;
    luaL_openlibs(lua.get());
    if (luaL_dostring(lua.get(), bench::kLuaFlagLoop) != LUA_OK) lua.reset();
    return lua;
}

/// n rounds in Lua; false when the call fails.
bool luaRounds(lua_State* lua, lua_Integer rounds) {
    lua_getglobal(lua, "run");
    lua_pushinteger(lua, rounds);
    if (lua_pcall(lua, 1, 1, 0) != LUA_OK) return false;
    benchmark::DoNotOptimize(lua_tointeger(lua, -1));
    lua_pop(lua, 1);
    return true;
}

void BM_InterpreterVersusLuaFlagLoop(benchmark::State& state) {
    engine::Log::off();
    AdvGame game;
    game.prepareScript(mirokan_script::assemble(bench::kFlagLoop, "bench.mas").bytes, "bench.bin");
    // The rounds in one frame's budget, counted by the loop itself.
    game.script_exec();
    const int rounds = game.getUFlag()[1];
    LuaState lua = luaWithFlagLoop();
    if (!lua || rounds <= 0) {
        state.SkipWithError("the Lua loop does not load");
        engine::Log::toStderr();
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, theirs{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        game.script_exec();
        benchmark::DoNotOptimize(game.getUFlag()[1]);
        const auto t1 = Clock::now();
        if (!luaRounds(lua.get(), rounds)) {
            state.SkipWithError("the Lua loop failed");
            break;
        }
        const auto t2 = Clock::now();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    if (const std::string problem = bench::checkFlagLoop(game); !problem.empty()) {
        state.SkipWithError(("the script and the Lua loop differ: " + problem).c_str());
        engine::Log::toStderr();
        return;
    }
    const double n = static_cast<double>(state.iterations()) * rounds;
    const double oursNs = std::chrono::duration<double, std::nano>(ours).count() / n;
    const double theirsNs = std::chrono::duration<double, std::nano>(theirs).count() / n;
    state.counters["rounds"] = rounds;
    state.counters["ns_per_round"] = oursNs;
    state.counters["lua_ns_per_round"] = theirsNs;
    state.counters["ratio_to_lua"] = oursNs > 0 ? theirsNs / oursNs : 0;
    engine::Log::toStderr();
}
BENCHMARK(BM_InterpreterVersusLuaFlagLoop)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
