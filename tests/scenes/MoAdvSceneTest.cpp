// The chapter loop as a player meets it: the game started headless on a story
// from the command line, with chapter scripts assembled into the data folder's
// cache (which the asset look-up searches), timed by the log's frame numbers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "adv/SnapshotFile.h"
#include "app/TempFolder.h"
#include "mirokan-script/Assembler.h"
#include "support/Process.h"

namespace {

using testing_support::TempFolder;

class MoAdvSceneTest : public ::testing::Test {
protected:
    /// Assembles `source` as chapter `chapter` of story 17 into the cache folder.
    void chapter(int number, const std::string& source) {
        auto result = mirokan_script::assemble(source, "chapter.mas");
        ASSERT_TRUE(result.ok()) << result.errors[0].format();
        const auto dir = std::filesystem::path(data_.path()) / "assets/Assets/c017/scripts";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / (std::to_string(number) + ".bin"), std::ios::binary)
            .write(reinterpret_cast<const char*>(result.bytes.data()), static_cast<std::streamsize>(result.bytes.size()));
    }

    /// Runs the game; returns the log, one "frame<TAB>line" per line.
    std::string play(std::vector<std::string> args, int frames) {
        const std::string log = data_ / ("log-" + std::to_string(++runs_) + ".txt");
        std::vector<std::string> all{MIROKAN_GAME_EXE, "--headless", "--assets", MIROKAN_BINARY_DIR "/assets",
                                     "--data", data_.path(), "--log", log, "--log-frames",
                                     "--frames", std::to_string(frames), "--scene", "17"};
        all.insert(all.end(), args.begin(), args.end());
        EXPECT_EQ(testing_support::runProcess(all, data_.path()).exitCode, 0);
        return TempFolder::read(log);
    }

    /// The frame of the first log line that contains `text`, or -1.
    static int frameOf(const std::string& log, const std::string& text, int nth = 1) {
        std::istringstream in(log);
        std::string line;
        while (std::getline(in, line))
            if (line.find(text) != std::string::npos && --nth == 0) return std::stoi(line);
        return -1;
    }

    TempFolder data_{"adv-scene"};
    int runs_ = 0;
};

TEST_F(MoAdvSceneTest, TheFirstChapterStartsAfterSixtyFramesAndRunsFromTheNext) {
    chapter(1, "SET F[0], 1\nWAIT 100, 0\nEND");
    const std::string log = play({"--chapter", "1"}, 70);
    EXPECT_EQ(frameOf(log, "script_index = 1, story_no = 17"), 60);
    EXPECT_EQ(frameOf(log, "# SET F0 1"), 61);
}

TEST_F(MoAdvSceneTest, ChaptersFollowSixtyFramesAfterTheEndAndTheTitleFollowsTheFourth) {
    // Chapter 1 ends while the cover still fades (the first 20 frames); the
    // others end later. Each ends, and the next starts 60 frames after.
    chapter(1, "END");
    chapter(2, "WAIT 20, 0\nEND");
    chapter(3, "WAIT 20, 0\nEND");
    chapter(4, "WAIT 20, 0\nEND");
    const std::string log = play({"--chapter", "1"}, 500);
    EXPECT_EQ(frameOf(log, "# END", 1), 61);
    const int second = frameOf(log, "script_index = 2, story_no = 17");
    EXPECT_EQ(second, 80 + 60) << "the end waits for the cover's 20 frames (61..80), then 60 frames";
    EXPECT_EQ(frameOf(log, "# END", 2), second + 1 + 40);
    EXPECT_EQ(frameOf(log, "script_index = 3, story_no = 17"), second + 1 + 40 + 1 + 60);
    EXPECT_NE(frameOf(log, "script_index = 4, story_no = 17"), -1);
    EXPECT_EQ(frameOf(log, "script_index = 5"), -1) << "no fifth chapter";
    EXPECT_NE(frameOf(log, "changeScene: phase 202"), -1) << "the title after chapter 4";
}

TEST_F(MoAdvSceneTest, ContinuingResumesTheSnapshotsChapterAtItsTag) {
    // SAVETAG records its own address in the save-tag table: play resumes right after it.
    chapter(3, "SET F[0], 3\nSAVETAG 5\nSET F[1], F[0]\nWAIT 100, 0\nEND");
    chapter(1, "SET F[9], 9\nWAIT 100, 0\nEND");
    play({"--chapter", "3"}, 64);  // writes the snapshot at tag 5
    const std::string log = play({"--chapter", "1", "--continue"}, 70);
    EXPECT_EQ(frameOf(log, "script_index = 3, story_no = 17"), 60);
    EXPECT_EQ(frameOf(log, "# SET F1 3"), 61) << "resumed after the tag with the saved flags";
    EXPECT_EQ(frameOf(log, "# SET F0 3"), -1);
    EXPECT_EQ(frameOf(log, "# SET F9"), -1);
}

TEST_F(MoAdvSceneTest, ADamagedSnapshotIsKeptAsideAndTheChapterStartsFresh) {
    chapter(2, "SET F[0], 1\nWAIT 100, 0\nEND");
    const auto file = std::filesystem::path(data_.path()) / "assets/data17";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << std::string("\x11\0\0\0\x02\0\0\0", 8);  // header only
    const std::string log = play({"--chapter", "2", "--continue"}, 64);
    EXPECT_EQ(frameOf(log, "script_index = 2, story_no = 17"), 60) << "nothing to continue from";
    EXPECT_EQ(frameOf(log, "# SET F0 1"), 61);
    EXPECT_TRUE(std::filesystem::exists(file)) << "checking the file does not move it";
}

TEST_F(MoAdvSceneTest, AChapterThatCouldNotRunIsNotRecordedAsCleared) {
    chapter(2, "SAVETAG 1\nWAIT 100, 0\nEND");
    const std::string log = play({"--chapter", "1"}, 200);  // chapter 1 is missing
    EXPECT_NE(frameOf(log, "chapter 1 of story 17 ended without reaching END"), -1);
    EXPECT_NE(frameOf(log, "script_index = 2, story_no = 17"), -1);
    std::ifstream in(std::filesystem::path(data_.path()) / "assets/data17", std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::uint32_t word = 0;
    ASSERT_TRUE(adv::peekSnapshotHeader(bytes, nullptr, &word));
    EXPECT_EQ(adv::Snapshot::maxClearedOf(word), 0) << "chapter 1 did not count";
    EXPECT_EQ(adv::Snapshot::chapterOf(word), 2);
}

}  // namespace
