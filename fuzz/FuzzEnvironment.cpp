/*
 * Prepares one process for fuzzing: logging, asset paths and a private data folder. The first call
 * of get() does the lasting setup and registers the folder's removal at exit; resetData() can then
 * be called before each input, and the constructor uses it too for the first clean state.
 */
#include "FuzzEnvironment.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/AppDelegate.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"

namespace fuzzing {

namespace {
// An atexit handler takes no arguments, so the path is kept here for it.
std::string g_dataToRemove;
void removeData() {
    // With an error code, a failed removal is ignored instead of throwing while the process exits.
    std::error_code ec;
    std::filesystem::remove_all(g_dataToRemove, ec);
}
}  // namespace

FuzzEnvironment& FuzzEnvironment::get() {
    static FuzzEnvironment environment;
    return environment;
}

FuzzEnvironment::FuzzEnvironment() {
    // MIROKAN_FUZZ_LOG=1 shows the game's log, to see what a finding does.
    if (const char* log = std::getenv("MIROKAN_FUZZ_LOG"); log && *log == '1')
        engine::Log::toStderr();
    else
        engine::Log::off();
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(MIROKAN_FUZZ_ASSETS);
    files->setSearchPaths(std::vector<std::string>(std::begin(AppDelegate::kSearchPaths),
                                                   std::end(AppDelegate::kSearchPaths)));
    // One folder per process: libFuzzer's parallel jobs must not share files.
    data_ = (std::filesystem::temp_directory_path() / ("mirokan-fuzz-" + std::to_string(::getpid()))).string();
    g_dataToRemove = data_;
    std::atexit(removeData);
    // Must come after data_ is set, since it deletes and recreates that folder.
    resetData();
}

void FuzzEnvironment::resetData() {
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
    std::filesystem::create_directories(std::filesystem::path(data_) / "assets", ec);
    engine::FileUtils::getInstance()->setWritablePath(data_);
    // Opened last, once the old file is gone and its folder exists again.
    engine::SettingsStore::getInstance()->open((std::filesystem::path(data_) / engine::SettingsStore::kFileName).string());
}

std::vector<unsigned char> FuzzEnvironment::readAsset(const std::string& relative) {
    std::ifstream in(std::filesystem::path(MIROKAN_FUZZ_ASSETS) / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace fuzzing
