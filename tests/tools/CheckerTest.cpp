/*
 * Runs the script checker over small sources and compares the complete list of formatted findings,
 * so an unexpected extra finding fails a test just as a missing one does. The plain tests need
 * only the source text. Asset tests first build a small folder tree under the build directory and
 * hand its root and a story number to the checker; screen tests pass in a window layout that is
 * loaded once and shared. Near the end, the chapters of the repository go through the same check
 * with both assets and screen switched on.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "mirokan-script/Assembler.h"
#include "mirokan-script/Checker.h"
#include "stage/AnimCtrl.h"

namespace {

using mirokan_script::checkBinary;
using mirokan_script::checkSource;
using mirokan_script::CheckOptions;

// Checks the source under the fixed name story.mas, which is why the expected texts begin with it.
// Without options the run has neither an assets folder nor a screen, and page length is judged by
// the 5-line limit alone.
std::vector<std::string> findings(const std::string& source, const CheckOptions& options = {}) {
    std::vector<std::string> out;
    for (const auto& d : checkSource(source, "story.mas", options)) out.push_back(d.format());
    return out;
}

TEST(CheckerTest, CleanScriptHasNoFindings) {
    // The label sub stands after END and is reached by CALL alone, so this also shows that a call
    // counts as a way to reach a label.
    EXPECT_EQ(findings("    TEXT \"a\"\n"
                       "    IF F[1], skip\n"
                       "    CALL sub\n"
                       "skip:\n"
                       "    PF\n"
                       "    END\n"
                       "sub: RET\n"),
              std::vector<std::string>{});
}

// The name only labels a failure. The expected list is compared whole and in order; an empty one
// means the source must pass.
struct ReportCase {
    const char* name;
    std::string source;
    std::vector<std::string> expected;
};

TEST(CheckerTest, ReportsEachKindOfProblem) {
    // Addresses follow from instruction sizes, starting at 8. GOTO takes 5 bytes, so GOTO 9 points
    // into itself. In the branch case, IF with its flag push takes 8 bytes and END one, which puts
    // the table at 17 = 0x11. Lines are counted along each path: in the case with the label short,
    // the branch gives four lines, but falling through gives six, so the sixth is reported. Called
    // subroutines add theirs: three lines from sub plus two make five, and the next TEXT is one
    // too many.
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
         {"story.mas:1:55: message line is cut: the window draws 48 bytes (24 full-width characters) of a line; "
          "'a' (character 49) and what follows are not shown"}},
        {"five captions", "SELECT \"1\", \"2\", \"3\", \"4\", \"5\"\nEND\n",
         {"story.mas:1:1: 5 caption lines; the menu shows at most 4"}},
        {"five answer lines", "SELECT3_SET 1, a, 0, \"1\", \"2\", \"3\", \"4\", \"5\"\na: END\n",
         {"story.mas:1:1: answer of 5 lines; an answer shows at most 4"}},
        {"fall-through into the table", ".tag 256, start\nstart: PUSH 77\n.table\nEND\n",
         {"story.mas:2:8: execution falls through into the save-tag table at 0x00000d"}},
        {"jump to the table's first byte", ".tag 5, e\n  GOTO t\nt: .table\ne: END\n",
         {"story.mas:2:3: jump to 0x00000d runs the save-tag table as code"}},
        {"branch to the table's first byte", ".tag 5, e\n  IF F[0], t\n  END\nt: .table\ne: END\n",
         {"story.mas:2:3: jump to 0x000011 runs the save-tag table as code"}},
        {"no END", "TEXT \"a\"\n  PF\n", {"story.mas:2:3: execution runs past the end of the script"}},
        {"raw bytes at the end", "NOP\n  .byte 0x51, 0x51\n", {"story.mas:2:3: execution runs past the end of the script"}},
        {"GOTO to the very end", "  GOTO e\n  END\ne:\n",
         {"story.mas:1:3: jump to 0x00000e runs past the end of the script"}},
        {"a subroutine without RET", "  CALL s\n  END\ns: NOP\n",
         {"story.mas:3:4: execution runs past the end of the script"}},
        {"lines added inside a subroutine",
         "CALL sub\nTEXT \"1\"\nTEXT \"2\"\nTEXT \"3\"\nPF\nEND\n"
         "sub: TEXT \"a\"\nTEXT \"b\"\nTEXT \"c\"\nRET\n",
         {"story.mas:4:1: page has more than 5 lines; the message window holds 5"}},
        {"lines added by a nested subroutine",
         "TEXT \"1\"\nTEXT \"2\"\nCALL outer\nTEXT \"3\"\nPF\nEND\n"
         "outer: CALL inner\nTEXT \"b\"\nRET\ninner: TEXT \"c\"\nTEXT \"d\"\nRET\n",
         {"story.mas:4:1: page has more than 5 lines; the message window holds 5"}},
        {"WAIT mode above 3", "  WAIT 10, 4\nEND\n", {"story.mas:1:3: WAIT mode 4 is outside 0..3"}},
        {"WAIT mode below 0", "WAIT 10, -1\nEND\n", {"story.mas:1:1: WAIT mode -1 is outside 0..3"}},
        {"SET of a user flag past 255", "  SET F[256], 1\nEND\n",
         {"story.mas:1:3: F[256] is outside the user flags F 0..255"}},
        {"ADD of a negative system flag", "ADD SF[-1], 1\nEND\n",
         {"story.mas:1:1: SF[-1] is outside the system flags SF 0..99"}},
        {"push of a system flag past 99", "SET F[0], SF[100] + 1\nEND\n",
         {"story.mas:1:1: SF[100] is outside the system flags SF 0..99"}},
        {"push of a user flag on its own line", "PUSHF 300\nSET F[1], stack\nEND\n",
         {"story.mas:1:1: F[300] is outside the user flags F 0..255"}},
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
    // The count is of bytes that take room on the line: a color or speed sequence adds nothing, %%
    // adds one, a double-byte character adds two. Counting stops at a zero byte, so the last case
    // gives 1. That case passes the length 4 explicitly, because a string built from the literal
    // alone would already end at the zero byte and test nothing.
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

// The two calls must keep separate counts. The first returns with 3 + 2 = 5 lines and the second
// with 0 + 2; were the first count also carried to the second return, the two lines after it would
// make seven. In the second source the count has to come back as 0 after the subroutine's own PF,
// or TEXT "4" would be a sixth line. The self-calling subroutine also requires the walk through
// the code to end.
TEST(CheckerTest, ASubroutineCountsFromEachCallersPage) {
    // Called with three lines and then with none: neither page goes past five.
    EXPECT_EQ(findings("TEXT \"1\"\nTEXT \"2\"\nTEXT \"3\"\nCALL sub\nPF\n"
                       "CALL sub\nTEXT \"4\"\nTEXT \"5\"\nPF\nEND\n"
                       "sub: TEXT \"a\"\nTEXT \"b\"\nRET\n"),
              std::vector<std::string>{});
    // A subroutine that ends its own page, and one that calls itself.
    EXPECT_EQ(findings("TEXT \"1\"\nTEXT \"2\"\nTEXT \"3\"\nCALL page\nTEXT \"4\"\nPF\nCALL again\nEND\n"
                       "page: TEXT \"a\"\nTEXT \"b\"\nPF\nRET\n"
                       "again: TEXT \"x\"\nPF\nIF F[0] > 3, done\nADD F[0], 1\nCALL again\ndone: RET\n"),
              std::vector<std::string>{});
}

TEST(CheckerTest, FlagIndexesAtTheEdgesPass) {
    // First and last permitted values of each range. PF[-1] passes because the limits on F and SF
    // indexes are not applied to PF.
    EXPECT_EQ(findings("SET F[0], F[255]\nADD SF[99], SF[0]\nSET PF[-1], 1\nWAIT 0, 0\nWAIT 1, 3\nEND\n"),
              std::vector<std::string>{});
}

TEST(CheckerTest, CompiledFilesAreReportedByOffset) {
    // The assembler accepts a number as a jump target without asking where it lands, so these
    // bytes can be produced. Compiled code has no source lines, hence the offset of the jump in
    // the finding instead of line and column.
    auto bytes = mirokan_script::assemble("GOTO 9\nEND\n", "x.mas").bytes;
    auto result = checkBinary(bytes, "story.bin", {});
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].format(), "story.bin: offset 0x000008: jump to 0x000009 lands inside the instruction at 0x000008");
    // Input too short for a header yields a single finding and no attempt to read instructions.
    auto bad = checkBinary({1, 2, 3}, "bad.bin", {});
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].format(), "bad.bin: not a compiled script: the file is 3 bytes, shorter than the 8-byte header");
}

TEST(CheckerTest, AssetNumbersWithoutAFile) {
    namespace fs = std::filesystem;
    fs::path root = fs::path(MIROKAN_BINARY_DIR) / "test-data" / "checker-assets";
    // Files left by an earlier run could make a missing asset look present, so the tree is built
    // from nothing.
    fs::remove_all(root);
    for (const char* file : {"Assets/c009/images/bg/bg01.jpg", "Assets/c009/images/bg/bg02.png",
                             "Assets/c009/images/ch/ch04.png", "images/cutin/0005.png", "images/anim/007.csb",
                             "images/anim/060.png", "Assets/c009/sound/bgm/sound03.mp3",
                             "Assets/c009/sound/se/sound12.mp3"}) {
        // An output stream creates a file but not its folders, so these have to exist first.
        fs::create_directories((root / file).parent_path());
        // The unnamed stream closes at the end of the statement, so the file is on disk before the
        // check. One letter is enough content, since the checker looks for the file and does not
        // decode it.
        std::ofstream(root / file) << "x";
    }
    // Story number 9 selects the folder c009 below the root.
    CheckOptions options{root.string(), 9};
    // Background 2 exists only as .png, which shows that the second extension is tried. ANIM 1, 99
    // and SEON 5, 0 have no file here and still must give no finding, and neither may the number 0
    // in CUTIN and DRC.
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

// Cut-ins and animations come from the story's archive, drawn under storydata/cNNN/ beside
// the assets folder: found there for their own story only, and only those kinds.
TEST(CheckerTest, CutInsAndAnimationsAreFoundInTheStorysDataBesideTheAssets) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(MIROKAN_BINARY_DIR) / "test-data" / "checker-story-data";
    fs::remove_all(root);
    // Two of these files are decoys: the background lies under storydata, where only cut-ins and
    // animations count, and cut-in 901 belongs to story 9. Both exist on disk, and story 20 must
    // still be told they are missing.
    for (const char* file : {"assets/Assets/c020/images/bg/bg01.jpg", "storydata/c020/images/cutin/2001.png",
                             "storydata/c020/images/anim/020.csb", "storydata/c020/images/anim/070.png",
                             "storydata/c020/images/bg/bg02.jpg", "storydata/c009/images/cutin/0901.png"}) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << "x";
    }
    // The options name only the assets folder. The story data is its sibling, so the checker has
    // to step up from there to find it.
    const CheckOptions story20{(root / "assets").string(), 20};
    EXPECT_EQ(findings("DRB 1, 0, 0, 0\nCUTIN 2001\nANIM 2, 20, 0\nANIM 0, 70, 1\nEND\n", story20),
              std::vector<std::string>{});
    EXPECT_EQ(findings("CUTIN 901\nDRB 2, 0, 0, 0\nEND\n", story20),
              (std::vector<std::string>{
                  "story.mas:1:1: cut-in 901 has no file (images/cutin/0901.png)",
                  "story.mas:2:1: background 2 has no file (Assets/c020/images/bg/bg02.jpg or Assets/c020/images/bg/bg02.png)",
              }));
}

// In a built or installed resource root the story data is the story's archive, data/cNNN.zip:
// what it holds is found there.
TEST(CheckerTest, CutInsAndAnimationsAreFoundInTheStorysArchiveOfABuiltRoot) {
    // Uses the resource root the build made, not a tree of the test's own, so the build's assets
    // must be in place before this runs. Cut-in 2009 proves that the numbers are really looked up
    // and that having an archive does not excuse them all.
    const CheckOptions built{MIROKAN_BINARY_DIR "/assets", 20};
    EXPECT_EQ(findings("CUTIN 2001\nANIM 2, 20, 0\nANIM 0, 71, 1\nCUTIN 2009\nEND\n", built),
              (std::vector<std::string>{"story.mas:4:1: cut-in 2009 has no file (images/cutin/2009.png)"}));
}

// The checker splits animations where the controller does: the last timeline
// number wants a layout file, the next one a picture.
TEST(CheckerTest, AnimationsSplitIntoTimelinesAndStillsWhereTheControllerDoes) {
    namespace fs = std::filesystem;
    // Taken from the controller's own header, so moving the boundary there moves this test along
    // with it.
    const int last = AnimCtrl::kLastTimeline;
    // Numbers are padded to three digits, as in images/anim/060.png for 60.
    auto name = [](int n, const char* ext) {
        char text[32];
        std::snprintf(text, sizeof text, "images/anim/%03d.%s", n, ext);
        return std::string(text);
    };
    fs::path root = fs::path(MIROKAN_BINARY_DIR) / "test-data" / "checker-anim-boundary";
    fs::remove_all(root);
    // Each number has a file of the other kind too, so only the split decides.
    for (const std::string& file : {name(last, "csb"), name(last + 1, "png"), name(last, "png"), name(last + 1, "csb")}) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << "x";
    }
    CheckOptions options{root.string(), 9};
    const std::string source =
        "ANIM 0, " + std::to_string(last) + ", 0\nANIM 2, " + std::to_string(last + 1) + ", 1\nEND\n";
    EXPECT_EQ(findings(source, options), std::vector<std::string>{});
    // Removes just the kind each number needs. The picture for the last timeline and the layout
    // file for the number after it stay behind, so the two findings show that a file of the wrong
    // kind is not accepted in place of the right one.
    fs::remove(root / name(last, "csb"));
    fs::remove(root / name(last + 1, "png"));
    EXPECT_EQ(findings(source, options),
              (std::vector<std::string>{
                  "story.mas:1:1: animation " + std::to_string(last) + " has no file (" + name(last, "csb") + ")",
                  "story.mas:2:1: animation " + std::to_string(last + 1) + " has no file (" + name(last + 1, "png") + ")",
              }));
}

// The window as the game shows it: the build's layout and the font the game takes.
const mirokan_script::MessageScreen& gameScreen() {
    // Loaded at the first call and kept until the program ends. This matters because the options
    // hold a pointer to it, not a copy.
    static const auto screen = mirokan_script::MessageScreen::load(MIROKAN_BINARY_DIR "/assets");
    return screen;
}

std::vector<std::string> onScreen(const std::string& source) {
    CheckOptions options;
    options.screen = &gameScreen();
    return findings(source, options);
}

TEST(CheckerTest, TheScreenShowsThreeLinesAndEndsLinesAtTheWindowsEdge) {
    const auto& screen = gameScreen();
    // The figures below mean something only when the layout and font were loaded, so the test
    // stops here with the reason if they were not.
    ASSERT_TRUE(screen.ok()) << screen.problem();
    // Lines 60 points apart from y 212 down: the fourth reaches below the window's frame, which ends at y 4.
    EXPECT_EQ(screen.visibleLines(), 3);
    // The window's picture spans x 176..1318; the text keeps its 30-point margin on the right too.
    EXPECT_EQ(screen.rightEdge(), 1288);
}

// The author's probe pages: 4 and 5 lines, a 25-character full-width line and
// a 50-character single-byte line, each named at its line and column.
TEST(CheckerTest, ProbePagesAreReportedWhereTheScreenCutsThem) {
    const std::string cut = "page has more than 3 lines; the message window shows 3 whole, line 4 is cut at the "
                            "window's bottom edge";
    // Two limits apply to a line, and the one that cuts earlier is reported: 50 narrow letters
    // also exceed 48 bytes, but the window's edge is passed at character 45, before character 49.
    // The name %%NM%% fills six columns of source yet counts as two full-width characters, so な,
    // the 25th character drawn, is at column 35: 6 columns up to the quote, 6 for the name and 23
    // characters. With a screen, pages are held to its 3 visible lines instead of 5.
    const ReportCase cases[] = {
        {"four lines", "TEXT \"一\"\nTEXT \"二\"\nTEXT \"三\"\nTEXT \"四\"\nPF\nEND\n", {"story.mas:4:1: " + cut}},
        {"five lines, said once", "TEXT \"1\"\nTEXT \"2\"\nTEXT \"3\"\nTEXT \"4\"\nTEXT \"5\"\nPF\nEND\n",
         {"story.mas:4:1: " + cut}},
        {"three lines show", "TEXT \"1\"\nTEXT \"2\"\nTEXT \"3\"\nPF\nTEXT \"4\"\nPF\nEND\n", {}},
        {"25 full-width characters", "    TEXT \"あいうえおかきくけこさしすせそたちつてとなにぬねの\"\nEND\n",
         {"story.mas:1:35: message line is cut: the window draws 48 bytes (24 full-width characters) of a line; "
          "'の' (character 25) and what follows are not shown"}},
        {"24 full-width characters with the name", "TEXT \"%%NM%%は、あいうえおかきくけこさしすせそたちつてと\"\nEND\n", {}},
        {"the name makes it 25", "TEXT \"%%NM%%は、あいうえおかきくけこさしすせそたちつてとな\"\nEND\n",
         {"story.mas:1:35: message line is cut: the window draws 48 bytes (24 full-width characters) of a line; "
          "'な' (character 25) and what follows are not shown"}},
        {"50 single-byte characters", "    TEXT \"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX\"\nEND\n",
         {"story.mas:1:55: message line runs past the window's right edge: 'S' (character 45) ends at x 1296, the "
          "edge is at x 1288; when the window is faint, from 'N' (character 40)"}},
        {"40 single-byte characters pass only plain",
         "TEXT \"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN\"\nEND\n",
         {"story.mas:1:46: message line runs past the window's right edge when the window is faint (outlined glyphs): "
          "'N' (character 40) ends at x 1301, the edge is at x 1288"}},
        {"39 single-byte characters fit both looks", "TEXT \"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLM\"\nEND\n", {}},
        {"inline sequences take no room", "TEXT \"%C2%W3あいうえおかきくけこさしすせそたちつてとなにぬね%C\"\nEND\n", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(onScreen(c.source), c.expected) << c.name;
}

// Every chapter in the repository passes the checker as the screen shows it.
TEST(CheckerTest, EveryChapterOfTheGamePasses) {
    namespace fs = std::filesystem;
    // Counted so that a walk that finds no scripts, or too few, fails at the end and does not pass
    // for lack of work.
    int chapters = 0;
    for (const auto& entry : fs::recursive_directory_iterator(MIROKAN_SOURCE_DIR "/assets/Assets")) {
        if (entry.path().extension() != ".mas") continue;
        // Binary mode hands the bytes over unchanged, line ends included, so the checker sees the
        // file as it is stored.
        std::ifstream in(entry.path(), std::ios::binary);
        // The parentheses around the first iterator are needed: without them the line would
        // declare a function, not a string.
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The story number comes from the folder two levels above the script: for c009 the first
        // letter is dropped and 009 is read as the decimal number 9. A script placed at another
        // depth would break this.
        CheckOptions options{MIROKAN_SOURCE_DIR "/assets", std::stoi(entry.path().parent_path().parent_path().filename().string().substr(1))};
        options.screen = &gameScreen();
        // Cut-ins and animations come with the story's archive, drawn under storydata/cNNN/; the
        // sounds of a story whose sound folder is not there yet are the sound makers' to add.
        const std::string folder = entry.path().parent_path().parent_path().filename().string();
        const fs::path storyData = fs::path(MIROKAN_SOURCE_DIR "/storydata") / folder;
        // Looks at the folder as a whole. Once it exists, each sound the script plays must be
        // there, and one missing file fails the test.
        const bool noSoundsYet = !fs::exists(fs::path(MIROKAN_SOURCE_DIR "/assets/Assets") / folder / "sound");
        std::vector<std::string> out;
        for (const auto& d : checkSource(source, entry.path().string(), options)) {
            const std::string line = d.format();
            const std::size_t file = line.find(" has no file (");
            if (file != std::string::npos) {
                // Cuts the path out of the finding. The marker text is 14 characters long, and 15
                // takes off the closing parenthesis as well, so " has no file
                // (images/cutin/0901.png)" leaves images/cutin/0901.png. If the wording of the
                // finding changes, the marker and both numbers must change with it.
                const std::string rel = line.substr(file + 14, line.size() - file - 15);
                const bool storyPicture = line.find(": cut-in ") != std::string::npos ||
                                          line.find(": animation ") != std::string::npos;
                const bool sound = line.find(": music ") != std::string::npos ||
                                   line.find(": effect ") != std::string::npos;
                // A picture is excused only if it is really there in the story's own data;
                // otherwise the finding stays and fails the chapter.
                if (storyPicture && fs::exists(storyData / rel)) continue;
                if (sound && noSoundsYet) continue;
            }
            out.push_back(line);
        }
        // Comparing the leftover list, not just its size, puts the findings themselves into the
        // failure output.
        EXPECT_EQ(out, std::vector<std::string>{}) << entry.path();
        ++chapters;
    }
    EXPECT_GE(chapters, 5);
}

// An assets folder one level off holds none of the pictures: the checker says
// where it looked and which folder one level above or below has them.
TEST(CheckerTest, AnAssetsFolderOneLevelOffIsNamedWithTheOneThatMatches) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(MIROKAN_BINARY_DIR) / "test-data" / "checker-assets-level";
    fs::remove_all(root);
    fs::create_directories(root / "assets/Assets/c009/images/bg");
    fs::create_directories(root / "empty");
    std::ofstream(root / "assets/Assets/c009/images/bg/bg01.jpg") << "x";
    const std::string source = "DRB 1, 0, 0, 0\nDRC 2, 0, 0\nEND\n";
    // The script shows two pictures, a background and a portrait. The message names the first path
    // it tried and counts the other one as 1 more.
    const std::string looked = "' (looked for Assets/c009/images/bg/bg01.jpg and 1 more); ";
    const std::string assets = (root / "assets").string();
    // When a neighboring folder has the pictures, that single hint replaces the findings for each
    // file. The empty folder gets no suggestion, because the good one is its sibling, one step up
    // and one down, and only a single step either way is searched; there the missing files are
    // listed too. With the right folder only the portrait is reported, as its file was never made.
    const struct {
        fs::path given;
        std::vector<std::string> expected;
    } cases[] = {
        {root, {"story.mas: no picture the script shows is under '" + root.string() + looked + "'" + assets +
                "' holds them: --assets " + assets}},
        {root / "assets/Assets", {"story.mas: no picture the script shows is under '" + (root / "assets/Assets").string() +
                                  looked + "'" + assets + "' holds them: --assets " + assets}},
        {root / "empty", {"story.mas: no picture the script shows is under '" + (root / "empty").string() + looked +
                          "nor the folder above it or one below",
                          "story.mas:1:1: background 1 has no file (Assets/c009/images/bg/bg01.jpg or Assets/c009/images/bg/bg01.png)",
                          "story.mas:2:1: portrait 2 has no file (Assets/c009/images/ch/ch02.png)"}},
        {root / "assets", {"story.mas:2:1: portrait 2 has no file (Assets/c009/images/ch/ch02.png)"}},
    };
    for (const auto& c : cases) EXPECT_EQ(findings(source, CheckOptions{c.given.string(), 9}), c.expected) << c.given;
}

}  // namespace
