// The chapter loop as a player meets it: the game started headless on a story
// from the command line, with chapter scripts assembled into the data folder's
// cache (which the asset look-up searches), timed by the log's frame numbers.
#include <gtest/gtest.h>

#include <csignal>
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

    /// The game's command line for a headless run of `frames` frames of story `scene`.
    std::vector<std::string> commandLine(std::vector<std::string> args, int frames, const std::string& log,
                                         int scene = 17) const {
        std::vector<std::string> all{MIROKAN_GAME_EXE, "--headless", "--assets", MIROKAN_BINARY_DIR "/assets",
                                     "--data", data_.path(), "--log", log, "--log-frames",
                                     "--frames", std::to_string(frames), "--scene", std::to_string(scene)};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }

    /// Runs the game; returns the log, one "frame<TAB>line" per line.
    std::string play(std::vector<std::string> args, int frames, int scene = 17) {
        const std::string log = data_ / ("log-" + std::to_string(++runs_) + ".txt");
        EXPECT_EQ(testing_support::runProcess(commandLine(std::move(args), frames, log, scene), data_.path()).exitCode, 0);
        return TempFolder::read(log);
    }

    std::filesystem::path snapshotFile(int story = 17) const {
        return std::filesystem::path(data_.path()) / ("assets/data" + std::to_string(story));
    }
    void writeSnapshot(const std::vector<unsigned char>& bytes, int story = 17) const {
        std::filesystem::create_directories(snapshotFile(story).parent_path());
        std::ofstream(snapshotFile(story), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<unsigned char> readBytes(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), {});
    }
    /// A well-formed snapshot of story 17 at save tag 5.
    static std::vector<unsigned char> snapshotOf(int maxCleared, int chapter) {
        adv::Snapshot s;
        s.storyNo = 17;
        s.chapterWord = adv::Snapshot::packChapterWord(maxCleared, chapter);
        s.tag = 5;
        s.userFlags[0] = 77;
        return adv::encodeSnapshot(s);
    }
    /// How many log lines contain `text`.
    static int count(const std::string& log, const std::string& text) {
        std::istringstream in(log);
        std::string line;
        int n = 0;
        while (std::getline(in, line)) n += line.find(text) != std::string::npos;
        return n;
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
    const std::vector<unsigned char> header{0x11, 0, 0, 0, 0x02, 0, 0, 0};  // the header only
    writeSnapshot(header);
    const std::string log = play({"--chapter", "2", "--continue"}, 64);
    EXPECT_EQ(frameOf(log, "script_index = 2, story_no = 17"), 60) << "nothing to continue from";
    EXPECT_EQ(frameOf(log, "# SET F0 1"), 61);
    EXPECT_EQ(count(log, "is damaged"), 1) << log;
    EXPECT_FALSE(std::filesystem::exists(snapshotFile()));
    EXPECT_EQ(readBytes(snapshotFile().string() + ".damaged-1"), header);
}

TEST_F(MoAdvSceneTest, WithoutContinueTheChapterAskedForStartsFreshThoughASnapshotExists) {
    chapter(3, "SET F[0], 3\nSAVETAG 5\nWAIT 100, 0\nEND");
    chapter(1, "SET F[9], 9\nWAIT 100, 0\nEND");
    play({"--chapter", "3"}, 64);  // writes the snapshot at tag 5
    ASSERT_TRUE(std::filesystem::exists(snapshotFile()));
    const std::string log = play({"--chapter", "1"}, 70);
    EXPECT_EQ(frameOf(log, "script_index = 1, story_no = 17"), 60);
    EXPECT_EQ(frameOf(log, "# SET F9 9"), 61);
}

// The header's chapter word is read alone; a body that then fails to load is
// logged and kept aside, the header's chapter starts fresh, and the next save
// keeps the header's record of cleared chapters.
TEST_F(MoAdvSceneTest, ASnapshotWhoseBodyIsCutShortKeepsItsClearedChapters) {
    chapter(3, "SET F[0], 3\nSAVETAG 5\nWAIT 100, 0\nEND");
    chapter(1, "SET F[9], 9\nWAIT 100, 0\nEND");
    std::vector<unsigned char> cut = snapshotOf(3, 3);
    cut.resize(100);
    writeSnapshot(cut);
    const std::string log = play({"--chapter", "1", "--continue"}, 64);
    EXPECT_EQ(frameOf(log, "script_index = 3, story_no = 17"), 60) << log;
    EXPECT_EQ(frameOf(log, "is damaged"), 60) << log;
    EXPECT_EQ(count(log, "snapshot: "), 1) << "one line: " << log;
    EXPECT_EQ(frameOf(log, "# SET F0 3"), 61) << "chapter 3 from its start";
    EXPECT_EQ(readBytes(snapshotFile().string() + ".damaged-1"), cut);
    std::uint32_t word = 0;
    ASSERT_TRUE(adv::peekSnapshotHeader(readBytes(snapshotFile()), nullptr, &word)) << "written at tag 5";
    EXPECT_EQ(adv::Snapshot::maxClearedOf(word), 3) << "the header's record is kept";
    EXPECT_EQ(adv::Snapshot::chapterOf(word), 3);
}

// The damaged file is aside and the continued chapter saves nothing before it
// ends: the next chapter, started without a file, still holds the record.
TEST_F(MoAdvSceneTest, TheClearedChaptersOfAVisitOutliveADamagedFileKeptAside) {
    chapter(3, "END");
    chapter(4, "SAVETAG 1\nWAIT 100, 0\nEND");
    std::vector<unsigned char> cut = snapshotOf(3, 3);
    cut.resize(100);
    writeSnapshot(cut);
    const std::string log = play({"--chapter", "1", "--continue"}, 150);
    ASSERT_NE(frameOf(log, "script_index = 4, story_no = 17"), -1) << log;
    std::uint32_t word = 0;
    ASSERT_TRUE(adv::peekSnapshotHeader(readBytes(snapshotFile()), nullptr, &word)) << "written at chapter 4's tag";
    EXPECT_EQ(adv::Snapshot::maxClearedOf(word), 3);
    EXPECT_EQ(adv::Snapshot::chapterOf(word), 4);
}

// A header that cannot be read, or names a chapter or a record the stories do
// not have, is no snapshot: logged, kept aside, and the chapter asked for plays.
TEST_F(MoAdvSceneTest, AnUnreadableChapterWordIsNoSnapshot) {
    chapter(1, "SET F[9], 9\nWAIT 100, 0\nEND");
    std::vector<unsigned char> chapterFive = snapshotOf(0, 5);
    std::vector<unsigned char> negativeRecord = snapshotOf(-1, 2);
    const std::vector<std::vector<unsigned char>> cases = {{0x11, 0, 0, 0, 1}, chapterFive, negativeRecord,
                                                           snapshotOf(5, 2), snapshotOf(0, 0)};
    for (const auto& bytes : cases) {
        writeSnapshot(bytes);
        const std::string log = play({"--chapter", "1", "--continue"}, 64);
        EXPECT_EQ(frameOf(log, "script_index = 1, story_no = 17"), 60) << log;
        EXPECT_EQ(frameOf(log, "# SET F9 9"), 61);
        EXPECT_EQ(count(log, "is damaged"), 1) << log;
        EXPECT_EQ(count(log, "cannot read"), 0) << log;
        EXPECT_FALSE(std::filesystem::exists(snapshotFile()));
        EXPECT_EQ(readBytes(snapshotFile().string() + ".damaged-1"), bytes);
        std::filesystem::remove(snapshotFile().string() + ".damaged-1");
    }
}

TEST_F(MoAdvSceneTest, TheStoryTwentySnapshotOfChapterFiveStaysInTheStory) {
    const auto repro = std::filesystem::path(MIROKAN_SOURCE_DIR) / "tests/fixtures/repro/snapshot-story20-chapter5.data20";
    const std::vector<unsigned char> bytes = readBytes(repro);
    ASSERT_FALSE(bytes.empty());
    writeSnapshot(bytes, 20);
    const std::string log = play({"--chapter", "1", "--continue"}, 64, 20);
    EXPECT_EQ(frameOf(log, "script_index = 1, story_no = 20"), 60) << log;
    EXPECT_EQ(count(log, "5.bin"), 0) << log;
    EXPECT_EQ(count(log, "is damaged"), 1) << log;
    EXPECT_EQ(readBytes(snapshotFile(20).string() + ".damaged-1"), bytes);
}

TEST_F(MoAdvSceneTest, ContinuingWithoutASnapshotSaysSo) {
    chapter(1, "SET F[9], 9\nWAIT 100, 0\nEND");
    const std::string log = play({"--chapter", "1", "--continue"}, 64);
    EXPECT_EQ(frameOf(log, "script_index = 1, story_no = 17"), 60);
    EXPECT_EQ(frameOf(log, "snapshot: story 17 has no snapshot to continue"), 60) << log;
}

// A quota below the snapshot's size: the write fails (the game ignores SIGXFSZ),
// the previous snapshot stays, one line says so and play goes on.
TEST_F(MoAdvSceneTest, AFileSizeLimitBelowTheSnapshotKeepsThePreviousOne) {
    chapter(1, "SET F[0], 1\nSAVETAG 1\nWAIT 20, 0\nSET F[1], 1\nSAVETAG 2\nWAIT 20, 0\nSET F[2], 1\nWAIT 100, 0\nEND");
    play({"--chapter", "1"}, 64);
    const std::vector<unsigned char> before = readBytes(snapshotFile());
    ASSERT_FALSE(before.empty());
    const testing_support::ProcessRun run = testing_support::runProcessWithFileSizeLimit(
        commandLine({"--chapter", "1"}, 150, "-"), before.size() - 1);
    EXPECT_EQ(run.signal, 0) << "SIGXFSZ " << SIGXFSZ << " ends nothing";
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(count(run.out, "snapshot: cannot write"), 2) << run.out;
    EXPECT_EQ(count(run.out, "the previous snapshot is kept"), 2) << run.out;
    EXPECT_EQ(count(run.out, "FileUtils:"), 0) << "one line a save: " << run.out;
    EXPECT_NE(frameOf(run.out, "# SET F2 1"), -1) << "play goes on: " << run.out;
    EXPECT_EQ(readBytes(snapshotFile()), before);
    for (const auto& entry : std::filesystem::directory_iterator(snapshotFile().parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST_F(MoAdvSceneTest, TemporaryFilesOfAnInterruptedWriteAreRemovedAtTheNextStart) {
    chapter(1, "WAIT 100, 0\nEND");
    writeSnapshot(snapshotOf(0, 1));
    const std::filesystem::path folder = snapshotFile().parent_path();
    for (const char* name : {"data17.tmp-Ab12Cd", "data9.tmp-000000"}) std::ofstream(folder / name) << "torn";
    std::ofstream(std::filesystem::path(data_.path()) / "settings.json.tmp-xYz123") << "{";
    std::ofstream(folder / "notes.tmp-1") << "not ours";
    play({"--chapter", "1"}, 5);
    EXPECT_FALSE(std::filesystem::exists(folder / "data17.tmp-Ab12Cd"));
    EXPECT_FALSE(std::filesystem::exists(folder / "data9.tmp-000000"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(data_.path()) / "settings.json.tmp-xYz123"));
    EXPECT_TRUE(std::filesystem::exists(folder / "notes.tmp-1")) << "not a name the game's writes make";
    EXPECT_EQ(readBytes(snapshotFile()), snapshotOf(0, 1));
}

TEST_F(MoAdvSceneTest, AChapterThatCouldNotRunGoesBackToTheTitleAndKeepsTheSnapshot) {
    chapter(3, "SAVETAG 1\nWAIT 100, 0\nEND");
    writeSnapshot(snapshotOf(1, 2));
    const std::vector<unsigned char> saved = readBytes(snapshotFile());
    // Chapter 2 cannot run: an empty file in the cache folder, which is read before the shipped chapter.
    std::ofstream(std::filesystem::path(data_.path()) / "assets/Assets/c017/scripts/2.bin", std::ios::binary);
    const std::string log = play({"--chapter", "2"}, 200);
    EXPECT_NE(frameOf(log, "chapter 2 of story 17 ended without reaching END"), -1);
    EXPECT_NE(frameOf(log, "changeScene: phase 202"), -1) << "back to the title";
    EXPECT_EQ(frameOf(log, "script_index = 3, story_no = 17"), -1) << "the story is not played on past it";
    EXPECT_EQ(readBytes(snapshotFile()), saved) << "what the player saved is kept as it was";
}

}  // namespace
