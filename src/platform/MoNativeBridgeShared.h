#pragma once
// What every platform's bridge does the same way: the vibration patterns by
// name, which texts a message box shows, which notifications the settings
// allow, the stored message-box callback and the writable folder.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/MoNativeBridge.h"

namespace platform {

enum class VibrationPattern { Short, Middle, Long, VeryLong, ShortOnContinue, LongOnContinue };

/// The bridge operation (and the Java method) of each pattern.
inline constexpr std::array<std::string_view, 6> kVibrationMethodNames = {
    "vibrateShort", "vibrateMiddle", "vibrateLong",
    "vibrateVeryLong", "vibrateShortOnContinue", "vibrateLongOnContinue",
};
static_assert(kVibrationMethodNames.size() ==
                  static_cast<std::size_t>(VibrationPattern::LongOnContinue) + 1,
              "one method name per vibration pattern");

constexpr std::string_view vibrationMethodName(VibrationPattern pattern) {
    return kVibrationMethodNames[static_cast<std::size_t>(pattern)];
}

namespace bridge {

inline constexpr const char* kDefaultFirstText = "OK";
inline constexpr const char* kDefaultSecondText = "キャンセル";
inline constexpr int kFirstButtonBit = MoNativeBridge::BUTTON_OK;
inline constexpr int kSecondButtonBit = MoNativeBridge::BUTTON_CANCEL;

struct ButtonTexts {
    std::string first;   // "" when not shown
    std::string second;  // "" when not shown
};
ButtonTexts chooseButtonTexts(int buttons, const std::string& firstText,
                              const std::string& secondText);

/// The settings key that gates a notification kind, or nullptr for a kind that never goes ahead.
const char* notificationSettingKey(int kind);
bool isNotificationAllowed(int kind);

void storeMessageBoxCallback(MoNativeBridge::MessageBoxCallback callback);
/// Calls the stored callback with the answer (nothing stored: nothing happens).
/// The callback may show the next box, replacing itself while it runs.
void answerMessageBox(int button);

/// What each platform does for a vibration pattern (defined beside its bridge).
void vibrate(VibrationPattern pattern);

}  // namespace bridge
}  // namespace platform
