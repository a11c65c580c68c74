// Whole-file reading and writing of the script tools.
#include "mirokan-script/FileIo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class FileIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test: CTest runs the tests in parallel.
        dir_ = fs::path(MIROKAN_BINARY_DIR) / "test-data" / "script-file-io" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an earlier run left, since no teardown removes it; a stale file would upset
        // the missing-file test and the count of files.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

TEST_F(FileIoTest, ReadsEveryByteOfALargeFileAndNothingElse) {
    std::vector<std::uint8_t> bytes(300000);
    // The i / 251 term keeps blocks 256 bytes apart from being equal: byte 0 is 0 and byte 256 is
    // 1, where i * 7 alone would give 0 twice. A block read twice or skipped therefore shows.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    std::ofstream(path("big.bin"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::vector<std::uint8_t> read{1, 2, 3};  // replaced, not appended to
    ASSERT_TRUE(mirokan_script::readWholeFile(path("big.bin"), read));
    EXPECT_EQ(read, bytes);
}

TEST_F(FileIoTest, AnEmptyFileIsReadAsNoBytes) {
    std::ofstream(path("empty.mas")).close();
    // Starts with a byte in it, so a reader that returns true without clearing the vector fails.
    std::vector<std::uint8_t> read{9};
    ASSERT_TRUE(mirokan_script::readWholeFile(path("empty.mas"), read));
    EXPECT_TRUE(read.empty());
}

TEST_F(FileIoTest, AMissingFileOrAFolderIsNotRead) {
    std::vector<std::uint8_t> read;
    EXPECT_FALSE(mirokan_script::readWholeFile(path("missing.mas"), read));
    // On Linux a folder can be opened like a file and fails only when it is read, so a successful
    // open proves nothing.
    fs::create_directories(dir_ / "folder.mas");
    EXPECT_FALSE(mirokan_script::readWholeFile(path("folder.mas"), read));
}

TEST_F(FileIoTest, AWrittenFileReplacesTheOldOneWholeAndLeavesNoTemporary) {
    // At 33 bytes against 3, an overwrite in place without truncation would leave a tail of the
    // old text.
    std::ofstream(path("out.bin")) << "old contents, longer than the new";
    const std::string text = "new";
    ASSERT_TRUE(mirokan_script::writeFileReplacing(path("out.bin"), text.data(), text.size()));
    std::vector<std::uint8_t> read;
    ASSERT_TRUE(mirokan_script::readWholeFile(path("out.bin"), read));
    EXPECT_EQ(std::string(read.begin(), read.end()), text);
    int files = 0;
    // A temporary left beside out.bin would make this 2.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++files;
    EXPECT_EQ(files, 1);
}

}  // namespace
