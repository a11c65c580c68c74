/*
 * Pins the disassembler's listing for one small script, then throws random bytes at the
 * disassembler, the assembler and the checker. The listing test goes from source to bytes and back
 * to text, so it also depends on what the assembler lays out. The random test takes each buffer
 * first as a binary and then as source text, and holds every tool to its way of reporting. Its
 * generator has a fixed seed, so a round number printed by a failure leads back to the same bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "mirokan-script/Assembler.h"
#include "mirokan-script/Checker.h"
#include "mirokan-script/Disassembler.h"

namespace {

using mirokan_script::assemble;
using mirokan_script::disassemble;

TEST(DisassemblerTest, WritesLabelsInfixExpressionsAndTheTable) {
    auto source = assemble(
        ".tag 30000, smoke\n"
        "top: SET F[1], (F[1] + 1) * -(SF[2])\n"
        "    IF !(F[1] >= 3) || max(F[2], -4) == random(9), top\n"
        "    SELECT \"どうする？\"\n"
        "    SELECT_SET true, smoke, 0, \"\\\"一服\\\"\\x81\"\n"
        "    SELECT_EXEC\n"
        "    SAVETAG 7\n"
        "    .byte 3\n"
        "smoke: CALENDAR 2\n"
        "    RET\n",
        "in.mas");
    ASSERT_TRUE(source.ok());
    auto result = disassemble(source.bytes, "in.bin");
    ASSERT_TRUE(result.ok());
    // Label names are not kept in the bytes, so they come back as addresses: top, first after the
    // 8-byte header, is L000008. The table starts at 0x64, which is 100, and two entries of 5
    // bytes end the file at 110.
    EXPECT_EQ(result.text,
              "; 110 bytes, 2 save tags, table at 0x000064\n"
              "L000008:\n"
              "    SET F[1], (F[1] + 1) * -SF[2]\n"
              "    IF !(F[1] >= 3) || max(F[2], -4) == random(9), L000008\n"
              "    SELECT \"どうする？\"\n"
              "    SELECT_SET true, L000061, 0, \"\\\"一服\\\"\\x81\"\n"
              "    SELECT_EXEC\n"
              "    .tag 30000, L000061\n"
              "    SAVETAG 7\n"
              "    .byte 0x03\n"
              "L000061:\n"
              "    CALENDAR 2\n"  // a value nobody consumes stays a bare instruction
              "    RET\n"
              "    .table\n");
}

TEST(DisassemblerTest, RandomBytesNeverCrashAnyTool) {
    std::mt19937 rng(5);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::uint8_t> bytes(rng() % 200);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
        if (bytes.size() >= 8 && round % 2 == 0) {
            // Half of them with a plausible header.
            bytes[0] = static_cast<std::uint8_t>(rng() % 3);
            bytes[1] = bytes[2] = bytes[3] = 0;
            // Gives an offset from 8 to the file size, which is below 200 and so fits one byte. A
            // table of one or two entries can still run past the end, so both branches below are
            // reached.
            bytes[4] = static_cast<std::uint8_t>(8 + rng() % (bytes.size() - 7));
            bytes[5] = bytes[6] = bytes[7] = 0;
        }
        auto result = disassemble(bytes, "fuzz.bin");
        if (result.ok()) {
            auto again = assemble(result.text, "fuzz.mas");
            EXPECT_EQ(again.bytes, bytes) << round;
        } else {
            EXPECT_EQ(result.errors.size(), 1u);
        }
        // The checker reports on any bytes by offset, never by a source line.
        for (const auto& d : mirokan_script::checkBinary(bytes, "fuzz.bin", {})) {
            EXPECT_EQ(d.file, "fuzz.bin") << round;
            EXPECT_EQ(d.line, 0) << round << d.format();
            EXPECT_FALSE(d.message.empty()) << round;
        }
        // The same bytes as a source: whatever is refused is refused with a line in the text.
        std::string text(bytes.begin(), bytes.end());
        // Text after the last newline counts as a line, even when empty: "a\n" gives 2, the
        // highest line an error may name.
        int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        auto assembled = assemble(text, "fuzz.mas");
        EXPECT_EQ(assembled.ok(), assembled.errors.empty()) << round;
        if (assembled.ok()) {
            EXPECT_GE(assembled.bytes.size(), 8u) << round;
        }
        for (const auto& d : assembled.errors) {
            EXPECT_GE(d.line, 1) << round;
            EXPECT_LE(d.line, lines) << round;
            EXPECT_GE(d.column, 1) << round;
        }
        for (const auto& d : mirokan_script::checkSource(text, "fuzz.mas", {})) {
            EXPECT_EQ(d.file, "fuzz.mas") << round;
            EXPECT_FALSE(d.message.empty()) << round;
        }
    }
}

}  // namespace
