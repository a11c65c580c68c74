// The mirokan program: parse the command line, register the scenes, then run the game.
#include "app/CommandLine.h"
#include "app/GameRunner.h"
#include "scenes/GameScenes.h"

#include <cstdio>

int main(int argc, char** argv) {
    CommandLine::Result parsed = CommandLine::parse(argc, argv);
    if (!parsed.ok()) {
        std::fputs(CommandLine::errorText(parsed.error).c_str(), stderr);
        return CommandLine::kUsageExitCode;
    }
    scenes::registerGameScenes();
    return GameRunner(parsed.options).run();
}
