// The mirokan-script command line: exit codes, output files and messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Process.h"

namespace {

namespace fs = std::filesystem;

// Runs the real tool as a child process, so the tests see what a user sees: exit status, standard
// output, standard error and the files left behind. The tests write their inputs into dir_ and
// mostly name them without a path, and the expected messages repeat those names as they were
// given.
class ScriptToolCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test: CTest runs the tests in parallel.
        dir_ = fs::path(MIROKAN_BINARY_DIR) / "test-data" / "script-cli" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an earlier run left. A leftover bad.bin, for example, would fail the check
        // that a failed assembly writes no file. A folder that does not exist yet is no error
        // here.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }

    // Binary mode keeps a line break one byte long on all platforms, and the 34 bytes expected for
    // notes.bin rely on that. The temporary stream closes at the end of the statement, so the file
    // is complete before the tool starts.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }

    // Gives the raw bytes, or an empty string when the file cannot be opened. Two missing files
    // would compare equal, so assert that the tool succeeded before comparing its outputs.
    std::string read(const std::string& name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Runs the tool in the test folder with the words of `args` as its arguments (no
    // shell); returns its exit status, stderr in `errors` and stdout in `output`.
    int run(const std::string& args, std::string* errors = nullptr, std::string* output = nullptr) {
        std::vector<std::string> argv{MIROKAN_SCRIPT_TOOL};
        std::istringstream words(args);
        // Splits at white space and knows no quotes, so one argument cannot hold a space. With an
        // empty `args` the tool starts without a command.
        for (std::string word; words >> word;) argv.push_back(word);
        const auto result = testing_support::runProcess(argv, dir_.string(), dir_.string());
        // Assigned, not appended: a string passed to several runs holds the text of the last one.
        if (errors) *errors = result.err;
        if (output) *output = result.out;
        return result.exitCode;
    }

    fs::path dir_;
};

// The round trip is judged by the binaries: the disassembled source may be laid out differently
// from a.mas, but it must assemble to the same bytes.
TEST_F(ScriptToolCliTest, AssembleDisassembleAndReassemble) {
    write("a.mas", "start: SET F[1], F[1] + 1\n    IF F[1] < 3, start\n    SAVETAG 7\n    END\n");
    ASSERT_EQ(run("asm a.mas -o a.bin"), 0);
    ASSERT_EQ(run("disasm a.bin -o b.mas"), 0);
    ASSERT_EQ(run("asm b.mas -o b.bin"), 0);
    EXPECT_EQ(read("a.bin"), read("b.bin"));
    // Without -o the listing goes to standard output and must equal the file written with it.
    std::string printed;
    EXPECT_EQ(run("disasm a.bin", nullptr, &printed), 0);
    EXPECT_EQ(printed, read("b.mas"));
}

TEST_F(ScriptToolCliTest, AssemblyErrorsExitOneAndWriteNothing) {
    write("bad.mas", "NOP\nGOTO nowhere\n");
    std::string errors;
    EXPECT_EQ(run("asm bad.mas -o bad.bin", &errors), 1);
    EXPECT_EQ(errors, "bad.mas:2:6: undefined label 'nowhere'\n");
    EXPECT_FALSE(fs::exists(dir_ / "bad.bin"));
}

TEST_F(ScriptToolCliTest, IllFormedBinaryIsReported) {
    write("short.bin", "abc");
    std::string errors;
    EXPECT_EQ(run("disasm short.bin", &errors), 1);
    EXPECT_EQ(errors, "short.bin: not a compiled script: the file is 3 bytes, shorter than the 8-byte header\n");
}

TEST_F(ScriptToolCliTest, TextFileIsNotACompiledScript) {
    // The header is read as two little-endian 32-bit numbers. The first four characters are the
    // bytes 7B 22 74 68, which give 0x6874227B = 1752441467 entries; the next four, 69 73 20 69,
    // give offset 0x69207369 = 1763734377. Changing the first eight characters or the length of
    // this text changes the expected message.
    write("notes.bin", "{\"this is\": \"text, not a script\"}\n");
    std::string errors;
    EXPECT_EQ(run("disasm notes.bin", &errors), 1);
    EXPECT_EQ(errors,
              "notes.bin: not a compiled script: its header gives a save-tag table of 1752441467 entries at offset "
              "1763734377, past the end of the file (34 bytes)\n");
}

TEST_F(ScriptToolCliTest, CheckExitsOneOnFindings) {
    write("ok.mas", "END\n");
    write("dead.mas", "END\nx: END\n");
    EXPECT_EQ(run("check ok.mas"), 0);
    std::string errors;
    EXPECT_EQ(run("check ok.mas dead.mas", &errors), 1);
    EXPECT_EQ(errors, "dead.mas:2:1: label 'x' is never reached\n");
    EXPECT_EQ(run("asm ok.mas -o ok.bin"), 0);
    // A compiled script is accepted as well as a source.
    EXPECT_EQ(run("check ok.bin --assets . --story 9"), 0);
}

// None of the named files is created here, so the arguments must be judged before a file is
// opened: an unreadable file gives status 1, wrong usage gives 2.
TEST_F(ScriptToolCliTest, WrongUsageSaysWhatWasWrongThenShowsTheUsage) {
    struct Case {
        const char* args;
        const char* reason;
    };
    const Case cases[] = {
        {"", "no command given"},
        {"frob", "unknown command 'frob'"},
        {"asm", "asm needs a source file"},
        {"asm a.mas", "asm needs an output file: -o OUT.bin"},
        {"asm a.mas -o", "-o needs a file name"},
        {"asm a.mas b.mas -o c.bin", "asm takes one source file; 'b.mas' is one too many"},
        {"asm a.mas -x -o c.bin", "unknown option '-x'"},
        {"disasm", "disasm needs a compiled script"},
        {"disasm a.bin b.bin", "disasm takes one compiled script; 'b.bin' is one too many"},
        {"check", "check needs at least one file"},
        {"check x.mas --story 9", "--story needs --assets DIR"},
        {"check x.mas --assets .", "--assets needs --story N"},
        {"check x.mas --assets . --story x", "--story takes a story number 0..999, not 'x'"},
        {"check x.mas --assets . --story 1000", "--story takes a story number 0..999, not '1000'"},
        {"check x.mas --assets", "--assets needs a folder"},
        {"check x.mas --frob", "unknown option '--frob'"},
    };
    for (const auto& c : cases) {
        std::string errors, output;
        EXPECT_EQ(run(c.args, &errors, &output), 2) << c.args;
        // Compares the first line alone. Without a line break, find gives npos and substr takes
        // the whole text.
        EXPECT_EQ(errors.substr(0, errors.find('\n')), std::string("mirokan-script: ") + c.reason) << c.args;
        // The leading line break in the pattern demands that the usage starts on a line of its
        // own, after the reason.
        EXPECT_NE(errors.find("\nusage: mirokan-script asm SOURCE -o OUT.bin\n"), std::string::npos) << c.args;
        EXPECT_EQ(output, "") << c.args;
    }
}

TEST_F(ScriptToolCliTest, HelpGoesToStandardOutput) {
    // Help wins even after a command that lacks its arguments or names a file that is not there.
    for (const char* args : {"--help", "-h", "asm --help", "check x.mas --help"}) {
        std::string errors, output;
        EXPECT_EQ(run(args, &errors, &output), 0) << args;
        // A backward search from position 0 can match only at the very beginning, which makes this
        // a starts-with test.
        EXPECT_EQ(output.rfind("usage: mirokan-script asm SOURCE -o OUT.bin\n", 0), 0u) << args;
        EXPECT_NE(output.find("mirokan-script check FILE..."), std::string::npos) << args;
        EXPECT_EQ(errors, "") << args;
    }
}

TEST_F(ScriptToolCliTest, MissingAssetsFolderIsReportedOnce) {
    write("a.mas", "DRB 3, 0, 0, 0\nDRC 4, 1, 0\nBGMON 2, 0\nEND\n");
    write("b.mas", "DRB 5, 0, 0, 0\nEND\n");
    std::string errors;
    // Two scripts are checked, and the exact comparison below fails if the folder is reported once
    // per script.
    EXPECT_EQ(run("check a.mas b.mas --assets nowhere --story 9", &errors), 1);
    EXPECT_EQ(errors, "mirokan-script: the assets folder 'nowhere' does not exist; asset files are not checked\n");
    write("file", "x");
    EXPECT_EQ(run("check b.mas --assets file --story 9", &errors), 1);
    EXPECT_EQ(errors, "mirokan-script: the assets folder 'file' is not a folder; asset files are not checked\n");
}

// A folder where a file belongs is one line naming it and the reason, not a crash.
TEST_F(ScriptToolCliTest, AFolderGivenAsAFileIsOneLineAndStatusOne) {
    fs::create_directories(dir_ / "folder");
    write("a.mas", "END\n");
    // The last case needs a valid a.bin, so that it fails at its output and not at its input.
    ASSERT_EQ(run("asm a.mas -o a.bin"), 0);
    const struct {
        const char* args;
        const char* line;
    } cases[] = {
        {"asm folder -o out.bin", "folder: cannot read the file: it is a folder, not a file\n"},
        {"disasm folder", "folder: cannot read the file: it is a folder, not a file\n"},
        {"check folder", "folder: cannot read the file: it is a folder, not a file\n"},
        {"check missing.mas", "missing.mas: cannot read the file: No such file or directory\n"},
        {"asm a.mas -o folder", "folder: cannot write the file: it is a folder\n"},
        {"disasm a.bin -o folder", "folder: cannot write the file: it is a folder\n"},
    };
    for (const auto& c : cases) {
        std::string errors;
        EXPECT_EQ(run(c.args, &errors), 1) << c.args;
        EXPECT_EQ(errors, c.line) << c.args;
    }
    // The refused writes must leave the folder in place, not put a file where it was.
    EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
}

// A script that passes gets one line saying what it holds and by what it was measured.
TEST_F(ScriptToolCliTest, CheckSaysWhatAPassingScriptHolds) {
    // The macro has to expand to a string literal, because the path is joined to it by the
    // compiler.
    const std::string demo = MIROKAN_SOURCE_DIR "/assets/Assets/c009/scripts/1.mas";
    std::string errors, output;
    EXPECT_EQ(run("check " + demo, &errors, &output), 0);
    EXPECT_EQ(errors, "");
    // Fixes the start of the line and leaves open what follows "measured with".
    EXPECT_EQ(output.rfind(demo + ": 72 pages, 4 menus, 1 question, 4 save points, 10 pictures and 8 sounds used; "
                                  "no findings (a page shows 3 lines, a line ends by x 1288, measured with ",
                           0),
              0u)
        << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1);
    write("bad.mas", "GOTO nowhere\n");
    EXPECT_EQ(run("check bad.mas", &errors, &output), 1);
    EXPECT_EQ(output, "") << "no summary when there are findings";
}

TEST_F(ScriptToolCliTest, CheckReportsRunTimeFaultsWithLineAndColumn) {
    write("faults.mas",
          ".tag 256, sub\n"
          "  WAIT 5, 9\n"
          "  SET F[256], SF[100]\n"
          "  CALL sub\n"
          "  TEXT \"1\"\n"
          "  TEXT \"2\"\n"
          "  TEXT \"3\"\n"
          "  PF\n"
          "  IF F[1], theend\n"
          "  PUSH 77\n"
          "  .table\n"
          "sub: TEXT \"a\"\n"
          "  TEXT \"b\"\n"
          "  TEXT \"c\"\n"
          "  RET\n"
          "theend:\n");
    std::string errors;
    EXPECT_EQ(run("check faults.mas", &errors), 1);
    EXPECT_EQ(errors,
              "faults.mas:2:3: WAIT mode 9 is outside 0..3\n"
              "faults.mas:3:3: SF[100] is outside the system flags SF 0..99\n"
              "faults.mas:3:3: F[256] is outside the user flags F 0..255\n"
              "faults.mas:5:3: page has more than 3 lines; the message window shows 3 whole, line 4 is cut at the window's "
              "bottom edge\n"
              "faults.mas:9:3: jump to 0x00003d runs past the end of the script\n"
              "faults.mas:10:3: execution falls through into the save-tag table at 0x00002e\n");
}

}  // namespace
