// The demo story script as the build compiles it: clean for the checker, and
// playable through the interpreter from the first line to END.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ScriptFixture.h"
#include "app/MoGlobalData.h"
#include "engine/io/FileUtils.h"
#include "mirokan-script/Checker.h"

namespace {

class DemoScriptTest : public ScriptFixture {};

TEST_F(DemoScriptTest, SourcePassesTheChecker) {
    std::ifstream in(MIROKAN_SOURCE_DIR "/assets/Assets/c009/scripts/1.mas", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty());
    EXPECT_TRUE(mirokan_script::checkSource(text.str(), "1.mas", {}).empty());
}

TEST_F(DemoScriptTest, CompiledScriptRunsToTheEnd) {
    MoGlobalData::setStoryNo(PHASE_ADV_9);
    MoGlobalData::setScriptIndex(1);
    game_->prepare(stage_, 1);
    EXPECT_NE(game_->getSmokeAddress(), 0);
    runToEnd(5000);
    EXPECT_TRUE(game_->isScriptEnd());
    EXPECT_EQ(flag(11), 1);
    EXPECT_TRUE(logStartingWith("# script").empty());
    EXPECT_EQ(logStartingWith("# #"), (std::vector<std::string>{"# #00001", "# #00002"}));
}

}  // namespace
