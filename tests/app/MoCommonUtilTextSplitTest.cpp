// splitString with run lengths at the edges of the unsigned range.
#include "app/MoCommonUtil.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

using Pieces = std::vector<std::string>;

TEST(MoCommonUtilTextSplit, RunLongerThanAnyTextKeepsEachPieceWhole) {
    // 3 is exactly the length of "abc". The larger values surround the limit of a signed 32-bit
    // int, where a run turns negative if stored as int, and end at UINT_MAX, where adding one
    // wraps to 0.
    for (unsigned run : {3u, 1000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, UINT_MAX}) {
        EXPECT_EQ(MoCommonUtil::splitString("abc\nあい", "\n", run), (Pieces{"abc", "あい"})) << run;
        EXPECT_EQ(MoCommonUtil::splitString("", "\n", run), (Pieces{""})) << run;
    }
}

TEST(MoCommonUtilTextSplit, RunCutsEachPieceIntoRuns) {
    EXPECT_EQ(MoCommonUtil::splitString("abcde\nあいう", "\n", 2), (Pieces{"ab", "cd", "e", "あい", "う"}));
    EXPECT_EQ(MoCommonUtil::splitString("abc", "\n", 1), (Pieces{"a", "b", "c"}));
}

}  // namespace
