/*
 * Holds the decisions a platform bridge needs before it touches the device: whether a notification
 * kind is allowed and which button texts an alert carries. The vibrate members all end in the one
 * bridge::vibrate that each platform defines. A single callback slot serves the message boxes:
 * storeMessageBoxCallback overwrites it and answerMessageBox runs whatever it holds, so the store
 * has to come before the answer.
 */
#include "platform/MoNativeBridgeShared.h"

#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"

namespace platform::bridge {

namespace {
struct NotificationGate {
    int kind;
    const char* settingKey;
};
constexpr std::array<NotificationGate, 2> kNotificationGates = {{
    {1, "stamina_notification"},
    {2, "movie_notification"},
}};
// Both settings read 1 until written: notifications are allowed on a fresh install.
constexpr int kNotificationSettingDefault = 1;

// A function-local static is built on first use, so the slot is ready whatever the order of static
// initialisation.
MoNativeBridge::MessageBoxCallback& storedCallback() {
    static MoNativeBridge::MessageBoxCallback callback;
    return callback;
}
}  // namespace

// Buttons 6 (2 + 4) fills both texts and 2 only the first; a text whose bit is missing stays "".
ButtonTexts chooseButtonTexts(int buttons, const std::string& firstText,
                              const std::string& secondText) {
    ButtonTexts texts;
    if (buttons & kFirstButtonBit) texts.first = firstText;
    if (buttons & kSecondButtonBit) texts.second = secondText;
    return texts;
}

const char* notificationSettingKey(int kind) {
    for (const NotificationGate& gate : kNotificationGates) {
        if (gate.kind == kind) return gate.settingKey;
    }
    return nullptr;
}

bool isNotificationAllowed(int kind) {
    const char* key = notificationSettingKey(kind);
    // An unknown kind has a null key and stops here, before the settings are read.
    return key && engine::SettingsStore::getInstance()->getIntegerForKey(
                      key, kNotificationSettingDefault) != 0;
}

void storeMessageBoxCallback(MoNativeBridge::MessageBoxCallback callback) {
    storedCallback() = std::move(callback);
}

void answerMessageBox(int button) {
    // A copy: the callback may store the next one while it runs.
    MoNativeBridge::MessageBoxCallback callback = storedCallback();
    // Calling an empty std::function would throw, hence the test. The cast does not check the
    // number against the enum's values.
    if (callback) callback(static_cast<MoNativeBridge::Button>(button));
}

}  // namespace platform::bridge

// The bridge's members that are the same on every platform.
namespace platform {

namespace {
std::string writableAssetsPath() {
    return engine::FileUtils::getInstance()->getWritablePath() + "assets" + "/";
}
}  // namespace

void MoNativeBridge::vibrateShort() { bridge::vibrate(VibrationPattern::Short); }
void MoNativeBridge::vibrateMiddle() { bridge::vibrate(VibrationPattern::Middle); }
void MoNativeBridge::vibrateLong() { bridge::vibrate(VibrationPattern::Long); }
void MoNativeBridge::vibrateVeryLong() { bridge::vibrate(VibrationPattern::VeryLong); }
void MoNativeBridge::vibrateShortOnContinue() { bridge::vibrate(VibrationPattern::ShortOnContinue); }
void MoNativeBridge::vibrateLongOnContinue() { bridge::vibrate(VibrationPattern::LongOnContinue); }

void MoNativeBridge::messageBox(MessageBoxCallback callback, const std::string& title,
                                const std::string& message, int buttons) {
    messageBox(std::move(callback), title, message, buttons, bridge::kDefaultFirstText,
               bridge::kDefaultSecondText);
}

std::string MoNativeBridge::getCachePath() { return writableAssetsPath(); }
std::string MoNativeBridge::getUserDataFilePath() { return writableAssetsPath(); }

}  // namespace platform
