/*
 * Plays music and effects through SDL_mixer. open brings up SDL audio, then the mixer, then its
 * channels, and the destructor takes everything down again. An effect goes from its path to a
 * cached chunk and on to a free channel, whose entry in channels_ holds its id and gain. That
 * vector is as long as the mixer's own channel list, so one index serves both.
 */
#include "engine/audio/AudioMixerBackend.h"

#include "engine/audio/AlsaSilence.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {
constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkSize = 2048;
constexpr int kInitialMixChannels = 16;
constexpr int kMaxMixChannels = 256;
static_assert(kInitialMixChannels > 0 && kMaxMixChannels % kInitialMixChannels == 0,
              "channel counts double from the initial count up to the maximum");

// Levels reach the mixer as integers; anything but a number in 0..1 is clamped
// first (NaN to 0) so that the conversion is always defined.
float unitLevel(float level) { return level > 0.0f ? std::min(level, 1.0f) : 0.0f; }

// Adding 0.5 before the truncating cast rounds to the nearest step: with MIX_MAX_VOLUME at 128,
// 0.7 gives 89.6 and so 90.
int mixerVolume(float volume) {
    return static_cast<int>(unitLevel(volume) * MIX_MAX_VOLUME + 0.5f);
}

std::uint8_t panLevel(float level) {
    return static_cast<std::uint8_t>(unitLevel(level) * 255.0f + 0.5f);
}

// The mixer keeps only its latest error, so call this before another mixer or SDL call can replace
// it.
std::string mixerError(const char* what) { return std::string(what) + ": " + Mix_GetError(); }
}  // namespace

std::unique_ptr<AudioMixerBackend> AudioMixerBackend::open(std::string& error) {
    // Without a card, the failure is reported once, by the caller, not by ALSA too.
    const AlsaSilence silence;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    // Without the MP3 decoder the device still opens; each MP3 then fails to
    // load and is logged by name, which says more than failing here.
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkSize) != 0) {
        // Read the error before the clean-up calls, which could overwrite it.
        error = mixerError("Mix_OpenAudio");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The destructor closes the device unconditionally, so the object is made only once the device
    // is open; the failures above undo their own steps.
    std::unique_ptr<AudioMixerBackend> backend(new AudioMixerBackend());
    // The size comes from the count the mixer reports, not the one asked for, so that no entry
    // lacks a channel.
    backend->channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(kInitialMixChannels)));
    return backend;
}

AudioMixerBackend::~AudioMixerBackend() {
    // Channels (-1 means all of them) and music stop first, since they read the data freed below.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioPlayResult AudioMixerBackend::playMusic(const std::string&, const std::string& fullPath,
                                             bool loop) {
    if (fullPath.empty()) return {false, "file not found"};
    // Asking for the loaded track again skips the decoder and just restarts it.
    if (!music_ || musicPath_ != fullPath) {
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        // Cleared before loading: if the load fails, music_ is null and no path is left, so the
        // next request loads afresh.
        musicPath_.clear();
        music_ = Mix_LoadMUS(fullPath.c_str());
        if (!music_) return {false, mixerError("Mix_LoadMUS")};
        musicPath_ = fullPath;
    }
    if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0) return {false, mixerError("Mix_PlayMusic")};
    return {true, {}};
}

void AudioMixerBackend::stopMusic(bool releaseData) {
    Mix_HaltMusic();
    // Without releaseData, music_ and musicPath_ stay set, which lets playMusic reuse the track.
    if (releaseData && music_) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicPath_.clear();
    }
}

void AudioMixerBackend::pauseMusic() { Mix_PauseMusic(); }
void AudioMixerBackend::resumeMusic() { Mix_ResumeMusic(); }
void AudioMixerBackend::setMusicVolume(float volume) { Mix_VolumeMusic(mixerVolume(volume)); }

// Returns an idle channel, or -1 when none can be had. The mixer is asked what is playing, because
// entries of ended sounds keep their ids. With 16 channels busy it grows to 32 and returns 16, the
// first new index; with 256 busy it gives up.
int AudioMixerBackend::freeChannel() {
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        if (!Mix_Playing(static_cast<int>(c))) return static_cast<int>(c);
    }
    const int count = static_cast<int>(channels_.size());
    if (count >= kMaxMixChannels) return -1;
    channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(std::min(count * 2, kMaxMixChannels))));
    return static_cast<int>(channels_.size()) > count ? count : -1;
}

void AudioMixerBackend::applyChannelVolume(int channel) {
    const ChannelUse& use = channels_[static_cast<std::size_t>(channel)];
    // Both factors are in 0..1 and multiply: an effects volume of 0.5 with a gain of 0.5 gives
    // 0.25, which is 32 of 128.
    Mix_Volume(channel, mixerVolume(effectsVolume_ * use.gain));
}

AudioPlayResult AudioMixerBackend::playEffect(unsigned id, const std::string&,
                                              const std::string& fullPath, bool loop, float,
                                              float pan, float gain) {
    // Pitch is not offered by the mixer; the game only ever asks for 1.0.
    if (fullPath.empty()) return {false, "file not found"};
    // A file that failed to decode is not tried again while this backend lives; the stored error
    // is returned instead.
    if (auto failed = failedChunks_.find(fullPath); failed != failedChunks_.end()) {
        return {false, failed->second};
    }
    Mix_Chunk* chunk = nullptr;
    if (auto cached = chunks_.find(fullPath); cached != chunks_.end()) {
        chunk = cached->second;
    } else {
        // The 1 makes the mixer close the file handle, whether or not decoding succeeds.
        chunk = Mix_LoadWAV_RW(SDL_RWFromFile(fullPath.c_str(), "rb"), 1);
        if (!chunk) {
            std::string error = mixerError("Mix_LoadWAV_RW");
            failedChunks_.emplace(fullPath, error);
            return {false, error};
        }
        chunks_.emplace(fullPath, chunk);
    }
    const int channel = freeChannel();
    if (channel < 0) return {false, "all mixer channels busy"};
    // The entry must be written before applyChannelVolume, which reads the gain from it. It also
    // overwrites the id of the sound that used the channel before.
    channels_[static_cast<std::size_t>(channel)] = {id, gain};
    applyChannelVolume(channel);
    // Each side is capped at full level, so panning only lowers the far side: 0 gives 255 and 255,
    // 0.5 gives 128 left and 255 right, -1 silences the right.
    Mix_SetPanning(channel, panLevel(1.0f - pan), panLevel(1.0f + pan));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        channels_[static_cast<std::size_t>(channel)] = {};
        return {false, mixerError("Mix_PlayChannel")};
    }
    return {true, {}};
}

void AudioMixerBackend::stopEffect(unsigned id) {
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        if (channels_[c].id != id) continue;
        // The sound may have ended by itself with its entry still in place, so only a playing
        // channel is halted.
        if (Mix_Playing(static_cast<int>(c))) Mix_HaltChannel(static_cast<int>(c));
        channels_[c] = {};
    }
}

void AudioMixerBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(channels_.begin(), channels_.end(), ChannelUse{});
}

void AudioMixerBackend::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    // Reapplied to every channel so that sounds already playing change at once, each keeping its
    // own gain.
    for (std::size_t c = 0; c < channels_.size(); ++c) applyChannelVolume(static_cast<int>(c));
}

}  // namespace engine
