// The mirokan program run as a child process, as scripts and CI run it.
#include "app/TempFolder.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

using testing_support::TempFolder;

namespace {

struct GameRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

GameRun runGame(const std::vector<std::string>& args, const TempFolder& folder) {
    const std::string outFile = folder / "stdout.txt";
    const std::string errFile = folder / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> all {MIROKAN_GAME_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    GameRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, MIROKAN_GAME_EXE, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = TempFolder::read(outFile);
    run.err = TempFolder::read(errFile);
    return run;
}

const std::string kAssets = std::string(MIROKAN_BINARY_DIR) + "/assets";

}  // namespace

TEST(GameExecutable, UnknownOptionExitsTwoWithTheErrorAndAPointerToHelp) {
    TempFolder folder("exe-bogus");
    GameRun r = runGame({"--bogus"}, folder);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "mirokan: unknown option '--bogus'\nTry 'mirokan --help' for the options.\n");
    EXPECT_EQ(r.out, "");
}

TEST(GameExecutable, BadValuesExitTwo) {
    TempFolder folder("exe-bad");
    folder.write("not-a-folder", "x");
    const std::vector<std::vector<std::string>> cases = {
        {"--frames", "ten"},
        {"--frames"},
        {"--seed", "-4"},
        {"--time", "yesterday"},
        {"--headless", "--frames", "1", "--assets", folder / "missing"},
        {"--headless", "--frames", "1", "--data", folder / "not-a-folder/data"},
        {"--headless", "--frames", "1", "--log", folder / "no/such/folder/log.txt"},
    };
    for (const auto& args : cases) {
        GameRun r = runGame(args, folder);
        EXPECT_EQ(r.exitCode, 2) << args[0] << " " << args.back();
        // Ends with one line saying what is wrong and one pointing at --help; no usage.
        const std::size_t error = r.err.rfind("mirokan: ");
        ASSERT_NE(error, std::string::npos) << r.err;
        EXPECT_EQ(r.err.substr(r.err.find('\n', error)), "\nTry 'mirokan --help' for the options.\n") << r.err;
        EXPECT_EQ(r.err.find("Usage: mirokan"), std::string::npos) << r.err;
    }
}

TEST(GameExecutable, HeadlessFramesExitZeroAndCreateTheDataFolder) {
    TempFolder folder("exe-headless");
    const std::string data = folder / "fresh/data";
    GameRun r = runGame({"--headless", "--frames", "120", "--assets", kAssets, "--data", data, "--log", "-", "--log-frames"},
                    folder);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_directory(data + "/assets"));
    EXPECT_NE(r.out.find("0\tmirokan"), std::string::npos) << r.out;  // the log went to stdout, with frame numbers
}

TEST(GameExecutable, LogToAFile) {
    TempFolder folder("exe-logfile");
    GameRun r = runGame({"--headless", "--frames", "3", "--assets", kAssets, "--data", folder / "d", "--log",
                     folder / "log.txt", "--seed", "1", "--time", "2026-12-23 09:00:00"},
                    folder);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(TempFolder::read(folder / "log.txt").find("mirokan"), std::string::npos);
    EXPECT_EQ(r.err, "");
}

TEST(GameExecutable, HelpAndVersion) {
    TempFolder folder("exe-help");
    GameRun help = runGame({"--help"}, folder);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: mirokan"), std::string::npos);
    EXPECT_NE(help.out.find("--frames N"), std::string::npos);
    EXPECT_NE(help.out.find("--data DIR                    the data folder, made absolute from the working folder"),
              std::string::npos) << help.out;
    GameRun version = runGame({"--version"}, folder);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("mirokan ") + MIROKAN_VERSION + "\n");
}
