#include "engine/window/FrameLoop.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/RenderTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/window/HeadlessSurface.h"
#include "engine/nodes/LayerColor.h"
#include "engine/base/Log.h"
#include "engine/window/Platform.h"
#include "engine/nodes/Scene.h"
#include "engine/input/TextInput.h"
#include "engine/input/Touch.h"
#include "support/ScopedState.h"

using engine::Director;
using engine::FrameLoop;
using engine::Log;

namespace {

class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests compare absolute frame counts, so the count must start from zero whatever ran
        // before.
        Director::getInstance()->purge();
        dir_ = rendertest::tempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        Log::toCapture();
        Log::clearCaptured();
    }
    void TearDown() override {
        // The handler set by a test captures that test's locals by reference, and they are gone by
        // now, so it is dropped before anything can call it.
        engine::TextInput::clearHandlers();
        Director::getInstance()->purge();
        engine::AutoreleasePool::drain();
        Log::clearCaptured();
        Log::toStderr();
    }
    std::string script(const std::string& text) {
        std::string path = dir_ + "/input.txt";
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the path is returned. A second call in one test overwrites the first script.
        std::ofstream(path) << text;
        return path;
    }
    std::string dir_;
};

}  // namespace

TEST_F(FrameLoopTest, ScriptedInputReachesTheGameBeforeItsFrame) {
    auto* director = Director::getInstance();
    auto* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create({0, 0, 255, 255}));
    director->runWithScene(scene);
    std::vector<std::string> seen;
    auto* touch = engine::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&](engine::Touch* t, engine::Event*) {
        // Input is handed over before its frame is counted, so the frame about to run is the count
        // plus one: with the count still 0, the tap of frame 1 is noted as "began 1".
        seen.push_back("began " + std::to_string(director->getFrameCount() + 1) + " " +
                       std::to_string(int(t->getLocation().x)) + "," + std::to_string(int(t->getLocation().y)));
        return true;
    };
    touch->onTouchMoved = [&](engine::Touch* t, engine::Event*) {
        seen.push_back("moved " + std::to_string(int(t->getLocation().y)));
    };
    touch->onTouchEnded = [&](engine::Touch*, engine::Event*) {
        seen.push_back("ended " + std::to_string(director->getFrameCount() + 1));
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, scene);
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [&](engine::KeyCode, engine::Event*) {
        seen.push_back("back " + std::to_string(director->getFrameCount() + 1));
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    engine::TextInput::setHandlers([&](const std::string& s) { seen.push_back("text " + s); }, nullptr, nullptr);

    std::string shot = dir_ + "/shot.png";
    // The number opening each line is the frame the event belongs to. Script points have y running
    // down from the top and the game has y up over 750, so 150 becomes 600, 700 becomes 50 and 600
    // becomes 150. The last line lies beyond the quit of frame 9 and must never reach the
    // listeners.
    std::string input = script("1 tap 100 150\n3 down 10 700\n4 move 10 600\n5 up 10 600\n6 back\n"
                               "7 text こんにちは 世界\n8 shot " + shot + "\n9 quit\n20 back\n");
    engine::HeadlessSurface surface;
    FrameLoop::Options options;
    options.inputFile = input;
    int steps = 0;
    // A step given in the options stands in for the loop's own, so it has to step the director
    // itself or the frame count would stay at 0.
    options.step = [&] {
        ++steps;
        director->stepFrame();
    };
    EXPECT_EQ(FrameLoop::run(surface, options), 0);

    EXPECT_EQ(director->getFrameCount(), 9u) << "quit ends the run after its frame";
    EXPECT_EQ(steps, 9);
    // The whole list is compared in order, so an extra move from the tap or a "back 20" at the end
    // would fail too. A tap begins and ends within one frame.
    const std::vector<std::string> expected = {
        "began 1 100,600", "ended 1", "began 3 10,50", "moved 150", "ended 5", "back 6", "text こんにちは 世界",
    };
    EXPECT_EQ(seen, expected);
    // IMG_Load gives null for a missing or unreadable picture, hence the ASSERT before the pointer
    // is used.
    engine::SurfacePtr picture(IMG_Load(shot.c_str()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->w, 1334);
    EXPECT_EQ(picture->h, 750);
    // The loaded picture may have another pixel layout, so it is converted to a known one before a
    // pixel is read. The blue layer covers the sampled point.
    engine::SurfacePtr argb = engine::toArgb8888(picture.get());
    EXPECT_TRUE(rendertest::near(engine::readSurfacePixel(argb.get(), 600, 300), {0, 0, 255, 255}));
}

TEST_F(FrameLoopTest, FrameLimitAndUnreadableScripts) {
    auto* director = Director::getInstance();
    director->runWithScene(engine::Scene::create());
    engine::HeadlessSurface surface;
    FrameLoop::Options options;
    options.frameLimit = 12;
    EXPECT_EQ(FrameLoop::run(surface, options), 0);
    EXPECT_EQ(director->getFrameCount(), 12u);

    // The director was not purged, so its count still stands at 12 from the run above. A script
    // that can't be read ends the run with status 2 before any frame steps.
    options.inputFile = dir_ + "/no-such-file.txt";
    EXPECT_EQ(FrameLoop::run(surface, options), 2);
    EXPECT_EQ(director->getFrameCount(), 12u) << "nothing ran";

    // Each line has one fault: x 5000 is outside the 1334 wide design area, and the shot names no
    // file. That makes two log lines. With no quit in the script, the limit of 12 still in the
    // options ends the run.
    options.inputFile = script("1 tap 5000 1\n2 shot \n");
    Log::clearCaptured();
    EXPECT_EQ(FrameLoop::run(surface, options), 0) << "malformed lines are skipped, the run goes on";
    EXPECT_EQ(Log::captured().size(), 2u);

    int polls = 0;
    options.inputFile.clear();
    // The question is put before each frame: polls 1, 2 and 3 answer no and the fourth answers
    // yes, so three frames run. Asked after the frame, it would let a fourth one through.
    options.shouldQuit = [&] { return ++polls > 3; };
    // Set far above 3, so that only shouldQuit can be what ends this run.
    options.frameLimit = 1000;
    director->purge();
    director->runWithScene(engine::Scene::create());
    FrameLoop::run(surface, options);
    EXPECT_EQ(director->getFrameCount(), 3u);
}

TEST_F(FrameLoopTest, StatsEveryNFramesLogTheFrameTheyCover) {
    auto* director = Director::getInstance();
    director->runWithScene(engine::Scene::create());
    engine::HeadlessSurface surface;
    FrameLoop::Options options;
    // 25 frames at one line per 10 close two windows, at frames 10 and 20. The last five frames
    // fill no window and log nothing.
    options.frameLimit = 25;
    options.statsEvery = 10;
    ASSERT_EQ(FrameLoop::run(surface, options), 0);
    std::vector<std::string> stats;
    // Other lines may be logged during the run, so only those that start with the prefix are kept;
    // rfind with position 0 looks at the start of the line and nowhere else.
    for (const auto& line : Log::captured())
        if (line.rfind("stats: ", 0) == 0) stats.push_back(line);
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0].rfind("stats: frame 10 rss ", 0), 0u) << stats[0];
    EXPECT_EQ(stats[1].rfind("stats: frame 20 rss ", 0), 0u) << stats[1];
}

TEST_F(FrameLoopTest, WithoutADisplayTheGameFallsBackToHeadlessWithOneLine) {
    // SDL's dummy video driver shows no real window, so asking for one below must end in the
    // headless surface.
    testing_support::ScopedEnv noDisplay("SDL_VIDEODRIVER", "dummy");
    auto platform = engine::Platform::create(false);
    ASSERT_NE(platform, nullptr);
    EXPECT_TRUE(platform->isHeadless());
    ASSERT_EQ(Log::captured().size(), 1u);
    EXPECT_NE(Log::captured()[0].find("running headless"), std::string::npos);
    Log::clearCaptured();
    auto headless = engine::Platform::create(true);
    ASSERT_NE(headless, nullptr);
    EXPECT_TRUE(headless->isHeadless());
    EXPECT_TRUE(Log::captured().empty()) << "asking for headless is not a fallback";
}

namespace {

// Draws like the headless surface but asks to be paced like a window, and can be minimised.
class PacedSurface : public engine::Platform {
public:
    engine::RenderContext& context() override { return surface_.context(); }
    // This answer is what makes the loop pace its frames; the drawing itself goes to the headless
    // surface, so no display is needed.
    bool isHeadless() const override { return false; }
    bool pollEvents() override {
        // Returning true tells the loop that the window is still open.
        ++polls;
        return true;
    }
    void present() override { ++presents; }
    bool isInBackground() const override { return background; }

    engine::HeadlessSurface surface_;
    bool background = false;
    int polls = 0, presents = 0;
};

}  // namespace

TEST_F(FrameLoopTest, AWindowNeverStepsMoreThanOneFramePerInterval) {
    auto* director = Director::getInstance();
    director->runWithScene(engine::Scene::create());
    PacedSurface window;
    FrameLoop::Options options;
    options.frameLimit = 10;
    const Uint64 start = SDL_GetPerformanceCounter();
    EXPECT_EQ(FrameLoop::run(window, options), 0);
    // Ten frames have nine intervals between them, so the run takes at least 9/60 = 0.15 s, less 2
    // ms for timer error. Only a lower bound is checked, because a busy machine may take any time
    // longer.
    const double seconds = double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
    EXPECT_EQ(director->getFrameCount(), 10u);
    EXPECT_EQ(window.presents, 10);
    // The first frame steps at once, each later one at least 1/60 s after the one before.
    EXPECT_GE(seconds, 9.0 / 60.0 - 0.002);
}

TEST_F(FrameLoopTest, MinimisingCallsTheBackgroundHooksAndStoppedFramesDoNotCount) {
    auto* director = Director::getInstance();
    director->runWithScene(engine::Scene::create());
    PacedSurface window;
    FrameLoop::Options options;
    options.frameLimit = 6;
    std::vector<std::string> calls;
    // The hook stops the director, and a stopped director's stepFrame does not raise the frame
    // count.
    options.onBackground = [&] {
        calls.push_back("background");
        director->stopAnimation();
    };
    options.onForeground = [&] {
        calls.push_back("foreground");
        director->startAnimation();
    };
    int steps = 0;
    // The loop must keep calling step while the animation is stopped. Otherwise the eighth call,
    // which restores the window, would never come and the limit of six counted frames would never
    // be reached.
    options.step = [&] {
        ++steps;
        if (steps == 3) window.background = true;   // minimised after the third frame
        if (steps == 8) window.background = false;  // five idle turns later, restored
        director->stepFrame();
    };
    FrameLoop::run(window, options);
    // Each hook runs once per change of state, not once per turn spent in the background.
    EXPECT_EQ(calls, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_EQ(director->getFrameCount(), 6u) << "the limit counts frames that ran";
    EXPECT_GT(steps, 6);
}
