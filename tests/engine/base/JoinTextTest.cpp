/*
 * Checks that joining and appending keep the order and length of the pieces, going by size rather
 * than by a terminating zero.
 */
#include "engine/base/JoinText.h"

#include <gtest/gtest.h>

namespace {

TEST(JoinText, JoinsPiecesInOrderKeepingEmbeddedZerosAndEmptyPieces) {
    const std::string withZero("a\0b", 3);
    EXPECT_EQ(engine::joinText({"x", "", withZero, std::to_string(42)}), std::string("xa\0b42", 6));
    EXPECT_EQ(engine::joinText({}), "");
}

TEST(JoinText, AppendKeepsWhatWasThere) {
    std::string text = "line";
    engine::appendText(text, {" #", "7", ""});
    EXPECT_EQ(text, "line #7");
    engine::appendText(text, {std::string(200, 'x')});
    // "line #7" is 7 characters, and the long piece adds 200.
    EXPECT_EQ(text.size(), 207u);
    EXPECT_EQ(text.substr(0, 8), "line #7x");
}

}  // namespace
