/*
 * Keeps the bridge's settings and records in one static State, made on first use, which the
 * accessors here read and write.
 */
#include "platform/DesktopBridge.h"

namespace platform {

DesktopBridge::State& DesktopBridge::state() {
    static State s;
    return s;
}

void DesktopBridge::setHeadless(bool headless) { state().headless = headless; }
bool DesktopBridge::isHeadless() { return state().headless; }

void DesktopBridge::setVibrationObserver(VibrationObserver observer) {
    state().vibrationObserver = std::move(observer);
}

void DesktopBridge::setMessageBoxAnswer(std::optional<int> button) {
    state().messageBoxAnswer = button;
}

const std::optional<DesktopBridge::MessageBoxShown>& DesktopBridge::lastMessageBox() {
    return state().lastMessageBox;
}

const std::vector<DesktopBridge::Notification>& DesktopBridge::scheduledNotifications() {
    return state().notifications;
}

const std::string& DesktopBridge::clipboardFallback() { return state().clipboardFallback; }

// A fresh State makes the bridge headless again and empties the records, also for holders of
// references from the getters. The message box callback is stored outside State, so it is dropped
// separately.
void DesktopBridge::reset() {
    state() = State{};
    bridge::storeMessageBoxCallback({});
}

}  // namespace platform
