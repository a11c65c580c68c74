#include "engine/base/Log.h"

#include <gtest/gtest.h>

using engine::Log;

TEST(Log, CaptureKeepsLinesWithFramePrefix) {
    Log::toCapture();
    Log::clearCaptured();
    Log::setFramePrefix(true);
    Log::setFrame(42);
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
    MK_LOG("%d", ++evaluated);
    EXPECT_EQ(evaluated, 0);
    Log::toCapture();
    Log::clearCaptured();
    std::string longText(2000, 'x');
    MK_LOG("%s!", longText.c_str());
    ASSERT_EQ(Log::captured().size(), 1u);
    EXPECT_EQ(Log::captured()[0].size(), 2001u);
    Log::clearCaptured();
}

TEST(Log, ControlCharactersAreEscapedSoEveryMessageIsOneLine) {
    struct Case {
        const char* message;
        const char* line;
    };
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
