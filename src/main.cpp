// The mirokan program: parse the command line, then run the game.
#include "app/CommandLine.h"
#include "app/GameRunner.h"

#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Pictures, render targets and their copies are megabytes each and come and go with every
    // portrait and background. Kept in the heap and reused instead of mapped afresh and given
    // back, they do not pay their page faults again in the frame that shows them.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
    CommandLine::Result parsed = CommandLine::parse(argc, argv);
    if (!parsed.ok()) {
        std::fputs(CommandLine::errorText(parsed.error).c_str(), stderr);
        return CommandLine::kUsageExitCode;
    }
    return GameRunner(parsed.options).run();
}
