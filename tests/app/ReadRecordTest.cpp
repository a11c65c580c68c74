/*
 * Checks a record of read pages, kept as one text file for a story, through writing, reloading and
 * several kinds of damage. The fixture captures log lines in memory, so a test can assert that a
 * good record causes none and that a bad one is named with its reason. A restart is imitated by
 * letting one ReadRecord go out of scope and building another on the same folder.
 */
#include "app/ReadRecord.h"

#include "app/TempFolder.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"

using testing_support::TempFolder;

namespace {

// Joins the captured lines into one string, so a single find searches them all and an empty string
// means nothing was logged.
std::string logText() {
    std::string text;
    for (const std::string& line : engine::Log::captured()) text += line + "\n";
    return text;
}

class ReadRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::toCapture();
        engine::Log::clearCaptured();
    }
    void TearDown() override { engine::Log::toStderr(); }
    TempFolder folder_{"read-record"};
    std::string data() const { return folder_.path() + "/"; }
};

}  // namespace

TEST_F(ReadRecordTest, PagesReadAreKeptPerStoryAndChapterAcrossARestart) {
    {
        ReadRecord reads(data());
        EXPECT_FALSE(reads.isRead(9, 1, 102));
        reads.markRead(9, 1, 102);
        reads.markRead(9, 2, 102);
        reads.markRead(20, 1, 40);
        EXPECT_TRUE(reads.isRead(9, 1, 102));
    }
    ReadRecord again(data());
    EXPECT_TRUE(again.isRead(9, 1, 102));
    EXPECT_TRUE(again.isRead(9, 2, 102));
    EXPECT_FALSE(again.isRead(9, 3, 102)) << "the same address in another chapter is another page";
    // Same chapter and address as the page marked in story 20, so only the story number tells them
    // apart.
    EXPECT_FALSE(again.isRead(17, 1, 40));
    EXPECT_TRUE(again.isRead(20, 1, 40));
    // Fixes the format on disk: a header line, then a chapter and an address on each line. The
    // story appears only in the file name.
    EXPECT_EQ(TempFolder::read(folder_ / "read-story-9.txt"), "mirokan read record 1\n1 102\n2 102\n");
    EXPECT_EQ(logText(), "") << "nothing to say about a good record";
}

TEST_F(ReadRecordTest, ADamagedRecordIsMovedAsideCountsAsNothingAndIsWrittenAfresh) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
    };
    const Case cases[] = {
        {"another file", "hello\n", "it does not begin with"},
        {"a bad line", "mirokan read record 1\n1 102\nx y\n", "line 3 is not \"CHAPTER ADDRESS\""},
        {"negative", "mirokan read record 1\n1 -5\n", "line 2 is not"},
        {"cut short", "mirokan read record 1\n1 102\n1 18", "its last line is cut short"},
        {"empty", "", "it is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder("read-record-damaged");
        folder.write("read-story-9.txt", c.bytes);
        engine::Log::clearCaptured();
        ReadRecord reads(folder.path() + "/");
        // Two of the cases hold a good line for this very page, yet it does not count: a damaged
        // record is dropped as a whole.
        EXPECT_FALSE(reads.isRead(9, 1, 102));
        EXPECT_EQ(reads.countFor(9), 0u);
        EXPECT_NE(logText().find(c.problem), std::string::npos) << logText();
        EXPECT_NE(logText().find("moved aside to"), std::string::npos);
        EXPECT_EQ(TempFolder::read(folder / "read-story-9.txt.damaged-1"), c.bytes) << "kept as it was";
        reads.markRead(9, 1, 200);
        EXPECT_TRUE(ReadRecord(folder.path() + "/").isRead(9, 1, 200)) << "a good record in its place";
    }
}
