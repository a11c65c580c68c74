/*
 * Assembles short script sources held in string literals and compares the result with literal
 * expected values. Sources that must succeed are checked by their bytes: code() drops the 8-byte
 * header, so addresses inside the expected code still count from 8, the file offset of the first
 * instruction. Sources that must fail are checked by the formatted error, which carries file, line
 * and column. The tables pair one source with one result, and each failure prints the source it
 * came from.
 */
#include <gtest/gtest.h>

#include "mirokan-script/Assembler.h"

namespace {

using mirokan_script::assemble;
using Bytes = std::vector<std::uint8_t>;

// The code bytes after the 8-byte header of a file whose table is empty.
Bytes code(const mirokan_script::AssembleResult& r) {
    // EXPECT rather than ASSERT, because an ASSERT cannot return from a function that has a
    // result. The test for an empty list keeps errors[0] from being read when there is no error to
    // show.
    EXPECT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0].format());
    return Bytes(r.bytes.begin() + 8, r.bytes.end());
}

struct Encoding {
    const char* source;
    Bytes code;
};

TEST(AssemblerTest, EncodesInstructionsAndExpressions) {
    // Expressions come out in postfix order, then the instruction. SET F[5], 7 - 2 pushes 7 (128
    // and four bytes, low byte first), pushes 2, subtracts (161), then stores: 1, flag kind 0,
    // index 5 in two bytes. A literal -5 is folded into the pushed number, while -(5) pushes 5 and
    // negates it with 144. The word stack pushes nothing. Strings carry a length byte, and SELECT
    // with one string still writes four, the absent ones as length 0.
    const Encoding cases[] = {
        {"SET F[5], 7 - 2", {128, 7, 0, 0, 0, 128, 2, 0, 0, 0, 161, 1, 0, 5, 0}},
        {"ADD SF[10], 4", {128, 4, 0, 0, 0, 2, 1, 10, 0}},
        {"SET PF[-1], true", {134, 1, 3, 0xFF, 0xFF}},
        {"SET K2[1], nil", {136, 1, 2, 1, 0}},
        {"SET F[0], -5", {128, 0xFB, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}},
        {"SET F[0], -(5)", {128, 5, 0, 0, 0, 144, 1, 0, 0, 0}},
        {"SET F[0], 1 + 2 * 3", {128, 1, 0, 0, 0, 128, 2, 0, 0, 0, 128, 3, 0, 0, 0, 162, 160, 1, 0, 0, 0}},
        {"SET F[0], (1 + 2) * 3", {128, 1, 0, 0, 0, 128, 2, 0, 0, 0, 160, 128, 3, 0, 0, 0, 162, 1, 0, 0, 0}},
        {"SET F[0], 8 - 2 - 1", {128, 8, 0, 0, 0, 128, 2, 0, 0, 0, 161, 128, 1, 0, 0, 0, 161, 1, 0, 0, 0}},
        {"SET F[0], max(F[1], SF[2])", {129, 1, 0, 130, 2, 0, 179, 1, 0, 0, 0}},
        {"SET F[0], !bool(abs(~false))", {133, 146, 148, 147, 145, 1, 0, 0, 0}},
        {"SET F[0], random(-1) || calendar(weekday) && calendar(-3)",
         {131, 0xFF, 0xFF, 0xFF, 0xFF, 132, 3, 132, 0xFD, 176, 177, 1, 0, 0, 0}},
        {"SET F[0], stack", {1, 0, 0, 0}},
        {"GOTO 0x10", {65, 0x10, 0, 0, 0}},
        {"WAIT 200, -1", {68, 200, 0xFF}},
        {"TEXT \"\\x81\\\\\\\"\"", {16, 3, 0x81, 0x5C, 0x22}},
        {"TEXT \"恭介\"", {16, 4, 0x8B, 0xB1, 0x89, 0xEE}},
        {"SELECT \"a\"", {112, 1, 1, 'a', 0, 0, 0}},
        {"SELECT", {112, 0, 0, 0, 0, 0}},
        {"SELECT2 #-1, \"a\", \"\", \"\", \"b\"", {115, 0xFF, 1, 'a', 0, 0, 1, 'b'}},
        {"EVENT 0", {85, 0}},
        {"EVENT 1, 2, 3, 4, 5, 6", {85, 1, 2, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0}},
        {".byte 0, 255, -1", {0, 255, 255}},
        {"end2", {255}},
    };
    for (const auto& c : cases) EXPECT_EQ(code(assemble(c.source, "t.mas")), c.code) << c.source;
}

TEST(AssemblerTest, ItemsGetTheirContinuationAndTarget) {
    // Each item stores two addresses, first the continuation and then the target. The first item
    // has no next=, so its continuation is the address right after it, 23, which is also where the
    // label there stands. The second one would continue at 23 + 5 + 12 = 40, but next=there makes
    // that 23 again, and its target is the plain number 8.
    auto r = assemble(
        "SELECT_SET F[1], there, 7, \"x\"\n"  // 8: PUSHF(3) SELECT_SET(1+4+4+1+2) = 15 bytes -> next 23
        "there: MAPSEL_SET 1, 8, 2, 3, \"\", next=there\n",
        "t.mas");
    Bytes expected = {129, 1, 0, 113, 23, 0, 0, 0, 23, 0, 0, 0, 7, 1, 'x',
                      128, 1, 0, 0, 0, 119, 23, 0, 0, 0, 8, 0, 0, 0, 2, 3, 0};
    EXPECT_EQ(code(r), expected);
}

TEST(AssemblerTest, SaveTagsAndTablePlacementMakeTheHeaderAndTable) {
    auto r = assemble(
        "    NOP\n"
        ".tag 30000, smoke\n"
        "    .table\n"
        "    SAVETAG 42\n"
        "smoke: RET\n",
        "t.mas");
    ASSERT_TRUE(r.ok());
    // Byte order differs by place: the header and SAVETAG's operand put the low byte first, the
    // table puts the high byte first. 30000 is 0x7530, so its entry starts 0x75, 0x30, followed by
    // a three-byte offset. With the header at 0..7, NOP is at 8, two entries of 5 bytes fill
    // 9..18, SAVETAG takes 19..21 and smoke is 22. The table has room for the SAVETAG written
    // after it.
    Bytes expected = {2, 0, 0, 0, 9, 0, 0, 0,          // 2 entries, table at 9
                      0,                               // NOP
                      0x75, 0x30, 0, 0, 22,            // 30000 -> smoke (22)
                      0, 42, 0, 0, 22,                 // 42 -> after SAVETAG
                      99, 42, 0,                       // SAVETAG 42
                      67};                             // smoke: RET
    EXPECT_EQ(r.bytes, expected);
}

struct BadSource {
    const char* source;
    const char* message;
};

TEST(AssemblerTest, ErrorsNameFileLineAndColumn) {
    // Columns count characters of the source, not bytes or decoded text: in the NP case the escape
    // \x41 takes four columns and the dash one, which puts the broken byte at column 12. A missing
    // operand is reported one column past the end of the line, so IF 1 gives column 5. That NP
    // literal is split in two because the b would otherwise be read as one more hex digit of the
    // escape before it.
    const BadSource cases[] = {
        {"FOO 1", "bad.mas:1:1: unknown instruction 'FOO'"},
        {"\n  GOTO nowhere", "bad.mas:2:8: undefined label 'nowhere'"},
        {"WAIT 256, 0", "bad.mas:1:6: number out of range 0..255"},
        {"MSGWIN -129", "bad.mas:1:8: number out of range -128..127"},
        {"TEXT \"abc", "bad.mas:1:6: string literal is not closed"},
        {"TEXT \"ab①\"", "bad.mas:1:9: character U+2460 cannot be stored in Shift_JIS"},
        {"TEXT \"～x😀\"", "bad.mas:1:9: character U+1F600 cannot be stored in Shift_JIS"},
        {"NP \"a\\x41\xE2\x80\x94" "b\xC3\"", "bad.mas:1:12: bytes that are not UTF-8 cannot be stored in Shift_JIS"},
        {"TEXT \"x\\q\"", "bad.mas:1:8: unknown escape \\q"},
        {"SET F[1], 1 +", "bad.mas:1:14: expected a value"},
        {"SET F[1], (1", "bad.mas:1:13: expected ')', found the end of the line"},
        {"SET X[1], 1", "bad.mas:1:5: expected a flag: F[i], SF[i], PF[i] or Kn[i]"},
        {"SET F[40000], 1", "bad.mas:1:7: number out of range -32768..32767"},
        {"SET F[1], foo(2)", "bad.mas:1:11: unknown value 'foo'"},
        {"IF 1", "bad.mas:1:5: IF needs 2 operands (value, label); 1 given"},
        {"DRB 3, 0, 0", "bad.mas:1:12: DRB needs 4 operands (number, effect, x, y); 3 given"},
        {"DRB 3, 0, 0,", "bad.mas:1:13: DRB needs 4 operands (number, effect, x, y); 3 given"},
        {"  ERB", "bad.mas:1:6: ERB needs 1 operand (effect); none given"},
        {"SELECT_SET true, a", "bad.mas:1:19: SELECT_SET needs 4 operands (value, target, value2, text); 2 given"},
        {"SELECT3_SET 1", "bad.mas:1:14: SELECT3_SET needs 3 operands (value, target, ignored, lines...); 1 given"},
        {"DRB 1, 2, 3, 4, 5", "bad.mas:1:15: unexpected ',' after the operands: DRB takes 4 (number, effect, x, y)"},
        {"END 3", "bad.mas:1:5: unexpected '3' after the operands"},
        {"a:\na: NOP", "bad.mas:2:1: label 'a' is already defined on line 1"},
        {".table\n.table", "bad.mas:2:1: the save-tag table is already placed"},
        {".tag 70000, 8", "bad.mas:1:6: number out of range 0..65535"},
        {".frob", "bad.mas:1:1: unknown directive '.frob'"},
        {"SELECT #2, \"a\"", "bad.mas:1:15: a count of 2 needs exactly 4 strings, found 1"},
        {"  @", "bad.mas:1:3: unexpected character '@'"},
        // What an author met: the messages say what was expected and what may have been meant.
        {"NP 婦人", "bad.mas:1:4: unexpected character '婦'; text is written in double quotes: \"婦人\""},
        {"SELECT_SET 1, a, 0, はい", "bad.mas:1:21: unexpected character 'は'; text is written in double quotes: \"はい\""},
        {"DRB 1 8, 0, 0", "bad.mas:1:7: expected ',' before the effect operand of DRB, found '8'"},
        {"SPOT 1, 2, 3 \"x\", 5", "bad.mas:1:14: expected ',' before the kind operand of SPOT, found a string"},
        {"TXET \"a\"", "bad.mas:1:1: unknown instruction 'TXET'; did you mean 'TEXT'?"},
        {"selct", "bad.mas:1:1: unknown instruction 'selct'; did you mean 'SELECT'?"},
        {"FROBNICATE", "bad.mas:1:1: unknown instruction 'FROBNICATE'"},
        {"listen: NOP\nGOTO lisen", "bad.mas:2:6: undefined label 'lisen'; did you mean 'listen'?"},
        {"Listen: NOP\nGOTO listen", "bad.mas:2:6: undefined label 'listen'; did you mean 'Listen'?"},
        {"a: NOP\nGOTO b", "bad.mas:2:6: undefined label 'b'"},
        {"EVENT 1, 2", "bad.mas:1:11: EVENT 1 needs 6 operands (kind, b, i1, i2, i3, i4); 2 given"},
        {"GOTO 99999999999999", "bad.mas:1:6: number is too large"},
    };
    for (const auto& c : cases) {
        auto r = assemble(c.source, "bad.mas");
        // Must stop here when nothing was reported, since the next line reads errors[0].
        ASSERT_FALSE(r.errors.empty()) << c.source;
        EXPECT_EQ(r.errors[0].format(), c.message) << c.source;
    }
}

// Characters a Japanese keyboard gives where Shift_JIS holds their look-alikes.
TEST(AssemblerTest, KeyboardVariantsBecomeTheirShiftJisCharacters) {
    // The length byte counts Shift_JIS bytes after the replacement: a～b— and one escaped byte make
    // 1 + 2 + 1 + 2 + 1 = 7.
    const Encoding cases[] = {
        {"TEXT \"～\"", {16, 2, 0x81, 0x60}},   // U+FF5E as U+301C
        {"TEXT \"－\"", {16, 2, 0x81, 0x7C}},   // U+FF0D as U+2212
        {"TEXT \"∥\"", {16, 2, 0x81, 0x61}},    // U+2225 as U+2016
        {"TEXT \"—\"", {16, 2, 0x81, 0x5C}},    // U+2014 as U+2015
        {"TEXT \"〜−‖―\"", {16, 8, 0x81, 0x60, 0x81, 0x7C, 0x81, 0x61, 0x81, 0x5C}},
        {"NP \"a～b—\\x81\"", {22, 7, 'a', 0x81, 0x60, 'b', 0x81, 0x5C, 0x81}},
        // Characters met again, and half-width katakana, which Shift_JIS keeps in one byte.
        {"TEXT \"～ｱ～ｱ\"", {16, 6, 0x81, 0x60, 0xB1, 0x81, 0x60, 0xB1}},
    };
    for (const auto& c : cases) EXPECT_EQ(code(assemble(c.source, "t.mas")), c.code) << c.source;
}

TEST(AssemblerTest, StringOverOneHundredTwentySevenBytesIsRefused) {
    std::string ok = "TEXT \"" + std::string(127, 'a') + "\"";
    EXPECT_TRUE(assemble(ok, "t.mas").ok());
    // 64 + 32 single-byte letters and 16 kana of two bytes each make 128, one too many. The text
    // has only 112 characters, and its UTF-8 form is 144 bytes, so the number in the message shows
    // which length is measured.
    std::string tooLong = "NOP\nTEXT \"" + std::string(64, 'a') + std::string(32, 'x') + "あいうえおかきくけこさしすせそた\"";
    auto r = assemble(tooLong, "t.mas");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].format(), "t.mas:2:6: string is 128 bytes in Shift_JIS; at most 127 fit");
}

TEST(AssemblerTest, DeepNestingIsAnErrorNotACrash) {
    // The parentheses balance, so depth is the only thing wrong with this source.
    std::string source = "SET F[0], " + std::string(5000, '(') + "1" + std::string(5000, ')');
    auto r = assemble(source, "t.mas");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.errors[0].message.find("nested too deeply"), std::string::npos);
}

TEST(AssemblerTest, ByteOrderMarkAndWindowsLineEndsAreAccepted) {
    auto r = assemble("\xEF\xBB\xBFNOP\r\nEND\r\n", "t.mas");
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(code(r), (Bytes{0, 69}));
}

TEST(AssemblerTest, ReportsEveryBadLine) {
    auto r = assemble("FOO\nNOP\nBAR\n", "t.mas");
    // Assembly goes on after the first bad line, and the good line between the two adds no error.
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(r.errors[1].line, 3);
}

}  // namespace
