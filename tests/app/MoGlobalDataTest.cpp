/*
 * Checks the state that MoGlobalData keeps for the whole process: the current and previous phase,
 * the user and session values, and the story progress. The setters are static and return the one
 * shared instance, so calls can be chained. What a test sets would still be there for the next
 * one, which is why the fixture resets the state around each test.
 */
#include "app/MoGlobalData.h"

#include <gtest/gtest.h>

namespace {
struct MoGlobalDataTest : ::testing::Test {
    // Resetting before a test removes what tests outside this fixture left; resetting after it
    // keeps this test's values from them.
    void SetUp() override { MoGlobalData::resetForTesting(); }
    void TearDown() override { MoGlobalData::resetForTesting(); }
};
}  // namespace

TEST_F(MoGlobalDataTest, LaunchValues) {
    EXPECT_EQ(MoGlobalData::getPhase(), PHASE_NONE);
    EXPECT_EQ(MoGlobalData::getOldPhase(), PHASE_NONE);
    EXPECT_EQ(MoGlobalData::getUid(), "");
    EXPECT_EQ(MoGlobalData::getDataVersion(), 0);
    EXPECT_EQ(MoGlobalData::getSessionId(), "");
    EXPECT_EQ(MoGlobalData::getStoryNo(), -1);
    EXPECT_EQ(MoGlobalData::getScriptIndex(), -1);
    EXPECT_EQ(MoGlobalData::getMaxClearedChapterNo(), 0);
    EXPECT_TRUE(MoGlobalData::getUseSaveData());
}

TEST_F(MoGlobalDataTest, SetPhaseKeepsThePreviousOne) {
    struct Step {
        GlobalDataPhase set;
        GlobalDataPhase old;
    };
    // The steps build on each other: the old phase of a row is the phase set by the row before.
    const Step steps[] = {
        {PHASE_LOADING, PHASE_NONE},
        {PHASE_TITLE, PHASE_LOADING},
        {PHASE_STORY_TITLE_17, PHASE_TITLE},
        {PHASE_ADV_17, PHASE_STORY_TITLE_17},
        {PHASE_ADV_17, PHASE_ADV_17},  // the same value twice: old equals current
        {static_cast<GlobalDataPhase>(203), PHASE_ADV_17},  // values off the list are kept as they are
    };
    for (const auto& s : steps) {
        MoGlobalData::setPhase(s.set);
        EXPECT_EQ(MoGlobalData::getPhase(), s.set);
        EXPECT_EQ(MoGlobalData::getOldPhase(), s.old);
    }
}

TEST_F(MoGlobalDataTest, SettersReturnTheInstanceAndChain) {
    MoGlobalData* g = MoGlobalData::getGlobalData();
    // The story number is given as a phase and read back as a plain number: PHASE_ADV_9 gives 9.
    EXPECT_EQ(MoGlobalData::setStoryNo(PHASE_ADV_9), g);
    EXPECT_EQ(MoGlobalData::setScriptIndex(2), g);
    EXPECT_EQ(MoGlobalData::setMaxClearedChapterNo(3), g);
    EXPECT_EQ(MoGlobalData::setUseSaveData(false), g);
    EXPECT_EQ(MoGlobalData::setUid("u-1"), g);
    EXPECT_EQ(MoGlobalData::setDataVersion(7), g);
    EXPECT_EQ(MoGlobalData::setSessionId("s"), g);
    EXPECT_EQ(MoGlobalData::setPhase(PHASE_ADV_9), g);
    EXPECT_EQ(MoGlobalData::getStoryNo(), 9);
    EXPECT_EQ(MoGlobalData::getScriptIndex(), 2);
    EXPECT_EQ(MoGlobalData::getMaxClearedChapterNo(), 3);
    EXPECT_FALSE(MoGlobalData::getUseSaveData());
}

TEST_F(MoGlobalDataTest, RestartClearsOnlyTheSessionAndChapterFields) {
    // Two calls make the current and the previous phase differ. The other fields also get values
    // unlike their launch values, so a field that restart clears can be told from one it keeps.
    MoGlobalData::setPhase(PHASE_TITLE);
    MoGlobalData::setPhase(PHASE_ADV_20);
    MoGlobalData::setUid("player")->setDataVersion(4);
    MoGlobalData::setSessionId("session")->setStoryNo(PHASE_ADV_20);
    MoGlobalData::setScriptIndex(3)->setMaxClearedChapterNo(2)->setUseSaveData(false);

    EXPECT_EQ(MoGlobalData::restartGlobalData(), MoGlobalData::getGlobalData());
    EXPECT_EQ(MoGlobalData::getSessionId(), "");
    EXPECT_EQ(MoGlobalData::getStoryNo(), 0);  // 0 after restart, not the launch value -1
    EXPECT_EQ(MoGlobalData::getScriptIndex(), 0);
    EXPECT_EQ(MoGlobalData::getMaxClearedChapterNo(), 0);
    EXPECT_EQ(MoGlobalData::getPhase(), PHASE_ADV_20);
    EXPECT_EQ(MoGlobalData::getOldPhase(), PHASE_TITLE);
    EXPECT_EQ(MoGlobalData::getUid(), "player");
    EXPECT_EQ(MoGlobalData::getDataVersion(), 4);
    EXPECT_FALSE(MoGlobalData::getUseSaveData());
}
