/*
 * Starts a program, waits for it to end and hands back its exit code or signal with its output.
 * One way sends output to files through posix_spawn and reads them after the wait; the other
 * forks, because the file-size limit has to be set in the child alone, and reads a pipe while the
 * child runs. Both share waitFor() for the result.
 */
#include "support/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

extern char** environ;

namespace testing_support {

namespace {

std::string readWhole(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A wait broken off by a signal is repeated. Exit code 3 gives exitCode 3 and signal 0; a child
// killed by signal 9 keeps exitCode -1 and gets signal 9.
void waitFor(pid_t pid, ProcessRun& run) {
    int status = 0;
    pid_t waited = 0;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (waited == pid && WIFSIGNALED(status)) run.signal = WTERMSIG(status);
}

}  // namespace

ProcessRun runProcess(const std::vector<std::string>& args, const std::string& captureDir,
                      const std::string& workingDir) {
    ProcessRun run;
    if (args.empty()) return run;
    const std::string outFile = captureDir + "/stdout.txt";
    const std::string errFile = captureDir + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
    // argv needs writable char pointers, so it points into these copies, which must stay unchanged
    // until the spawn.
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitFor(pid, run);
    posix_spawn_file_actions_destroy(&actions);
    run.out = readWhole(outFile);
    run.err = readWhole(errFile);
    return run;
}

ProcessRun runProcessWithFileSizeLimit(const std::vector<std::string>& args, std::uint64_t bytes) {
    ProcessRun run;
    if (args.empty()) return run;
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec: the test runner has threads.
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        // Soft and hard limit are both set, so an ordinary child can't raise it again. The limit
        // survives execv.
        const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid > 0) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            run.out.append(buffer, static_cast<std::size_t>(n));
        }
        // Waits only after the pipe is drained: a child with more output than the pipe holds would
        // block in its write and never exit.
        waitFor(pid, run);
    }
    ::close(fds[0]);
    return run;
}

}  // namespace testing_support
