#include "engine/base/Log.h"

#include <benchmark/benchmark.h>

// What a log line costs when nobody listens: the interpreter logs every instruction.
static void BM_LogOff(benchmark::State& state) {
    engine::Log::off();
    int i = 0;
    for (auto _ : state) {
        MK_LOG("# SET F%d %d", i, i);
        benchmark::DoNotOptimize(++i);
    }
}
BENCHMARK(BM_LogOff);
