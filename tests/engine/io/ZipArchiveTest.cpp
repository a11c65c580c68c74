/*
 * Checks the reader that turns the bytes of a zip archive into an ordered list of entries.
 * buildZip produces genuine archives in memory through libzip; the tests pass them on whole, cut
 * short or with single bytes changed. The rule throughout is all or nothing: a sound archive gives
 * its entries in order, a damaged one gives none and exactly one log line. Nothing here touches
 * the disk.
 */
#include "engine/io/ZipArchive.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"

using engine::Log;
using engine::ZipArchive;

namespace {

using Bytes = std::vector<unsigned char>;

// One entry to write. For a folder only the name is used.
struct Item {
    std::string name;  // ending in "/" for a folder
    std::string data;
    bool stored = false;  // true: no compression
};

// Builds an archive in memory with libzip itself, the way a tool would write one.
Bytes buildZip(const std::vector<Item>& items) {
    zip_error_t error;
    zip_error_init(&error);
    // Starts as an empty buffer that libzip fills when the archive is closed.
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    EXPECT_NE(target, nullptr);
    // The archive takes over one reference to the buffer and drops it on closing. This extra one
    // keeps the written bytes readable afterwards and is released by zip_source_free below.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    for (const Item& item : items) {
        if (!item.name.empty() && item.name.back() == '/') {
            EXPECT_GE(zip_dir_add(archive, item.name.c_str(), ZIP_FL_ENC_UTF_8), 0);
            continue;
        }
        // libzip does not copy these bytes; it reads them in zip_close. They stay valid because
        // the items belong to the caller for the whole call.
        zip_source_t* data = zip_source_buffer(archive, item.data.data(), item.data.size(), 0);
        const zip_int64_t index = zip_file_add(archive, item.name.c_str(), data, ZIP_FL_ENC_UTF_8);
        EXPECT_GE(index, 0);
        // A stored entry keeps its bytes unchanged in the archive, which lets a test find and
        // alter them there.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 item.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    // Compression and writing happen here, so the size can be asked for only afterwards.
    EXPECT_EQ(zip_close(archive), 0);
    zip_stat_t stat;
    zip_stat_init(&stat);
    EXPECT_EQ(zip_source_stat(target, &stat), 0);
    Bytes bytes(static_cast<std::size_t>(stat.size));
    EXPECT_EQ(zip_source_open(target), 0);
    EXPECT_EQ(zip_source_read(target, bytes.data(), bytes.size()),
              static_cast<zip_int64_t>(bytes.size()));
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&error);
    return bytes;
}

std::string text(const Bytes& data) { return std::string(data.begin(), data.end()); }

class ZipArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::toCapture();
        Log::clearCaptured();
    }
    void TearDown() override {
        Log::clearCaptured();
        Log::toStderr();
    }
};

// The long run of one letter gives deflate something to shrink, so the test really goes through
// decompression.
const std::string kAgreement = "利用規約\n第1条 ...\n" + std::string(2000, 'x') + "\n";

TEST_F(ZipArchiveTest, EntriesComeInOrderWithNamesAndData) {
    // Covers a folder, a compressed file, a stored file with a zero byte and an empty file. The
    // last has no data, just like the folder, so only the trailing slash tells them apart.
    const Bytes zip = buildZip({{"text/", ""},
                                {"text/agreement.txt", kAgreement},
                                {"a.bin", std::string("\0\1\2", 3), true},
                                {"empty.txt", ""}});
    const ZipArchive archive(zip);
    ASSERT_EQ(archive.entries().size(), 4u);
    const auto& e = archive.entries();
    EXPECT_EQ(e[0].name, "text/");
    EXPECT_TRUE(e[0].isDirectory());
    EXPECT_TRUE(e[0].data.empty());
    EXPECT_EQ(e[1].name, "text/agreement.txt");
    EXPECT_FALSE(e[1].isDirectory());
    EXPECT_EQ(text(e[1].data), kAgreement);
    EXPECT_EQ(text(e[2].data), std::string("\0\1\2", 3));
    EXPECT_EQ(e[3].name, "empty.txt");
    EXPECT_TRUE(e[3].data.empty());
    EXPECT_TRUE(Log::captured().empty());
}

TEST_F(ZipArchiveTest, NestedFoldersAreFoldersAndTheirFilesKeepTheirPlace) {
    // Readers that skip folders (the agreement page takes the first file) rely on
    // every entry coming in the archive's order with folders told apart.
    const ZipArchive archive(buildZip({{"a/", ""}, {"a/b/", ""}, {"a/b/c.txt", "third"},
                                       {"d.txt", "fourth"}, {"e/", ""}, {"e/f", ""}}));
    struct Seen {
        std::string name;
        bool folder;
        std::string data;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    for (const auto& entry : archive.entries()) seen.push_back({entry.name, entry.isDirectory(), text(entry.data)});
    const std::vector<Seen> expected = {{"a/", true, ""},         {"a/b/", true, ""}, {"a/b/c.txt", false, "third"},
                                        {"d.txt", false, "fourth"}, {"e/", true, ""}, {"e/f", false, ""}};
    ASSERT_EQ(seen.size(), expected.size());
    // Compared field by field, so that a failure names the entry and the part that differs.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].name, expected[i].name) << i;
        EXPECT_EQ(seen[i].folder, expected[i].folder) << seen[i].name;
        EXPECT_EQ(seen[i].data, expected[i].data) << seen[i].name;
    }
}

TEST_F(ZipArchiveTest, NothingButFoldersGivesOnlyFolders) {
    const ZipArchive archive(buildZip({{"a/", ""}, {"b/", ""}}));
    ASSERT_EQ(archive.entries().size(), 2u);
    for (const auto& entry : archive.entries()) EXPECT_TRUE(entry.isDirectory());
}

TEST_F(ZipArchiveTest, DamagedInputGivesNoEntriesAndOneLogLine) {
    const Bytes good = buildZip({{"dir/", ""}, {"one.txt", kAgreement}, {"two.txt", "second"}});
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    // The cuts leave one byte, just the 4-byte signature, the 30 fixed bytes of a local header,
    // half the archive, everything but the 22-byte end record, and everything but that record's
    // last byte.
    for (std::size_t keep : {std::size_t{1}, std::size_t{4}, std::size_t{30}, good.size() / 2,
                             good.size() - 22, good.size() - 1}) {
        cases.push_back({"truncated", Bytes(good.begin(), good.begin() + static_cast<long>(keep))});
    }
    cases.push_back({"garbage", Bytes(500, 0x5a)});
    cases.push_back({"text", Bytes{'h', 'e', 'l', 'l', 'o'}});
    // A valid local header signature followed by 60 filler bytes, with no end record to lead to a
    // directory.
    Bytes headerOnly = {'P', 'K', 3, 4};
    headerOnly.resize(64, 0xff);
    cases.push_back({"local header then noise", headerOnly});
    // The end record promises more entries than the directory holds.
    Bytes badCount = good;
    // The end record is the last 22 bytes, and the total entry count starts at its offset 10. The
    // archive holds 3 entries; the record now claims 9.
    badCount[good.size() - 22 + 10] = 9;
    cases.push_back({"wrong entry count", badCount});
    for (const Case& c : cases) {
        // The size is added because the truncated cases share one name.
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.bytes.size()));
        Log::clearCaptured();
        const ZipArchive archive(c.bytes);
        EXPECT_TRUE(archive.empty());
        EXPECT_EQ(Log::captured().size(), 1u);
    }
}

TEST_F(ZipArchiveTest, ACorruptedEntryEmptiesTheWholeArchive) {
    // Stored without compression, so the flipped byte damages the contents alone and shows up as a
    // checksum mismatch.
    const std::string body(4000, 'a');
    Bytes zip = buildZip({{"first.txt", "fine"}, {"second.txt", body, true}});
    // Stored data of the second entry lies after its local header; flip one byte of it.
    const std::string marker = "second.txt";
    // The name also occurs in the directory at the end; the search finds the earlier one, in the
    // local header directly before the data.
    auto at = std::search(zip.begin(), zip.end(), marker.begin(), marker.end());
    ASSERT_NE(at, zip.end());
    // Lands 100 bytes past the name, beyond the short rest of the header and well inside the 4000
    // bytes of data.
    at[static_cast<long>(marker.size()) + 100] ^= 0x01;
    const ZipArchive archive(zip);
    // The intact first.txt is dropped as well: a caller gets the whole archive or nothing.
    EXPECT_TRUE(archive.empty());
    ASSERT_EQ(Log::captured().size(), 1u);
    EXPECT_NE(Log::captured()[0].find("second.txt"), std::string::npos);
}

// A null pointer, an empty vector and a default-built archive must behave alike.
TEST_F(ZipArchiveTest, NoBytesGiveNoEntries) {
    EXPECT_TRUE(ZipArchive(nullptr, 0).empty());
    EXPECT_TRUE(ZipArchive(Bytes{}).empty());
    EXPECT_TRUE(ZipArchive().empty());
}

TEST_F(ZipArchiveTest, TheArchiveOutlivesItsBytes) {
    auto bytes = std::make_unique<Bytes>(buildZip({{"a.txt", "kept"}}));
    const ZipArchive archive(*bytes);
    // The input is destroyed before the entries are read, so they must hold their own copies.
    bytes.reset();
    ASSERT_EQ(archive.entries().size(), 1u);
    EXPECT_EQ(text(archive.entries()[0].data), "kept");
}

}  // namespace
