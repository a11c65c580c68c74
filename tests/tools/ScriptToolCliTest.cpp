// The mirokan-script command line: exit codes, output files and messages.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class ScriptToolCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test: CTest runs the tests in parallel.
        dir_ = fs::path(MIROKAN_BINARY_DIR) / "test-data" / "script-cli" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }

    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }

    std::string read(const std::string& name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Runs the tool in the test folder; returns its exit status, stderr in `errors`.
    int run(const std::string& args, std::string* errors = nullptr) {
        std::string command = "cd '" + dir_.string() + "' && '" MIROKAN_SCRIPT_TOOL "' " + args + " 2> stderr.txt";
        int status = std::system(command.c_str());
        if (errors) *errors = read("stderr.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir_;
};

TEST_F(ScriptToolCliTest, AssembleDisassembleAndReassemble) {
    write("a.mas", "start: SET F[1], F[1] + 1\n    IF F[1] < 3, start\n    SAVETAG 7\n    END\n");
    ASSERT_EQ(run("asm a.mas -o a.bin"), 0);
    ASSERT_EQ(run("disasm a.bin -o b.mas"), 0);
    ASSERT_EQ(run("asm b.mas -o b.bin"), 0);
    EXPECT_EQ(read("a.bin"), read("b.bin"));
    EXPECT_EQ(run("disasm a.bin > c.mas"), 0);
    EXPECT_EQ(read("c.mas"), read("b.mas"));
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
    EXPECT_EQ(errors, "short.bin: offset 0x000000: file of 3 bytes is shorter than the 8-byte header\n");
}

TEST_F(ScriptToolCliTest, CheckExitsOneOnFindings) {
    write("ok.mas", "END\n");
    write("dead.mas", "END\nx: END\n");
    EXPECT_EQ(run("check ok.mas"), 0);
    std::string errors;
    EXPECT_EQ(run("check ok.mas dead.mas", &errors), 1);
    EXPECT_EQ(errors, "dead.mas:2:1: label 'x' is never reached\n");
    EXPECT_EQ(run("asm ok.mas -o ok.bin"), 0);
    EXPECT_EQ(run("check ok.bin --assets . --story 9"), 0);
}

TEST_F(ScriptToolCliTest, WrongUsageExitsTwo) {
    for (const char* args : {"", "frob", "asm a.mas", "check", "check x.mas --story 9", "check x.mas --assets ."})
        EXPECT_EQ(run(args), 2) << args;
}

}  // namespace
