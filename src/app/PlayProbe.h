#pragma once
// A read-only window onto the chapter being played, for the autopilot and the
// play record: the adventure stage registers a function that describes where it
// stands, and observers read it once a frame. Nothing here can change the game.
#include <functional>
#include <string>

struct PlayState {
    bool inPlay = false;        ///< a chapter is loaded on the stage
    int story = 0;
    int chapter = 0;            ///< the script number
    int gamePhase = -1;         ///< the interpreter's phase
    std::string phaseName;      ///< its name in the phase log
    bool chapterEnded = false;  ///< the script has come to its END (not cut short by a fault)
    int programCounter = 0;
    int pagesCompleted = 0;     ///< text-log entries completed in this chapter
    std::string pageText;       ///< the page on show (UTF-8 lines joined by "\n"), while it waits for a tap
    std::string namePlate;      ///< the name plate's text (UTF-8)
};

class PlayProbe {
public:
    using Provider = std::function<PlayState()>;

    /// `owner` identifies the registration, so that a stage that goes can only
    /// take back its own.
    static void setProvider(const void* owner, Provider provider);
    static void clearProvider(const void* owner);
    /// The stage's state now; `inPlay` false when no stage is registered.
    static PlayState read();
};
