/*
 * Checks that compiled scripts survive disassembly and reassembly byte for byte, and that
 * ill-formed files are refused with exact messages. Most tests build a file by hand: an 8-byte
 * header holding the save-tag count and the table's offset, then code and table in varying places.
 * The offset can be filled in only once the length of the code is known. The finished bytes go
 * through expectRoundTrip, which compares the reassembled file with the one it was given. Random
 * content comes from generators with fixed seeds, so a failing case repeats.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "adv/OpcodeTable.h"
#include "mirokan-script/Assembler.h"
#include "mirokan-script/Disassembler.h"

namespace {

using mirokan_script::assemble;
using mirokan_script::disassemble;
using Bytes = std::vector<std::uint8_t>;

// Overwrites four bytes in place, lowest first, so the vector must already reach at + 4. The value
// 300 is written as 2C 01 00 00.
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Disassembles, reassembles and compares; returns the text for messages.
std::string expectRoundTrip(const Bytes& bytes) {
    // Uses EXPECT rather than ASSERT because GoogleTest's ASSERT macros return without a value,
    // which a function returning a string cannot do. A failed step therefore carries on into the
    // next with whatever text it left.
    auto text = disassemble(bytes, "in.bin");
    EXPECT_TRUE(text.ok()) << (text.errors.empty() ? "" : text.errors[0].format());
    auto again = assemble(text.text, "out.mas");
    EXPECT_TRUE(again.ok()) << (again.errors.empty() ? "" : again.errors[0].format()) << "\n" << text.text;
    EXPECT_EQ(again.bytes, bytes) << text.text;
    return text.text;
}

// Operand bytes for a layout, with values that vary per call.
void appendOperands(Bytes& out, std::string_view layout, std::mt19937& rng, std::size_t fileSize) {
    // Holds the last 'b' or 'u' operand, signed, for the '1' letter further down, which decides by
    // it whether more operands follow.
    std::int32_t lastByte = 0;
    auto u8 = [&] { return static_cast<std::uint8_t>(rng()); };
    auto string = [&] {
        static const char* texts[] = {"", "abc", "\x82\xa0\x82\xa2", "%%NM%%", "\x5c\x22", "\x81"};
        std::string s = texts[rng() % 6];
        // Strings are stored as a length byte and then their bytes with no terminator; the longest
        // text here is 6 bytes.
        out.push_back(static_cast<std::uint8_t>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    };
    for (char letter : layout) {
        switch (letter) {
        case 'b': case 'u': lastByte = static_cast<std::int8_t>(u8()); out.push_back(static_cast<std::uint8_t>(lastByte)); break;
        case 's': case 'w': out.push_back(u8()); out.push_back(u8()); break;
        case 'f': out.push_back(static_cast<std::uint8_t>(rng() % 5)); out.push_back(u8()); out.push_back(u8()); break;
        case 'i': for (int i = 0; i < 4; ++i) out.push_back(u8()); break;
        case 'a': case 'c': {
            // Mostly real addresses, sometimes anywhere.
            std::uint32_t target = rng() % 4 ? static_cast<std::uint32_t>(8 + rng() % fileSize) : static_cast<std::uint32_t>(rng());
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(target >> (8 * i)));
            break;
        }
        case 'z': string(); break;
        case 'n': {
            // Gives -2 to 6: a draw of 0 or 1 wraps in unsigned arithmetic and the cast brings it
            // back as -2 or -1.
            auto count = static_cast<std::int8_t>(rng() % 9 - 2);
            out.push_back(static_cast<std::uint8_t>(count));
            // At least four strings follow whatever the count says: -2 still writes four, 6 writes
            // six.
            for (int i = 0; i < (count > 4 ? count : 4); ++i) string();
            break;
        }
        case '1':
            // Returns from the whole function, not just the switch, so the letters after '1' add
            // no bytes unless the last byte operand was 1.
            if (lastByte != 1) return;
            break;
        default: break;
        }
    }
}

// Callers that do not yet know where their table will stand pass 0 as the offset and overwrite it
// later with put32 at 4.
Bytes headerFor(std::uint32_t count, std::uint32_t offset) {
    Bytes b(8);
    put32(b, 0, count);
    put32(b, 4, offset);
    return b;
}

TEST(RoundTripTest, EveryDefinedOpcodeComesBackByteForByte) {
    std::mt19937 rng(7);
    for (int code = 0; code < 256; ++code) {
        if (!adv::isDefined(static_cast<std::uint8_t>(code))) continue;
        for (int variant = 0; variant < 6; ++variant) {
            Bytes b = headerFor(0, 0);
            b.push_back(static_cast<std::uint8_t>(code));
            // With 64 as the size, address operands mostly fall from 8 to 71. These files are
            // short, so many targets lie past the end or inside an instruction, and those have to
            // come back too.
            appendOperands(b, adv::kOpcodeTable[static_cast<std::size_t>(code)].operands, rng, 64);
            // Has to follow the operands: it puts an empty table exactly at the end of the file,
            // so a single code without operands gives 9 bytes and offset 9.
            put32(b, 4, static_cast<std::uint32_t>(b.size()));
            SCOPED_TRACE(std::string(adv::kOpcodeTable[static_cast<std::size_t>(code)].name));
            expectRoundTrip(b);
        }
    }
}

TEST(RoundTripTest, UndefinedOpcodesComeBackAsRawData) {
    Bytes b = headerFor(0, 0);
    for (int code = 0; code < 256; ++code)
        if (!adv::isDefined(static_cast<std::uint8_t>(code))) b.push_back(static_cast<std::uint8_t>(code));
    put32(b, 4, static_cast<std::uint32_t>(b.size()));
    std::string text = expectRoundTrip(b);
    // The byte comparison alone would not show how these codes were written; this makes sure one
    // of them appears as data.
    EXPECT_NE(text.find(".byte 0x03"), std::string::npos);
}

TEST(RoundTripTest, TruncatedInstructionAtTheEndIsRawData) {
    // The empty table sits at 8, straight after the header, so the four bytes below are code that
    // follows the table.
    Bytes b = headerFor(0, 8);
    for (std::uint8_t byte : {0x41, 0x10, 0x00, 0x00}) b.push_back(byte);  // GOTO missing its last byte
    expectRoundTrip(b);
}

// The two code lengths are minimums, since the generated code ends with a whole instruction and
// may run over.
struct TablePlacement {
    const char* name;
    std::size_t codeBefore;
    std::size_t codeAfter;
    std::uint32_t entries;
};

// CTest shows each case by this text instead of the object's raw bytes.
void PrintTo(const TablePlacement& p, std::ostream* os) {
    *os << p.name << " (code before " << p.codeBefore << ", after " << p.codeAfter << ", "
        << p.entries << " entries)";
}

class TablePlacementTest : public ::testing::TestWithParam<TablePlacement> {};

TEST_P(TablePlacementTest, ComesBackByteForByte) {
    const auto& p = GetParam();
    std::mt19937 rng(static_cast<unsigned>(p.codeBefore * 31 + p.codeAfter));
    auto code = [&](std::size_t n) {
        Bytes c;
        while (c.size() < n) {
            // Two draws in three pick a code from 128 to 179, the rest any byte. Undefined codes
            // go in alone, without operands.
            auto op = static_cast<std::uint8_t>(rng() % 3 ? 128 + rng() % 52 : rng());
            c.push_back(op);
            if (adv::isDefined(op)) appendOperands(c, adv::kOpcodeTable[op].operands, rng, n + 64);
        }
        return c;
    };
    Bytes before = code(p.codeBefore), after = code(p.codeAfter);
    // Takes the real length of the code before the table, not codeBefore, which may have been
    // overrun.
    Bytes b = headerFor(p.entries, static_cast<std::uint32_t>(8 + before.size()));
    b.insert(b.end(), before.begin(), before.end());
    std::size_t total = 8 + before.size() + 5 * p.entries + after.size();
    for (std::uint32_t i = 0; i < p.entries; ++i) {
        // Every third entry gets the same tag, so the case with six entries has 30000 twice, at 2
        // and 5, and duplicates must keep their places. The addresses below may reach 7 bytes past
        // the end of the file.
        auto tag = static_cast<std::uint16_t>(i % 3 == 2 ? 30000 : rng());
        auto address = static_cast<std::uint32_t>(8 + rng() % total);
        // Table entries are 5 bytes with the highest byte first, unlike the header: tag 30000 is
        // stored as 75 30, then three bytes of address.
        for (std::uint8_t byte : {static_cast<std::uint8_t>(tag >> 8), static_cast<std::uint8_t>(tag),
                                  static_cast<std::uint8_t>(address >> 16), static_cast<std::uint8_t>(address >> 8),
                                  static_cast<std::uint8_t>(address)})
            b.push_back(byte);
    }
    b.insert(b.end(), after.begin(), after.end());
    expectRoundTrip(b);
}

// The names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Placements, TablePlacementTest,
                         ::testing::Values(TablePlacement{"AtTheEnd", 300, 0, 4},
                                           TablePlacement{"InTheMiddle", 200, 200, 5},
                                           TablePlacement{"RightAfterTheHeader", 0, 300, 3},
                                           TablePlacement{"EmptyInTheMiddle", 100, 100, 0},
                                           TablePlacement{"EmptyFile", 0, 0, 0},
                                           TablePlacement{"OnlyTheTable", 0, 0, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoundTripTest, SaveTagsWithAndWithoutTheirEntriesComeBack) {
    // SAVETAG 1 owns its entry, SAVETAG 2 has none, the entry for 3 points elsewhere,
    // and the entries are out of code order.
    auto src = assemble(
        "a: SAVETAG 1\n"
        "   SAVETAG 2\n"
        "   SAVETAG 3\n"
        "   END\n", "t.mas");
    ASSERT_TRUE(src.ok());
    Bytes b = src.bytes;
    // Rewrite the table: tag 3 first (pointing at a), then tag 1 as assembled, tag 2 dropped.
    std::size_t table = b[4] | b[5] << 8;
    // Has to be copied before the first slot is overwritten below. The header still counts three
    // entries, so the place of the dropped tag 2 is filled with a second copy of tag 1's entry.
    Bytes entry1(b.begin() + static_cast<long>(table), b.begin() + static_cast<long>(table) + 5);
    Bytes entry3 = {0, 3, 0, 0, 8};
    std::copy(entry3.begin(), entry3.end(), b.begin() + static_cast<long>(table));
    std::copy(entry1.begin(), entry1.end(), b.begin() + static_cast<long>(table) + 5);
    std::copy(entry1.begin(), entry1.end(), b.begin() + static_cast<long>(table) + 10);
    expectRoundTrip(b);
}

TEST(RoundTripTest, RandomWellFormedFilesComeBackByteForByte) {
    std::mt19937 rng(2024);
    for (int round = 0; round < 150; ++round) {
        std::size_t size = 8 + rng() % 400;
        Bytes b(size);
        for (std::size_t i = 8; i < size; ++i) b[i] = static_cast<std::uint8_t>(rng() % 4 ? 128 + rng() % 52 : rng());
        std::uint32_t count = static_cast<std::uint32_t>(rng() % 4);
        // Keeps the subtraction in the next line from wrapping below zero. With size 20 and count
        // 2 the offset is 8 to 10, so the ten bytes of table end inside the file; their contents
        // are whatever random bytes lie there.
        if (8 + 5 * count > size) count = 0;
        auto offset = static_cast<std::uint32_t>(8 + rng() % (size - 8 - 5 * count + 1));
        put32(b, 0, count);
        put32(b, 4, offset);
        SCOPED_TRACE(round);
        expectRoundTrip(b);
    }
}

// A file that cannot be opened is reported here but still gives an empty vector, so the caller
// checks for that before going on.
Bytes fixture(const std::string& name) {
    std::ifstream in(std::string(MIROKAN_SOURCE_DIR) + "/tests/fixtures/repro/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Files found by fuzzing whose disassembly the assembler refused.
TEST(RoundTripTest, FuzzReproducersComeBackByteForByte) {
    for (const char* name : {"disasm-select3-set-empty-stack.bin", "disasm-200-negations.bin"}) {
        SCOPED_TRACE(name);
        Bytes bytes = fixture(name);
        ASSERT_FALSE(bytes.empty());
        expectRoundTrip(bytes);
    }
}

// An item whose captions are all empty, with a continuation of its own.
TEST(RoundTripTest, ItemsWithoutLinesAndAnotherContinuationComeBack) {
    for (const char* source : {"SELECT3_SET true, a, 0, next=a\na: END\n",
                               "SELECT3_SET stack, a, 7, next=0\na: END\n",
                               "SELECT3_SET F[1], a, 0, #0, \"\", \"\", \"\", \"\", next=a\na: END\n",
                               "SELECT_SET true, a, 0, \"\", next=a\na: END\n"}) {
        auto assembled = assemble(source, "t.mas");
        ASSERT_TRUE(assembled.ok()) << source << (assembled.errors.empty() ? "" : assembled.errors[0].format());
        expectRoundTrip(assembled.bytes);
    }
}

// Runs of value and operator codes deeper than one expression line may nest.
TEST(RoundTripTest, DeepExpressionsComeBackByteForByte) {
    auto withSet = [](Bytes code) {
        // The table is empty and stands after the 4 bytes of SET: 201 codes put it at 8 + 201 + 4
        // = 213.
        Bytes b = headerFor(0, static_cast<std::uint32_t>(8 + code.size() + 4));
        b.insert(b.end(), code.begin(), code.end());
        b.insert(b.end(), {1, 0, 0, 0});  // SET F[0], the value
        return b;
    };
    const std::uint8_t push1 = adv::opcode::PUSH1, neg = adv::opcode::NEG;
    // Both are picked by position in the range of binary operators, so reordering that range
    // changes what these cases test.
    const std::uint8_t minus = adv::opcode::FirstBinary + 1, maximum = adv::opcode::LastBinary;
    struct Deep {
        const char* name;
        Bytes code;
    };
    std::vector<Deep> cases;
    // Counts just below, at and above 200, then well beyond it; each case is one value followed by
    // n negations.
    for (int n : {199, 200, 201, 255, 300}) {
        Bytes negations{push1};
        negations.insert(negations.end(), static_cast<std::size_t>(n), neg);
        cases.push_back({"negations", negations});
    }
    // a - (b - (c - ...)): each operand nests one level further right.
    for (int n : {100, 127, 128}) {
        // All the values come first, so each operator takes the result so far as its right
        // operand. n + 1 values and n operators leave exactly one value for SET.
        Bytes right(static_cast<std::size_t>(n) + 1, push1);
        right.insert(right.end(), static_cast<std::size_t>(n), minus);
        cases.push_back({"right-nested minus", right});
        Bytes calls(static_cast<std::size_t>(n) + 1, push1);
        calls.insert(calls.end(), static_cast<std::size_t>(n), maximum);
        cases.push_back({"nested max", calls});
    }
    // -(-(1 - -(-(1 - ...)))): prefixes and parentheses mixed.
    Bytes mixed(64, push1);
    // Each round negates the top value twice and subtracts it from the one below, so 63 rounds
    // bring 64 values down to one, in 64 + 189 = 253 codes.
    for (int i = 0; i < 63; ++i) mixed.insert(mixed.end(), {neg, neg, minus});
    cases.push_back({"mixed", mixed});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.code.size()) + " codes");
        expectRoundTrip(withSet(c.code));
    }
}

struct BadFile {
    const char* name;
    Bytes bytes;
    std::string message;
};

TEST(RoundTripTest, IllFormedFilesAreReportedAsNotCompiledScripts) {
    Bytes pastEnd = headerFor(3, 8);
    // Three entries from offset 8 need 23 bytes, so 20 cuts the table short.
    pastEnd.resize(20);
    // The huge count also guards the size arithmetic: 8 + 5 * 4294967295 wraps to 3 in 32 bits,
    // which would seem to fit an 8-byte file. The last case shows that even a table of no entries
    // must start within the file.
    const BadFile cases[] = {
        {"empty", {}, "in.bin: not a compiled script: the file is 0 bytes, shorter than the 8-byte header"},
        {"short header", {1, 0, 0}, "in.bin: not a compiled script: the file is 3 bytes, shorter than the 8-byte header"},
        {"table in header", headerFor(0, 4),
         "in.bin: not a compiled script: its header puts the save-tag table at offset 4, inside the header"},
        {"table past end", pastEnd,
         "in.bin: not a compiled script: its header gives a save-tag table of 3 entries at offset 8, "
         "past the end of the file (20 bytes)"},
        {"huge count", headerFor(0xFFFFFFFF, 8),
         "in.bin: not a compiled script: its header gives a save-tag table of 4294967295 entries at offset 8, "
         "past the end of the file (8 bytes)"},
        {"offset past end", headerFor(0, 0x7FFFFFFF),
         "in.bin: not a compiled script: its header gives a save-tag table of 0 entries at offset 2147483647, "
         "past the end of the file (8 bytes)"},
    };
    for (const auto& c : cases) {
        auto result = disassemble(c.bytes, "in.bin");
        // Stops the test here if there is no error, because the next line reads errors[0].
        ASSERT_EQ(result.errors.size(), 1u) << c.name;
        EXPECT_EQ(result.errors[0].format(), c.message) << c.name;
    }
}

}  // namespace
