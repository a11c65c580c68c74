#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "mirokan-script/Assembler.h"
#include "mirokan-script/Checker.h"

namespace {

using mirokan_script::checkBinary;
using mirokan_script::checkSource;
using mirokan_script::CheckOptions;

std::vector<std::string> findings(const std::string& source, const CheckOptions& options = {}) {
    std::vector<std::string> out;
    for (const auto& d : checkSource(source, "story.mas", options)) out.push_back(d.format());
    return out;
}

TEST(CheckerTest, CleanScriptHasNoFindings) {
    EXPECT_EQ(findings("    TEXT \"a\"\n"
                       "    IF F[1], skip\n"
                       "    CALL sub\n"
                       "skip:\n"
                       "    PF\n"
                       "    END\n"
                       "sub: RET\n"),
              std::vector<std::string>{});
}

struct ReportCase {
    const char* name;
    std::string source;
    std::vector<std::string> expected;
};

TEST(CheckerTest, ReportsEachKindOfProblem) {
    const ReportCase cases[] = {
        {"undefined label", "GOTO nowhere\n", {"story.mas:1:6: undefined label 'nowhere'"}},
        {"unreachable label", "END\ndead: NOP\n", {"story.mas:2:1: label 'dead' is never reached"}},
        {"duplicate save tag", "SAVETAG 5\nSAVETAG 6\nSAVETAG 5\nEND\n",
         {"story.mas:3:1: save tag 5 is already in the table; the first entry wins"}},
        {"jump into an instruction", "GOTO 9\nEND\n",
         {"story.mas:1:1: jump to 0x000009 lands inside the instruction at 0x000008"}},
        {"jump outside", "GOTO 0x400\n", {"story.mas:1:1: jump to 0x000400 lies outside the code"}},
        {"six lines on a page",
         "TEXT \"1\"\nTEXT \"2\"\nTEXT \"3\"\nTEXT \"4\"\nTEXT \"5\"\nTEXT2 \"6\"\nPF\nEND\n",
         {"story.mas:6:1: page has more than 5 lines; the message window holds 5"}},
        {"six lines on one path only",
         "TEXT \"1\"\nTEXT \"2\"\nIF F[0], short\nTEXT \"3\"\nTEXT \"4\"\nshort: TEXT \"5\"\nTEXT \"6\"\nPF\nEND\n",
         {"story.mas:7:1: page has more than 5 lines; the message window holds 5"}},
        {"long line", "TEXT \"" + std::string(51, 'a') + "\"\nEND\n",
         {"story.mas:1:1: message line of 51 bytes after its inline sequences; at most 50 fit"}},
        {"five captions", "SELECT \"1\", \"2\", \"3\", \"4\", \"5\"\nEND\n",
         {"story.mas:1:1: 5 caption lines; the menu shows at most 4"}},
        {"five answer lines", "SELECT3_SET 1, a, 0, \"1\", \"2\", \"3\", \"4\", \"5\"\na: END\n",
         {"story.mas:1:1: answer of 5 lines; an answer shows at most 4"}},
    };
    for (const auto& c : cases) EXPECT_EQ(findings(c.source), c.expected) << c.name;
}

TEST(CheckerTest, NineAnswersAreTooMany) {
    std::string source = "SELECT3 \"q\"\n";
    for (int i = 0; i < 9; ++i) source += "SELECT3_SET 1, a, 0, \"x\"\n";
    source += "SELECT3_EXEC\na: END\n";
    EXPECT_EQ(findings(source), (std::vector<std::string>{"story.mas:11:1: question with 9 answers; at most 8 fit"}));
    source = "SELECT3 \"q\"\n";
    for (int i = 0; i < 8; ++i) source += "SELECT3_SET 1, a, 0, \"x\"\n";
    source += "SELECT3_EXEC\na: END\n";
    EXPECT_EQ(findings(source), std::vector<std::string>{});
}

TEST(CheckerTest, MessageBytesCountTheInlineSequences) {
    const std::pair<std::string, int> cases[] = {
        {"abc", 3},
        {"%C1red%C", 3},
        {"%W12slow%w", 4},
        {"%%", 1},
        {"%+small", 5},
        {"%F7", 4},
        {"%f12", 2},
        {"%q", 0},
        {"%%NM%%", 4},
        {std::string("\x82\xa0\x82\xa2"), 4},
        {std::string("a\0bc", 4), 1},
    };
    for (const auto& [text, bytes] : cases) EXPECT_EQ(mirokan_script::messageLineBytes(text), bytes) << text;
}

TEST(CheckerTest, AMenuChoiceStartsAFreshPage) {
    std::string source = "TEXT \"1\"\nTEXT \"2\"\nTEXT \"3\"\nTEXT \"4\"\n"
                         "SELECT_SET 1, after, 0, \"x\"\nSELECT_EXEC\n"
                         "after: TEXT \"5\"\nTEXT \"6\"\nPF\nEND\n";
    EXPECT_EQ(findings(source), std::vector<std::string>{});
}

TEST(CheckerTest, CompiledFilesAreReportedByOffset) {
    auto bytes = mirokan_script::assemble("GOTO 9\nEND\n", "x.mas").bytes;
    auto result = checkBinary(bytes, "story.bin", {});
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].format(), "story.bin: offset 0x000008: jump to 0x000009 lands inside the instruction at 0x000008");
    auto bad = checkBinary({1, 2, 3}, "bad.bin", {});
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].format(), "bad.bin: offset 0x000000: file of 3 bytes is shorter than the 8-byte header");
}

TEST(CheckerTest, AssetNumbersWithoutAFile) {
    namespace fs = std::filesystem;
    fs::path root = fs::path(MIROKAN_BINARY_DIR) / "test-data" / "checker-assets";
    fs::remove_all(root);
    for (const char* file : {"Assets/c009/images/bg/bg01.jpg", "Assets/c009/images/bg/bg02.png",
                             "Assets/c009/images/ch/ch04.png", "images/cutin/0005.png", "images/anim/007.csb",
                             "images/anim/060.png", "Assets/c009/sound/bgm/sound03.mp3",
                             "Assets/c009/sound/se/sound12.mp3"}) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << "x";
    }
    CheckOptions options{root.string(), 9};
    std::string present = "DRB 1, 0, 0, 0\nDRB 2, 0, 0, 0\nDRC 4, 0, 0\nEXP 4, 0\nCUTIN 5\nANIM 0, 7, 0\n"
                          "ANIM 2, 60, 1\nANIM 1, 99, 0\nBGMON 3, 0\nSEON 12, 0\nSEON 5, 0\nCUTIN 0\nDRC 0, 1, 0\nEND\n";
    EXPECT_EQ(findings(present, options), std::vector<std::string>{});
    std::string missing = "DRB 3, 0, 0, 0\nDRC 8, 0, 0\nEXP 9, 1\nCUTIN 6\nANIM 0, 8, 0\nANIM 2, 61, 1\n"
                          "BGMON 4, 0\nSEON 13, 1\nDRB 3, 8, 0, 0\nEND\n";
    EXPECT_EQ(findings(missing, options),
              (std::vector<std::string>{
                  "story.mas:1:1: background 3 has no file (Assets/c009/images/bg/bg03.jpg or Assets/c009/images/bg/bg03.png)",
                  "story.mas:2:1: portrait 8 has no file (Assets/c009/images/ch/ch08.png)",
                  "story.mas:3:1: portrait 9 has no file (Assets/c009/images/ch/ch09.png)",
                  "story.mas:4:1: cut-in 6 has no file (images/cutin/0006.png)",
                  "story.mas:5:1: animation 8 has no file (images/anim/008.csb)",
                  "story.mas:6:1: animation 61 has no file (images/anim/061.png)",
                  "story.mas:7:1: music 4 has no file (Assets/c009/sound/bgm/sound04.mp3)",
                  "story.mas:8:1: effect 13 has no file (Assets/c009/sound/se/sound13.mp3)",
              }));
}

}  // namespace
