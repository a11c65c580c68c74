/*
 * Tests the loading scene in two ways: with its start-up work replaced by a function that waits
 * for the test, and with the real installation into the cache folder. Holding the work back lets
 * page turns, blocked taps and the gauge be checked at exact frames; releasing it then moves the
 * state from WORKING through FINISHED and JOINED to SWITCHING. The installation tests cannot count
 * frames, so they poll until the title is up and then look at the files and the recorded data
 * version.
 */
#include "scenes/MoLoadingScene.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/MoGlobalData.h"
#include "app/MoSettings.h"
#include "engine/io/FileUtils.h"
#include "platform/MoNativeBridge.h"
#include "engine/nodes/ClippingRectangleNode.h"
#include "engine/nodes/TransitionFade.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "scenes/MoTitleScene.h"
#include "scenes/TitleFlowFixture.h"
#include "stage/MoInputBlockLayer.h"

namespace {

using scenetest::onScreen;
using scenetest::TitleFlowTest;

// Start-up work that runs until the test releases it, reporting `share` of the total meanwhile.
class MoLoadingSceneTest : public TitleFlowTest {
protected:
    void SetUp() override {
        TitleFlowTest::SetUp();
        // Has to be set before start() creates the scene that runs it. The function works on
        // another thread and uses the fixture's flag through this, so the flag is atomic and the
        // fixture must outlive the work.
        MoLoadingScene::setWorkForTesting([this](const StoryDataInstaller& installer, std::atomic<int>& progress) {
            // Half is neither empty nor full, so the gauge test can tell a real share from both.
            // That test also waits for a progress other than 0, which needs a total of at least 2.
            progress = installer.total() / 2;
            while (!release.load()) std::this_thread::yield();
            return StoryDataInstaller::Outcome{};
        });
    }
    void TearDown() override {
        // Set before the base class tears down, because tests that never release the work leave it
        // looping, and waiting for it there would not end.
        release = true;
        TitleFlowTest::TearDown();
    }
    MoLoadingScene* start() {
        run(MoLoadingScene::createScene());
        return shown<MoLoadingScene>();
    }
    engine::ui::PageView* pages(MoLoadingScene* loading) {
        return dynamic_cast<engine::ui::PageView*>(loading->getLayout()->findChildByName("pages"));
    }
    // Buttons count from 1 and pages from 0, so button01 belongs to page index 0.
    engine::ui::Button* pageButton(MoLoadingScene* loading, int n) {
        return dynamic_cast<engine::ui::Button*>(loading->getLayout()->findChildByName("button0" + std::to_string(n)));
    }
    std::atomic<bool> release{false};
};

TEST_F(MoLoadingSceneTest, PagesTurnEvery330FramesAndTheLastReturnsToTheFirst) {
    MoLoadingScene* loading = start();
    ASSERT_NE(loading, nullptr);
    engine::ui::PageView* view = pages(loading);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->getPageCount(), 3u);
    // The index after each turn. Before a turn the index equals the turn's own number, so the loop
    // sees 0 to 1, 1 to 2 and 2 back to 0, at frames 330, 660 and 990.
    const int expected[] = {1, 2, 0};
    for (int turn = 0; turn < 3; ++turn) {
        step(329);
        EXPECT_EQ(view->getCurrentPageIndex(), turn) << "before frame " << (turn + 1) * 330;
        step();
        EXPECT_EQ(view->getCurrentPageIndex(), expected[turn]) << "frame " << (turn + 1) * 330;
    }
    EXPECT_EQ(loading->getWorkState(), MoLoadingScene::WORKING);
}

TEST_F(MoLoadingSceneTest, TheShownPagesButtonIsNeitherTouchableNorBrightAndTapsWhileLoadingDoNothing) {
    MoLoadingScene* loading = start();
    ASSERT_NE(loading, nullptr);
    for (int n = 1; n <= 3; ++n) {
        ASSERT_NE(pageButton(loading, n), nullptr);
        EXPECT_EQ(pageButton(loading, n)->isTouchEnabled(), n != 1) << n;
        EXPECT_EQ(pageButton(loading, n)->isBright(), n != 1) << n;
    }
    // The input-block layer claims every touch while loading: the page stays.
    step(5);
    tap(onScreen(pageButton(loading, 3)));
    step(30);
    EXPECT_EQ(pages(loading)->getCurrentPageIndex(), 0);
    // The 5 frames, the tap's own frame and the 30 after it make 36, so this ends exactly on frame
    // 330, where the page turns by itself.
    step(330 - 36);
    EXPECT_EQ(pages(loading)->getCurrentPageIndex(), 1);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(pageButton(loading, n)->isTouchEnabled(), n != 2) << n;
        EXPECT_EQ(pageButton(loading, n)->isBright(), n != 2) << n;
    }
}

TEST_F(MoLoadingSceneTest, TheGaugeShowsTheProgressThenFullAndTheTitleFollowsTwoFramesAfterTheWork) {
    MoLoadingScene* loading = start();
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(loading->getGaugeClip(), nullptr);
    const engine::Rect full = loading->getGaugeRect();
    EXPECT_GT(full.size.width, 100);
    while (loading->getProgress() == 0) std::this_thread::yield();
    step();
    // Exactly half holds only while the installer's total is even, since SetUp halves it as an
    // integer.
    EXPECT_FLOAT_EQ(loading->getGaugeClip()->getClippingRegion().size.width, full.size.width / 2);
    EXPECT_TRUE(loading->getInputBlockLayer()->getListener()->isEnabled());

    release = true;
    while (loading->getWorkState() != MoLoadingScene::FINISHED) std::this_thread::yield();
    step();  // joins
    EXPECT_EQ(loading->getWorkState(), MoLoadingScene::JOINED);
    // Joining leaves the phase alone. The title is asked for one frame later, which is why the two
    // steps are checked apart.
    EXPECT_EQ(MoGlobalData::getPhase(), PHASE_NONE);
    step();  // switches
    EXPECT_EQ(loading->getWorkState(), MoLoadingScene::SWITCHING);
    EXPECT_EQ(MoGlobalData::getPhase(), PHASE_TITLE);
    EXPECT_FLOAT_EQ(loading->getGaugeClip()->getClippingRegion().size.width, full.size.width);
    step();
    EXPECT_NE(dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene()), nullptr)
        << "the title comes through a fade";
    // The fade must still have most of its length ahead here; a title shown sooner would mean it
    // was cut short.
    EXPECT_GE(stepUntilShown<MoTitleScene>(), 25);
}

}  // namespace

namespace {

class MoLoadingSceneInstallTest : public scenetest::TitleFlowTest {
protected:
    // Frames here take microseconds, the installation milliseconds: wait for the
    // worker between frames (at most 10 s), then for the title's fade.
    static bool reachTitle() {
        for (int i = 0; i < 10000 && !shown<MoTitleScene>(); ++i) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return shown<MoTitleScene>() != nullptr;
    }
    static bool installed(const std::string& name) {
        // The name is appended as it is, so the cache path has to end in a separator.
        return std::filesystem::exists(platform::MoNativeBridge::getCachePath() + name);
    }
};

TEST_F(MoLoadingSceneInstallTest, TheStoriesDataIsInTheCacheFolderWhenTheTitleComesUp) {
    run(MoLoadingScene::createScene());
    ASSERT_TRUE(reachTitle());
    for (const char* name : {"images/cutin/0901.png", "images/cutin/1702.png", "images/anim/020.csb",
                             "images/anim/070.png"})
        EXPECT_TRUE(installed(name)) << name;
    // A version other than 0 marks an installation in which no story failed; the damaged archive
    // below leaves it at 0.
    EXPECT_NE(MoSettings::getDataVersion(), 0);
    EXPECT_EQ(MoGlobalData::getDataVersion(), MoSettings::getDataVersion());
}

TEST_F(MoLoadingSceneInstallTest, ADamagedArchiveLeavesItsStoryOutAndTheTitleStillComesUp) {
    // A broken copy of story 17's archive, found before the shipped one.
    testing_support::TempFolder broken("loading-broken-archive");
    // Begins with the signature of a zip entry, so the file looks like an archive at first and
    // fails on what follows.
    broken.write("data/c017.zip", "PK\x03\x04 not really an archive");
    std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
    paths.insert(paths.begin(), broken.path());
    // Must be in place before the scene is created, because the installation looks its archives up
    // through these paths.
    engine::FileUtils::getInstance()->setSearchPaths(paths);
    run(MoLoadingScene::createScene());
    ASSERT_TRUE(reachTitle());
    // Stories 9 and 20 are both checked, to show that the failure of 17 costs no other story its
    // pictures.
    EXPECT_TRUE(installed("images/cutin/0901.png"));
    EXPECT_FALSE(installed("images/cutin/1701.png"));
    EXPECT_TRUE(installed("images/cutin/2001.png"));
    EXPECT_TRUE(scenetest::logHas("story 17 (\"data/c017.zip\") is damaged"));
    EXPECT_EQ(MoSettings::getDataVersion(), 0);
}

}  // namespace
