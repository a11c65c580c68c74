// The mirokan program: parse the command line, then run the game.
#include "app/CommandLine.h"
#include "app/GameRunner.h"

#include <cstdio>

int main(int argc, char** argv) {
    CommandLine::Result parsed = CommandLine::parse(argc, argv);
    if (!parsed.ok()) {
        std::fprintf(stderr, "mirokan: %s\n\n%s", parsed.error.c_str(), CommandLine::usage().c_str());
        return CommandLine::kUsageExitCode;
    }
    return GameRunner(parsed.options).run();
}
