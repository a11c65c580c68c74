/*
 * Checks how files are found, read and written through the one shared FileUtils object. A relative
 * name is tried in each search path in order and then in the resource root; an absolute path is
 * used directly. Writes either replace the whole file or leave the old one untouched. Every test
 * changes the settings of that shared object, so the fixture saves them first and puts them back
 * afterwards.
 */
#include "engine/io/FileUtils.h"

#include "app/TempFolder.h"
#include "support/ScopedState.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using engine::FileUtils;
using testing_support::TempFolder;

namespace {

// Restores the process-wide file settings other tests rely on.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* fu = FileUtils::getInstance();
        savedRoot_ = fu->getResourceRoot();
        savedPaths_ = fu->getSearchPaths();
        savedWritable_ = fu->getWritablePath();
    }
    void TearDown() override {
        auto* fu = FileUtils::getInstance();
        fu->setResourceRoot(savedRoot_);
        fu->setSearchPaths(savedPaths_);
        fu->setWritablePath(savedWritable_);
        // Clears a fault that a test left set when an ASSERT ended it early; otherwise later
        // writes would fail too.
        fu->setWriteFaultForTesting(FileUtils::WriteFault::None);
    }
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
    std::string savedWritable_;
};

}  // namespace

TEST_F(FileUtilsTest, LookupFollowsSearchPathsThenRoot) {
    TempFolder root("fu-root");
    TempFolder cache("fu-cache");
    root.write("fonts/a.ttf", "fonts");
    root.write("images/a.ttf", "images");
    root.write("a.ttf", "root");
    root.write("images/b.png", "images-b");
    root.write("c.txt", "root-c");
    cache.write("b.png", "cache-b");
    cache.write("d.png", "cache-d");

    auto* fu = FileUtils::getInstance();
    fu->setResourceRoot(root.path());
    // The first two entries are relative and are looked up below the resource root. The last is
    // absolute and lies outside it.
    fu->setSearchPaths({"fonts", "images", cache.path()});

    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"a.ttf", root / "fonts/a.ttf"},   // first search path wins over later ones and the root
        {"b.png", root / "images/b.png"},  // a relative search path comes before an absolute one
        {"d.png", cache / "d.png"},        // absolute search paths are used as they stand
        {"c.txt", root / "c.txt"},         // the root itself comes last
        {"missing.png", ""},
        {"", ""},
        {"images", ""},  // a folder is not a file
    };
    // Names that are missing, empty or belong to a folder give an empty string, so callers can
    // test for that instead of handling an error.
    for (const auto& c : cases) EXPECT_EQ(fu->fullPathForFilename(c.name), c.expected) << c.name;

    EXPECT_EQ(fu->fullPathForFilename(root / "c.txt"), root / "c.txt");
    EXPECT_EQ(fu->fullPathForFilename(root / "nothing"), "");
    EXPECT_EQ(fu->getStringFromFile("a.ttf"), "fonts");
    EXPECT_EQ(fu->getStringFromFile("d.png"), "cache-d");
}

TEST_F(FileUtilsTest, ARelativeResourceRootStillReadsWhatItFinds) {
    // A found path goes back through the same lookups (a loader checks that a
    // file exists, then reads it by its full path): a relative root was put in
    // front of it twice and the read found nothing.
    testing_support::TempFolder root("fileutils-relative-root");
    root.write("Assets/c009/scripts/1.bin", "script");
    // Must be created before the next line changes the working folder, since it has to remember
    // the old one.
    testing_support::ScopedCurrentPath restoreWorkingFolder;
    std::filesystem::current_path(std::filesystem::path(root.path()).parent_path());
    auto* fu = FileUtils::getInstance();
    // Only the last part of the path, which can be found because the working folder is now its
    // parent.
    fu->setResourceRoot(std::filesystem::path(root.path()).filename().string());
    fu->setSearchPaths({"images"});
    const std::string found = fu->fullPathForFilename("Assets/c009/scripts/1.bin");
    EXPECT_EQ(fu->getStringFromFile(found), "script");
    // The relative root is reported as an absolute path, so paths built from it are absolute too
    // and aren't joined to the root a second time.
    EXPECT_EQ(fu->getResourceRoot(), root.path() + "/");
}

TEST_F(FileUtilsTest, ResourceRootGetsATrailingSlash) {
    auto* fu = FileUtils::getInstance();
    fu->setResourceRoot("/some/where");
    EXPECT_EQ(fu->getResourceRoot(), "/some/where/");
    fu->setResourceRoot("/some/where/");
    EXPECT_EQ(fu->getResourceRoot(), "/some/where/");
}

TEST_F(FileUtilsTest, ReadsBinaryWholeAndUnreadableAsEmpty) {
    TempFolder root("fu-read");
    // The length is given because the first byte is zero and would otherwise end the string at
    // once. The line ending bytes would show a read in text mode that changes them.
    std::string bytes("\x00\x01\xff\r\n\x1a", 6);
    bytes += std::string(200000, 'z');  // more than one read chunk
    root.write("bin.dat", bytes);
    root.write("secret.dat", "hidden");
    std::filesystem::permissions(root / "secret.dat", std::filesystem::perms::none);

    auto* fu = FileUtils::getInstance();
    fu->setResourceRoot(root.path());
    fu->setSearchPaths({});
    auto data = fu->getDataFromFile("bin.dat");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    EXPECT_TRUE(fu->getDataFromFile("nothing.dat").empty());
    EXPECT_TRUE(fu->getDataFromFile(root.path()).empty());  // a folder reads as nothing
    // The superuser can read the file whatever its permissions are, so the check means something
    // only for other users.
    if (::geteuid() != 0) {
        EXPECT_TRUE(fu->getDataFromFile("secret.dat").empty());
    }
}

TEST_F(FileUtilsTest, ExistenceOfFilesAndFolders) {
    TempFolder root("fu-exist");
    root.write("images/Main/x.csb", "{}");
    auto* fu = FileUtils::getInstance();
    fu->setResourceRoot(root.path());
    fu->setSearchPaths({"images"});
    // Found through the search path "images"; the next line finds the same file from the root.
    EXPECT_TRUE(fu->isFileExist("Main/x.csb"));
    EXPECT_TRUE(fu->isFileExist("images/Main/x.csb"));
    EXPECT_FALSE(fu->isFileExist("Main"));
    EXPECT_TRUE(fu->isDirectoryExist("Main"));
    EXPECT_TRUE(fu->isDirectoryExist(root.path()));
    EXPECT_FALSE(fu->isDirectoryExist(root / "images/Main/x.csb"));
    EXPECT_FALSE(fu->isDirectoryExist("Nowhere"));
}

TEST_F(FileUtilsTest, CreateDirectoryMakesEveryParent) {
    TempFolder root("fu-mkdir");
    auto* fu = FileUtils::getInstance();
    EXPECT_TRUE(fu->createDirectory(root / "a/b/c/"));
    EXPECT_TRUE(std::filesystem::is_directory(root / "a/b/c"));
    EXPECT_TRUE(fu->createDirectory(root / "a/b/c"));  // already there
    root.write("file", "x");
    // A plain file can't be a parent folder, so the call reports failure. An empty path fails as
    // well.
    EXPECT_FALSE(fu->createDirectory(root / "file/sub"));  // a file stands in the way
    EXPECT_FALSE(fu->createDirectory(""));
}

TEST_F(FileUtilsTest, WritablePathFromXdgOrHomeAndCreated) {
    TempFolder base("fu-writable");
    auto* fu = FileUtils::getInstance();
    testing_support::ScopedEnv xdg("XDG_DATA_HOME", base / "xdg");
    testing_support::ScopedEnv home("HOME");

    // An empty path drops the current setting, and the next getWritablePath works out the default
    // from the environment and creates the folder.
    fu->setWritablePath("");
    EXPECT_EQ(fu->getWritablePath(), base / "xdg/mirokan/");
    EXPECT_TRUE(std::filesystem::is_directory(base / "xdg/mirokan"));

    // The reset comes before the variables change, yet the new values count, so the environment is
    // read when the path is asked for. A relative XDG_DATA_HOME is ignored and HOME is used
    // instead.
    fu->setWritablePath("");
    xdg.set("relative/ignored");
    home.set(base / "home");
    EXPECT_EQ(fu->getWritablePath(), base / "home/.local/share/mirokan/");
    EXPECT_TRUE(std::filesystem::is_directory(base / "home/.local/share/mirokan"));

    fu->setWritablePath(base / "given");
    EXPECT_EQ(fu->getWritablePath(), base / "given/");
    EXPECT_TRUE(std::filesystem::is_directory(base / "given"));
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheFile) {
    TempFolder dir("fu-atomic");
    auto* fu = FileUtils::getInstance();
    const std::string file = dir / "settings.json";
    EXPECT_TRUE(fu->writeFileAtomically(file, std::string_view("first")));
    EXPECT_EQ(TempFolder::read(file), "first");
    EXPECT_TRUE(fu->writeFileAtomically(file, std::vector<unsigned char> {'2', 0, '2'}));
    // The literal is split because "\02" would be read as one octal escape. The three bytes are
    // '2', zero and '2', so the write must go by length.
    EXPECT_EQ(TempFolder::read(file), std::string("2\0" "2", 3));
    EXPECT_TRUE(fu->writeFileAtomically(file, std::string_view()));
    EXPECT_EQ(TempFolder::read(file), "");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(FileUtilsTest, FailedAtomicWriteLeavesTheOldFileAndNoLeftovers) {
    TempFolder dir("fu-atomic-fail");
    auto* fu = FileUtils::getInstance();
    const std::string file = dir / "data9";
    ASSERT_TRUE(fu->writeFileAtomically(file, std::string_view("old contents")));

    // Makes the write fail at each stage in turn. Whichever stage it is, the old contents must
    // remain and the temporary file must be gone.
    for (auto fault : {FileUtils::WriteFault::Write, FileUtils::WriteFault::Sync, FileUtils::WriteFault::Rename}) {
        fu->setWriteFaultForTesting(fault);
        EXPECT_FALSE(fu->writeFileAtomically(file, std::string_view("new contents")));
        EXPECT_EQ(TempFolder::read(file), "old contents");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    }
    // The fault stays on until it is changed, so without this the failures expected below would
    // prove nothing.
    fu->setWriteFaultForTesting(FileUtils::WriteFault::None);

    EXPECT_FALSE(fu->writeFileAtomically(dir / "no/such/folder/file", std::string_view("x")));
    std::filesystem::create_directory(dir / "sub");
    dir.write("sub/inside", "keep");
    EXPECT_FALSE(fu->writeFileAtomically(dir / "sub", std::string_view("x")));  // a folder is not replaced
    EXPECT_EQ(TempFolder::read(dir / "sub/inside"), "keep");
    // The two entries are data9 and sub.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
    EXPECT_FALSE(fu->writeFileAtomically("", std::string_view("x")));
}

TEST_F(FileUtilsTest, RelativeDataFolderIsTheOneBelowTheWorkingFolder) {
    TempFolder base("fu-reldata");
    // Creates the assets folder as well, which is needed as the resource root and later as the
    // working folder.
    base.write("assets/marker", "x");
    auto* fu = FileUtils::getInstance();
    testing_support::ScopedCurrentPath restoreWorkingFolder;
    std::filesystem::current_path(base.path());
    fu->setResourceRoot(base / "assets");

    fu->setWritablePath("reldata");
    const std::string data = fu->getWritablePath();
    // The relative name is joined to the working folder of that moment and kept as an absolute
    // path. Left relative, it would later be looked up below the resource root, base/assets, where
    // there is no reldata.
    EXPECT_EQ(data, base / "reldata/");
    base.write("reldata/device", "id");
    // Found where it was written, also after the working folder changes.
    std::filesystem::current_path(base / "assets");
    EXPECT_TRUE(fu->isFileExist(fu->getWritablePath() + "device"));
    EXPECT_TRUE(fu->isDirectoryExist(fu->getWritablePath()));
}
