#pragma once
// A zip archive read from bytes in memory. Everything is read at once, so the
// bytes need not outlive the archive. An archive that is damaged anywhere (bad
// directory, truncated, a checksum that does not match) has no entries at all:
// half an archive would be read as if it were whole.
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class ZipArchive {
public:
    struct Entry {
        std::string name;                 // as stored, no conversion of the bytes
        std::vector<unsigned char> data;  // uncompressed
        /// Folders are stored as names ending in "/".
        bool isDirectory() const { return !name.empty() && name.back() == '/'; }
    };

    /// More than this many bytes uncompressed in total is refused as damaged,
    /// so that a tiny hostile archive cannot exhaust memory.
    static constexpr std::size_t kMaxTotalSize = std::size_t{256} << 20;

    ZipArchive() = default;
    ZipArchive(const void* bytes, std::size_t size);
    explicit ZipArchive(const std::vector<unsigned char>& bytes)
        : ZipArchive(bytes.data(), bytes.size()) {}

    /// In the order of the archive's central directory.
    const std::vector<Entry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

private:
    std::vector<Entry> entries_;
};

}  // namespace engine
