#include "app/MoCommonUtil.h"

#include <benchmark/benchmark.h>
#include <iconv.h>
#include <string>

// The message window converts one double-byte character at a time, up to 250 a frame.
static void BM_SjisToUtf8C_OneCharacter(benchmark::State& state) {
    const char kana[] = "\x82\xA0";
    for (auto _ : state) benchmark::DoNotOptimize(MoCommonUtil::sjisToUtf8C(kana, 2));
}
BENCHMARK(BM_SjisToUtf8C_OneCharacter);

// One message line: 24 double-byte characters, 48 bytes.
static void BM_SjisToUtf8_Line48(benchmark::State& state) {
    std::string line;
    for (int i = 0; i < 24; ++i) line += "\x8B\xB1";
    for (auto _ : state) benchmark::DoNotOptimize(MoCommonUtil::sjisToUtf8(line));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 48);
}
BENCHMARK(BM_SjisToUtf8_Line48);

// The way back, as the script loader substitutes the protagonist's name.
static void BM_Utf8ToSjis_Name(benchmark::State& state) {
    const std::string name = "恭介";
    for (auto _ : state) benchmark::DoNotOptimize(MoCommonUtil::utf8ToSjis(name));
}
BENCHMARK(BM_Utf8ToSjis_Name);

// For comparison: the same character with a converter opened and closed per call.
static void BM_SjisToUtf8C_OpenPerCallReference(benchmark::State& state) {
    char kana[] = "\x82\xA0";
    for (auto _ : state) {
        iconv_t cd = iconv_open("UTF-8", "SJIS");
        char out[8];
        char* in = kana;
        char* outPtr = out;
        std::size_t inLeft = 2, outLeft = sizeof out;
        iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        iconv_close(cd);
        benchmark::DoNotOptimize(std::string(out, sizeof out - outLeft));
    }
}
BENCHMARK(BM_SjisToUtf8C_OpenPerCallReference);
