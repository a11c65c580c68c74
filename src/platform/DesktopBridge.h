#pragma once
// The desktop bridge's own controls: what stands in for the phone where a
// desktop has nothing alike. The window layer sets these up at start-up; tests
// read what the bridge did.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/MoNativeBridgeShared.h"

namespace platform {

class DesktopBridge {
public:
    /// Headless (the default until a window run says otherwise): message boxes
    /// are logged and answered at once, nothing is shown.
    static void setHeadless(bool headless);
    static bool isHeadless();

    /// Called for every vibration, so that a window can shake its view.
    using VibrationObserver = std::function<void(VibrationPattern)>;
    static void setVibrationObserver(VibrationObserver observer);

    /// The answer a headless message box gives; unset, the first button shown
    /// (OK before cancel), or close when none is shown.
    static void setMessageBoxAnswer(std::optional<int> button);

    struct MessageBoxShown {
        std::string title, message, firstText, secondText;  // "" for a button not shown
    };
    /// The last message box asked for, if any.
    static const std::optional<MessageBoxShown>& lastMessageBox();

    struct Notification {
        int kind;
        std::string title, message;
        int seconds;
    };
    /// Notifications set and not cleared, one per kind.
    static const std::vector<Notification>& scheduledNotifications();

    /// Text copied while no clipboard was reachable.
    static const std::string& clipboardFallback();

    /// Back to the state at launch (tests).
    static void reset();

    /// Everything above, for the desktop bridge's implementation.
    struct State {
        bool headless = true;
        VibrationObserver vibrationObserver;
        std::optional<int> messageBoxAnswer;
        std::optional<MessageBoxShown> lastMessageBox;
        std::vector<Notification> notifications;
        std::string clipboardFallback;
    };
    static State& state();
};

}  // namespace platform
