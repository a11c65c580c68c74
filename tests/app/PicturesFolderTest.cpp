/*
 * Checks how a folder for pictures is chosen and how the files in it are named. fromUserDirs gets
 * both the text and the home folder as arguments, so its cases need nothing on disk; find depends
 * on the process environment and on real files, so its test points HOME at a temporary folder.
 * freshName is given a fixed time, which makes the expected names exact.
 */
#include "app/PicturesFolder.h"

#include "app/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

using testing_support::TempFolder;

TEST(PicturesFolder, TheDesktopsPicturesLineIsReadAsXdgUserDirReadsIt) {
    struct Case {
        const char* text;
        const char* folder;
    };
    // Indentation and a CRLF ending are accepted, and the last of two picture lines wins (A, then
    // B, gives B). No such line gives an empty string.
    const Case cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/u/Pictures"},
        {"# written by xdg-user-dirs-update\n  XDG_PICTURES_DIR=\"/data/Bilder\"\r\n", "/data/Bilder"},
        {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "/home/u/B"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", ""},  // the home folder itself: none of its own
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PicturesFolder::fromUserDirs(c.text, "/home/u"), c.folder) << c.text;
}

TEST(PicturesFolder, TheEnvironmentFirstThenTheUserDirsFileElseTheDataFolder) {
    TempFolder folder("pictures");
    // Copied into a string at once, because the pointer from getenv may not survive the setenv
    // below.
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", folder.path().c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("XDG_PICTURES_DIR", (folder / "Env").c_str(), 1);
    // The result ends in a slash although neither the variable nor the argument has one.
    EXPECT_EQ(PicturesFolder::find(folder / "data"), folder / "Env/");
    ::unsetenv("XDG_PICTURES_DIR");
    EXPECT_EQ(PicturesFolder::find(folder / "data"), folder / "data/") << "no user-dirs file";
    folder.write(".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(PicturesFolder::find(folder / "data"), folder / "Bilder/");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Bilder")) << "made when missing";
    ::setenv("HOME", oldHome.c_str(), 1);
}

TEST(PicturesFolder, NamesAreByDateAndTimeAndNeverTakeATakenName) {
    TempFolder folder("pictures-names");
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so month 11 comes out as 12 in the name.
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 5;
    when.tm_hour = 9;
    when.tm_min = 3;
    when.tm_sec = 7;
    const std::string dir = folder.path() + "/";
    EXPECT_EQ(PicturesFolder::freshName(dir, when), dir + "mirokan-2026-12-05-090307.png");
    folder.write("mirokan-2026-12-05-090307.png", "x");
    EXPECT_EQ(PicturesFolder::freshName(dir, when), dir + "mirokan-2026-12-05-090307-2.png");
    folder.write("mirokan-2026-12-05-090307-2.png", "x");
    EXPECT_EQ(PicturesFolder::freshName(dir, when), dir + "mirokan-2026-12-05-090307-3.png");
}
