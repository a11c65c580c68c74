// Any bytes as a zip archive: all of it or nothing is read, within the size cap.
#include <cstdint>
#include <cstdlib>

#include "engine/io/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const engine::ZipArchive archive(data, size);
    std::size_t total = 0;
    for (const auto& entry : archive.entries()) {
        total += entry.data.size();
        if (entry.isDirectory() && !entry.data.empty()) std::abort();
    }
    if (total > engine::ZipArchive::kMaxTotalSize) std::abort();
    return 0;
}
