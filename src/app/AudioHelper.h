#pragma once
// The game's single entry to sound: music and effect numbers of a story become
// file names, the player's switches decide what is heard, and music fades out
// over a number of frames (advanced by update, once per frame).
#include <string>

class AudioHelper {
public:
    /// Created on first use; creating it runs initialize().
    static AudioHelper* getInstance();
    /// Drops the instance (at exit; tests start afresh). The next getInstance makes a new one.
    static void destroyInstance();

    /// Music and effect volumes of the audio engine := 1.0.
    void initialize();

    /// Music 0..9, looping; asking for the number already requested does nothing.
    void playBGM(int bgmNo, int storyNo);
    /// Stops the music, keeping its data loaded; forgets the number.
    void stopBGM();
    void pauseBGM();
    void resumeBGM();
    /// Fades the music (and effects) out over `frames` frames; ignored below 1.
    void fadeOutBGM(float frames);
    /// One frame of a running fade.
    void update();

    /// Effects 10 and up, once; returns the playback id, 0 when nothing played.
    unsigned int playSE(int seNo, int storyNo);
    void stopSE(unsigned int playbackId);
    void stopAllSE();
    /// Always false: nothing in the game waits for an effect to end.
    bool isPlaySEByPlaybackId(unsigned int playbackId) const;

    bool getSoundSwitch() const { return soundSwitch_; }
    void setSoundSwitch(bool on);
    bool getSoundSwitchBGM() const { return bgmSwitch_; }
    void setSoundSwitchBGM(bool on);
    bool getSoundSwitchSE() const { return seSwitch_; }
    void setSoundSwitchSE(bool on);

    /// The music number last requested, -1 when none.
    int getCurrentBgm() const { return currentBgm_; }
    bool isFading() const { return fading_; }

    /// "sound/bgm/soundNN.mp3", or below "Assets/cSSS/" for story SSS != 0.
    /// A fresh string each call; it owns its characters, so nothing is left to release.
    static std::string getBGMFileName(int bgmNo, int storyNo);
    /// The same under "sound/se/".
    static std::string getSEFileName(int seNo, int storyNo);
    /// `fill` put in front of `text` until it is at least `width` long; longer
    /// texts are not cut, and an empty fill leaves the text as it is.
    static std::string padLeft(const std::string& text, int width, const std::string& fill);

private:
    AudioHelper() = default;
    void playCurrentBgm();

    int currentBgm_ = -1;        // music number last requested; -1 after stopBGM or at start
    int currentBgmStory_ = 0;    // story number given with that request
    bool soundSwitch_ = true;    // master switch, from the "sound" setting
    bool bgmSwitch_ = true;      // music switch (memory only)
    bool seSwitch_ = true;       // effect switch (memory only)
    bool fading_ = false;        // a music fade-out is running
    float fadeDuration_ = 0.0f;  // length of the fade in frames
    float fadeCounter_ = 0.0f;   // frames of the fade done so far
};
