#pragma once
// Runs a program as a child process, the way scripts and CI run ours: no shell,
// arguments passed as they are, standard output and error kept in files.
#include <cstdint>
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

/// The same with the child's file-size limit (RLIMIT_FSIZE) set to `bytes`, as a
/// full quota would set it. Its standard output and error, together in `out`, are
/// read through a pipe, which the limit does not cut.
ProcessRun runProcessWithFileSizeLimit(const std::vector<std::string>& argv, std::uint64_t bytes);

}  // namespace testing_support
