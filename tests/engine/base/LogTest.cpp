/*
 * Checks the log from the MK_LOG and MK_WARN macros to where the lines end up: captured in memory,
 * written to a file, sent to standard error or dropped. The chosen sink, the frame number and the
 * prefix switch are shared by the whole process, so tests that turn the prefix on turn it off
 * again. File output is buffered, so these tests flush before they read the file, except where the
 * wait itself or a crash is being tested. Formatting is compared with snprintf on the same
 * arguments.
 */
#include "engine/base/Log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "app/TempFolder.h"

using engine::Log;

TEST(Log, CaptureKeepsLinesWithFramePrefix) {
    Log::toCapture();
    Log::clearCaptured();
    Log::setFramePrefix(true);
    Log::setFrame(42);
    // The newline at the end of the message is dropped, and the frame number goes in front with a
    // tab, which gives "42\t# SET F5 5".
    MK_LOG("# SET F%d %d\n", 5, 5);
    Log::setFramePrefix(false);
    MK_LOG("## phase: %s", "SCRIPT");
    ASSERT_EQ(Log::captured().size(), 2u);
    EXPECT_EQ(Log::captured()[0], "42\t# SET F5 5");
    EXPECT_EQ(Log::captured()[1], "## phase: SCRIPT");
    Log::clearCaptured();
}

TEST(Log, OffSkipsFormattingAndLongLinesAreWhole) {
    Log::off();
    int evaluated = 0;
    // The macro must test for a sink before it evaluates its arguments, so ++evaluated never runs
    // here. Callers can't rely on side effects inside a log call.
    MK_LOG("%d", ++evaluated);
    EXPECT_EQ(evaluated, 0);
    Log::toCapture();
    Log::clearCaptured();
    std::string longText(2000, 'x');
    MK_LOG("%s!", longText.c_str());
    ASSERT_EQ(Log::captured().size(), 1u);
    // 2000 characters and the "!" arrive as one line, so no fixed line length cuts the message.
    EXPECT_EQ(Log::captured()[0].size(), 2001u);
    Log::clearCaptured();
}

TEST(Log, ControlCharactersAreEscapedSoEveryMessageIsOneLine) {
    struct Case {
        const char* message;
        const char* line;
    };
    // Newlines, carriage returns and tabs become backslash escapes, and other control bytes become
    // \x and two hex digits. Bytes of UTF-8 text pass unchanged, and a single newline at the end
    // is dropped rather than escaped.
    const Case cases[] = {
        {"input: text \"a\nb\" typed", "input: text \"a\\nb\" typed"},
        {"cr\rand tab\there", "cr\\rand tab\\there"},
        {"escape \x1b[31mred\x7f", "escape \\x1b[31mred\\x7f"},
        {"名前 stays UTF-8", "名前 stays UTF-8"},
        {"trailing newline is the caller's habit\n", "trailing newline is the caller's habit"},
    };
    Log::toCapture();
    Log::setFramePrefix(true);
    Log::setFrame(7);
    for (const Case& c : cases) {
        Log::clearCaptured();
        MK_LOG("%s", c.message);
        ASSERT_EQ(Log::captured().size(), 1u);
        EXPECT_EQ(Log::captured()[0], std::string("7\t") + c.line);
    }
    Log::setFramePrefix(false);
    Log::clearCaptured();
}

namespace {

// A file sink in a fresh folder for one test; the log goes back to warnings on stderr.
class LogFileTest : public ::testing::Test {
protected:
    void TearDown() override { Log::warningsToStderr(); }
    testing_support::TempFolder folder_{"log"};
    // Built from folder_, so it has to be declared after it: members are initialised in order of
    // declaration.
    std::string path_ = folder_ / "log.txt";
};

}  // namespace

TEST_F(LogFileTest, EachSinkTakesTheLinesOfItsLevel) {
    struct Case {
        // A plain function pointer is enough because the lambdas below capture nothing. An ASSERT
        // inside one returns only from that lambda, not from the test.
        void (*select)(const std::string& path);
        bool trace, warning;
    };
    const Case cases[] = {
        {[](const std::string& p) { ASSERT_TRUE(Log::toFile(p)); }, true, true},
        {[](const std::string&) { Log::off(); }, false, false},
    };
    for (const Case& c : cases) {
        // Removes what the previous case wrote, so that lines found afterwards can only come from
        // the sink under test.
        std::filesystem::remove(path_);
        c.select(path_);
        int formatted = 0;
        MK_LOG("trace %d", ++formatted);
        MK_WARN("warning %d", ++formatted);
        Log::flush();
        const std::string text = testing_support::TempFolder::read(path_);
        EXPECT_EQ(text.find("trace") != std::string::npos, c.trace) << text;
        EXPECT_EQ(text.find("warning") != std::string::npos, c.warning) << text;
        // The file sink takes both lines, so the count reaches 2; with the log off neither
        // argument is evaluated and it stays 0.
        EXPECT_EQ(formatted, int(c.trace) + int(c.warning)) << "a line nobody takes is not formatted";
    }
    // Warnings alone: standard error, here a file in its place.
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(file, 0);
    ::dup2(file, STDERR_FILENO);
    // Standard error already points at the file here, so the warning lands in path_. It is flushed
    // before the real descriptor is put back, or the line could go to the terminal instead.
    Log::warningsToStderr();
    EXPECT_FALSE(Log::enabled());
    MK_LOG("# SET F%d %d", 1, 2);
    MK_WARN("# script fault at $%08x", 9u);
    Log::flush();
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(file);
    EXPECT_EQ(testing_support::TempFolder::read(path_), "# script fault at $00000009\n");
}

TEST_F(LogFileTest, LinesWaitInTheBufferUntilAFlush) {
    ASSERT_TRUE(Log::toFile(path_));
    MK_LOG("one");
    MK_LOG("two");
    // Both lines are still in memory. A reader of the file sees nothing until the flush below.
    EXPECT_EQ(testing_support::TempFolder::read(path_), "");
    Log::flush();
    EXPECT_EQ(testing_support::TempFolder::read(path_), "one\ntwo\n");
    // More than the buffer holds goes out on its own, none lost or cut.
    const std::string line(200, 'x');
    for (int i = 0; i < 2000; ++i) MK_LOG("%05d %s", i, line.c_str());
    Log::flush();
    const std::string text = testing_support::TempFolder::read(path_);
    // "one\ntwo\n" is 8 bytes. Each further line is 5 digits, a space, 200 letters and a newline,
    // which makes 207.
    EXPECT_EQ(text.size(), 8u + 2000u * 207u);
    EXPECT_NE(text.find("01999 " + line + "\n"), std::string::npos);
    // The interpreter's lines written in place, through many fillings of the buffer.
    std::filesystem::resize_file(path_, 0);
    // Writes a fixed head followed by a number without a format string. The 100000 short lines end
    // at many different places in the buffer, so a line lost or split at a refill would show in
    // the count or in the tail.
    for (int i = 0; i < 100000; ++i) Log::writeHeadAndNumber("# SET F1 ", i);
    Log::flush();
    const std::string set = testing_support::TempFolder::read(path_);
    EXPECT_EQ(std::count(set.begin(), set.end(), '\n'), 100000);
    // The head has 9 characters, the number 5, and the newline makes 15.
    EXPECT_EQ(set.substr(set.size() - 15), "# SET F1 99999\n");
}

TEST_F(LogFileTest, LinesAreFormattedAsPrintfWouldAndEscaped) {
    ASSERT_TRUE(Log::toFile(path_));
    Log::setFramePrefix(true);
    Log::setFrame(12);
    std::string expected;
    // Holds one expected line, and snprintf would cut a longer one. SAME passes its arguments to
    // two calls, so they must not have side effects.
    char line[256];
    // Each format is written by the log and by snprintf with the same arguments.
#define SAME(...)                                       \
    do {                                                \
        MK_LOG(__VA_ARGS__);                            \
        std::snprintf(line, sizeof line, __VA_ARGS__);  \
        expected += std::string("12\t") + line + "\n";  \
    } while (0)
    // INT32_MIN has no positive counterpart in 32 bits, so a formatter that simply negates the
    // value would overflow.
    SAME("# SET F%d %d", 255, INT32_MIN);
    SAME("# GOTO $%08x", 0xdeadbeefu);
    SAME("# 不明なコード: $%02x", 3u);
    // Both values exceed 32 bits: 2 to the power of 40, and the largest unsigned 64-bit number.
    // They catch a length modifier that is read at the wrong width.
    SAME("%zu bytes, %llu frames, %ld kB", std::size_t{1} << 40, 18446744073709551615ull, -7L);
    SAME("[%5d] [%-5d] [%05d] [%+d] [% d] [%.3d] [%x] [%#x] [%X]", 42, 42, -42, 7, 7, 5, 0u, 255u, 0xabcu);
    SAME("[%s] [%5s] [%-5s] [%.2s] [%.*s] [%c] 100%%", "名前", "ab", "ab", "abcdef", 3, "abcdef", 'q');
    SAME("# SHAKE %hhd %hd %jd %td", static_cast<signed char>(-1), static_cast<short>(-2), intmax_t{-3}, ptrdiff_t{-4});
    SAME("stats: longest %.3f ms at %p", 1.25, static_cast<void*>(nullptr));  // the C library's conversions
#undef SAME
    // Without a format, the same text.
    for (std::int32_t v : {0, 7, -7, 10, 99, 100, 65535, 1000000, INT32_MAX, INT32_MIN}) {
        Log::writeHeadAndNumber("# ADD SF99 ", v);
        std::snprintf(line, sizeof line, "# ADD SF%d %d", 99, v);
        expected += std::string("12\t") + line + "\n";
    }
    Log::writeText("# GOTO $0000abcd");
    expected += "12\t# GOTO $0000abcd\n";
    MK_LOG("tab\there\n");
    expected += "12\ttab\\there\n";
    MK_LOG("%s", "a\nb\x1b[0m\x7f");
    expected += "12\ta\\nb\\x1b[0m\\x7f\n";
    Log::setFramePrefix(false);
    Log::flush();
    EXPECT_EQ(testing_support::TempFolder::read(path_), expected);
}

TEST_F(LogFileTest, AFatalSignalWritesTheBufferedLinesFirst) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The exit codes keep the failures apart: 3 for a file that didn't open, 4 for a signal
        // that didn't end the child. _exit skips destructors and exit handlers, so the child
        // doesn't tear down the fixture or run the rest of the test program.
        if (!Log::toFile(path_)) ::_exit(3);
        MK_LOG("# SET F%d %d", 1, 1);
        MK_LOG("the last line before the crash");
        ::raise(SIGSEGV);
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Killed by the signal, or, under a sanitizer, which takes the signal on, exited with its report.
    if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    } else {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_NE(WEXITSTATUS(status), 0);
        EXPECT_NE(WEXITSTATUS(status), 3) << "the log file did not open";
        EXPECT_NE(WEXITSTATUS(status), 4) << "the signal did not end the child";
    }
    // The child never flushed, so these lines can only have reached the file while the signal was
    // being handled.
    EXPECT_EQ(testing_support::TempFolder::read(path_), "# SET F1 1\nthe last line before the crash\n");
}
