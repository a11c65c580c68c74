/*
 * Checks how the interpreter reads its data: operands and strings at the program counter, the save
 * tag table, and chapter files picked by story and script index. Tests on the first fixture load a
 * short source or raw bytes and compare the values read and where the counter ends up. Tests on
 * the second write assembled chapters into a folder of their own, then let prepareScript or
 * changeScript find the file. That fixture changes state shared by the whole process, so its SetUp
 * and TearDown must stay a pair.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ScriptFixture.h"
#include "app/MoCommonUtil.h"
#include "app/MoGlobalData.h"
#include "engine/io/FileUtils.h"

namespace {

class AdvGameLoaderTest : public ScriptFixture {};

TEST_F(AdvGameLoaderTest, OperandReadersDecodeLittleEndianSignedValues) {
    // The values lie back to back behind the eight header bytes, so the reads must keep the order
    // of the literals. Bytes 34 12 give 0x1234 = 4660, and the 16 bytes together leave the counter
    // at 8 + 16 = 24.
    load(".byte 0xff, 0xff, 0x34, 0x12, 0x10, 0, 0, 0, 0x80, 0x7f, 0xfe, 0xff, 0xff, 0xff, 0, 0x80\nEND");
    EXPECT_EQ(game_->getShortParam(), -1);
    EXPECT_EQ(game_->getShortParam(), 4660);
    EXPECT_EQ(game_->getIntParam(), 16);
    EXPECT_EQ(game_->getByteParam(), -128);
    EXPECT_EQ(game_->getByteParam(), 127);
    EXPECT_EQ(game_->getIntParam(), -2);
    EXPECT_EQ(game_->getShortParam(), -32768);
    EXPECT_EQ(game_->getProgramCounter(), 24);
}

TEST_F(AdvGameLoaderTest, ReadersStopAtTheEndOfTheData) {
    load(".byte 1, 2");
    // The data is 8 + 2 = 10 bytes long, so at 9 one byte is left where the read needs four.
    game_->setProgramCounter(9);
    EXPECT_EQ(game_->getIntParam(), 0);
    EXPECT_TRUE(game_->isScriptEnd());
    EXPECT_EQ(logStartingWith("# script fault").size(), 1u);
}

TEST_F(AdvGameLoaderTest, StringsGetTheProtagonistsName) {
    const std::string name = MoCommonUtil::utf8ToSjis("恭介");
    ASSERT_EQ(name.size(), 4u);
    struct Case {
        const char* literal;
        std::string expected;
        int storedBytes;
    };
    // storedBytes counts the literal as it lies in the script, before the name goes in: two
    // markers of 6 bytes and one character of 2 give 14. A marker that lacks its last percent sign
    // stays plain text.
    const Case cases[] = {
        {"\"%%NM%%と%%NM%%\"", name + MoCommonUtil::utf8ToSjis("と") + name, 14},
        {"\"\"", "", 0},
        {"\"%%NM%\"", "%%NM%", 5},
        {"\"%%%%NM%%%%\"", "%%" + name + "%%", 10},
        {"\"x%%NM%%\"", "x" + name, 7},
    };
    for (const auto& c : cases) {
        load(std::string("TEXT ") + c.literal + "\nEND");
        // The opcode is at 8; the string's count byte, the 1 in the sum below, is at 9.
        game_->setProgramCounter(9);
        EXPECT_EQ(game_->getStringParam(), c.expected) << c.literal;
        EXPECT_EQ(game_->getProgramCounter(), 9 + 1 + c.storedBytes) << c.literal;
    }
}

TEST_F(AdvGameLoaderTest, SaveTagLookupTakesTheFirstMatchingEntry) {
    // Entry bytes 00 2A 00 01 00 map tag 42 to 256; the second 42 is never seen.
    load(".tag 42, 256\n.tag 7, 9\n.tag 42, 300\nEND");
    EXPECT_EQ(game_->getAddressBySaveTag(42), 256);
    EXPECT_EQ(game_->getAddressBySaveTag(7), 9);
    EXPECT_EQ(game_->getAddressBySaveTag(8), 0);
    load("END");
    EXPECT_EQ(game_->getAddressBySaveTag(30000), 0);
    EXPECT_EQ(game_->getSmokeAddress(), 0);
}

TEST_F(AdvGameLoaderTest, SaveTagAddressesAreTwentyFourBitsBigEndian) {
    // The words 1 and 8 fill the header, and the one entry starts at offset 8: two bytes of tag,
    // then three of address, both with the high byte first.
    loadBytes({1, 0, 0, 0, 8, 0, 0, 0, 0x12, 0x34, 0xAB, 0xCD, 0xEF});
    EXPECT_EQ(game_->getAddressBySaveTag(0x1234), 0xABCDEF);
}

TEST_F(AdvGameLoaderTest, RestartAndChangeKeepTheFlags) {
    load("SET F[1], 3\nNP \"x\"\nMSGWIN 4\nWAIT 1, 0\nEND");
    frame();
    EXPECT_EQ(game_->stage().namePlate, "x");
    game_->restartScript();
    EXPECT_EQ(game_->getProgramCounter(), 8);
    EXPECT_EQ(game_->getGamePhase(), adv::GamePhase::SCRIPT);
    EXPECT_EQ(game_->stage().namePlate, "");
    EXPECT_EQ(game_->stage().messageWindow, 0);
    EXPECT_EQ(flag(1), 3);
}

// Scripts found through the file utilities, named by story and chapter.
class AdvGameFileTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        // One folder per test: CTest runs the tests in parallel.
        root_ = std::filesystem::path(MIROKAN_BINARY_DIR) / "test-data" / "adv-loader" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "Assets/c009/scripts");
        savedRoot_ = engine::FileUtils::getInstance()->getResourceRoot();
        // The file utilities are one shared instance, so the old values are kept for TearDown to
        // put back.
        savedPaths_ = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setResourceRoot(root_.string());
        engine::FileUtils::getInstance()->setSearchPaths({});
        MoGlobalData::setStoryNo(PHASE_ADV_9);
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setResourceRoot(savedRoot_);
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths_);
        MoGlobalData::resetForTesting();
        ScriptFixture::TearDown();
    }
    void write(int chapter, const std::string& source) {
        auto bytes = assembled(source);
        std::ofstream out(root_ / "Assets/c009/scripts" / (std::to_string(chapter) + ".bin"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::path root_;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

TEST_F(AdvGameFileTest, PrepareLoadsTheChapterOfTheStory) {
    write(2, ".tag 30000, smoke\nSET F[0], 2\nEND\nsmoke: RET");
    MoGlobalData::setScriptIndex(2);
    // The script index 2 chooses 2.bin; the argument 5 is just the number reported afterwards.
    game_->prepareScript(5);
    EXPECT_EQ(game_->getScriptNumber(), 5);
    // SET takes 9 bytes and END one, so the label lies at 8 + 9 + 1 = 18.
    EXPECT_EQ(game_->getSmokeAddress(), 18);
    runToEnd();
    EXPECT_EQ(flag(0), 2);
}

TEST_F(AdvGameFileTest, ChangeScriptLoadsTheCurrentChapterWithoutMovingOn) {
    write(1, "SET F[0], 1\nEND");
    write(3, "SET F[0], 3\nEND");
    MoGlobalData::setScriptIndex(1);
    game_->prepareScript(1);
    runToEnd();
    MoGlobalData::setScriptIndex(3);
    // 12 lies inside the first SET, which covers 8 to 16, so the later run succeeds only if
    // changeScript puts the counter back at the start.
    game_->setProgramCounter(12);
    game_->loadScriptData();
    EXPECT_EQ(game_->getProgramCounter(), 12) << "loading alone leaves the counter";
    game_->changeScript(7);
    EXPECT_EQ(game_->getScriptNumber(), 7);
    runToEnd();
    EXPECT_EQ(flag(0), 3);
}

TEST_F(AdvGameFileTest, ChangeScriptFindsTheSmokingSubroutineOfTheNewFile) {
    // The two files keep their smoking subroutines at different addresses.
    write(1, ".tag 30000, smoke\nCALL smoke\nEND\nsmoke: RET");
    write(2, ".tag 30000, smoke\nNOP\nNOP\nNOP\nCALL smoke\nEND\nsmoke: WAIT 1, 0\nRET");
    MoGlobalData::setScriptIndex(1);
    game_->prepareScript(1);
    const int firstSmoke = game_->getSmokeAddress();
    runToEnd();
    MoGlobalData::setScriptIndex(2);
    game_->changeScript(2);
    EXPECT_NE(game_->getSmokeAddress(), firstSmoke);
    // Three NOPs, a CALL of 5 bytes and END put the label at 8 + 3 + 5 + 1 = 17; in the first file
    // it is at 14.
    EXPECT_EQ(game_->getSmokeAddress(), 17);
    frame();  // runs into the subroutine and waits there
    EXPECT_TRUE(game_->isSmoking()) << "a CALL to the new file's tag 30000 starts smoking";
    runToEnd();
    EXPECT_FALSE(game_->isSmoking());
}

TEST_F(AdvGameFileTest, MissingScriptLogsOnceAndEnds) {
    MoGlobalData::setScriptIndex(4);
    game_->prepareScript(4);
    EXPECT_EQ(log(), (std::vector<std::string>{"# script: cannot read \"Assets/c009/scripts/4.bin\"; the script ends"}));
    frame();
    EXPECT_TRUE(game_->isScriptEnd());
    EXPECT_EQ(log().size(), 2u);
}

}  // namespace
