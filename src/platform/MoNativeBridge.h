#pragma once
// The game's only door to the device: vibration, device and version strings,
// local notifications, an alert box, the clipboard and the writable folders.
// One interface, one implementation per platform: the desktop one beside this
// header, the Android one (calling the Java side) under android/.
#include <functional>
#include <string>

namespace platform {

class MoNativeBridge {
public:
    /// The answer of a message box: the values every dialog callback receives.
    enum Button : int {
        BUTTON_CLOSE = 1,
        BUTTON_OK = 2,
        BUTTON_CANCEL = 4,
    };
    using MessageBoxCallback = std::function<void(Button)>;

    static void vibrateShort();
    static void vibrateMiddle();
    static void vibrateLong();
    static void vibrateVeryLong();
    static void vibrateShortOnContinue();
    static void vibrateLongOnContinue();

    static std::string getDeviceName();
    /// "Android " followed by the system's version string.
    static std::string getOSVersion();
    static std::string getAppVersion();
    /// A device identifier; both return the same.
    static std::string getUUID();
    static std::string getEncodedUUID();

    /// Kind 1 goes ahead only while "stamina_notification" is not 0, kind 2
    /// only while "movie_notification" is not 0; no other kind goes ahead.
    static void setLocalNotification(int kind, const std::string& title,
                                     const std::string& message, int seconds);
    static void clearLocalNotification(int kind);

    /// Shows an alert with the first text as a button when `buttons` has bit
    /// value 2 and the second when it has bit value 4 ("OK" and "キャンセル"
    /// in the short form). The callback replaces any earlier one and receives
    /// the button the player chose.
    static void messageBox(MessageBoxCallback callback, const std::string& title,
                           const std::string& message, int buttons);
    static void messageBox(MessageBoxCallback callback, const std::string& title,
                           const std::string& message, int buttons, const std::string& firstText,
                           const std::string& secondText);

    static void copyText(const std::string& text);

    /// The writable path followed by "assets/"; the two are one folder.
    static std::string getCachePath();
    static std::string getUserDataFilePath();
};

}  // namespace platform
