/*
 * Fixes the byte layout of an encoded snapshot and the way damaged input is refused. Most tests
 * encode the snapshot from sample() and then read words at literal offsets, decode it back,
 * shorten it or overwrite a count. Because the offsets are written out, a field that is moved or
 * resized fails here even if encoder and decoder still agree with each other. The string and
 * chapter word helpers are also tested directly.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "adv/SnapshotFile.h"

namespace {

using adv::Snapshot;
using Bytes = std::vector<unsigned char>;

// Builds the word from single bytes, lowest first, so the result doesn't depend on the host's byte
// order. The casts come before the shifts because a byte of 0x80 or more shifted by 24 as an int
// would reach the sign bit. There is no bounds check: at + 3 must lie inside the buffer.
std::uint32_t wordAt(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

Snapshot sample() {
    Snapshot s;
    s.storyNo = 9;
    s.chapterWord = Snapshot::packChapterWord(1, 2);
    s.tag = 42;
    // Runs from -100 to 665, so negative values are stored as well and a shifted index shows up as
    // a wrong number.
    for (int i = 0; i < Snapshot::kUserFlags; ++i) s.userFlags[static_cast<std::size_t>(i)] = i * 3 - 100;
    for (int i = 0; i < Snapshot::kSystemFlags; ++i) s.systemFlags[static_cast<std::size_t>(i)] = -i;
    s.background = 7;
    s.characterImages = {1, 0, 3};
    s.characterExpressions = {11, 0, 0};
    s.music = 4;
    s.loopingSound = 12;
    s.messageWindow = 1;
    s.namePlate = "恭介";
    s.secondPlate = "";
    // Log lines are raw bytes rather than UTF-8. The three non-empty lines take 2, 6 and 8 bytes,
    // the sum used in the size check of the layout test.
    s.log.push_back({"\x82\xa0", "", "line 3", "", ""});
    s.log.push_back({"\x81\x79name\x81\x7a", "", "", "", ""});
    return s;
}

TEST(SnapshotFileTest, LayoutIsLittleEndianInTheFileOrder) {
    const Bytes b = adv::encodeSnapshot(sample());
    EXPECT_EQ(wordAt(b, 0), 9u);
    EXPECT_EQ(wordAt(b, 4), 65538u);  // highest cleared 1 << 16 | chapter 2
    EXPECT_EQ(wordAt(b, 8), 42u);
    EXPECT_EQ(wordAt(b, 12), static_cast<std::uint32_t>(-100));         // F[0]
    EXPECT_EQ(wordAt(b, 12 + 4 * 255), static_cast<std::uint32_t>(665));  // F[255]
    // The system flags start at 1036, which is 12 + 256 * 4, and their 100 words end at 1436,
    // where the background follows.
    EXPECT_EQ(wordAt(b, 1036 + 4 * 99), static_cast<std::uint32_t>(-99)); // SF[99]
    EXPECT_EQ(wordAt(b, 1436), 7u);
    EXPECT_EQ(wordAt(b, 1440), 1u);
    EXPECT_EQ(wordAt(b, 1448), 3u);
    EXPECT_EQ(wordAt(b, 1452), 11u);
    EXPECT_EQ(wordAt(b, 1464), 4u);
    EXPECT_EQ(wordAt(b, 1468), 12u);
    EXPECT_EQ(wordAt(b, 1472), 1u);
    // Length in bytes, not characters. Offsets after the first plate depend on it, so they are
    // written relative to a.
    const std::size_t a = std::strlen("恭介");
    EXPECT_EQ(wordAt(b, 1476), a);
    EXPECT_EQ(std::memcmp(b.data() + 1480, "恭介", a), 0);
    EXPECT_EQ(wordAt(b, 1480 + a), 0u);  // an empty plate is its count alone
    EXPECT_EQ(wordAt(b, 1484 + a), 2u);  // k
    // First entry, line 0: two bytes of Shift_JIS.
    EXPECT_EQ(wordAt(b, 1488 + a), 2u);
    EXPECT_EQ(b[1492 + a], 0x82);
    // 2 entries of 5 counts plus their bytes end the file.
    EXPECT_EQ(b.size(), 1488 + a + 10 * 4 + 2 + 6 + 8);
}

TEST(SnapshotFileTest, ReadsBackWhatItWrote) {
    const Snapshot s = sample();
    const auto back = adv::decodeSnapshot(adv::encodeSnapshot(s));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->storyNo, s.storyNo);
    EXPECT_EQ(back->chapterWord, s.chapterWord);
    EXPECT_EQ(back->userFlags, s.userFlags);
    EXPECT_EQ(back->systemFlags, s.systemFlags);
    EXPECT_EQ(back->characterExpressions, s.characterExpressions);
    EXPECT_EQ(back->namePlate, s.namePlate);
    EXPECT_EQ(back->log, s.log);
    // Encoding the decoded copy again also covers the fields not compared above, such as the tag,
    // the music and the second plate.
    EXPECT_EQ(adv::encodeSnapshot(*back), adv::encodeSnapshot(s));
}

TEST(SnapshotFileTest, EveryTruncationIsRefused) {
    const Bytes whole = adv::encodeSnapshot(sample());
    // Stops one byte short of the whole file, since the full length must decode. The reported
    // offset may equal n, the end of the cut data, but not lie beyond it.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        adv::SnapshotError error;
        EXPECT_FALSE(adv::decodeSnapshot(cut, &error)) << "length " << n;
        EXPECT_LE(error.offset, n) << "length " << n;
        EXPECT_FALSE(error.what.empty());
    }
}

struct DamageCase {
    const char* name;
    // Must be the start of a count word, because the test expects the error to report exactly this
    // position.
    std::size_t offset;  // where a word is overwritten
    std::uint32_t value;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class SnapshotDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(SnapshotDamageTest, IsRefusedWithoutReadingPastTheEnd) {
    Bytes b = adv::encodeSnapshot(sample());
    const auto& c = GetParam();
    // Writes the value lowest byte first, matching the file's byte order.
    for (int i = 0; i < 4; ++i) b[c.offset + static_cast<std::size_t>(i)] = static_cast<unsigned char>(c.value >> (8 * i));
    adv::SnapshotError error;
    EXPECT_FALSE(adv::decodeSnapshot(b, &error));
    EXPECT_EQ(error.offset, c.offset) << error.what;
}

// Must measure the same text as the namePlate in sample(). The second plate is empty, so the log
// count sits at 1484 + kPlate and the first line's count four bytes later.
const std::size_t kPlate = std::strlen("恭介");

// The plate and line cases claim more bytes than the file has, while 28 is just one entry above
// the limit of 27. The lambda turns each name into part of a test name, so names must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Counts, SnapshotDamageTest,
    ::testing::Values(DamageCase{"PlateCountPastTheEnd", 1476, 0x7fffffff},
                      DamageCase{"PlateCountAllOnes", 1476, 0xffffffff},
                      DamageCase{"LogCountAbove27", 1484 + kPlate, 28},
                      DamageCase{"LogCountHuge", 1484 + kPlate, 0x40000000},
                      DamageCase{"LogLineCountPastTheEnd", 1488 + kPlate, 5000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SnapshotFileTest, AnEmptyLogAndEmptyPlatesMakeTheSmallestFile) {
    Snapshot s;
    const Bytes b = adv::encodeSnapshot(s);
    // Header and flags to 1476, two plate counts and the log count: 1488 bytes.
    EXPECT_EQ(b.size(), 1488u);
    EXPECT_TRUE(adv::decodeSnapshot(b));
}

TEST(SnapshotFileTest, TextStopsAtAnEmbeddedZeroAsTheGameReadsIt) {
    Bytes b;
    adv::saveString(b, std::string("ab\0cd", 5));
    std::size_t pos = 0;
    std::string text;
    ASSERT_TRUE(adv::loadString(b, pos, text));
    EXPECT_EQ(text, "ab");
    // Four count bytes plus all five text bytes are consumed, although the text returned ends
    // after two.
    EXPECT_EQ(pos, 9u);
    pos = 6;  // inside the bytes: the count read there runs past the end
    EXPECT_FALSE(adv::loadString(b, pos, text));
    // A failed read leaves the position where it was.
    EXPECT_EQ(pos, 6u);
}

TEST(SnapshotFileTest, ChapterWordHalves) {
    const std::uint32_t w = Snapshot::packChapterWord(-1, 3);
    // The high half is signed: -1 must come back as -1, not 65535, and must not disturb the
    // chapter in the low half.
    EXPECT_EQ(Snapshot::maxClearedOf(w), -1);
    EXPECT_EQ(Snapshot::chapterOf(w), 3);
    std::int32_t story = 0;
    std::uint32_t word = 0;
    // The header needs two words, 8 bytes, so 7 is the longest input that is still too short.
    EXPECT_FALSE(adv::peekSnapshotHeader(Bytes(7, 0), &story, &word));
    EXPECT_TRUE(adv::peekSnapshotHeader(adv::encodeSnapshot(sample()), &story, &word));
    EXPECT_EQ(story, 9);
    EXPECT_EQ(word, 65538u);
}

}  // namespace
