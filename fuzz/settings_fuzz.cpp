// Any bytes as the settings file: opened, read and written to. A written value
// reads back, and a file the store refused is never written over.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzEnvironment.h"
#include "engine/io/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& environment = fuzzing::FuzzEnvironment::get();
    environment.resetData();
    const std::string path = (std::filesystem::path(environment.dataFolder()) / "fuzz-settings.json").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    auto* store = engine::SettingsStore::getInstance();
    store->open(path);
    // Keys the game uses, of each type, and one of every type on one key.
    store->getBoolForKey("AUTO_PLAY");
    store->getIntegerForKey("TEXT_SPEED", 3);
    store->getStringForKey("PLAYER_NAME", "");
    store->getIntegerForKey("a");
    store->getBoolForKey("a");
    store->getStringForKey("a");
    const bool persistent = store->isPersistent();
    const std::string before = persistent ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
    store->setIntegerForKey("fuzz", 1);
    store->setStringForKey("fuzz-text", std::string(reinterpret_cast<const char*>(data), size < 64 ? size : 64));
    if (store->getIntegerForKey("fuzz") != 1) std::abort();
    if (!persistent) {
        // A file the store refused stays as it was.
        std::ifstream in(path, std::ios::binary);
        const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (after != before) std::abort();
    }
    return 0;
}
