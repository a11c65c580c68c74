/*
 * Checks a bounded integer stack: values come back last in, first out, overflow and underflow are
 * logged while the stack stays usable, and bulk copies run from the bottom entry up.
 */
#include <gtest/gtest.h>

#include "adv/IntStack.h"
#include "engine/base/Log.h"
#include "support/ScopedState.h"

namespace {

TEST(IntStackTest, PushesAndPopsInReverseOrder) {
    IntStack stack(3, "test");
    EXPECT_EQ(stack.push(5), 5);
    stack.push(true);
    stack.push(false);
    EXPECT_EQ(stack.pop(), 0);
    EXPECT_EQ(stack.pop(), 1);
    EXPECT_EQ(stack.pop(), 5);
    EXPECT_EQ(stack.size(), 0);
}

TEST(IntStackTest, FullAndEmptyAreLoggedAndHarmless) {
    testing_support::ScopedLogCapture log;
    IntStack stack(2, "test");
    stack.push(1);
    stack.push(2);
    // Dropped because the stack holds two entries, so 2 stays on top; the fourth pop later finds
    // nothing and gives 0.
    stack.push(3);
    EXPECT_EQ(stack.size(), 2);
    EXPECT_EQ(stack.pop(), 2);
    EXPECT_EQ(stack.pop(), 1);
    EXPECT_EQ(stack.pop(), 0);
    EXPECT_EQ(engine::Log::captured(),
              (std::vector<std::string>{"# script fault: test stack full (2 entries), 3 dropped",
                                        "# script fault: test stack empty, pop gives 0"}));
}

TEST(IntStackTest, DumpAndLoadKeepBottomFirstOrder) {
    IntStack stack(4, "test");
    stack.push(7);
    stack.push(8);
    int out[4] = {};
    EXPECT_EQ(stack.dump(out), 2);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[1], 8);
    const int in[6] = {1, 2, 3, 4, 5, 6};
    stack.load(in, 6);  // more than fits: clamped
    EXPECT_EQ(stack.size(), 4);
    EXPECT_EQ(stack.pop(), 4);
    // A negative count is treated as zero and still replaces the old contents, leaving nothing of
    // the three remaining entries.
    stack.load(in, -2);
    EXPECT_EQ(stack.size(), 0);
    stack.reset();
    EXPECT_EQ(stack.size(), 0);
}

}  // namespace
