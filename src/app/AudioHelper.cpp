/*
 * Stands between the game and the audio engine, holding the requested music number, three switches
 * and the state of one fade. Requests pass the switches before reaching the engine, and a music
 * request made while silent is kept so that a switch turned on later can start it. A fade is only
 * set up by fadeOutBGM; update must then be called once a frame to lower the volumes and finally
 * stop the music.
 */
#include "app/AudioHelper.h"

#include <memory>

#include "engine/audio/AudioEngine.h"

namespace {
constexpr int kMaxBgmNo = 9;
constexpr int kMinSeNo = 10;
static_assert(kMinSeNo == kMaxBgmNo + 1, "music and effect numbers share one range");

// One slot shared by getInstance and destroyInstance, so that resetting it makes the next
// getInstance build and initialize a new helper.
std::unique_ptr<AudioHelper>& instanceSlot() {
    static std::unique_ptr<AudioHelper> instance;
    return instance;
}

engine::AudioEngine& audio() { return *engine::AudioEngine::getInstance(); }

// Music 7 of story 3 becomes "Assets/c003/sound/bgm/sound07.mp3"; with story 0 the part before
// "sound/" is left out.
std::string soundFileName(const char* kindFolder, int no, int storyNo) {
    std::string name;
    if (storyNo != 0) {
        name = "Assets/c" + AudioHelper::padLeft(std::to_string(storyNo), 3, "0") + "/";
    }
    name += kindFolder;
    name += AudioHelper::padLeft(std::to_string(no), 2, "0");
    name += ".mp3";
    return name;
}
}  // namespace

AudioHelper* AudioHelper::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new AudioHelper());
        slot->initialize();
    }
    return slot.get();
}

void AudioHelper::destroyInstance() { instanceSlot().reset(); }

void AudioHelper::initialize() {
    audio().setBackgroundMusicVolume(1.0f);
    audio().setEffectsVolume(1.0f);
}

void AudioHelper::playCurrentBgm() {
    audio().playBackgroundMusic(getBGMFileName(currentBgm_, currentBgmStory_), true);
}

void AudioHelper::playBGM(int bgmNo, int storyNo) {
    if (bgmNo > kMaxBgmNo || bgmNo == currentBgm_) return;
    currentBgm_ = bgmNo;
    currentBgmStory_ = storyNo;
    // Remembered even when silent, so that switching sound on starts it.
    if (!soundSwitch_ || !bgmSwitch_) return;
    // New music ends a running fade, which would otherwise go on to stop it, and undoes the
    // volumes already lowered.
    fading_ = false;
    audio().setBackgroundMusicVolume(1.0f);
    audio().setEffectsVolume(1.0f);
    playCurrentBgm();
}

void AudioHelper::stopBGM() {
    audio().stopBackgroundMusic(false);
    // With the number forgotten, the same music can be requested again, and no switch restarts it.
    currentBgm_ = -1;
}

void AudioHelper::pauseBGM() { audio().pauseBackgroundMusic(); }
void AudioHelper::resumeBGM() { audio().resumeBackgroundMusic(); }

void AudioHelper::fadeOutBGM(float frames) {
    // Written so that NaN is refused too: it would never finish.
    if (!(frames >= 1.0f)) return;
    fadeDuration_ = frames;
    fadeCounter_ = 0.0f;
    fading_ = true;
}

void AudioHelper::update() {
    if (!fading_) return;
    fadeCounter_ += 1.0f;
    // Strictly greater, so the silent frame is still played: a fade of 4 gives 0.75, 0.5, 0.25 and
    // 0, and the fifth update stops the music.
    if (fadeCounter_ > fadeDuration_) {
        fading_ = false;
        // Stops before the volumes go back up, or the music would be heard at full volume again.
        stopBGM();
        audio().setBackgroundMusicVolume(1.0f);
        audio().setEffectsVolume(1.0f);
        return;
    }
    const float volume = 1.0f - fadeCounter_ / fadeDuration_;
    audio().setBackgroundMusicVolume(volume);
    audio().setEffectsVolume(volume);
}

unsigned int AudioHelper::playSE(int seNo, int storyNo) {
    if (seNo < kMinSeNo || !soundSwitch_ || !seSwitch_) return 0;
    return audio().playEffect(getSEFileName(seNo, storyNo), false, 1.0f, 0.0f, 1.0f);
}

void AudioHelper::stopSE(unsigned int playbackId) { audio().stopEffect(playbackId); }
void AudioHelper::stopAllSE() { audio().stopAllEffects(); }
bool AudioHelper::isPlaySEByPlaybackId(unsigned int) const { return false; }

void AudioHelper::setSoundSwitch(bool on) {
    const bool old = soundSwitch_;
    soundSwitch_ = on;
    // Goes to the engine directly instead of through stopBGM, which would forget the number needed
    // to start the music again.
    if (old && !on) {
        audio().stopBackgroundMusic(false);
        audio().stopAllEffects();
    } else if (!old && on && currentBgm_ > 0 && bgmSwitch_) {
        playCurrentBgm();
    }
}

void AudioHelper::setSoundSwitchBGM(bool on) {
    const bool old = bgmSwitch_;
    bgmSwitch_ = on;
    // Acts only on a real change, so setting the same value twice neither stops nor restarts the
    // music.
    if (old && !on) {
        audio().stopBackgroundMusic(false);
    } else if (!old && on && currentBgm_ > 0 && soundSwitch_) {
        playCurrentBgm();
    }
}

void AudioHelper::setSoundSwitchSE(bool on) {
    seSwitch_ = on;
    if (!on) audio().stopAllEffects();
}

std::string AudioHelper::getBGMFileName(int bgmNo, int storyNo) {
    return soundFileName("sound/bgm/sound", bgmNo, storyNo);
}

std::string AudioHelper::getSEFileName(int seNo, int storyNo) {
    return soundFileName("sound/se/sound", seNo, storyNo);
}

std::string AudioHelper::padLeft(const std::string& text, int width, const std::string& fill) {
    // An empty fill would never lengthen the text and the loop would not end. A longer fill is
    // added whole, so the result can exceed the width.
    if (fill.empty()) return text;
    std::string padded;
    while (static_cast<int>(padded.size() + text.size()) < width) padded += fill;
    return padded + text;
}
