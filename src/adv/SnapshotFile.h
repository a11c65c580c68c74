#pragma once
// The save snapshot file of one story ("data%d" in the user-data folder): the
// flags, what the stage shows and the recent text log. All integers are 32-bit
// little-endian; strings are a 32-bit byte count followed by the bytes.
//
// One function walks the layout for both directions (SnapshotCodec), so the
// writer and the reader cannot drift apart. Reading is bounded by the bytes in
// hand: a truncated or damaged file, or a count beyond the end, is refused
// whole and nothing of it is used.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace adv {

struct Snapshot {
    static constexpr int kUserFlags = 256;
    static constexpr int kSystemFlags = 100;
    static constexpr int kLogLines = 5;
    /// Entries kept in a file: the ring holds 28, the one being written is never saved.
    static constexpr int kMaxLogEntries = 27;
    /// Offset of the packed chapter word, which the cleared-chapter patch rewrites.
    static constexpr std::size_t kChapterWordOffset = 4;
    /// The smallest well-formed file: the fixed part, two empty plates and k = 0.
    static constexpr std::size_t kMinimumSize = 1476 + 4 + 4 + 4;

    std::int32_t storyNo = 0;
    std::uint32_t chapterWord = 0;  // bits 0-15 chapter, 16-31 highest cleared (signed)
    std::int32_t tag = 0;
    std::array<std::int32_t, kUserFlags> userFlags{};
    std::array<std::int32_t, kSystemFlags> systemFlags{};
    std::int32_t background = 0;
    std::array<std::int32_t, 3> characterImages{};
    std::array<std::int32_t, 3> characterExpressions{};
    std::int32_t music = 0;
    std::int32_t loopingSound = 0;
    std::int32_t messageWindow = 0;
    std::string namePlate;    // UTF-8
    std::string secondPlate;  // UTF-8
    /// Oldest first; each entry's five lines in Shift_JIS.
    std::vector<std::array<std::string, kLogLines>> log;

    static std::uint32_t packChapterWord(int maxCleared, int chapter) {
        return (static_cast<std::uint32_t>(maxCleared) << 16) | (static_cast<std::uint32_t>(chapter) & 0xFFFFu);
    }
    /// The high half as a signed 16-bit value, as the title screens read it.
    static int maxClearedOf(std::uint32_t word) { return static_cast<std::int16_t>(word >> 16); }
    static int chapterOf(std::uint32_t word) { return static_cast<int>(word & 0xFFFFu); }
};

std::vector<unsigned char> encodeSnapshot(const Snapshot& snapshot);

/// A string as the file keeps it: its byte count, then the bytes.
void saveString(std::vector<unsigned char>& out, const std::string& text);
/// Reads a string at `pos` and moves past it; false (nothing moved) when its
/// count or bytes run past the end.
bool loadString(const std::vector<unsigned char>& in, std::size_t& pos, std::string& text);

/// The reason a file was refused, for the log line.
struct SnapshotError {
    std::size_t offset = 0;
    std::string what;
};

/// The snapshot, or nothing with the reason in `error`.
std::optional<Snapshot> decodeSnapshot(const std::vector<unsigned char>& bytes, SnapshotError* error = nullptr);

/// The first two words without reading the rest (the title screens' check).
/// False when the file is shorter than eight bytes.
bool peekSnapshotHeader(const std::vector<unsigned char>& bytes, std::int32_t* storyNo, std::uint32_t* chapterWord);

struct SnapshotHeader {
    std::int32_t storyNo = 0;
    std::uint32_t chapterWord = 0;
};

/// The header as the game may use it: both words there, the chapter one of a
/// story's (1 to 4) and the highest cleared chapter 0 to 4. Nothing, with the
/// reason in `error`, for a header no save point can have written. The story
/// number is the caller's to compare.
std::optional<SnapshotHeader> readSnapshotHeader(const std::vector<unsigned char>& bytes,
                                                 SnapshotError* error = nullptr);

}  // namespace adv
