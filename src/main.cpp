// The mirokan program: parse the command line, register the scenes, then run the game.
#include "app/CommandLine.h"
#include "app/GameRunner.h"
#include "scenes/GameScenes.h"
#include "scenes/MoLoadingScene.h"

#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // One heap for every thread: the picture worker's decoded pixels are freed on the main
    // thread once they are in their textures, and with an arena of its own each free left
    // holes that a long run grew by (about 11 MB more at the top, and less flat).
    mallopt(M_ARENA_MAX, 1);
#endif
    CommandLine::Result parsed = CommandLine::parse(argc, argv);
    if (!parsed.ok()) {
        std::fputs(CommandLine::errorText(parsed.error).c_str(), stderr);
        return CommandLine::kUsageExitCode;
    }
    scenes::registerGameScenes();
    // Headless frames follow no clock: a run must not depend on how fast the worker is.
    MoLoadingScene::awaitWorkInFirstFrame(parsed.options.headless);
    return GameRunner(parsed.options).run();
}
