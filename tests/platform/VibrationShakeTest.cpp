/*
 * Checks that the desktop shake grows with the length of a vibration pattern, and that vibration
 * calls made on the native bridge arrive, in order, at the observer set on the desktop bridge.
 */
#include "platform/VibrationShake.h"

#include "platform/DesktopBridge.h"
#include "platform/MoNativeBridge.h"

#include <gtest/gtest.h>

#include <vector>

using platform::VibrationPattern;

// Longer patterns must feel longer and no weaker on the desktop too.
TEST(VibrationShake, LongerPatternsShakeLongerAndHarder) {
    const auto s = platform::shakeStyleFor(VibrationPattern::Short);
    const auto m = platform::shakeStyleFor(VibrationPattern::Middle);
    const auto l = platform::shakeStyleFor(VibrationPattern::Long);
    const auto v = platform::shakeStyleFor(VibrationPattern::VeryLong);
    EXPECT_LT(s.frames, m.frames);
    EXPECT_LT(m.frames, l.frames);
    EXPECT_LT(l.frames, v.frames);
    EXPECT_LE(s.amplitude, m.amplitude);
    EXPECT_LE(m.amplitude, l.amplitude);
    EXPECT_LE(l.amplitude, v.amplitude);
    for (const auto& style : platform::kShakeStyles) {
        EXPECT_GT(style.frames, 0);
        EXPECT_GT(style.amplitude, 0);
    }
}

TEST(VibrationShake, EveryVibrationReachesTheObserverWithItsPattern) {
    std::vector<VibrationPattern> seen;
    platform::DesktopBridge::setVibrationObserver([&](VibrationPattern p) { seen.push_back(p); });
    platform::MoNativeBridge::vibrateShort();
    platform::MoNativeBridge::vibrateLongOnContinue();
    // The observer must go before the test ends, because its lambda holds the local vector by
    // reference. Clearing it here also gives the next call something to prove: vibrateLong must
    // add no third entry.
    platform::DesktopBridge::setVibrationObserver({});
    platform::MoNativeBridge::vibrateLong();
    EXPECT_EQ(seen, (std::vector<VibrationPattern>{VibrationPattern::Short, VibrationPattern::LongOnContinue}));
}
