#pragma once
// The mirokan command line. Options are rows of one table (name, value,
// help, handler), from which both parsing and the usage text are made; to
// add an option, add a field to Options and a row to the table.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Options {
    std::string assets;                     ///< --assets DIR: the resource root ("" = the default)
    std::string data;                       ///< --data DIR: the data folder ("" = the default)
    bool headless = false;                  ///< --headless: no window, no sound device
    std::optional<std::uint64_t> frames;    ///< --frames N: stop after frame N
    std::string log;                        ///< --log FILE ("-" = standard output; "" = stderr)
    bool logFrames = false;                 ///< --log-frames: frame number and a tab before each line
    std::optional<std::uint32_t> seed;      ///< --seed N: fixed random source
    std::optional<std::string> time;        ///< --time "YYYY-MM-DD HH:MM:SS": fixed local clock
    std::string input;                      ///< --input FILE: scripted input
    std::optional<int> scene;               ///< --scene PHASE: first scene instead of the logo
    std::optional<int> story;               ///< --story S
    std::optional<int> chapter;             ///< --chapter C
    bool continueStory = false;             ///< --continue: start from the story's save data
    bool autopilot = false;                 ///< --autopilot[=SEED]: plays by itself
    std::optional<std::uint32_t> autopilotSeed;
    std::optional<int> autopilotStory;      ///< --autopilot-story S: the story it picks at the title
    std::string shots;                      ///< --shots DIR: with --autopilot, pictures of every tenth page and each menu
    std::string record;                     ///< --record FILE: the play record, written at the end
    std::string recordFrames;               ///< --record-frames DIR: the hashed frames as PNG files too
    bool watch = false;                     ///< --watch: reassemble the chapter's source when it changes
    std::string watchSource;                ///< --source FILE: the source --watch watches ("" = beside the chapter's .bin)
    std::uint64_t statsEvery = 0;           ///< --stats-every N: memory and frame times every N frames
    bool help = false;                      ///< --help
    bool version = false;                   ///< --version
};

class CommandLine {
public:
    struct Result {
        Options options;
        std::string error;  ///< empty when the arguments were understood
        bool ok() const { return error.empty(); }
    };

    /// The exit status for an unknown option or a bad value.
    static constexpr int kUsageExitCode = 2;

    static Result parse(const std::vector<std::string>& args);
    static Result parse(int argc, const char* const* argv);
    static std::string usage();
    /// What stderr shows for a usage error: the problem and where the options are
    /// explained, not the whole usage, which would bury the one line that matters.
    static std::string errorText(std::string_view problem);
};
