#pragma once
// Vibration as the player allows it: each pattern reaches the device bridge
// only while the vibration switch is on.
class VibrateManager {
public:
    /// Created on first use.
    static VibrateManager* getInstance();

    /// Nothing to prepare; kept for the shape all singletons share.
    void initialize();

    bool getVibrateSwitch() const { return vibrateSwitch_; }
    void setVibrateSwitch(bool on) { vibrateSwitch_ = on; }

    void startVibrateShort();
    void startVibrateMiddle();
    void startVibrateLong();
    void startVibrateVeryLong();
    void startVibrateShortOnContinue();
    void startVibrateLongOnContinue();

private:
    VibrateManager() = default;

    bool vibrateSwitch_ = true;  // from the "vibration" setting at start-up
};
