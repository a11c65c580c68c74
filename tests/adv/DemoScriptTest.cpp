// The demo story script as the build compiles it: clean for the checker, and
// playable through the interpreter from the first line to END.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "ScriptFixture.h"
#include "app/MoGlobalData.h"
#include "engine/io/FileUtils.h"
#include "mirokan-script/Checker.h"
#include "ui/QuestionLayer.h"
#include "ui/Select1.h"
#include "ui/Select3.h"

namespace {

class DemoScriptTest : public ScriptFixture {};

TEST_F(DemoScriptTest, SourcePassesTheChecker) {
    std::ifstream in(MIROKAN_SOURCE_DIR "/assets/Assets/c009/scripts/1.mas", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty());
    EXPECT_TRUE(mirokan_script::checkSource(text.str(), "1.mas", {}).empty());
}

// Story 9's first chapter played by the interpreter as a player in a hurry would:
// each command menu answered by its first row until "移動" is offered, the question
// by its first answer (the right one) and its confirmation by OK.
TEST_F(DemoScriptTest, CompiledScriptRunsToTheEnd) {
    MoGlobalData::setStoryNo(PHASE_ADV_9);
    MoGlobalData::setScriptIndex(1);
    game_->prepare(stage_, 1);
    EXPECT_NE(game_->getSmokeAddress(), 0);
    game_->setAutoPlay(true);
    int questions = 0;
    for (int i = 0; i < 20000 && !game_->isScriptEnd(); ++i) {
        Select1& menu = game_->commandMenu();
        if (menu.getState() == Select1::CHOOSING) {
            const auto& rows = menu.getItemTexts();
            const auto move = std::find(rows.begin(), rows.end(), std::string("移動"));  // the rows as shown
            menu.updateFocus(move == rows.end() ? 0 : static_cast<int>(move - rows.begin()));
            menu.decide();
        }
        const QuestionLayer* list = game_->select3().getQuestionLayer();
        if (list && list->getState() == QuestionLayer::READY && !list->isConfirming()) {
            tap(engine::Vec2(667, 685));  // the first answer
            frame(20);
            tap(engine::Vec2(467, 235));  // OK
            ++questions;
        }
        frame();
    }
    EXPECT_TRUE(game_->isScriptEnd());
    EXPECT_EQ(questions, 1) << "the first answer is the right one";
    EXPECT_EQ(flag(10), 1) << "the newspaper was read";
    EXPECT_EQ(flag(11), 1) << "the photograph was seen";
    EXPECT_EQ(flag(15), 1) << "the client was asked about the man";
    EXPECT_EQ(flag(40), 0) << "no wrong answer";
    EXPECT_TRUE(logStartingWith("# script").empty());
    EXPECT_EQ(logStartingWith("# #"), (std::vector<std::string>{"# #00001", "# #00002", "# #00003", "# #00004"}));
}

}  // namespace
