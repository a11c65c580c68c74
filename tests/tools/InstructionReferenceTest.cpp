// The instruction reference in docs/script-language.md has an entry for every
// opcode the table names, with each of its columns filled in.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "adv/OpcodeTable.h"
#include "engine/base/JoinText.h"
#include "mirokan-script/Assembler.h"

namespace {

// The rows of the reference's tables, by the instruction each begins with.
std::map<std::string, std::vector<std::string>> referenceRows() {
    std::ifstream in(MIROKAN_SOURCE_DIR "/docs/script-language.md");
    std::map<std::string, std::vector<std::string>> rows;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0) inside = line == "## Instruction reference";
        if (!inside || line.rfind("| `", 0) != 0) continue;
        // Cells split at '|' not written as "\|".
        std::vector<std::string> cells;
        std::string cell;
        for (std::size_t i = 1; i < line.size(); ++i) {
            if (line[i] == '|' && line[i - 1] != '\\') {
                cells.push_back(cell);
                cell.clear();
            } else {
                cell += line[i];
            }
        }
        const std::size_t open = cells.empty() ? std::string::npos : cells[0].find('`');
        const std::size_t close = open == std::string::npos ? open : cells[0].find('`', open + 1);
        if (close == std::string::npos) continue;
        rows[cells[0].substr(open + 1, close - open - 1)] = cells;
    }
    return rows;
}

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

TEST(InstructionReference, EveryOpcodeOfTheTableHasItsEntry) {
    const auto rows = referenceRows();
    int named = 0;
    for (int code = 0; code < 256; ++code) {
        const adv::OpcodeInfo& info = adv::kOpcodeTable[static_cast<std::size_t>(code)];
        if (info.name.empty()) continue;
        ++named;
        const std::string name(info.name);
        auto row = rows.find(name);
        ASSERT_NE(row, rows.end()) << name << " has no entry in the instruction reference";
        const auto& cells = row->second;
        // Instruction, operands, on the stage, waits for, logs, example.
        ASSERT_EQ(cells.size(), 6u) << name;
        EXPECT_NE(cells[0].find(engine::joinText({"(", std::to_string(code), ")"})), std::string::npos) << name << ": its opcode";
        for (std::size_t i = 1; i < cells.size(); ++i) EXPECT_FALSE(blank(cells[i])) << name << ": column " << i + 1;
        EXPECT_NE(cells[5].find(name), std::string::npos) << name << ": the example uses it";
    }
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(named)) << "an entry for an instruction the table does not name";
    // Every example is a line the assembler takes, with the labels it names.
    for (const auto& [name, cells] : rows) {
        const std::size_t open = cells[5].find('`');
        const std::size_t close = cells[5].find('`', open + 1);
        ASSERT_NE(close, std::string::npos) << name;
        const std::string example = cells[5].substr(open + 1, close - open - 1);
        const auto r = mirokan_script::assemble(
            example + "\ndone:\nmenu:\nsmoke:\nlisten:\nask:\nstation:\nwrong:\n    END\n", "example.mas");
        EXPECT_TRUE(r.ok()) << name << ": " << example << ": " << (r.errors.empty() ? "" : r.errors[0].format());
    }
    // The direction of IF, which authors write backwards.
    const auto& ifRow = rows.at("IF");
    EXPECT_NE(ifRow[2].find("jumps to the label when it is false"), std::string::npos);
}

}  // namespace
