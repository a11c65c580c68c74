// The game says when it begins to wait for the player (engine::PlayerWait),
// once per wait: input scripts time their taps by it.
#include "adv/ScriptFixture.h"
#include "engine/base/PlayerWait.h"
#include "ui/QuestionLayer.h"
#include "ui/Select1.h"
#include "ui/Select3.h"

namespace {

using engine::PlayerWait;

class AdvGamePlayerWait : public ScriptFixture {};

TEST_F(AdvGamePlayerWait, APageWaitsOnceItIsTypedOutAndAMenuOnceItIsOpen) {
    load("TEXT \"abcdef\"\nPF\n"
         "SELECT \"q\"\nSELECT_SET true, a, 0, \"one\"\nSELECT_EXEC\n"
         "a: WAIT 2, 2\nEND\n");
    const std::uint64_t start = PlayerWait::begun();
    frame();
    EXPECT_TRUE(game_->msgCtrl().isBusy());
    EXPECT_EQ(PlayerWait::begun(), start) << "still typing: the player is not asked yet";
    for (int i = 0; i < 30 && game_->msgCtrl().isBusy(); ++i) frame();
    ASSERT_FALSE(game_->msgCtrl().isBusy());
    EXPECT_EQ(PlayerWait::begun(), start + 1) << "the page is whole";
    frame(5);
    EXPECT_EQ(PlayerWait::begun(), start + 1) << "one wait, however long it lasts";

    tap();
    for (int i = 0; i < 60 && game_->commandMenu().getState() != Select1::CHOOSING; ++i) frame();
    ASSERT_EQ(game_->commandMenu().getState(), Select1::CHOOSING);
    EXPECT_EQ(PlayerWait::begun(), start + 2) << "the menu is open for a choice";
    game_->commandMenu().updateFocus(0);
    game_->commandMenu().decide();
    for (int i = 0; i < 60 && game_->getGamePhase() != adv::GamePhase::WAIT; ++i) frame();
    frame(4);
    EXPECT_EQ(PlayerWait::begun(), start + 3) << "a WAIT that ends at a tap, once its time has run";
}

// A question waits when its list is ready, its confirmation when that has
// opened, and the list again once the confirmation is answered no.
TEST_F(AdvGamePlayerWait, AQuestionItsConfirmationAndTheQuestionAgain) {
    load("SELECT3 \"q\"\nSELECT3_SET true, a, 0, \"one\"\nSELECT3_SET true, a, 0, \"two\"\nSELECT3_EXEC\na: END\n");
    const std::uint64_t start = PlayerWait::begun();
    for (int i = 0; i < 60; ++i) {
        const QuestionLayer* list = game_->select3().getQuestionLayer();
        if (list && list->getState() == QuestionLayer::READY) break;
        frame();
    }
    frame();
    EXPECT_EQ(PlayerWait::begun(), start + 1) << "the answers are ready";
    tap(engine::Vec2(667, 685));  // the first answer
    ASSERT_TRUE(game_->select3().getQuestionLayer()->isConfirming());
    EXPECT_EQ(PlayerWait::begun(), start + 1) << "the confirmation is still opening";
    frame(20);
    EXPECT_EQ(PlayerWait::begun(), start + 2) << "the confirmation is open";
    tap(engine::Vec2(867, 235));  // no
    frame(20);
    EXPECT_FALSE(game_->select3().getQuestionLayer()->isConfirming());
    EXPECT_EQ(PlayerWait::begun(), start + 3) << "the question waits again";
}

}  // namespace
