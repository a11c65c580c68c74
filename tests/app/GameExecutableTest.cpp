// The mirokan program run as a child process, as scripts and CI run it.
#include "app/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

#include "support/Process.h"

using testing_support::TempFolder;

namespace {

using GameRun = testing_support::ProcessRun;

// Puts the program's path ahead of the arguments and runs it to its end. Exit code, standard
// output and standard error come back separately, which lets the tests check where a text went as
// well as what it says.
GameRun runGame(const std::vector<std::string>& args, const TempFolder& folder) {
    std::vector<std::string> all {MIROKAN_GAME_EXE};
    all.insert(all.end(), args.begin(), args.end());
    return testing_support::runProcess(all, folder.path());
}

// The built assets, from the build tree. The source tree has an assets folder too, but the program
// refuses that one, as the last test checks.
const std::string kAssets = std::string(MIROKAN_BINARY_DIR) + "/assets";

}  // namespace

TEST(GameExecutable, UnknownOptionExitsTwoWithTheErrorAndAPointerToHelp) {
    TempFolder folder("exe-bogus");
    GameRun r = runGame({"--bogus"}, folder);
    EXPECT_EQ(r.exitCode, 2);
    // Compares the whole of standard error, so an extra warning or a usage text would fail here.
    EXPECT_EQ(r.err, "mirokan: unknown option '--bogus'\nTry 'mirokan --help' for the options.\n");
    EXPECT_EQ(r.out, "");
}

TEST(GameExecutable, BadValuesExitTwo) {
    TempFolder folder("exe-bad");
    // A plain file where a folder is expected: "not-a-folder/data" can then not be created below
    // it.
    folder.write("not-a-folder", "x");
    // Some rows fail on the words alone, others only once the file system is consulted. The latter
    // carry --headless and --frames 1, so a value accepted by mistake leads to a one-frame run
    // instead of an open-ended one.
    const std::vector<std::vector<std::string>> cases = {
        {"--frames", "ten"},
        {"--frames"},
        {"--seed", "-4"},
        {"--time", "yesterday"},
        {"--headless", "--frames", "1", "--assets", folder / "missing"},
        {"--headless", "--frames", "1", "--data", folder / "not-a-folder/data"},
        {"--headless", "--frames", "1", "--log", folder / "no/such/folder/log.txt"},
        {"--headless", "--frames", "1", "--scene", "9", "--story", "99"},
        {"--headless", "--frames", "1", "--continue"},
    };
    for (const auto& args : cases) {
        GameRun r = runGame(args, folder);
        // Searches from the end, since other lines may come before the error. The hint's "mirokan
        // --help" has no colon after the name, so it is not mistaken for the error line.
        EXPECT_EQ(r.exitCode, 2) << args[0] << " " << args.back();
        // Ends with one line saying what is wrong and one pointing at --help; no usage.
        const std::size_t error = r.err.rfind("mirokan: ");
        // Without a match the substr below would be given npos as its start and throw, hence
        // ASSERT.
        ASSERT_NE(error, std::string::npos) << r.err;
        // Takes everything from the line break that ends the error line. It must equal the hint
        // exactly, so a second line of explanation would fail.
        EXPECT_EQ(r.err.substr(r.err.find('\n', error)), "\nTry 'mirokan --help' for the options.\n") << r.err;
        EXPECT_EQ(r.err.find("Usage: mirokan"), std::string::npos) << r.err;
    }
}

TEST(GameExecutable, HeadlessFramesExitZeroAndCreateTheDataFolder) {
    TempFolder folder("exe-headless");
    // Neither "fresh" nor "data" exists yet, so the program has to create the parent folder as
    // well.
    const std::string data = folder / "fresh/data";
    GameRun r = runGame({"--headless", "--frames", "120", "--assets", kAssets, "--data", data, "--log", "-", "--log-frames"},
                    folder);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_directory(data + "/assets"));
    EXPECT_NE(r.out.find("0\tmirokan"), std::string::npos) << r.out;  // the log went to stdout, with frame numbers
}

TEST(GameExecutable, LogToAFile) {
    TempFolder folder("exe-logfile");
    // Gives the log file old content, so that replacing it can be told from appending to it.
    folder.write("log.txt", "a line of an earlier run\n");
    GameRun r = runGame({"--headless", "--frames", "3", "--assets", kAssets, "--data", folder / "d", "--log",
                     folder / "log.txt", "--seed", "1", "--time", "2026-12-23 09:00:00"},
                    folder);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(TempFolder::read(folder / "log.txt").find("mirokan"), std::string::npos);
    EXPECT_EQ(TempFolder::read(folder / "log.txt").find("earlier run"), std::string::npos) << "--log replaces the file";
    EXPECT_EQ(r.err, "");
}

TEST(GameExecutable, WithoutLogOnlyWarningsGoToStandardError) {
    TempFolder folder("exe-warnings");
    // The demo ships no "fonts/Hannari.ttf": its stand-in is a warning; the chapter's
    // instructions and phases are the trace.
    const std::vector<std::string> play = {"--headless", "--frames", "200", "--assets", kAssets, "--data", folder / "d",
                                           "--scene", "9", "--story", "9", "--chapter", "1"};
    GameRun quiet = runGame(play, folder);
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_NE(quiet.err.find("font \"fonts/Hannari.ttf\" not found"), std::string::npos) << quiet.err;
    // This one search rules out both kinds of trace line, because "## phase" contains "# " as
    // well.
    EXPECT_EQ(quiet.err.find("# "), std::string::npos) << quiet.err;
    EXPECT_EQ(quiet.err.find("starting"), std::string::npos) << quiet.err;
    EXPECT_EQ(quiet.out, "");
    // The second run differs only by --log, so a line that moves from standard error to the file
    // does so because of that option.
    std::vector<std::string> logged = play;
    logged.insert(logged.end(), {"--log", folder / "log.txt"});
    GameRun full = runGame(logged, folder);
    EXPECT_EQ(full.exitCode, 0) << full.err;
    // The font warning seen on standard error in the quiet run must now be in the file alone.
    EXPECT_EQ(full.err, "");
    const std::string log = TempFolder::read(folder / "log.txt");
    // The leading line breaks pin the trace to the start of a line. That holds because
    // --log-frames is not given; with it a frame number and a tab would come first.
    for (const char* line : {"starting (headless)", "font \"fonts/Hannari.ttf\" not found", "\n# DRB 1 8\n", "\n## phase: SCRIPT"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST(GameExecutable, HelpAndVersion) {
    TempFolder folder("exe-help");
    GameRun help = runGame({"--help"}, folder);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: mirokan"), std::string::npos);
    EXPECT_NE(help.out.find("--frames N"), std::string::npos);
    // Includes the column spacing, so a change to the layout of the help text has to be made here
    // too.
    EXPECT_NE(help.out.find("--data DIR                    the data folder, made absolute from the working folder"),
              std::string::npos) << help.out;
    GameRun version = runGame({"--version"}, folder);
    EXPECT_EQ(version.exitCode, 0);
    // The version is the only thing printed, which lets a script read it without picking it out of
    // other text.
    EXPECT_EQ(version.out, std::string("mirokan ") + MIROKAN_VERSION + "\n");
}

// A folder that is not the built assets (the repository's unbuilt one, a system
// folder, an empty one) would play black screens: it is refused at once.
TEST(GameExecutable, AFolderThatIsNotTheGamesAssetsIsRefused) {
    TempFolder folder("exe-not-assets");
    std::filesystem::create_directories(folder / "empty");
    // The unbuilt assets and the empty folder do exist, so they are refused for what they lack and
    // not for being absent.
    for (const std::string& assets : {std::string(MIROKAN_SOURCE_DIR) + "/assets", std::string("/usr/share"),
                                      folder / "empty"}) {
        GameRun r = runGame({"--headless", "--frames", "30", "--scene", "9", "--assets", assets, "--data",
                             folder / "data"},
                            folder);
        EXPECT_EQ(r.exitCode, 2) << assets;
        EXPECT_NE(r.err.find("mirokan: --assets: '" + assets + "' is not the game's assets"), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("'Assets/c009/scripts/1.bin'"), std::string::npos) << "names what it lacks: " << r.err;
        EXPECT_NE(r.err.find(kAssets), std::string::npos) << "says where the built assets are: " << r.err;
        // Loading warnings such as the missing font's say "not found". None may appear, so the
        // refusal has to come before such loading starts.
        EXPECT_EQ(r.err.find("not found"), std::string::npos) << r.err;
    }
}
