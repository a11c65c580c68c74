// Save snapshots through the interpreter: what a save point writes, what
// continuing restores, and what happens to files that are damaged, foreign or
// cannot be written.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "ScriptFixture.h"
#include "adv/SnapshotFile.h"
#include "app/MoCommonUtil.h"
#include "engine/nodes/Label.h"
#include "engine/render/TextureCache.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A file that cannot be opened gives an empty vector, so a missing snapshot shows up as a failed
// decode or comparison.
Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}

void writeAll(const std::string& path, const Bytes& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before the next read.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads four bytes with the low one first: 02 00 01 00 gives 65538. The caller must make sure that
// at + 3 is inside the vector.
std::uint32_t wordAt(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Fixes the three numbers that reach the snapshot's header: story 9, script index 2 and highest
// cleared chapter 1. The tests compare against these values, so changing one here changes the
// expected words below.
class AdvGameSnapshotTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        MoGlobalData::setStoryNo(PHASE_ADV_9);
        MoGlobalData::setScriptIndex(2);
        MoGlobalData::setMaxClearedChapterNo(1);
    }
    std::string file() const { return AdvGame::snapshotPath(); }
    /// Five pages of one line each, then a save at tag 42.
    static std::string fivePagesThenSave() {
        std::string s;
        // PF2 does not stop the script, so the five pages and the save point behind them are done
        // in a single frame.
        for (int i = 0; i < 5; ++i) s += "TEXT \"page " + std::to_string(i) + "\"\nPF2\n";
        return s + "SAVETAG 42\nWAIT 100, 0\nEND\n";
    }
};

TEST_F(AdvGameSnapshotTest, ASavePointWritesTheStoryTheChapterWordAndTheTag) {
    load(fivePagesThenSave());
    frame();
    const Bytes b = readAll(file());
    ASSERT_GE(b.size(), adv::Snapshot::kMinimumSize);
    EXPECT_EQ(std::filesystem::path(file()).filename(), "data9");
    EXPECT_EQ(wordAt(b, 0), 9u);
    // The cleared chapter is in the upper half and the script index in the lower: (1 << 16) | 2 =
    // 65538.
    EXPECT_EQ(wordAt(b, 4), 65538u);
    EXPECT_EQ(wordAt(b, 8), 42u);
    const auto s = adv::decodeSnapshot(b);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->log.size(), 5u) << "entries 0..4, oldest first";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s->log[static_cast<std::size_t>(i)][0], "page " + std::to_string(i));
}

TEST_F(AdvGameSnapshotTest, TheLogRingIsSavedOldestFirstAfterItWraps) {
    std::string source;
    // Forty pages are more than the log holds. It keeps the last 27, so the oldest one left is 40
    // - 27 = 13.
    for (int i = 0; i < 40; ++i) source += "TEXT \"p" + std::to_string(i) + "\"\nPF2\n";
    load(source + "SAVETAG 1\nWAIT 100, 0\nEND\n");
    frame();
    const auto s = adv::decodeSnapshot(readAll(file()));
    ASSERT_TRUE(s);
    ASSERT_EQ(s->log.size(), 27u);
    EXPECT_EQ(s->log.front()[0], "p13");
    EXPECT_EQ(s->log.back()[0], "p39");
}

TEST_F(AdvGameSnapshotTest, LoadingRestoresFlagsStageAndLogAndResumesAfterTheTag) {
    load("SET F[5], 55\nSET SF[3], 33\nDRB 4, 0, 0, 0\nDRC 2, 1, 0\nEXP 7, 1\nMSGWIN -1\nNP \"探偵\"\n"
         "TEXT \"kept\"\nPF2\nSAVETAG 3\nSET F[6], F[5]\nWAIT 100, 0\nEND\n");
    frame();
    ASSERT_TRUE(std::filesystem::exists(file()));

    // Flags outlive a load, so they are cleared here; otherwise the checks below would pass
    // without anything being restored.
    game_->clearUFlag();
    game_->clearSFlag();
    load("SET F[5], 55\nSET SF[3], 33\nDRB 4, 0, 0, 0\nDRC 2, 1, 0\nEXP 7, 1\nMSGWIN -1\nNP \"探偵\"\n"
         "TEXT \"kept\"\nPF2\nSAVETAG 3\nSET F[6], F[5]\nWAIT 100, 0\nEND\n");
    // No frame has run since the second load, so the flags, pictures and plates checked next can
    // come just from the snapshot.
    ASSERT_TRUE(game_->loadSnapshot());
    EXPECT_EQ(flag(5), 55);
    EXPECT_EQ(game_->getSystemFlag(3), 33);
    EXPECT_EQ(game_->stage().background, 4);
    EXPECT_EQ(game_->bgCtrl().getCurNo(), 4);
    EXPECT_EQ(game_->stage().characterImages[1], 2);
    EXPECT_EQ(game_->stage().characterExpressions[1], 7);
    EXPECT_TRUE(game_->layoutChild("window_message")->isVisible());
    EXPECT_EQ(game_->getNamePlate()->getString(), "探偵");
    EXPECT_EQ(game_->getLogSize(), 2) << "the name entry and the page";
    EXPECT_EQ(game_->getLogLine(1, 0), "kept");
    frame();
    EXPECT_EQ(flag(6), 55) << "play resumes after SAVETAG 3";
}

TEST_F(AdvGameSnapshotTest, ContinuingHasThePicturesAfterTheTagDecodedAhead) {
    const std::string script = "SAVETAG 5\nWAIT 100, 0\nDRC 10, 0, 0\nEND\n";
    const std::string portrait = "Assets/c009/images/ch/ch10.png";
    auto* cache = engine::TextureCache::getInstance();
    load(script);
    frame();
    ASSERT_TRUE(std::filesystem::exists(file()));
    load(script);
    cache->removeTextureForKey(portrait);  // what loading the chapter looked ahead for
    ASSERT_FALSE(cache->isPreloading(portrait));
    ASSERT_TRUE(game_->loadSnapshot());
    // Either state will do, because decoding may already have finished when this line is reached.
    EXPECT_TRUE(cache->isPreloading(portrait) || cache->getTextureForKey(portrait));
}

// Found by fuzzing: a loop through a save point without a wait wrote and synced
// the file on every round of a frame's instruction budget, freezing the game.
TEST_F(AdvGameSnapshotTest, ASavePointInALoopWithoutAWaitWritesOnceAFrame) {
    load("loop:\nSAVETAG 1\nADD F[0], 1\nGOTO loop\n");
    frame();
    EXPECT_EQ(flag(0), 1) << "the second round's save point waits for the next frame";
    EXPECT_EQ(logStartingWith("# script: a second save point in one frame").size(), 1u);
    // The postponed save point is served first, while F[0] is still 1. ADD then makes it 2, and
    // the third round stops at the save point again.
    frame();
    EXPECT_EQ(flag(0), 2);
    const auto s = adv::decodeSnapshot(readAll(file()));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->userFlags[0], 1) << "written at the start of the second frame's round";
}

TEST_F(AdvGameSnapshotTest, TwoSavePointsInOneFrameAreWrittenInTurnOneFrameApart) {
    // The first frame runs up to the second SAVETAG and stops before it, which leaves F[1] at 0.
    // The file must then hold tag 1 until the next frame replaces it.
    load("SAVETAG 1\nSET F[0], 1\nSAVETAG 2\nSET F[1], 1\nWAIT 100, 0\nEND\n");
    frame();
    EXPECT_EQ(flag(0), 1);
    EXPECT_EQ(flag(1), 0);
    auto s = adv::decodeSnapshot(readAll(file()));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->tag, 1);
    frame();
    EXPECT_EQ(flag(1), 1);
    s = adv::decodeSnapshot(readAll(file()));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->tag, 2);
    EXPECT_EQ(s->userFlags[0], 1);
}

// The chapter word is read from the header alone; the body is refused when it
// is loaded. A file too short for the header offers nothing.
TEST_F(AdvGameSnapshotTest, EveryTruncationIsRefusedLeftOnDiskAndKeepsItsChapterWord) {
    load(fivePagesThenSave());
    frame();
    const Bytes whole = readAll(file());
    const int word = static_cast<int>(wordAt(whole, 4));
    // Tries each length below 1500 and then every seventh, so cuts fall inside the fixed fields as
    // well as in the part of varying length behind them.
    for (std::size_t n = 0; n < whole.size(); n += (n < 1500 ? 1 : 7)) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        writeAll(file(), cut);
        engine::Log::clearCaptured();
        // The chapter word fills bytes 4 to 7, so it can be read from 8 bytes on. Below that
        // checkSnapshot itself moves the file aside; from 8 on loadSnapshot does.
        if (n < 8) {
            EXPECT_EQ(AdvGame::checkSnapshot(), 0) << n;
        } else {
            EXPECT_EQ(AdvGame::checkSnapshot(), word) << n;
            EXPECT_EQ(AdvGame::updateSnapshot(), word) << n;
            EXPECT_FALSE(game_->loadSnapshot()) << n;
            EXPECT_EQ(flag(0), 0) << n;
        }
        EXPECT_EQ(logStartingWith("snapshot: " + file() + " is damaged").size(), 1u) << n;
        EXPECT_FALSE(std::filesystem::exists(file())) << n << ": moved aside";
        EXPECT_EQ(readAll(file() + ".damaged-1"), cut) << n;
        // Frees the name for the next length; otherwise the next file would be kept under a higher
        // number and the check above would miss it.
        std::filesystem::remove(file() + ".damaged-1");
    }
}

TEST_F(AdvGameSnapshotTest, ContinuingRestoresTheNamePlatesWhereTheyStand) {
    const std::string script = "NP \"探偵\"\nBP \"夜の港\"\nSAVETAG 3\nWAIT 100, 0\nEND\n";
    load(script);
    frame();
    // Taken while the plates stand as the script placed them. After the second load NP and BP have
    // not run again, so text and position must come from the snapshot.
    const engine::Vec2 name = game_->getNamePlate()->getPosition();
    const engine::Vec2 place = game_->getSecondPlate()->getPosition();
    load(script);
    ASSERT_TRUE(game_->loadSnapshot());
    EXPECT_EQ(game_->getNamePlate()->getString(), "探偵");
    EXPECT_EQ(game_->getSecondPlate()->getString(), "夜の港");
    EXPECT_NEAR(game_->getNamePlate()->getPosition().x, name.x, 0.01);
    EXPECT_NEAR(game_->getNamePlate()->getPosition().y, name.y, 0.01);
    EXPECT_NEAR(game_->getSecondPlate()->getPosition().x, place.x, 0.01);
    EXPECT_NEAR(game_->getSecondPlate()->getPosition().y, place.y, 0.01);
}

// The data folder removed while playing: the next save point makes it again.
TEST_F(AdvGameSnapshotTest, ASavePointMakesTheDataFolderAgain) {
    load("SAVETAG 1\nWAIT 2, 0\nSAVETAG 2\nWAIT 100, 0\nEND");
    frame();
    const std::filesystem::path folder = std::filesystem::path(file()).parent_path();
    // Removes the folder together with its parent, so more than one level has to be made again.
    std::filesystem::remove_all(folder.parent_path());
    engine::Log::clearCaptured();
    // Enough frames for WAIT 2 to pass and SAVETAG 2 to be reached.
    frame(5);
    const auto s = adv::decodeSnapshot(readAll(file()));
    ASSERT_TRUE(s) << "written again";
    EXPECT_EQ(s->tag, 2);
    EXPECT_EQ(logStartingWith("snapshot: cannot write").size(), 0u);
    ASSERT_EQ(logStartingWith("snapshot: ").size(), 1u);
    EXPECT_NE(logStartingWith("snapshot: ")[0].find("made the folder " + folder.string() + "/ again"), std::string::npos)
        << logStartingWith("snapshot: ")[0];
}

// Each failed save says in one line what happened, and only what did.
TEST_F(AdvGameSnapshotTest, AFailedSaveSaysWhatHappenedInOneLine) {
    load("SAVETAG 1\nWAIT 100, 0\nEND");
    const std::filesystem::path folder = std::filesystem::path(file()).parent_path();
    std::filesystem::remove_all(folder);
    // A plain file now has the folder's name, so the folder cannot be created and the write must
    // fail. No earlier snapshot exists at this point, which is why the message says that nothing
    // is saved.
    std::ofstream(folder.string()) << "a file where the folder belongs";
    engine::Log::clearCaptured();
    game_->makeSnapshot(1);
    ASSERT_EQ(log().size(), 1u);
    EXPECT_EQ(log()[0].rfind("snapshot: cannot write " + file(), 0), 0u) << log()[0];
    EXPECT_NE(log()[0].find("nothing is saved"), std::string::npos) << log()[0];

    std::filesystem::remove(folder);
    // With the obstacle gone this save succeeds and provides the previous snapshot that the next
    // failure has to keep.
    game_->makeSnapshot(1);
    ASSERT_TRUE(std::filesystem::exists(file()));
    engine::Log::clearCaptured();
    engine::FileUtils::getInstance()->setWriteFaultForTesting(engine::FileUtils::WriteFault::Write);
    game_->makeSnapshot(2);
    // Reset at once, because the file utilities are shared and a fault left on would reach later
    // writes.
    engine::FileUtils::getInstance()->setWriteFaultForTesting(engine::FileUtils::WriteFault::None);
    ASSERT_EQ(log().size(), 1u);
    EXPECT_NE(log()[0].find("the previous snapshot is kept"), std::string::npos) << log()[0];
}

TEST_F(AdvGameSnapshotTest, ACountPastTheEndIsRefusedAndKeptUnderAFreeName) {
    load(fivePagesThenSave());
    frame();
    Bytes b = readAll(file());
    // The count is stored with the low byte first, so these two bytes make it at least 0x7f0000ff,
    // far beyond the file but still positive as a signed number. It must be compared with the
    // bytes left before it is used as a length.
    b[1476] = 0xff;  // the name plate's byte count
    b[1479] = 0x7f;
    writeAll(file(), b);
    // Takes the first name, so the refused file has to go to the next number and must not
    // overwrite this one.
    writeAll(file() + ".damaged-1", {1, 2, 3});
    EXPECT_FALSE(game_->loadSnapshot());
    EXPECT_EQ(readAll(file() + ".damaged-2"), b) << "kept byte for byte beside the older one";
    EXPECT_EQ(readAll(file() + ".damaged-1"), (Bytes{1, 2, 3}));
    EXPECT_EQ(flag(0), 0);
}

TEST_F(AdvGameSnapshotTest, AnotherStorysFileOffersNothingAndIsNotTouched) {
    load(fivePagesThenSave());
    frame();
    Bytes b = readAll(file());
    // The first word becomes 17 while the game plays story 9. The file is intact, so unlike a
    // damaged one it is neither moved aside nor patched.
    b[0] = 17;
    writeAll(file(), b);
    EXPECT_EQ(AdvGame::checkSnapshot(), 0);
    EXPECT_EQ(AdvGame::updateSnapshot(), 0);
    EXPECT_FALSE(game_->loadSnapshot());
    EXPECT_EQ(readAll(file()), b);
}

TEST_F(AdvGameSnapshotTest, ATagThatIsNoLongerInTheScriptStartsFromTheBeginning) {
    load(fivePagesThenSave());
    frame();
    // The snapshot still decodes, but its tag has no address in this script. Loading then reports
    // false and leaves the counter at the start, so the chapter can be played from there.
    load("SET F[1], 1\nWAIT 100, 0\nEND");  // no save tag 42 any more
    EXPECT_FALSE(game_->loadSnapshot());
    EXPECT_EQ(game_->getProgramCounter(), AdvGame::kCodeStart);
    frame();
    EXPECT_EQ(flag(1), 1);
    EXPECT_EQ(logStartingWith("snapshot: save tag 42 is not in").size(), 1u);
}

TEST_F(AdvGameSnapshotTest, RaisingTheClearedChapterPatchesOnlyTheHeader) {
    load(fivePagesThenSave());
    frame();
    const Bytes before = readAll(file());
    MoGlobalData::setMaxClearedChapterNo(3);
    EXPECT_EQ(AdvGame::updateSnapshot(), (3 << 16) | 2);
    Bytes after = readAll(file());
    EXPECT_EQ(wordAt(after, 4), static_cast<std::uint32_t>((3 << 16) | 2));
    // The word at 4 is stored low byte first, so the cleared chapter's low byte is byte 6, the one
    // that changes from 1 to 3. Putting the old value back lets the whole files be compared.
    after[6] = before[6];
    EXPECT_EQ(after, before) << "everything else byte for byte the same";
    // updateSnapshot raises the stored chapter but does not lower it: 2 is below the stored 3, so
    // the file stays as it is.
    MoGlobalData::setMaxClearedChapterNo(2);
    EXPECT_EQ(AdvGame::updateSnapshot(), (3 << 16) | 2) << "a lower chapter leaves it";
    EXPECT_EQ(wordAt(readAll(file()), 4), static_cast<std::uint32_t>((3 << 16) | 2));
}

TEST_F(AdvGameSnapshotTest, AFailedWriteKeepsThePreviousSnapshot) {
    load(fivePagesThenSave());
    frame();
    const Bytes before = readAll(file());
    // The faults hit three successive steps of a save: writing, syncing and renaming. The old file
    // must survive each of them, which it can because the new bytes do not go into it directly.
    for (auto fault : {engine::FileUtils::WriteFault::Write, engine::FileUtils::WriteFault::Sync,
                       engine::FileUtils::WriteFault::Rename}) {
        engine::FileUtils::getInstance()->setWriteFaultForTesting(fault);
        game_->makeSnapshot(99);
        engine::FileUtils::getInstance()->setWriteFaultForTesting(engine::FileUtils::WriteFault::None);
        EXPECT_EQ(readAll(file()), before);
    }
    // The log is not cleared between rounds, so there is one line for each of the three faults.
    EXPECT_EQ(logStartingWith("snapshot: cannot write").size(), 3u);
    // Play goes on.
    frame();
    EXPECT_FALSE(game_->isScriptEnd());
}

// A child writes snapshots with a rising tag in a loop and is killed at a
// random moment; the file must then be one whole snapshot, never a torn one.
// MIROKAN_KILL_ROUNDS runs it longer (e.g. 2000).
TEST_F(AdvGameSnapshotTest, AKilledWriterLeavesTheOldOrTheNewSnapshotWhole) {
    const char* env = std::getenv("MIROKAN_KILL_ROUNDS");
    // atoi gives 0 for text that is not a number, and max turns that into one round, so the test
    // does not pass without testing anything.
    const int rounds = env ? std::max(1, std::atoi(env)) : 60;
    load(fivePagesThenSave());
    // The fixed seed repeats the delays, but the moment of the kill still varies with the
    // scheduler.
    std::mt19937 random(1234);
    int lastTag = -1;
    for (int round = 0; round < rounds; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child has its own copy of the game and does not leave this loop; it ends by the
            // signal. Starting behind lastTag keeps the numbers rising from round to round, which
            // the check for an older file relies on.
            for (int tag = lastTag + 1;; ++tag) {
                // The same number goes into a flag and into the tag, so a file mixed from two
                // saves shows as a mismatch. The tag keeps just the low 16 bits, hence the mask in
                // the comparison below.
                game_->getUFlag()[0] = tag;  // the flags vary with the tag, so files differ
                game_->makeSnapshot(tag & 0xFFFF);
            }
        }
        ::usleep(200 + random() % 3000);
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure that it has ended before the file is read.
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!std::filesystem::exists(file())) continue;  // killed before the first rename
        const Bytes bytes = readAll(file());
        const auto s = adv::decodeSnapshot(bytes);
        ASSERT_TRUE(s) << "round " << round << ": a torn file of " << bytes.size() << " bytes";
        EXPECT_EQ(s->userFlags[0] & 0xFFFF, s->tag) << "round " << round << ": the file is one snapshot";
        // Equal is allowed, since the child may die before its first rename and leave the file of
        // the round before.
        EXPECT_GE(s->userFlags[0], lastTag) << "round " << round << ": never an older one";
        // Encoding the decoded snapshot again must give the same bytes, so leftovers behind its
        // end would be noticed.
        EXPECT_EQ(bytes, adv::encodeSnapshot(*s)) << "round " << round << ": nothing after the snapshot";
        lastTag = s->userFlags[0];
    }
    // Temporary files of killed writes may stay beside it; they are never read.
    EXPECT_TRUE(std::filesystem::exists(file()));
}

}  // namespace
