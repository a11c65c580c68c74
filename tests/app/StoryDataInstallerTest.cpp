/*
 * Runs an installer that unpacks one zip archive per story into the cache folder, using small
 * archives built here. SetUp points the resource root and the writable folder at two temporary
 * folders and writes archives for stories 9, 17 and 20. storyFiles is the one source of the
 * expected content: writeZip packs it, and storyInstalled compares the files on disk with it. The
 * tests then change, damage or interrupt something and look at the outcome's counts, the files and
 * the recorded version.
 */
#include "app/StoryDataInstaller.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "app/MoGlobalData.h"
#include "app/MoSettings.h"
#include "app/TempFolder.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "platform/MoNativeBridge.h"
#include "support/ScopedState.h"

namespace {

using testing_support::TempFolder;
using Files = std::map<std::string, std::string>;

// Each story's files; picture-like bytes of a few sizes, two folders.
Files storyFiles(int story) {
    Files files;
    for (int i = 1; i <= 4; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "images/cutin/%02d%02d.png", story, i);
        // Size and content depend on the file's number, and the size on the story too:
        // images/cutin/1702.png is 2 * 1000 + 17 = 2017 bytes of 'c'.
        files[name] = std::string(static_cast<std::size_t>(1000 * i + story), static_cast<char>('a' + i));
    }
    // The fifth file of each story. The 0 is fixed text, not padding: story 9 gives 09.csb and
    // story 17 gives 017.csb.
    files["images/anim/0" + std::to_string(story) + ".csb"] = R"({"version": 1, "root": {"type": "node"}})";
    return files;
}

// The ASSERT macros return from this function only, so it has to return void; after a failure the
// caller carries on with the test marked as failed.
void writeZip(const std::string& path, const Files& files, bool withFolder = true) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    int error = 0;
    // ZIP_TRUNCATE discards an archive already at this path, which lets a test write a story's
    // archive again with other contents.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    // The folder entry is not a file to install, so it must not show up in the outcome's counts of
    // written and kept files.
    if (withFolder) zip_dir_add(archive, "images/", ZIP_FL_ENC_UTF_8);
    for (const auto& [name, bytes] : files) {
        // The binding refers to the map's own strings, so these pointers stay valid after the loop
        // pass. The final 0 tells libzip not to free them.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);  // reads the buffers, which live until here
}

class StoryDataInstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* files = engine::FileUtils::getInstance();
        // FileUtils is shared by the whole process, so the old path is noted before it is
        // replaced, and TearDown puts it back.
        savedWritable_ = files->getWritablePath();
        files->setResourceRoot(root_.path());
        files->setSearchPaths({});
        files->setWritablePath(data_.path());
        files->createDirectory(platform::MoNativeBridge::getCachePath());
        engine::SettingsStore::getInstance()->open(data_ / "settings.json");
        // An installation leaves its version in MoGlobalData, which outlives the fixture; without
        // the reset a test could see the version of the one before.
        MoGlobalData::resetForTesting();
        for (const int story : {9, 17, 20}) writeZip(archive(story), storyFiles(story));
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setWritablePath(savedWritable_);
        MoGlobalData::resetForTesting();
    }
    std::string archive(int story) const {
        char name[32];
        std::snprintf(name, sizeof name, "data/c%03d.zip", story);
        return root_ / name;
    }
    std::string installed(const std::string& name) const { return platform::MoNativeBridge::getCachePath() + name; }
    // True only when each of the story's files exists and matches byte for byte, so a false result
    // may mean just one missing or altered file.
    bool storyInstalled(int story) const {
        for (const auto& [name, bytes] : storyFiles(story)) {
            std::error_code ec;
            if (!std::filesystem::exists(installed(name), ec) || TempFolder::read(installed(name)) != bytes) return false;
        }
        return true;
    }
    static int filesPerStory() { return static_cast<int>(storyFiles(9).size()); }

    // Members are destroyed in reverse order after TearDown, so the temporary folders go first and
    // these two scoped helpers last.
    testing_support::ScopedLogCapture log_;
    testing_support::ScopedFileLookup lookup_;
    TempFolder root_{"story-data-root"};
    TempFolder data_{"story-data"};
    std::string savedWritable_;
};

TEST_F(StoryDataInstallerTest, AFreshFolderGetsEveryStorysDataAndTheVersion) {
    const StoryDataInstaller::Outcome outcome = StoryDataInstaller::installNow();
    EXPECT_TRUE(outcome.complete);
    EXPECT_FALSE(outcome.quickCheck);
    EXPECT_EQ(outcome.written, 3 * filesPerStory());
    EXPECT_EQ(outcome.kept, 0);
    for (const int story : {9, 17, 20}) EXPECT_TRUE(storyInstalled(story)) << story;
    // 0 is what the settings return while no version is recorded, so a real version has to differ
    // from it.
    EXPECT_NE(outcome.version, 0);
    EXPECT_EQ(MoSettings::getDataVersion(), outcome.version);
    EXPECT_EQ(MoGlobalData::getDataVersion(), outcome.version);
}

TEST_F(StoryDataInstallerTest, TheNextStartChecksSizesOnlyAndMendsAFileCutShort) {
    const int version = StoryDataInstaller::installNow().version;
    StoryDataInstaller::Outcome again = StoryDataInstaller::installNow();
    // The version recorded by the first run still matches the archives, which is what allows the
    // quick check.
    EXPECT_TRUE(again.quickCheck);
    EXPECT_EQ(again.written, 0);
    EXPECT_EQ(again.kept, 3 * filesPerStory());
    EXPECT_EQ(again.version, version);

    const std::string cut = installed("images/cutin/1702.png");
    // Shrinks the file from 2017 bytes to 10, a change that a comparison of sizes is enough to
    // notice.
    std::filesystem::resize_file(cut, 10);
    again = StoryDataInstaller::installNow();
    EXPECT_TRUE(again.quickCheck);
    EXPECT_EQ(again.written, 1);
    EXPECT_TRUE(storyInstalled(17));
}

TEST_F(StoryDataInstallerTest, NewStoryDataIsCheckedWholeAndOnlyWhatChangedIsWritten) {
    const int version = StoryDataInstaller::installNow().version;
    Files changed = storyFiles(20);
    changed["images/cutin/2001.png"][5] = 'Z';  // same size, other bytes
    writeZip(archive(20), changed);
    // Comparing sizes would miss this change. The version changes with the archive, and that
    // mismatch with the recorded one leads to the check of contents.
    const StoryDataInstaller::Outcome outcome = StoryDataInstaller::installNow();
    EXPECT_FALSE(outcome.quickCheck) << "a new version";
    EXPECT_NE(outcome.version, version);
    EXPECT_EQ(outcome.written, 1) << "the CRC found the one file that differs";
    EXPECT_EQ(TempFolder::read(installed("images/cutin/2001.png")), changed["images/cutin/2001.png"]);
    EXPECT_EQ(MoSettings::getDataVersion(), outcome.version);
}

TEST_F(StoryDataInstallerTest, ADamagedOrMissingArchiveInstallsNothingOfItsStoryWithOneLine) {
    // One byte of story 17's compressed data flipped: its CRC no longer matches.
    std::string bytes = TempFolder::read(archive(17));
    // An entry's name stands in its local header, ahead of its data, and again in the central
    // directory at the end of the archive; find returns the first of these.
    const std::size_t at = bytes.find("images/cutin/1703.png");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 40] = static_cast<char>(bytes[at + 40] ^ 0x55);
    root_.write("data/c017.zip", bytes);
    std::filesystem::remove(archive(20));

    const StoryDataInstaller::Outcome outcome = StoryDataInstaller::installNow();
    EXPECT_FALSE(outcome.complete);
    // A bad archive does not hold up the others: story 9 is installed although 17 and 20 fail.
    EXPECT_TRUE(storyInstalled(9));
    // Not even the entries that are still whole may appear, so an archive is installed completely
    // or not at all.
    for (const auto& [name, content] : storyFiles(17))
        EXPECT_FALSE(std::filesystem::exists(installed(name))) << name;
    EXPECT_FALSE(storyInstalled(20));
    // An ASSERT, because the next statement indexes both lines and must not run with fewer.
    ASSERT_EQ(outcome.logLines.size(), 2u) << "one line a story";
    const std::string lines = outcome.logLines[0] + "\n" + outcome.logLines[1];
    EXPECT_NE(lines.find("story 17 (\"data/c017.zip\") is damaged"), std::string::npos) << lines;
    EXPECT_NE(lines.find("story 20 (\"data/c020.zip\") is missing"), std::string::npos) << lines;
    EXPECT_EQ(MoSettings::getDataVersion(), 0) << "not recorded until every story is in";
}

TEST_F(StoryDataInstallerTest, AnEntryNamedOutsideTheCacheFolderRefusesItsArchive) {
    // The second name enters a folder before climbing out, so looking only at the start of a name
    // would let it through. The third is absolute, and the last has a backslash, which is refused
    // as well.
    for (const char* name : {"../outside.png", "images/../../outside.png", "/tmp/outside.png", "images\\x.png"}) {
        Files evil = storyFiles(9);
        evil[name] = "x";
        // Replaces story 9's archive on each pass. Its ordinary files are refused together with
        // the bad entry, so the story stays uninstalled throughout.
        writeZip(archive(9), evil);
        const StoryDataInstaller::Outcome outcome = StoryDataInstaller::installNow();
        EXPECT_FALSE(outcome.complete) << name;
        EXPECT_FALSE(storyInstalled(9)) << name;
        EXPECT_FALSE(std::filesystem::exists(data_ / "outside.png")) << name;
        EXPECT_TRUE(storyInstalled(17)) << name;
    }
    // A trailing slash is accepted, as folder entries end in one, while an empty part or a "."
    // part is not.
    EXPECT_TRUE(StoryDataInstaller::isSafeEntryName("images/cutin/0001.png"));
    EXPECT_TRUE(StoryDataInstaller::isSafeEntryName("images/"));
    EXPECT_FALSE(StoryDataInstaller::isSafeEntryName("images//x.png"));
    EXPECT_FALSE(StoryDataInstaller::isSafeEntryName("./x.png"));
}

TEST_F(StoryDataInstallerTest, AnInstallationKilledHalfWayResumesWithTheFilesNotYetWritten) {
    const StoryDataInstaller installer = StoryDataInstaller::prepare();
    const int total = 3 * filesPerStory();
    constexpr int kBeforeKill = 7;
    // The kill has to hit another process, so that this one survives to inspect the disk. The
    // child inherits the prepared installer and the same folder paths.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int written = 0;
        // The callback comes once a file is in place, so dying in the seventh call leaves exactly
        // seven files. SIGKILL cannot be caught, so the child gets no chance to tidy up, just as
        // in a crash.
        installer.run(nullptr, [&](const std::string&) {
            if (++written == kBeforeKill) ::kill(::getpid(), SIGKILL);
        });
        ::_exit(3);  // never reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was killed mid-install";
    EXPECT_TRUE(storyInstalled(9)) << "story 9's five files and two of 17's are in";
    // The version is recorded only at the end, so an interrupted run leaves 0 and the next run
    // does not take the data for complete.
    EXPECT_EQ(MoSettings::getDataVersion(), 0);

    const StoryDataInstaller::Outcome resumed = StoryDataInstaller::installNow();
    EXPECT_TRUE(resumed.complete);
    EXPECT_EQ(resumed.kept, kBeforeKill);
    // Of the 3 * 5 = 15 files, 7 are kept and 8 are written.
    EXPECT_EQ(resumed.written, total - kBeforeKill);
    for (const int story : {9, 17, 20}) EXPECT_TRUE(storyInstalled(story)) << story;
    // Searches the subfolders too: once the resumed run is done, no partly written file may remain
    // under a temporary name.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(platform::MoNativeBridge::getCachePath()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST_F(StoryDataInstallerTest, ProgressRisesToTheTotal) {
    const StoryDataInstaller installer = StoryDataInstaller::prepare();
    // Progress is measured in a fixed number of units for each story, not in files or bytes.
    EXPECT_EQ(installer.total(), 3 * StoryDataInstaller::kUnitsPerStory);
    std::atomic<int> progress{0};
    int last = 0;
    bool rising = true;
    installer.run(&progress, [&](const std::string&) {
        // Equal readings pass; only a fall between two callbacks counts as a failure.
        rising = rising && progress.load() >= last;
        last = progress.load();
    });
    EXPECT_TRUE(rising);
    EXPECT_EQ(progress.load(), installer.total());
}

}  // namespace
