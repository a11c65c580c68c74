// The look-ahead: pictures of the coming DRB, DRC and EXP are decoded while the
// stage waits, so the frame that shows them decodes none; the walk stops where
// the way on depends on the run.
#include <gtest/gtest.h>

#include "ScriptFixture.h"
#include "adv/GamePhase.h"
#include "adv/OpcodeTable.h"
#include "engine/render/RenderContext.h"
#include "engine/window/HeadlessSurface.h"

namespace {

const std::string kBg1 = "Assets/c020/images/bg/bg01.jpg";
const std::string kBg2 = "Assets/c020/images/bg/bg02.jpg";
const std::string kBg3 = "Assets/c020/images/bg/bg03.jpg";
// A single digit is expected, since the zero before it is fixed: 4 gives ch04.png.
std::string portrait(int n) { return "Assets/c020/images/ch/ch0" + std::to_string(n) + ".png"; }

class AdvGamePreloadTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        // The soak chapters' story 20 (build/soak-assets): three portraits and expressions.
        engine::FileUtils::getInstance()->setResourceRoot(MIROKAN_SOAK_ASSETS);
        // Story 20 is what makes the game look in the c020 folder that the paths above name.
        MoGlobalData::setStoryNo(PHASE_ADV_20);
    }
    static engine::TextureCache* cache() { return engine::TextureCache::getInstance(); }
    static bool preloading(const std::string& file) { return cache()->isPreloading(file); }
};

TEST_F(AdvGamePreloadTest, AtAPageEndTheNextPortraitsAreDecodedAndTheFrameShowingThemDecodesNothing) {
    load("TEXT \"三人が、並んで立っていた。\"\nPF\nDRC 1, 0, 0\nDRC 2, 1, 1\nDRC 3, 2, 2\nGWAIT\nEND\n");
    // Loading already looked ahead; this test is about the page end.
    for (int n = 1; n <= 3; ++n) cache()->removeTextureForKey(portrait(n));
    ASSERT_FALSE(preloading(portrait(1)));
    // Types the text and stops at PF; the look-ahead made in this wait is what the next checks
    // see.
    frame();
    ASSERT_EQ(game_->getGamePhase(), adv::GamePhase::PFWAIT);
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(preloading(portrait(n))) << n;

    game_->setAutoPlay(true);  // the page ends by itself once typed
    std::uint64_t before = cache()->getLoadCount();
    for (int i = 0; i < 600 && logStartingWith("# DRC 3 2 2").empty(); ++i) {
        // Read again before each frame, so that after the loop it holds the count from just before
        // the frame that logged the third DRC. A value taken once before the loop would also count
        // pictures decoded during the wait.
        before = cache()->getLoadCount();
        frame();
    }
    ASSERT_EQ(logStartingWith("# DRC 3 2 2").size(), 1u);
    EXPECT_EQ(logStartingWith("# DRC").size(), 3u) << "the three portraits start in one frame";
    EXPECT_EQ(cache()->getLoadCount(), before) << "that frame decodes no picture";
    for (int n = 1; n <= 3; ++n) {
        // Showing a portrait moves it from preloading to the cache: the texture is there and the
        // preloading mark is gone.
        EXPECT_NE(cache()->getTextureForKey(portrait(n)), nullptr) << n;
        EXPECT_FALSE(preloading(portrait(n))) << n;
    }
    EXPECT_EQ(game_->chrCtrl(2).getCompositionCount(), 1);
}

TEST_F(AdvGamePreloadTest, LoadingAChapterPreloadsItsFirstPictures) {
    // Nothing has run when the first checks are made, so the preloading comes from the load
    // itself. EXP 4 takes its picture from the same folder and numbering as the portraits.
    load("DRB 1, 0, 0, 0\nDRC 1, 0, 0\nEXP 4, 0\nGWAIT\nEND\n");
    EXPECT_TRUE(preloading(kBg1));
    EXPECT_TRUE(preloading(portrait(1)));
    EXPECT_TRUE(preloading(portrait(4)));
    const std::uint64_t before = cache()->getLoadCount();
    frame();
    EXPECT_EQ(cache()->getLoadCount(), before);
    EXPECT_NE(cache()->getTextureForKey(kBg1), nullptr);
    EXPECT_NE(cache()->getTextureForKey(portrait(4)), nullptr);
    EXPECT_TRUE(logStartingWith("texture:").empty());
}

struct Walk {
    const char* name;
    const char* script;
    std::vector<int> preloaded;     // portraits preloaded
    std::vector<int> notPreloaded;  // portraits the walk must not reach
};

// GoogleTest finds this overload by the argument's type and prints the case by name in its
// messages.
void PrintTo(const Walk& walk, std::ostream* os) { *os << walk.name; }

class PreloadWalk : public AdvGamePreloadTest, public ::testing::WithParamInterface<Walk> {};

// The walk happens inside load; no frame is run here. The counter and the phase must therefore
// still be those of a fresh script, which shows that looking ahead executes nothing.
TEST_P(PreloadWalk, StopsWhereTheWayOnDependsOnTheRun) {
    load(GetParam().script);
    for (int n : GetParam().preloaded) EXPECT_TRUE(preloading(portrait(n))) << n;
    for (int n : GetParam().notPreloaded) EXPECT_FALSE(preloading(portrait(n))) << n;
    EXPECT_EQ(game_->getProgramCounter(), AdvGame::kCodeStart) << "the walk moves nothing";
    EXPECT_EQ(game_->getGamePhase(), adv::GamePhase::SCRIPT);
}

// Each case places a DRC before or behind the instruction under test, and the portrait number
// tells which side the walk reached. At a branch or a call both ways stay unloaded, because
// neither is known yet. An invalid position is skipped without ending the walk, and the endless
// loop passes simply by returning. The names become parts of test names, so they may hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Scripts, PreloadWalk,
    ::testing::Values(
        Walk{"PastPagesAndWaits", "TEXT \"a\"\nPF\nWAIT 10, 0\nDRC 1, 0, 0\nGWAIT\nEND\n", {1}, {}},
        Walk{"FollowsGoto", "GOTO on\nDRC 2, 0, 0\non: DRC 1, 0, 0\nEND\n", {1}, {2}},
        Walk{"StopsAtEnd", "DRC 1, 0, 0\nEND\nDRC 2, 0, 0\n", {1}, {2}},
        Walk{"StopsAtABranch", "IF F[0] < 1, out\nDRC 2, 0, 0\nout: DRC 3, 0, 0\nEND\n", {}, {2, 3}},
        Walk{"StopsAtACall", "CALL sub\nDRC 2, 0, 0\nEND\nsub: DRC 3, 0, 0\nRET\n", {}, {2, 3}},
        Walk{"StopsAtAReturn", "DRC 1, 0, 0\nRET\nDRC 2, 0, 0\nEND\n", {1}, {2}},
        Walk{"StopsAtAMenu",
             "SELECT \"?\"\nSELECT_SET 0, a, 0, \"x\"\nSELECT_EXEC\nDRC 2, 0, 0\nEND\na: DRC 3, 0, 0\nEND\n", {}, {2, 3}},
        Walk{"SkipsAPositionOutsideTheStage", "DRC 2, 3, 0\nDRC 1, 0, 0\nEND\n", {1}, {2}},
        Walk{"ALoopEndsAtTheInstructionLimit", "top: NOP\nGOTO top\n", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdvGamePreloadTest, TheWalkStartsAtMostSixPictures) {
    // Three backgrounds, portrait 1, the shared picture for no expression and portrait 2 make six.
    // The shared picture counts once, although each DRC uses it, and portrait 3 would be the
    // seventh.
    load("DRB 1, 0, 0, 0\nDRB 2, 0, 0, 0\nDRB 3, 0, 0, 0\nDRC 1, 0, 0\nDRC 2, 1, 0\nDRC 3, 2, 0\nEND\n");
    cache()->removeAllTextures();  // nothing cached, nothing preloaded: every picture counts
    EXPECT_EQ(game_->preloadAhead(), 6);
    EXPECT_EQ(cache()->getPreloadCount(), 6u);
    for (const std::string& file : {kBg1, kBg2, kBg3, portrait(1), std::string(ChrCtrl::kNoExpressionFile), portrait(2)})
        EXPECT_TRUE(preloading(file)) << file;
    EXPECT_FALSE(preloading(portrait(3)));
    // Zero also means that portrait 3 is still not started while those six are pending.
    EXPECT_EQ(game_->preloadAhead(), 0) << "what is preloading is not asked for twice";
}

TEST_F(AdvGamePreloadTest, CutShortOrUndefinedCodeEndsTheWalkAndTheScriptAsBefore) {
    std::vector<unsigned char> bytes = assembled("DRC 1, 0, 0\nDRC 2, 1, 0\n");
    bytes.resize(bytes.size() - 1);  // the second DRC's last operand is cut off
    loadBytes(bytes);
    EXPECT_TRUE(preloading(portrait(1)));
    // The portrait's number is still whole in the bytes, but an instruction with a missing operand
    // byte starts no picture.
    EXPECT_FALSE(preloading(portrait(2)));
    frame();
    EXPECT_EQ(logStartingWith("# script fault").size(), 1u) << "the interpreter still meets the cut";

    std::vector<unsigned char> undefined = assembled("NOP\nDRC 2, 1, 0\nEND\n");
    // Guards the test itself: if 3 became a real opcode, the walk could pass it and the check
    // below would mean nothing.
    ASSERT_FALSE(adv::isDefined(3));
    // Overwrites the NOP, which is the first instruction, so the walk ends before it reaches the
    // intact DRC behind it.
    undefined[AdvGame::kCodeStart] = 3;
    loadBytes(undefined);
    EXPECT_FALSE(preloading(portrait(2)));
}

}  // namespace

TEST_F(AdvGamePreloadTest, PortraitsComingWhereNoneStandsHaveTheirRenderTexturesMadeInTheWaits) {
    // Must exist before the load, because the first look-ahead already makes a render texture in
    // the current context.
    engine::HeadlessSurface surface;  // the renderer the game draws with
    engine::RenderContext* ctx = &surface.context();
    ASSERT_EQ(engine::RenderContext::current(), ctx);
    load("WAIT 3, 0\nWAIT 3, 0\nWAIT 3, 0\nDRC 1, 0, 0\nDRC 2, 1, 1\nDRC 3, 2, 2\nGWAIT\nSET F[0], 1\nEND\n");
    std::size_t spares = 0;  // before the frame that shows the portraits
    for (int i = 0; i < 30 && logStartingWith("# DRC 1").empty(); ++i) {
        // Taken before each frame, since the frame that shows the portraits uses the spares up.
        spares = ctx->spareTargetCount();
        frame();
    }
    ASSERT_EQ(logStartingWith("# DRC 3 2 2").size(), 1u);
    // There are four looks but three positions to fill, so the count stops at three.
    EXPECT_EQ(spares, 3u) << "one made at each look: the loading and the three waits";
    EXPECT_EQ(ctx->spareTargetCount(), 0u) << "the three made in the waits were taken by the portraits";
    for (int i = 0; i < 3; ++i) EXPECT_NE(game_->chrCtrl(i).getRenderTexture(), nullptr) << i;
}
