// The desktop implementation of the device bridge. It keeps the results the
// game relies on: strings in the formats the support mail expects, an
// identifier that survives launches, the writable folders; what a desktop
// cannot do (vibrate, notify) is logged and offered to observers.
#include "platform/MoNativeBridge.h"

#include <SDL.h>
#include <sys/utsname.h>

#include <algorithm>
#include <array>
#include <optional>

#include "engine/base/Log.h"
#include "platform/DesktopBridge.h"
#include "platform/DeviceId.h"

namespace platform {

namespace {
// The button a headless box answers with, as a player taking the first offer would.
int headlessAnswer(const bridge::ButtonTexts& texts) {
    if (const auto& answer = DesktopBridge::state().messageBoxAnswer) return *answer;
    if (!texts.first.empty()) return MoNativeBridge::BUTTON_OK;
    if (!texts.second.empty()) return MoNativeBridge::BUTTON_CANCEL;
    return MoNativeBridge::BUTTON_CLOSE;
}

// Shows the box and returns the button chosen; nullopt when SDL cannot show one.
std::optional<int> showWithSdl(const std::string& title, const std::string& message,
                               const bridge::ButtonTexts& texts) {
    std::array<SDL_MessageBoxButtonData, 2> buttons{};
    int count = 0;
    if (!texts.first.empty()) {
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, MoNativeBridge::BUTTON_OK,
                            texts.first.c_str()};
    }
    if (!texts.second.empty()) {
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, MoNativeBridge::BUTTON_CANCEL,
                            texts.second.c_str()};
    }
    // A box without buttons could not be dismissed: it gets one that closes it.
    static constexpr const char* kCloseText = "OK";
    if (count == 0) {
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT |
                                SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                            MoNativeBridge::BUTTON_CLOSE, kCloseText};
    }
    const SDL_MessageBoxData data = {SDL_MESSAGEBOX_INFORMATION, nullptr, title.c_str(),
                                     message.c_str(), count, buttons.data(), nullptr};
    int chosen = -1;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) {
        MK_WARN("message box: cannot be shown: %s", SDL_GetError());
        return std::nullopt;
    }
    // Closed without a button (window manager): the close value.
    return chosen < 0 ? MoNativeBridge::BUTTON_CLOSE : chosen;
}

bool unameOf(utsname& info) { return uname(&info) == 0; }
}  // namespace

void bridge::vibrate(VibrationPattern pattern) {
    const std::string_view name = vibrationMethodName(pattern);
    MK_LOG("vibrate: %.*s", static_cast<int>(name.size()), name.data());
    if (const auto& observer = DesktopBridge::state().vibrationObserver) observer(pattern);
}

std::string MoNativeBridge::getDeviceName() {
    // The kind of machine, never its host name: the text goes into support mails.
    utsname info{};
    if (!unameOf(info)) return "";
    return std::string(info.sysname) + " " + info.machine;
}

std::string MoNativeBridge::getOSVersion() {
    utsname info{};
    return std::string("Android ") + (unameOf(info) ? info.release : "");
}

std::string MoNativeBridge::getAppVersion() { return MIROKAN_VERSION; }

std::string MoNativeBridge::getUUID() { return DeviceId::get(); }
std::string MoNativeBridge::getEncodedUUID() { return DeviceId::get(); }

void MoNativeBridge::setLocalNotification(int kind, const std::string& title,
                                          const std::string& message, int seconds) {
    if (!bridge::isNotificationAllowed(kind)) {
        const char* key = bridge::notificationSettingKey(kind);
        MK_LOG("notification: kind %d not set (%s%s)", kind, key ? "turned off by " : "unknown kind",
               key ? key : "");
        return;
    }
    MK_LOG("notification: kind %d in %d s: \"%s\" \"%s\"", kind, seconds, title.c_str(),
           message.c_str());
    auto& list = DesktopBridge::state().notifications;
    std::erase_if(list, [kind](const DesktopBridge::Notification& n) { return n.kind == kind; });
    list.push_back({kind, title, message, seconds});
}

void MoNativeBridge::clearLocalNotification(int kind) {
    MK_LOG("notification: kind %d cleared", kind);
    std::erase_if(DesktopBridge::state().notifications,
                  [kind](const DesktopBridge::Notification& n) { return n.kind == kind; });
}

void MoNativeBridge::messageBox(MessageBoxCallback callback, const std::string& title,
                                const std::string& message, int buttons,
                                const std::string& firstText, const std::string& secondText) {
    bridge::storeMessageBoxCallback(std::move(callback));
    const bridge::ButtonTexts texts = bridge::chooseButtonTexts(buttons, firstText, secondText);
    DesktopBridge::state().lastMessageBox =
        DesktopBridge::MessageBoxShown{title, message, texts.first, texts.second};
    std::optional<int> answer;
    if (!DesktopBridge::isHeadless()) answer = showWithSdl(title, message, texts);
    if (!answer) {
        answer = headlessAnswer(texts);
        MK_LOG("message box: \"%s\" \"%s\" [%s] [%s] answered %d", title.c_str(), message.c_str(),
               texts.first.c_str(), texts.second.c_str(), *answer);
    }
    bridge::answerMessageBox(*answer);
}

void MoNativeBridge::copyText(const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) == 0) return;
    MK_WARN("clipboard: not reachable (%s); text kept in memory: %s",
           SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetError() : "no video", text.c_str());
    DesktopBridge::state().clipboardFallback = text;
}


}  // namespace platform
