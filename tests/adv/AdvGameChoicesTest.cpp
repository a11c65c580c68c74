// Menus a script builds: items added between a menu's head and its execution.
#include "adv/ScriptFixture.h"
#include "engine/ui/Button.h"

#include <fstream>
#include <sstream>

namespace {

// Reads the whole file in binary, so line ends and non-ASCII text arrive unchanged. A file that
// cannot be opened gives an empty string, which the caller has to check.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(MIROKAN_SOURCE_DIR) + "/tests/fixtures/repro/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class AdvGameChoicesTest : public ScriptFixture {};

}  // namespace

// The counts belong together: 1000 items are kept, the overflow is reported once, and the
// SELECT_SET lines also stop at 1000. A warning repeated for each dropped item would break the
// second check, and logging before the bound is tested would break the third.
TEST_F(AdvGameChoicesTest, AnItemThatContinuesIntoItselfStopsAtTheMenusBound) {
    const std::string source = fixture("menu-growth.mas");
    ASSERT_FALSE(source.empty());
    load(source);
    // Playing on well beyond the first frame gives a menu that keeps growing the time to exceed
    // its bound or to repeat its warning.
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(game_->commandMenu().getItemCount(), 1000);
    EXPECT_EQ(logStartingWith("menu: more than 1000 items; the rest are dropped").size(), 1u);
    // Dropped items are not logged one by one either.
    EXPECT_EQ(logStartingWith("# SELECT_SET").size(), 1000u);
}

namespace {

using namespace adv::GamePhase;

class AdvGameMenuFamiliesTest : public ScriptFixture {
protected:
    /// Waits until the menu stands open, taps its row `row` and plays until the
    /// script goes on; returns the frames that took.
    int choose(Select1& menu, int row) {
        // Both waits are capped at 60 frames so that a menu which never opens or never closes
        // fails the test instead of hanging it.
        for (int i = 0; i < 60 && menu.getState() != Select1::CHOOSING; ++i) frame();
        EXPECT_EQ(menu.getState(), Select1::CHOOSING);
        engine::ui::Button* button = menu.getButton(row);
        // Google Test's fatal assertions need a void function, so a missing button is recorded
        // with EXPECT and the helper leaves by hand with -1.
        EXPECT_NE(button, nullptr);
        if (!button) return -1;
        const int phase = game_->getGamePhase();
        tap(centreOf(button));
        // The count starts at 1, so a phase that has already changed when tap returns gives 1 and
        // each further frame adds one. A result of 60 means the phase had not changed when the
        // limit was reached.
        int frames = 1;
        for (; frames < 60 && game_->getGamePhase() == phase; ++frames) frame();
        return frames;
    }
};

struct FamilyCase {
    const char* name;
    const char* source;  // a menu whose rows, shown top down, lead to F[0] = 1, 2, 3
    bool map;
    int type;
};

// Google Test finds this by argument lookup and prints the case's name in failure messages instead
// of its raw bytes.
void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.name; }

class AdvGameMenuFamilyTest : public AdvGameMenuFamiliesTest, public ::testing::WithParamInterface<FamilyCase> {};

// The scripts offer three items with the middle one's condition false, so two rows are shown. Row
// 0 must lead to the first target and row 1 to the third, which shows that rows are matched to the
// items left in the menu and not to their place in the script.
TEST_P(AdvGameMenuFamilyTest, ATappedRowContinuesAtItsTargetFromTheNextFrame) {
    const FamilyCase& c = GetParam();
    for (int row = 0; row < 2; ++row) {
        // Clears F[0] so that a value left by the first row cannot be taken for the second row's
        // result.
        game_->clearUFlag();
        load(c.source);
        frame();
        Select1& menu = c.map ? game_->mapMenu() : game_->commandMenu();
        ASSERT_EQ(game_->getGamePhase(), c.map ? MAPSEL : SELECT);
        EXPECT_EQ(menu.getType(), c.type);
        EXPECT_EQ(menu.getItemCount(), 2) << "the item whose condition is false is left out";
        choose(menu, row);
        EXPECT_EQ(game_->getGamePhase(), SCRIPT) << "served: the script goes on";
        // Serving the tap just returns the phase to SCRIPT; the SET at the target runs in this
        // next frame.
        frame();
        EXPECT_EQ(flag(0), row == 0 ? 1 : 3) << "row " << row << " ends at its own target";
    }
}

// The WAIT after each SET holds the script at the target it reached. Without it, label a would run
// on through b and c and F[0] would end as 3 whichever row was tapped. The last field is the type
// the menu reports: 0, 1 or 2.
INSTANTIATE_TEST_SUITE_P(
    Families, AdvGameMenuFamilyTest,
    ::testing::Values(
        FamilyCase{"Select",
                   "    SELECT \"どうする？\"\n    SELECT_SET 1, a, 0, \"見る\"\n    SELECT_SET 0, b, 0, \"話す\"\n"
                   "    SELECT_SET F[9] == 0, c, 0, \"考える\"\n    SELECT_EXEC\n"
                   "a:  SET F[0], 1\n    WAIT 100, 0\nb:  SET F[0], 2\n    WAIT 100, 0\nc:  SET F[0], 3\n    WAIT 100, 0\n",
                   false, 0},
        FamilyCase{"Select2",
                   "    SELECT2 \"どうする？\"\n    SELECT2_SET 1, a, 0, \"見る\"\n    SELECT2_SET 0, b, 0, \"話す\"\n"
                   "    SELECT2_SET 1, c, 0, \"考える\"\n    SELECT2_EXEC\n"
                   "a:  SET F[0], 1\n    WAIT 100, 0\nb:  SET F[0], 2\n    WAIT 100, 0\nc:  SET F[0], 3\n    WAIT 100, 0\n",
                   false, 1},
        FamilyCase{"MapSelect",
                   "    MAPSEL \"どこへ行く？\"\n    MAPSEL_SET 1, a, 3, 0, \"駅\"\n    MAPSEL_SET 0, b, 4, 0, \"港\"\n"
                   "    MAPSEL_SET 1, c, 5, 0, \"喫茶店\"\n    MAPSEL_EXEC\n"
                   "a:  SET F[0], 1\n    WAIT 100, 0\nb:  SET F[0], 2\n    WAIT 100, 0\nc:  SET F[0], 3\n    WAIT 100, 0\n",
                   true, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The middle answer's condition is 0, so the list shows two cells, and the second one, at y 685 -
// 180 = 505, belongs to label c. Tapping it is not yet the answer: the script stays in SELECT3
// until the dialog's OK is tapped as well, and then F[0] becomes 3. The third answer also has two
// lines, so the lines must not be counted as answers.
TEST_F(AdvGameMenuFamiliesTest, TheQuestionAnswerChosenAndConfirmedIsWhereTheScriptGoesOn) {
    load("    SELECT3 \"犯人は誰だ？\"\n"
         "    SELECT3_SET 1, a, 0, \"執事\"\n"
         "    SELECT3_SET 0, b, 0, \"庭師\"\n"
         "    SELECT3_SET 1, c, 0, \"探偵の\", \"兄\"\n"
         "    SELECT3_EXEC\n"
         "a:  SET F[0], 1\n    WAIT 100, 0\nb:  SET F[0], 2\n    WAIT 100, 0\nc:  SET F[0], 3\n    WAIT 100, 0\n");
    frame(20);
    ASSERT_EQ(game_->getGamePhase(), SELECT3);
    // The list's cells, top down, centred at y 685 - 180 k; the dialog's OK at (467, 235).
    tap(engine::Vec2(667, 685 - 180));  // the second answer shown: the third offered
    // Gives the dialog time to finish opening before its OK is tapped.
    frame(20);
    tap(engine::Vec2(467, 235));
    for (int i = 0; i < 80 && game_->getGamePhase() == SELECT3; ++i) frame();
    EXPECT_EQ(game_->getGamePhase(), SCRIPT);
    frame();
    EXPECT_EQ(flag(0), 3);
}

// The flag picks the whole set of expectations: true stands for the belongings screen with F[201]
// set, false for the notebook with F[202] set.
struct ScreenCase {
    const char* name;
    const char* item;
    bool belongings;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class AdvGameScreenCommandTest : public AdvGameMenuFamiliesTest, public ::testing::WithParamInterface<ScreenCase> {};

// Both cases run the same script and differ in the item's caption alone, so it is the caption that
// decides which screen opens. The item's target is still followed, which the check of F[0] shows.
TEST_P(AdvGameScreenCommandTest, OpensItsScreenAndClearsThePortraits) {
    const ScreenCase& c = GetParam();
    load(std::string("    DRC 1, 0, 0\n    SELECT \"?\"\n    SELECT_SET 1, open, 0, \"") + c.item +
         "\"\n    SELECT_EXEC\nopen: SET F[0], 1\n    WAIT 100, 0\n");
    frame();
    // Makes sure the portrait is on stage first; otherwise the check for 0 at the end would prove
    // nothing.
    ASSERT_EQ(game_->chrCtrl(0).getBodyNo(), 1);
    choose(game_->commandMenu(), 0);
    frame();
    EXPECT_EQ(flag(0), 1);
    EXPECT_EQ(game_->isBelongingsOpen(), c.belongings);
    EXPECT_EQ(flag(201), c.belongings ? 1 : 0);
    EXPECT_EQ(game_->isNotebookOpen(), !c.belongings);
    EXPECT_EQ(flag(202), c.belongings ? 0 : 1);
    EXPECT_EQ(game_->getOverlay() != nullptr, c.belongings) << "only the belongings have a picture";
    EXPECT_EQ(game_->chrCtrl(0).getBodyNo(), 0) << "the portraits leave the stage";
    // The control is emptied while the stage record keeps number 1, so the portrait can be
    // restored from it.
    EXPECT_EQ(game_->stage().characterImages[0], 1) << "and are kept to come back";
}

INSTANTIATE_TEST_SUITE_P(Commands, AdvGameScreenCommandTest,
                         ::testing::Values(ScreenCase{"Belongings", "持ち物", true},
                                           ScreenCase{"Notebook", "手帳", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The single item's condition is 0, so the menu is empty when it is executed. The script must
// neither wait for a tap nor jump to label a, which would give 1, but run the SET after
// SELECT_EXEC and give 7.
TEST_F(AdvGameMenuFamiliesTest, AMenuWithNothingToOfferGoesOnAfterItsExecuteInstruction) {
    load("    SELECT \"?\"\n    SELECT_SET 0, a, 0, \"x\"\n    SELECT_EXEC\n    SET F[0], 7\n    WAIT 100, 0\n"
         "a:  SET F[0], 1\n    WAIT 100, 0\n");
    frame(3);
    EXPECT_EQ(flag(0), 7);
}

}  // namespace
