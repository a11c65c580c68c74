// The mirokan program: parse the command line, then run the game.
#include "app/CommandLine.h"
#include "app/GameRunner.h"

#include <cstdio>

int main(int argc, char** argv) {
    CommandLine::Result parsed = CommandLine::parse(argc, argv);
    if (!parsed.ok()) {
        std::fputs(CommandLine::errorText(parsed.error).c_str(), stderr);
        return CommandLine::kUsageExitCode;
    }
    return GameRunner(parsed.options).run();
}
