/*
 * Puts one on/off switch in front of the bridge's vibration calls; with the switch off, a start
 * method returns without reaching the device.
 */
#include "platform/VibrateManager.h"

#include "platform/MoNativeBridge.h"

using platform::MoNativeBridge;

VibrateManager* VibrateManager::getInstance() {
    // The lambda runs once, so initialize() has finished before a caller gets the pointer. The
    // manager inside is static too and outlives the lambda.
    static VibrateManager* instance = [] {
        static VibrateManager manager;
        manager.initialize();
        return &manager;
    }();
    return instance;
}

void VibrateManager::initialize() {}

void VibrateManager::startVibrateShort() {
    if (vibrateSwitch_) MoNativeBridge::vibrateShort();
}
void VibrateManager::startVibrateMiddle() {
    if (vibrateSwitch_) MoNativeBridge::vibrateMiddle();
}
void VibrateManager::startVibrateLong() {
    if (vibrateSwitch_) MoNativeBridge::vibrateLong();
}
void VibrateManager::startVibrateVeryLong() {
    if (vibrateSwitch_) MoNativeBridge::vibrateVeryLong();
}
void VibrateManager::startVibrateShortOnContinue() {
    if (vibrateSwitch_) MoNativeBridge::vibrateShortOnContinue();
}
void VibrateManager::startVibrateLongOnContinue() {
    if (vibrateSwitch_) MoNativeBridge::vibrateLongOnContinue();
}
