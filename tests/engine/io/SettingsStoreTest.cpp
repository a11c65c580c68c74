/*
 * Drives the settings store against real files in a temporary folder and compares three things:
 * the values it returns, the bytes on disk and the captured log lines. The store is a singleton,
 * so its contents carry over between tests, and each test opens its own file before it reads or
 * sets a key. Opening loads what the file holds and drops what was in memory; each set then saves
 * at once, unless the store has stopped being persistent to protect a file it could not read or
 * back up. Failures come from faults set in FileUtils, from file permissions or from the process's
 * descriptor limit.
 */
#include "engine/io/SettingsStore.h"

#include "app/TempFolder.h"
#include "engine/io/FileUtils.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>

using engine::FileUtils;
using engine::Log;
using engine::SettingsStore;
using testing_support::TempFolder;

namespace {

// The log target and the write fault outlive a single test, so the fixture puts both back after
// each one.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::toCapture();
        Log::clearCaptured();
    }
    // GoogleTest runs this even when an ASSERT leaves a test early, so an injected fault cannot
    // reach the next test.
    void TearDown() override {
        FileUtils::getInstance()->setWriteFaultForTesting(FileUtils::WriteFault::None);
        Log::clearCaptured();
        Log::toStderr();
    }
    SettingsStore& store() { return *SettingsStore::getInstance(); }
    std::string file() const { return folder_ / SettingsStore::kFileName; }
    // Directory iteration has no defined order, hence the sort. Comparing the result with a
    // one-name list also shows that no backup or temporary file was left behind.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder_.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Counts lines, not occurrences: a line that holds the text twice counts once.
    std::size_t logLinesContaining(const std::string& text) const {
        return static_cast<std::size_t>(std::count_if(Log::captured().begin(), Log::captured().end(),
                                                      [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }

    // GoogleTest builds a new fixture object for each test, so each gets its own TempFolder.
    TempFolder folder_ {"settings"};
};

}  // namespace

TEST_F(SettingsStoreTest, FreshFolderGivesDefaultsAndWritesNothing) {
    store().open(file());
    EXPECT_TRUE(store().getBoolForKey("sound", true));
    EXPECT_FALSE(store().getBoolForKey("auto_play", false));
    EXPECT_EQ(store().getIntegerForKey("text_speed", 128), 128);
    EXPECT_EQ(store().getStringForKey("uid", "none"), "none");
    // A missing file is a normal first start: reading defaults neither creates the file nor stores
    // the defaults in it, and nothing is logged.
    EXPECT_TRUE(folderEntries().empty());
    EXPECT_TRUE(Log::captured().empty());
}

TEST_F(SettingsStoreTest, WritesSurviveReopeningWithTheirTypes) {
    store().open(file());
    store().setBoolForKey("sound", false);
    store().setIntegerForKey("text_speed", -7);
    store().setIntegerForKey("big", 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest int cannot be
    // spelled as one int literal.
    store().setIntegerForKey("small", -2147483647 - 1);
    // Non-ASCII text, quotes and a line break must come back unchanged, although JSON has to
    // escape the last two.
    store().setStringForKey("uid", "名前 \"quoted\"\n");
    // Opening the same path again discards the values in memory, so the reads below come from the
    // file.
    store().open(file());
    EXPECT_FALSE(store().getBoolForKey("sound", true));
    EXPECT_EQ(store().getIntegerForKey("text_speed", 128), -7);
    EXPECT_EQ(store().getIntegerForKey("big", 0), 2147483647);
    EXPECT_EQ(store().getIntegerForKey("small", 0), -2147483647 - 1);
    EXPECT_EQ(store().getStringForKey("uid", ""), "名前 \"quoted\"\n");
    // A key of another type reads as the default, once logged.
    EXPECT_EQ(store().getIntegerForKey("sound", 5), 5);
    // The mismatch the other way round, an integer read as a boolean. Its log line names another
    // key and is not counted below.
    EXPECT_TRUE(store().getBoolForKey("text_speed", true));
    // Second read of the same mismatched key: the default comes back again, but the count below
    // stays at 1.
    EXPECT_EQ(store().getIntegerForKey("sound", 5), 5);
    EXPECT_EQ(logLinesContaining("\"sound\" holds a boolean"), 1u);
    EXPECT_EQ(folderEntries(), std::vector<std::string> {SettingsStore::kFileName});
}

TEST_F(SettingsStoreTest, EveryWriteGoesStraightToTheFile) {
    store().open(file());
    store().setIntegerForKey("text_window", 100);
    // Read while the store is still open, with no flush or close in between: the setter itself
    // must have written a complete document.
    auto doc = nlohmann::json::parse(TempFolder::read(file()));
    EXPECT_EQ(doc["text_window"], 100);
    store().setStringForKey("uid", "abc");
    doc = nlohmann::json::parse(TempFolder::read(file()));
    // The second save must carry the earlier key along, not just the one that changed.
    EXPECT_EQ(doc["text_window"], 100);
    EXPECT_EQ(doc["uid"], "abc");
}

TEST_F(SettingsStoreTest, FailedWriteKeepsTheOldFileAndTheValueInMemory) {
    store().open(file());
    store().setIntegerForKey("text_speed", 10);
    const std::string before = TempFolder::read(file());
    // From here a save fails. Memory moves on to 20 while the file keeps the exact bytes that hold
    // 10.
    FileUtils::getInstance()->setWriteFaultForTesting(FileUtils::WriteFault::Rename);
    store().setIntegerForKey("text_speed", 20);
    EXPECT_EQ(store().getIntegerForKey("text_speed", 0), 20);
    EXPECT_EQ(TempFolder::read(file()), before);
    EXPECT_EQ(logLinesContaining("could not save"), 1u);
    FileUtils::getInstance()->setWriteFaultForTesting(FileUtils::WriteFault::None);
    // Reopening replaces the unsaved 20 with the 10 on disk, so a value whose save failed lasts
    // only until the next open.
    store().open(file());
    EXPECT_EQ(store().getIntegerForKey("text_speed", 0), 10);
}

namespace {
struct DamageCase {
    const char* what;
    // A std::string and not a C string, because one case begins with a zero byte, which would end
    // a C string at once.
    std::string contents;
    // Entries that must still read back, every other key reading as its default.
    bool soundKept;      // "sound": false
    bool speedKept;      // "text_speed": 20
    const char* reason;  // part of the one log line
};

// The rows fix the salvage rule. Where the JSON breaks, entries completed before the break are
// kept and later ones are lost: in the bad UTF-8 row "sound" survives, but "text_speed" behind the
// bad string does not. Where the JSON is valid but a value is of an unusable kind or out of range,
// only that entry is dropped and those after it still count. The garbage row passes its length, 3
// bytes plus 7 letters, so the leading zero byte is included.
const DamageCase kDamaged[] = {
    {"empty", "", false, false, "empty"},
    {"truncated inside a string", "{\n  \"sound\": false,\n  \"text_speed\": 20,\n  \"uid\": \"ab", true, true,
     "not valid JSON"},
    {"truncated after a key", "{\"sound\": false, \"text_speed\"", true, false, "not valid JSON"},
    // "20" cut after its first digit would read as 2: a number whose end was not seen is dropped.
    {"truncated in a number", "{\"sound\": false, \"text_speed\": 20", true, false, "not valid JSON"},
    {"truncated in the only number", "{\"text_speed\": 20", false, false, "not valid JSON"},
    {"garbage", std::string("\x00\xff\x13garbage", 10), false, false, "not valid JSON at byte"},
    {"top level is an array", "[false, 20]", false, false, "not an object"},
    {"top level is a number", "42", false, false, "not an object"},
    {"wrong kinds of value", "{\"sound\": false, \"uid\": null, \"text_window\": 0.5, \"text_speed\": 20}", true, true,
     "holds"},
    {"nested value", "{\"text_speed\": 20, \"uid\": {\"a\": [1, {\"b\": 2}]}, \"sound\": false}", true, true,
     "\"uid\" holds an object"},
    {"integer out of range", "{\"sound\": false, \"text_speed\": 20, \"data_version\": 99999999999}", true, true,
     "out of range"},
    {"trailing garbage", "{\"sound\": false, \"text_speed\": 20} }}", true, true, "not valid JSON"},
    {"bad UTF-8 in a string", "{\"sound\": false, \"uid\": \"\xff\xfe\", \"text_speed\": 20}", true, false,
     "not valid JSON"},
};
}  // namespace

TEST_F(SettingsStoreTest, DamagedFileKeepsWhatCanBeReadAndIsCopiedAside) {
    for (const auto& c : kDamaged) {
        SCOPED_TRACE(c.what);
        // Starting from an empty folder removes the previous row's backup, so the number is 1
        // again for each row. remove_all deletes the folder too, hence the next line.
        std::filesystem::remove_all(folder_.path());
        std::filesystem::create_directories(folder_.path());
        folder_.write(SettingsStore::kFileName, c.contents);
        Log::clearCaptured();

        store().open(file());
        // The defaults differ from the stored values, true against false and 128 against 20, so a
        // result shows whether the entry was kept or lost.
        EXPECT_EQ(store().getBoolForKey("sound", true), !c.soundKept);
        EXPECT_EQ(store().getIntegerForKey("text_speed", 128), c.speedKept ? 20 : 128);
        // These two keys read as defaults even in the rows that contain them: 0.5 is not rounded
        // to an integer, and 99999999999 is not cut down to fit one.
        EXPECT_EQ(store().getIntegerForKey("text_window", 255), 255);
        EXPECT_EQ(store().getIntegerForKey("data_version", 0), 0);

        // The original bytes are kept aside, whole.
        const std::string backup = file() + ".damaged-1";
        ASSERT_TRUE(std::filesystem::exists(backup));
        EXPECT_EQ(TempFolder::read(backup), c.contents);
        // One line covers the whole open, even where two values are of the wrong kind. The
        // assertion must come before the indexing below.
        ASSERT_EQ(Log::captured().size(), 1u);
        EXPECT_NE(Log::captured()[0].find(c.reason), std::string::npos) << Log::captured()[0];
        EXPECT_NE(Log::captured()[0].find(".damaged-1"), std::string::npos);

        // The salvaged entries now stand in a sound file: reopening finds no damage.
        Log::clearCaptured();
        // This works because the first open already replaced the damaged file with the salvaged
        // entries, before any setter ran.
        store().open(file());
        EXPECT_TRUE(Log::captured().empty());
        EXPECT_EQ(store().getIntegerForKey("text_speed", 128), c.speedKept ? 20 : 128);
        // A later save changes the settings file and must leave the backup's bytes alone.
        store().setIntegerForKey("text_window", 1);
        EXPECT_EQ(TempFolder::read(backup), c.contents);
    }
}

// The backup takes the first free number: with .damaged-1 present, the new damage goes to
// .damaged-2.
TEST_F(SettingsStoreTest, BackupsNeverReplaceEarlierOnes) {
    folder_.write(std::string(SettingsStore::kFileName) + ".damaged-1", "first damage");
    folder_.write(SettingsStore::kFileName, "{\"sound\": fal");
    store().open(file());
    EXPECT_EQ(TempFolder::read(file() + ".damaged-1"), "first damage");
    EXPECT_EQ(TempFolder::read(file() + ".damaged-2"), "{\"sound\": fal");
}

TEST_F(SettingsStoreTest, UnreadableFileIsLeftAsItIsAndNotOverwritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
    folder_.write(SettingsStore::kFileName, "{\"sound\": false}");
    // The file exists but cannot be read, which is unlike a missing file: the store gives defaults
    // and must not save over contents it has not seen.
    std::filesystem::permissions(file(), std::filesystem::perms::none);
    store().open(file());
    EXPECT_TRUE(store().getBoolForKey("sound", true));
    store().setIntegerForKey("text_speed", 3);
    // Access is restored only so that the test itself can read the file back.
    std::filesystem::permissions(file(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(TempFolder::read(file()), "{\"sound\": false}");
    EXPECT_EQ(folderEntries(), std::vector<std::string> {SettingsStore::kFileName});
}

namespace {
// Lowers the open-file limit to the descriptors already open, so the next open fails with EMFILE.
class NoFreeFileDescriptors {
public:
    // Descriptors already open keep working under a lowered limit. Only the soft limit drops to 0;
    // the hard limit stays as saved, so the destructor may raise the soft one again without
    // privileges.
    NoFreeFileDescriptors() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit none = saved_;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_NOFILE, &none);
    }
    ~NoFreeFileDescriptors() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    // A copy would restore the limit a second time, at the end of its own life.
    NoFreeFileDescriptors(const NoFreeFileDescriptors&) = delete;
    NoFreeFileDescriptors& operator=(const NoFreeFileDescriptors&) = delete;

private:
    rlimit saved_ {};
};
}  // namespace

TEST_F(SettingsStoreTest, FileThatCannotBeOpenedThisTimeIsKeptForTheNextLaunch) {
    const std::string intact = "{\"sound\": false, \"text_speed\": 20}";
    folder_.write(SettingsStore::kFileName, intact);
    // Both are fetched before the guard starts, so that the guarded block holds a single call.
    SettingsStore& settings = store();
    const std::string path = file();
    {
        // Nothing but the open itself runs without descriptors (the sanitizers need some too).
        NoFreeFileDescriptors guard;
        settings.open(path);
    }
    EXPECT_TRUE(store().getBoolForKey("sound", true));  // this run: the defaults
    EXPECT_FALSE(store().isPersistent());
    // With persistence off a set still works in memory: 3 reads back while the file keeps its 20.
    store().setIntegerForKey("text_speed", 3);
    EXPECT_EQ(store().getIntegerForKey("text_speed", 128), 3);
    EXPECT_EQ(TempFolder::read(file()), intact);
    EXPECT_EQ(folderEntries(), std::vector<std::string> {SettingsStore::kFileName});
    // Still one line after the set above: a save skipped because persistence is off logs nothing
    // more.
    ASSERT_EQ(Log::captured().size(), 1u);
    EXPECT_NE(Log::captured()[0].find("cannot be opened: Too many open files"), std::string::npos)
        << Log::captured()[0];
    EXPECT_NE(Log::captured()[0].find("left as it is"), std::string::npos) << Log::captured()[0];

    // The next launch finds the player's settings.
    store().open(file());
    // Persistence is decided anew by each open. The 3 from the previous run is gone and the file's
    // 20 returns.
    EXPECT_TRUE(store().isPersistent());
    EXPECT_FALSE(store().getBoolForKey("sound", true));
    EXPECT_EQ(store().getIntegerForKey("text_speed", 128), 20);
}

TEST_F(SettingsStoreTest, DamagedFileThatCannotBeKeptAsideIsNeverOverwritten) {
    folder_.write(SettingsStore::kFileName, "{\"sound\": false, \"text_speed\": 2");
    // The fault makes the backup copy fail. The damaged file is then the only copy of its bytes,
    // so the store gives up saving.
    FileUtils::getInstance()->setWriteFaultForTesting(FileUtils::WriteFault::Write);
    store().open(file());
    // Cleared before the set below, so that it is the store's own refusal, and not the fault, that
    // keeps the file unchanged.
    FileUtils::getInstance()->setWriteFaultForTesting(FileUtils::WriteFault::None);
    EXPECT_FALSE(store().isPersistent());
    // Salvage does not depend on the backup: the stored false is still read.
    EXPECT_FALSE(store().getBoolForKey("sound", true));
    store().setBoolForKey("sound", true);
    EXPECT_TRUE(store().getBoolForKey("sound", false));
    EXPECT_EQ(TempFolder::read(file()), "{\"sound\": false, \"text_speed\": 2");
    EXPECT_EQ(logLinesContaining("could not be kept aside"), 1u);
}

TEST_F(SettingsStoreTest, AFolderInThePlaceOfTheFileIsLeftAlone) {
    // Writing a file below the settings name turns that name into a folder.
    folder_.write(std::string(SettingsStore::kFileName) + "/keep.txt", "player's file");
    store().open(file());
    EXPECT_EQ(store().getIntegerForKey("text_speed", 128), 128);
    EXPECT_EQ(logLinesContaining("cannot be read"), 1u);
    store().setIntegerForKey("text_speed", 9);
    EXPECT_EQ(TempFolder::read(file() + "/keep.txt"), "player's file");
    EXPECT_EQ(folderEntries(), std::vector<std::string> {SettingsStore::kFileName});
    // The set above added no second line.
    EXPECT_EQ(Log::captured().size(), 1u);
}
