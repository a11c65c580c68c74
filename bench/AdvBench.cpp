// Interpreter throughput and the cost of the script tools on a large script.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "FlagLoop.h"
#include "adv/AdvGame.h"
#include "engine/base/JoinText.h"
#include "engine/base/Log.h"
#include "mirokan-script/Assembler.h"
#include "mirokan-script/Disassembler.h"

namespace {

using bench::kFlagLoop;

// The caller sets up logging first, since its cost is part of what the callers compare; this
// function leaves the log setting alone. The script is assembled and prepared before the timed
// loop, so only script_exec and the read of flag 1 are measured.
void runFlagLoop(benchmark::State& state, bool decoded = true) {
    AdvGame game;
    game.setDecodedPath(decoded);
    game.prepareScript(mirokan_script::assemble(kFlagLoop, "bench.mas").bytes, "bench.bin");
    for (auto _ : state) {
        // Each call runs one frame's instruction budget and yields.
        game.script_exec();
        benchmark::DoNotOptimize(game.getUFlag()[1]);
    }
    // The script has no wait, so a call spends its whole budget and the items rate reads as
    // instructions per second.
    state.SetItemsProcessed(state.iterations() * AdvGame::kInstructionBudgetPerFrame);
    // Checked after timing has ended, because checkFlagLoop runs further frames to bring the game
    // to the start of a round.
    if (const std::string problem = bench::checkFlagLoop(game); !problem.empty())
        state.SkipWithError(("the flag loop did other work than Lua's: " + problem).c_str());
}

void BM_InterpreterFlagLoopLogOff(benchmark::State& state) {
    engine::Log::off();
    runFlagLoop(state);
    engine::Log::toStderr();
}
BENCHMARK(BM_InterpreterFlagLoopLogOff)->Unit(benchmark::kMillisecond);

// The same with every instruction run from the bytes, for comparison.
void BM_InterpreterFlagLoopFromTheBytes(benchmark::State& state) {
    engine::Log::off();
    runFlagLoop(state, false);
    engine::Log::toStderr();
}
BENCHMARK(BM_InterpreterFlagLoopFromTheBytes)->Unit(benchmark::kMillisecond);

void BM_InterpreterFlagLoopLogToFile(benchmark::State& state) {
    std::string path = (std::filesystem::temp_directory_path() / "mirokan-adv-bench.log").string();
    std::remove(path.c_str());
    // Leaving before the state loop is allowed once SkipWithError has marked the run as failed.
    if (!engine::Log::toFile(path)) {
        state.SkipWithError("cannot open the log file");
        return;
    }
    runFlagLoop(state);
    // Logging moves back to stderr before the file is deleted, so that later benchmarks do not log
    // to a removed file.
    engine::Log::toStderr();
    std::remove(path.c_str());
}
BENCHMARK(BM_InterpreterFlagLoopLogToFile)->Unit(benchmark::kMillisecond);

// About 1 MB of compiled script: text, expressions, menus and jumps.
std::string largeSource() {
    // The tag refers to the label smoke, which is defined only by the text appended after the
    // loop.
    std::string source = ".tag 30000, smoke\n";
    int block = 0;
    // The size is tested before a block is added, so the source ends at or just past 2,150,400
    // bytes, with its last block whole.
    while (source.size() < 2100 * 1024) {
        std::string n = std::to_string(block);
        source += "b" + n + ":\n";
        source += "    TEXT \"捜査記録 " + n + " の%C1赤い%Cメモと%%NM%%\"\n";
        // The remainder keeps the flag index within 0 to 255: block 300 writes F[44].
        source += "    SET F[" + std::to_string(block % 256) + "], F[3] * (SF[4] + " + n + ") - max(F[5], 2)\n";
        // Jumps forward to the next block's label, so the assembler has to resolve a name it has
        // not met yet.
        source += "    IF F[1] >= 3 && !SF[2], b" + std::to_string(block + 1) + "\n";
        source += "    SELECT \"どうする？\"\n";
        source += "    SELECT_SET F[9] == 1, b" + n + ", 0, \"調べる\"\n";
        source += "    SELECT_EXEC\n";
        source += "    DRB " + std::to_string(block % 40) + ", 8, 0, 0\n";
        source += "    SAVETAG " + std::to_string(block % 30000) + "\n";
        source += "    PF\n";
        ++block;
    }
    // Here block is one past the last block written. If that was b6999, its IF names b7000, and
    // this text supplies that label as well as smoke; without it both references would stay
    // undefined.
    engine::appendText(source, {"b", std::to_string(block), ":\nsmoke:\n    RET\n"});
    return source;
}

void BM_AssembleOneMegabyte(benchmark::State& state) {
    const std::string source = largeSource();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // The result lives inside the iteration, so freeing it is timed along with the assembly.
        auto result = mirokan_script::assemble(source, "large.mas");
        bytes = result.bytes.size();
        benchmark::DoNotOptimize(result.bytes.data());
    }
    // The source is the same in all iterations, so the size from the last one stands for the whole
    // run.
    state.counters["script_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_AssembleOneMegabyte)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What loading a chapter costs for the compact form: the 1 MB script decoded.
void BM_DecodeOneMegabyteForTheInterpreter(benchmark::State& state) {
    const auto bytes = mirokan_script::assemble(largeSource(), "large.mas").bytes;
    engine::Log::off();
    AdvGame game;
    for (auto _ : state) {
        // The same game takes the script again in each iteration, so later rounds also include
        // replacing the one prepared before.
        game.prepareScript(bytes, "large.bin");
        benchmark::DoNotOptimize(game.decodedScript().steps());
    }
    state.counters["steps"] = static_cast<double>(game.decodedScript().steps());
    state.counters["script_bytes"] = static_cast<double>(bytes.size());
    engine::Log::toStderr();
}
BENCHMARK(BM_DecodeOneMegabyteForTheInterpreter)->Unit(benchmark::kMillisecond);

void BM_DisassembleOneMegabyte(benchmark::State& state) {
    // Building and assembling the source happen once, outside the timing.
    const auto bytes = mirokan_script::assemble(largeSource(), "large.mas").bytes;
    for (auto _ : state) {
        auto result = mirokan_script::disassemble(bytes, "large.bin");
        benchmark::DoNotOptimize(result.text.data());
    }
    state.counters["script_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DisassembleOneMegabyte)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
