/*
 * Checks that VibrateManager passes its six start calls on to DesktopBridge as the matching
 * patterns, and passes nothing while its switch is off. An observer collects the patterns in
 * order, and the captured log gives a second view of the same calls. One table of method pointers
 * serves both the test with the switch on and the one with it off.
 */
#include "platform/VibrateManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "platform/DesktopBridge.h"

using engine::Log;
using platform::DesktopBridge;
using platform::VibrationPattern;

namespace {

class VibrateManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        DesktopBridge::reset();
        // The observer writes into this fixture, so it is usable only while the fixture lives;
        // TearDown resets the bridge while seen_ still exists.
        DesktopBridge::setVibrationObserver([this](VibrationPattern p) { seen_.push_back(p); });
        Log::toCapture();
        Log::clearCaptured();
    }
    void TearDown() override {
        // The manager is one shared instance, so a switch left off by a test, even one that
        // stopped early, would silence the tests after it.
        VibrateManager::getInstance()->setVibrateSwitch(true);
        DesktopBridge::reset();
        Log::clearCaptured();
        Log::toStderr();
    }
    std::vector<VibrationPattern> seen_;
};

struct PatternCase {
    void (VibrateManager::*start)();
    VibrationPattern pattern;
    const char* logLine;
};
const PatternCase kPatterns[] = {
    {&VibrateManager::startVibrateShort, VibrationPattern::Short, "vibrate: vibrateShort"},
    {&VibrateManager::startVibrateMiddle, VibrationPattern::Middle, "vibrate: vibrateMiddle"},
    {&VibrateManager::startVibrateLong, VibrationPattern::Long, "vibrate: vibrateLong"},
    {&VibrateManager::startVibrateVeryLong, VibrationPattern::VeryLong, "vibrate: vibrateVeryLong"},
    {&VibrateManager::startVibrateShortOnContinue, VibrationPattern::ShortOnContinue,
     "vibrate: vibrateShortOnContinue"},
    {&VibrateManager::startVibrateLongOnContinue, VibrationPattern::LongOnContinue,
     "vibrate: vibrateLongOnContinue"},
};

TEST_F(VibrateManagerTest, StartsWithVibrationOnAndIsOneInstance) {
    EXPECT_TRUE(VibrateManager::getInstance()->getVibrateSwitch());
    EXPECT_EQ(VibrateManager::getInstance(), VibrateManager::getInstance());
}

TEST_F(VibrateManagerTest, EachPatternReachesTheBridgeWhileTheSwitchIsOn) {
    VibrateManager* manager = VibrateManager::getInstance();
    for (const PatternCase& c : kPatterns) {
        SCOPED_TRACE(c.logLine);
        // Emptied for each pattern, so that the comparisons below prove exactly one vibration and
        // one log line.
        seen_.clear();
        Log::clearCaptured();
        (manager->*c.start)();
        EXPECT_EQ(seen_, std::vector<VibrationPattern>{c.pattern});
        EXPECT_EQ(Log::captured(), std::vector<std::string>{c.logLine});
    }
}

TEST_F(VibrateManagerTest, NothingVibratesWhileTheSwitchIsOff) {
    VibrateManager* manager = VibrateManager::getInstance();
    manager->setVibrateSwitch(false);
    EXPECT_FALSE(manager->getVibrateSwitch());
    for (const PatternCase& c : kPatterns) (manager->*c.start)();
    EXPECT_TRUE(seen_.empty());
    EXPECT_TRUE(Log::captured().empty());
    // Just Long arrives after switching on again: the calls made while off were dropped, not
    // queued.
    manager->setVibrateSwitch(true);
    manager->startVibrateLong();
    EXPECT_EQ(seen_, std::vector<VibrationPattern>{VibrationPattern::Long});
}

}  // namespace
