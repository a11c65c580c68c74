#pragma once
// A zip archive read from bytes in memory. Everything is read at once, so the
// bytes need not outlive the archive. An archive that is damaged anywhere (bad
// directory, truncated, a checksum that does not match) has no entries at all:
// half an archive would be read as if it were whole.
#include <cstddef>
#include <cstdint>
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

    /// The same, without logging: `problem` says why an archive has no entries
    /// ("" when it read whole).
    static ZipArchive read(const void* bytes, std::size_t size, std::string& problem);

    /// An entry as the directory describes it, without reading its data.
    struct Listed {
        std::string name;
        std::uint64_t size = 0;  // uncompressed
        std::uint32_t crc = 0;   // CRC-32 of the uncompressed data
    };
    /// The directory alone (cheap: nothing is inflated, so no checksum is
    /// checked); empty with `problem` set when it cannot be read.
    static std::vector<Listed> list(const void* bytes, std::size_t size, std::string& problem);

    /// In the order of the archive's central directory.
    const std::vector<Entry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

private:
    std::vector<Entry> entries_;
};

}  // namespace engine
