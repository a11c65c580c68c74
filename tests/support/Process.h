#pragma once
// Runs a program as a child process, the way scripts and CI run ours: no shell,
// arguments passed as they are, standard output and error kept in files.
#include <string>
#include <vector>

namespace testing_support {

struct ProcessRun {
    int exitCode = -1;   // -1 when it could not be started or did not exit by itself
    int signal = 0;      // the signal that ended it, if any
    std::string out;     // standard output
    std::string err;     // standard error
};

/// argv[0] is the program's path. Standard output and error go to
/// "<captureDir>/stdout.txt" and "<captureDir>/stderr.txt" (an absolute folder) and
/// are read back. With a working folder, the program starts in it.
ProcessRun runProcess(const std::vector<std::string>& argv, const std::string& captureDir,
                      const std::string& workingDir = "");

}  // namespace testing_support
