/*
 * Checks which addresses are handed to the system's xdg-open, in what form, and what is logged
 * when they are not. By default a recorder replaces the starting of a process and keeps each
 * argument list; the last two tests bring back the real spawner and steer it through PATH. The
 * spawner and the headless flag are static state of UrlOpener, so the fixture resets both, and a
 * test that expects a start must first turn headless mode off.
 */
#include "engine/io/UrlOpener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/TempFolder.h"
#include "engine/base/Log.h"

using engine::Log;
using engine::UrlOpener;

namespace {

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::toCapture();
        Log::clearCaptured();
        // The recorder captures this fixture object, so TearDown has to replace it before the
        // object is destroyed.
        UrlOpener::setSpawner([this](const std::vector<std::string>& argv) {
            spawned_.push_back(argv);
            return true;
        });
    }
    void TearDown() override {
        // An empty function selects the real spawner, and headless mode then keeps it from
        // starting anything.
        UrlOpener::setSpawner({});
        UrlOpener::setHeadless(true);
        Log::clearCaptured();
        Log::toStderr();
    }
    std::vector<std::vector<std::string>> spawned_;
};

TEST_F(UrlOpenerTest, StartsHeadlessSoThatNothingIsSpawnedByAccident) {
    EXPECT_TRUE(UrlOpener::isHeadless());
}

TEST_F(UrlOpenerTest, SchemesOfTheGameAreOpenedAsOneArgument) {
    UrlOpener::setHeadless(false);
    // The scheme is matched without regard to case, yet the address is passed on as written. The
    // third one is full of shell characters and must still arrive as a single argument.
    const std::string urls[] = {
        "mailto:support@example.invalid?subject=%E5%95%8F&body=a%20b",
        "http://example.invalid/terms",
        "https://example.invalid/a?b=1&c=$(touch x);`id` 'q' \"r\"",
        "HTTPS://EXAMPLE.INVALID/",
        "MailTo:x@example.invalid",
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        // The recorder appends, so without this the count below would include earlier addresses.
        spawned_.clear();
        EXPECT_TRUE(UrlOpener::openURL(url));
        ASSERT_EQ(spawned_.size(), 1u);
        EXPECT_EQ(spawned_[0], (std::vector<std::string>{"xdg-open", url}));
    }
}

TEST_F(UrlOpenerTest, OtherSchemesAreRefusedWithALogLine) {
    UrlOpener::setHeadless(false);
    // The scheme must stand at the very start: a leading dash, which a program could take for an
    // option, or a leading space is refused. Control characters are refused even behind https. The
    // length 28 is 24 characters of address, the zero byte and "--x"; without it the string would
    // end at the zero byte.
    const std::string urls[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.invalid/",
        "--help",
        "-e https://example.invalid",
        "",
        "mailto",
        "httpx://example.invalid",
        " https://example.invalid",
        "https://example.invalid/\nfile:///etc/passwd",
        std::string("https://example.invalid/\0--x", 28),
        "https://example.invalid/\x7f",
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        Log::clearCaptured();
        EXPECT_FALSE(UrlOpener::openURL(url));
        ASSERT_EQ(Log::captured().size(), 1u);
        EXPECT_NE(Log::captured()[0].find("refused"), std::string::npos);
        // Holds for the address with a line break in it too, so one refusal cannot look like two
        // log entries.
        EXPECT_EQ(Log::captured()[0].find('\n'), std::string::npos);
    }
    EXPECT_TRUE(spawned_.empty());
}

TEST_F(UrlOpenerTest, HeadlessOnlyLogsTheAddress) {
    UrlOpener::setHeadless(true);
    EXPECT_FALSE(UrlOpener::openURL("https://example.invalid/terms"));
    // The scheme check applies in headless mode as well: this address is logged as refused, the
    // one before it simply as an address.
    EXPECT_FALSE(UrlOpener::openURL("file:///etc/passwd"));
    EXPECT_TRUE(spawned_.empty());
    ASSERT_EQ(Log::captured().size(), 2u);
    EXPECT_NE(Log::captured()[0].find("https://example.invalid/terms"), std::string::npos);
    EXPECT_NE(Log::captured()[1].find("refused"), std::string::npos);
}

TEST_F(UrlOpenerTest, AFailedStartIsReported) {
    UrlOpener::setHeadless(false);
    // openURL passes on the spawner's result, so false here means false to the caller.
    UrlOpener::setSpawner([](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(UrlOpener::openURL("https://example.invalid/"));
}

// The real spawner against a stand-in opener on PATH that writes down its argument.
TEST_F(UrlOpenerTest, TheRealOpenerReceivesTheAddressUntouchedByAnyShell) {
    testing_support::TempFolder dir("UrlOpener");
    const std::string out = dir / "received.txt";
    const std::string marker = dir / "pwned";
    // The script writes to a temporary name and then renames it, so the file the loop below waits
    // for appears only when complete.
    dir.write("xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + out + ".tmp' && mv '" + out +
                              ".tmp' '" + out + "'\n");
    ASSERT_EQ(chmod((dir / "xdg-open").c_str(), 0755), 0);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    // The folder comes first, so its xdg-open is the one found; the old PATH stays behind it
    // because the script needs mv.
    setenv("PATH", (dir.path() + ":" + savedPath).c_str(), 1);

    UrlOpener::setSpawner({});
    UrlOpener::setHeadless(false);
    // If a shell evaluated the address, either touch would create the marker file.
    const std::string url = "https://example.invalid/?q=$(touch " + marker + ");touch " + marker;
    const bool opened = UrlOpener::openURL(url);
    // Restored before the assertion, which would otherwise leave the test with PATH changed.
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(opened);

    // A true result means started, not finished, so the test polls for up to 500 times 10 ms,
    // about 5 seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(testing_support::TempFolder::read(out), url);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(UrlOpenerTest, AMissingOpenerIsLoggedNotFatal) {
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    testing_support::TempFolder empty("UrlOpenerEmpty");
    // PATH names only an empty folder, so there is no xdg-open to find.
    setenv("PATH", empty.path().c_str(), 1);
    UrlOpener::setSpawner({});
    UrlOpener::setHeadless(false);
    const bool opened = UrlOpener::openURL("https://example.invalid/");
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_FALSE(opened);
    ASSERT_EQ(Log::captured().size(), 2u);
    EXPECT_NE(Log::captured()[1].find("cannot start xdg-open"), std::string::npos);
}

}  // namespace
