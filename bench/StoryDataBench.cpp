// Installing the three stories' data from their archives into a fresh cache
// folder, and the check of a later start with everything in place.
#include "app/StoryDataInstaller.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

struct OwnDataFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("mirokan-storydata-bench-" + std::to_string(getpid()));
    OwnDataFolder() {
        engine::Log::off();
        std::filesystem::create_directories(path);
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(MIROKAN_BENCH_ASSETS);
        files->setSearchPaths({});
        files->setWritablePath(path.string());
        engine::SettingsStore::getInstance()->open((path / "settings.json").string());
    }
    ~OwnDataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    void emptyCache() const {
        std::error_code ignored;
        std::filesystem::remove_all(path / "assets", ignored);
        std::filesystem::create_directories(path / "assets");
        std::filesystem::remove(path / "settings.json", ignored);
        engine::SettingsStore::getInstance()->open((path / "settings.json").string());
    }
};

const OwnDataFolder& folder() {
    static const OwnDataFolder own;
    return own;
}

// Every file written through a temporary file, fsync and a rename, as a first start does.
void BM_StoryDataInstallFresh(benchmark::State& state) {
    const OwnDataFolder& own = folder();
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        own.emptyCache();
        state.ResumeTiming();
        const StoryDataInstaller::Outcome outcome = StoryDataInstaller::installNow();
        written = outcome.written;
        if (!outcome.complete) state.SkipWithError("the story archives are not in the build's assets");
    }
    state.counters["files"] = written;
}
BENCHMARK(BM_StoryDataInstallFresh)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A later start: the version matches, each file is checked by its size.
void BM_StoryDataCheckInstalled(benchmark::State& state) {
    const OwnDataFolder& own = folder();
    own.emptyCache();
    StoryDataInstaller::installNow();
    for (auto _ : state) {
        const StoryDataInstaller::Outcome outcome = StoryDataInstaller::installNow();
        if (!outcome.quickCheck || outcome.written != 0) state.SkipWithError("expected a quick check");
    }
}
BENCHMARK(BM_StoryDataCheckInstalled)->Unit(benchmark::kMillisecond);

}  // namespace
