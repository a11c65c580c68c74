/*
 * Checks the typed settings of MoSettings on top of the shared SettingsStore: defaults, key names,
 * limits and use with the wrong type. The fixture opens the store on a file in its own temporary
 * folder, so a test starts without the values of the one before.
 */
#include "app/MoSettings.h"

#include "app/TempFolder.h"
#include "engine/io/SettingsStore.h"

#include <gtest/gtest.h>

using testing_support::TempFolder;

namespace {
class MoSettingsTest : public ::testing::Test {
protected:
    // The folder is a member and exists before SetUp runs; gtest builds a new fixture object for
    // each test.
    void SetUp() override { engine::SettingsStore::getInstance()->open(folder_ / "settings.json"); }
    TempFolder folder_ {"mosettings"};
};
}  // namespace

TEST_F(MoSettingsTest, FreshInstallDefaults) {
    EXPECT_EQ(MoSettings::getUid(), "");
    EXPECT_EQ(MoSettings::getDataVersion(), 0);
    EXPECT_TRUE(MoSettings::getSound());
    EXPECT_TRUE(MoSettings::getVibration());
    EXPECT_FALSE(MoSettings::getAutoPlay());
    EXPECT_EQ(MoSettings::getTextWindow(), 255);
    EXPECT_EQ(MoSettings::getTextSpeed(), 128);
    EXPECT_EQ(MoSettings::getLastTitleId(), 0);  // the title's continue button stays off
    EXPECT_EQ(MoSettings::getStaminaNotification(), 1);
    EXPECT_EQ(MoSettings::getMovieNotification(), 1);
}

TEST_F(MoSettingsTest, WritesAreSeenUnderTheirKeyNames) {
    MoSettings::setSound(false);
    MoSettings::setVibration(false);
    MoSettings::setAutoPlay(true);
    MoSettings::setTextWindow(64);
    MoSettings::setTextSpeed(200);
    MoSettings::setLastTitleId(17);
    auto* store = engine::SettingsStore::getInstance();
    // The same file is opened again before reading. Each fallback below differs from the value
    // written, so a missing or renamed key fails the test.
    store->open(folder_ / "settings.json");
    EXPECT_FALSE(store->getBoolForKey("sound", true));
    EXPECT_FALSE(store->getBoolForKey("vibration", true));
    EXPECT_TRUE(store->getBoolForKey("auto_play", false));
    EXPECT_EQ(store->getIntegerForKey("text_window", 0), 64);
    EXPECT_EQ(store->getIntegerForKey("text_speed", 0), 200);
    EXPECT_EQ(store->getIntegerForKey("last_title_id", 0), 17);
}

TEST_F(MoSettingsTest, OpacityAndSpeedStayInsideAByte) {
    auto* store = engine::SettingsStore::getInstance();
    struct Case {
        int stored;
        int read;
    };
    // The values go straight into the store, past the MoSettings setters, so the limits must be
    // applied on reading: -5 reads as 0 and 256 as 255.
    const Case cases[] = {{-5, 0}, {0, 0}, {255, 255}, {256, 255}, {100000, 255}};
    for (const auto& c : cases) {
        store->setIntegerForKey("text_window", c.stored);
        store->setIntegerForKey("text_speed", c.stored);
        EXPECT_EQ(MoSettings::getTextWindow(), c.read) << c.stored;
        EXPECT_EQ(MoSettings::getTextSpeed(), c.read) << c.stored;
    }
    store->setIntegerForKey("last_title_id", 999);  // not a byte: passed through
    EXPECT_EQ(MoSettings::getLastTitleId(), 999);
}

TEST_F(MoSettingsTest, WrongTypeUseIsRefused) {
    // SOUND is a bool, so writing it as an int changes nothing and the default true remains.
    // Reading an integer setting as a string gives an empty text.
    MoSettings::setInt(MoSettings::SOUND, 0);
    EXPECT_TRUE(MoSettings::getSound());
    EXPECT_EQ(MoSettings::getString(MoSettings::TEXT_SPEED), "");
}
