#pragma once
// ALSA, which SDL loads when it looks for a sound card, writes every failed
// look-up to standard error by itself: where there is no card, a dozen lines
// come before the game's own one (in the log, where the window routes them).
// While an AlsaSilence lives, ALSA reports nothing; afterwards the handler it
// had is back. Where ALSA is not installed, it does nothing.
namespace engine {

class AlsaSilence {
public:
    AlsaSilence();
    ~AlsaSilence();
    AlsaSilence(const AlsaSilence&) = delete;
    AlsaSilence& operator=(const AlsaSilence&) = delete;

private:
    void* library_ = nullptr;   // our reference to the library SDL loads too
    void (*previous_)() = nullptr;  // the handler before, as a plain function pointer
};

}  // namespace engine
