// The game run headless from an input script, as a child process, the way scripts and CI drive it.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/TempFolder.h"
#include "engine/render/SdlHandles.h"
#include "scenes/LogoProbe.h"
#include "support/Process.h"

using testing_support::TempFolder;

namespace {

// Runs the game to its end and returns its exit code. The limit of 70 frames stops a script that
// has no quit, and the log goes to log.txt in the test's folder, where the caller reads it
// afterwards.
int runHeadless(const TempFolder& folder, const std::string& script, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {MIROKAN_GAME_EXE, "--headless", "--frames", "70",
                                     "--assets", std::string(MIROKAN_BINARY_DIR) + "/assets",
                                     "--data", folder / "data", "--log", folder / "log.txt", "--input", script};
    args.insert(args.end(), extra.begin(), extra.end());
    return testing_support::runProcess(args, folder.path()).exitCode;
}

}  // namespace

TEST(InputScriptRun, ShotsAndQuitFromAScript) {
    TempFolder folder("input-run");
    folder.write("play.txt", "# the logo, fully in, then stop\n2 tap 667 375\n60 shot " + (folder / "title.png") +
                                 "\n61 tapp 1 1\n62 quit\n");
    EXPECT_EQ(runHeadless(folder, folder / "play.txt"), 0);
    const std::string log = TempFolder::read(folder / "log.txt");
    EXPECT_NE(log.find("play.txt:4: unknown event \"tapp\"; line skipped"), std::string::npos) << log;
    EXPECT_NE(log.find("input: frame 60 saved as"), std::string::npos) << log;
    EXPECT_TRUE(testing_support::showsTheLogo(rendertest::loadPicture(folder / "title.png").get()));
}

TEST(InputScriptRun, AnUnreadableScriptStopsTheRunWithStatusTwo) {
    TempFolder folder("input-missing");
    EXPECT_EQ(runHeadless(folder, folder / "no-such-script.txt"), 2);
    EXPECT_NE(TempFolder::read(folder / "log.txt").find("input: cannot read"), std::string::npos);
}

TEST(InputScriptRun, AFolderAsTheScriptStopsTheRunWithStatusTwo) {
    TempFolder folder("input-folder");
    // On Linux a folder can be opened for reading although no data can be read from it, so it
    // needs a check of its own or it might pass for an empty script.
    std::filesystem::create_directories(folder / "taps");
    EXPECT_EQ(runHeadless(folder, folder / "taps"), 2);
    EXPECT_NE(TempFolder::read(folder / "log.txt").find("it is a folder, not a file"), std::string::npos);
}

TEST(InputScriptRun, TheLogNamesEachEventByItsFrameOnOneLine) {
    TempFolder folder("input-log");
    // The folders in this path are never made, so saving the shot has to fail.
    const std::string missing = folder / "no/such/folder/x.png";
    // The doubled backslash puts a backslash and an n into the script, not a real line break.
    folder.write("play.txt", "5 tap 2000 10\n22 text first\\nsecond\n23 shot " + missing + "\n");
    // Neither the outside point nor the failed shot changes the exit code. The extra option puts
    // the frame number and a tab before a log line, which the searches below rely on.
    EXPECT_EQ(runHeadless(folder, folder / "play.txt", {"--log-frames"}), 0);
    const std::string log = TempFolder::read(folder / "log.txt");
    EXPECT_NE(log.find("play.txt:1: point (2000, 10) is outside the 1334 x 750 design area"), std::string::npos)
        << log;
    // Typed before frame 22 runs, so logged under 22; the typed line break stays inside the line.
    EXPECT_NE(log.find("\n22\tinput: text \"first\\nsecond\" typed"), std::string::npos) << log;
    // An unescaped break would leave "second" at the start of a line of its own.
    EXPECT_EQ(log.find("\nsecond"), std::string::npos) << log;
    EXPECT_NE(log.find("\n23\tscreenshot: cannot write \"" + missing + "\""), std::string::npos) << log;
    // The message has to give the path the script asked for, with no .part name.
    EXPECT_EQ(log.find(".part"), std::string::npos) << log;
}
