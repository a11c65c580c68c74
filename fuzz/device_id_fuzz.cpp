// Any bytes as the device-id file: the id read from it is always well formed;
// a file that holds one (with or without its newline) gives exactly that id, any
// other is kept aside byte for byte and a new id is written that reads back.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzEnvironment.h"
#include "platform/DeviceId.h"

namespace {
std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& environment = fuzzing::FuzzEnvironment::get();
    environment.resetData();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path file = std::filesystem::path(environment.dataFolder()) / platform::DeviceId::kFileName;
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    platform::DeviceId::forget();
    const std::string id = platform::DeviceId::get();
    if (!platform::DeviceId::isWellFormed(id)) std::abort();
    std::string stored = bytes;
    if (!stored.empty() && stored.back() == '\n') stored.pop_back();
    if (platform::DeviceId::isWellFormed(stored)) {
        if (id != stored || readAll(file) != bytes) std::abort();
    } else {
        std::filesystem::path aside = file;
        aside += ".damaged";
        if (readAll(aside) != bytes) std::abort();
        // What was written in its place is read back on the next launch.
        platform::DeviceId::forget();
        if (platform::DeviceId::get() != id) std::abort();
    }
    platform::DeviceId::forget();
    return 0;
}
