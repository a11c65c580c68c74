/*
 * Turns the program's arguments into an Options value or one error text, and builds the usage text
 * from the same table. The parser goes through the arguments from left to right, looks each name
 * up in the table, works out which value belongs to it and hands that value to the row's handler,
 * which stores it or answers with a complaint. The first problem met in that loop ends it, so the
 * options then hold what was read before. Rules that tie two options together are checked after
 * the loop, which lets the options come in any order. Nothing is kept from one call to the next.
 */
#include "app/CommandLine.h"

#include "app/MoGlobalData.h"
#include "engine/base/Clock.h"
#include "engine/base/JoinText.h"
#include "engine/input/DesktopKeys.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>
#include <limits>

namespace {

// How a value may reach an option. An Optional value counts only when attached with '=': in
// "--autopilot 7" the 7 is read as an argument of its own and refused, because nothing would tell
// it from a stray word.
enum class Value {
    None,      // a flag: --headless
    Required,  // --frames N or --frames=N
    Optional,  // --autopilot or --autopilot=SEED
};

// Handlers store the value or return what is wrong with it ("" when fine).
using Handler = std::string (*)(Options&, std::string_view value, bool given);

// The handler is a plain function pointer, so the lambdas in the table cannot capture anything;
// they reach the options through their first parameter.
struct OptionSpec {
    std::string_view name;
    Value value;
    // Printed in the usage text and in the message for a missing value; a flag leaves it empty, as
    // neither place prints it for one.
    std::string_view valueName;
    std::string_view help;
    Handler handler;
};

// Gives a number only when the whole text is one that fits T. Too large a value is an error and
// does not wrap: "4294967296" gives nothing for a 32-bit unsigned type.
template <typename T>
std::optional<T> parseNumber(std::string_view text) {
    T v {};
    if (text.empty()) return std::nullopt;
    // from_chars takes a leading '-' for signed types only, and nothing else before the digits.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Both tests are needed. The error code catches text without digits and overflow, while "12x"
    // succeeds with 12 and is caught only because the end stops at the x.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// The phrase follows the option's name and a colon in the message parse puts together, so it
// starts in lower case and has no full stop.
std::string needNumber(std::string_view what) { return "expects " + std::string(what); }

// The row order is the order of the usage text. The size is written out, so change the 24 along
// with the rows: one row too many does not compile, but one too few would leave a blank last row
// with an empty name and a null handler.
constexpr std::array<OptionSpec, 24> kOptions = {{
    {"--assets", Value::Required, "DIR", "the game's assets (default: the assets folder beside the program)",
     [](Options& o, std::string_view v, bool) -> std::string {
         o.assets = v;
         return "";
     }},
    {"--data", Value::Required, "DIR", "the data folder, made absolute from the working folder when relative (default: $XDG_DATA_HOME/mirokan or ~/.local/share/mirokan)",
     [](Options& o, std::string_view v, bool) -> std::string {
         o.data = v;
         return "";
     }},
    {"--headless", Value::None, "", "no window and no sound device; frames as fast as the machine allows",
     [](Options& o, std::string_view, bool) -> std::string {
         o.headless = true;
         return "";
     }},
    {"--frames", Value::Required, "N", "stop after frame N",
     [](Options& o, std::string_view v, bool) -> std::string {
         auto n = parseNumber<std::uint64_t>(v);
         if (!n) return needNumber("a whole number of frames, 0 or more");
         o.frames = *n;
         return "";
     }},
    {"--log", Value::Required, "FILE", "write the whole diagnostic log, every script instruction included, to FILE, replacing what it held ('-' for standard output; without it only warnings and errors go to stderr)",
     [](Options& o, std::string_view v, bool) -> std::string {
         o.log = v;
         return "";
     }},
    {"--log-frames", Value::None, "", "begin each log line with its frame number and a tab",
     [](Options& o, std::string_view, bool) -> std::string {
         o.logFrames = true;
         return "";
     }},
    {"--seed", Value::Required, "N", "fixed random source (0 to 4294967295)",
     [](Options& o, std::string_view v, bool) -> std::string {
         // The type makes the range check: 4294967295 passes, while 4294967296 overflows and -1
         // fails at its sign, so no comparison is needed here.
         auto n = parseNumber<std::uint32_t>(v);
         if (!n) return needNumber("a whole number from 0 to 4294967295");
         o.seed = *n;
         return "";
     }},
    {"--time", Value::Required, "\"YYYY-MM-DD HH:MM:SS\"", "fixed local clock starting at that time",
     [](Options& o, std::string_view v, bool) -> std::string {
         // Parsed here just to check it, so that a bad time is refused at the command line; the
         // result is dropped and the text itself is stored.
         if (!engine::Clock::parseLocal(std::string(v))) return "expects a local time \"YYYY-MM-DD HH:MM:SS\"";
         o.time = std::string(v);
         return "";
     }},
    {"--input", Value::Required, "FILE", "scripted input, one event a line: FRAME EVENT, or wait[+N] EVENT (N frames into the game's next wait for the player) or +N EVENT (N frames after the line before)",
     [](Options& o, std::string_view v, bool) -> std::string {
         o.input = v;
         return "";
     }},
    {"--scene", Value::Required, "PHASE", "start in the scene of that phase (9, 17, 20: play that story) at once, without a transition",
     [](Options& o, std::string_view v, bool) -> std::string {
         // Any int is accepted at this point, negative ones too; unlike the story and the chapter,
         // the phase is not compared with a list.
         auto n = parseNumber<int>(v);
         if (!n) return needNumber("a phase number");
         o.scene = *n;
         return "";
     }},
    {"--story", Value::Required, "S", "the story (9, 17 or 20) handed to the --scene (default: its phase when it is a story)",
     [](Options& o, std::string_view v, bool) -> std::string {
         auto n = parseNumber<int>(v);
         if (!n) return needNumber("a story number");
         // Kept apart from the number test so that "x" and "10" get different messages: the first
         // is no number, the second no story.
         if (!isStory(*n)) return "the stories are 9, 17 and 20";
         o.story = *n;
         return "";
     }},
    {"--chapter", Value::Required, "C", "the chapter (1 to 4) handed to the --scene (default 1 for a story)",
     [](Options& o, std::string_view v, bool) -> std::string {
         auto n = parseNumber<int>(v);
         if (!n) return needNumber("a chapter number");
         if (!isChapter(*n)) return "the chapters are 1 to 4";
         o.chapter = *n;
         return "";
     }},
    {"--continue", Value::None, "", "the --scene continues the story from its save snapshot (its chapter and save point)",
     [](Options& o, std::string_view, bool) -> std::string {
         o.continueStory = true;
         return "";
     }},
    {"--autopilot", Value::Optional, "SEED", "play by itself, tapping pages and visible buttons",
     [](Options& o, std::string_view v, bool given) -> std::string {
         o.autopilot = true;
         // A bare --autopilot leaves the seed alone, so "--autopilot=5 --autopilot" still has seed
         // 5. "--autopilot=" counts as given with an empty value, and is refused as no number.
         if (!given) return "";
         auto n = parseNumber<std::uint32_t>(v);
         if (!n) return needNumber("a seed from 0 to 4294967295");
         o.autopilotSeed = *n;
         return "";
     }},
    {"--autopilot-story", Value::Required, "S", "with --autopilot from the title: the story (9, 17 or 20) it picks there",
     [](Options& o, std::string_view v, bool) -> std::string {
         auto n = parseNumber<int>(v);
         if (!n || std::find(kStories.begin(), kStories.end(), *n) == kStories.end())
             return needNumber("a story: 9, 17 or 20");
         o.autopilotStory = *n;
         return "";
     }},
    {"--shots", Value::Required, "DIR", "with --autopilot: save a picture of every tenth page and of each menu into DIR",
     [](Options& o, std::string_view v, bool) -> std::string {
         o.shots = std::string(v);
         return "";
     }},
    {"--record", Value::Required, "FILE", "write the play record: scenes, chapters, phases, pages, the autopilot's picks and every 300th frame's pixel hash, a line each",
     [](Options& o, std::string_view v, bool) -> std::string {
         o.record = std::string(v);
         return "";
     }},
    {"--record-frames", Value::Required, "DIR", "with --record, also save each hashed frame as DIR/FRAME.png",
     [](Options& o, std::string_view v, bool) -> std::string {
         o.recordFrames = std::string(v);
         return "";
     }},
    {"--watch", Value::None, "", "with --scene: reassemble and check the chapter's source when it changes and restart the chapter at the save point before the page on show; errors show in the message window",
     [](Options& o, std::string_view, bool) -> std::string {
         o.watch = true;
         return "";
     }},
    {"--source", Value::Required, "FILE", "with --watch: the chapter source to watch (default: Assets/cSSS/scripts/N.mas beside the chapter's .bin)",
     [](Options& o, std::string_view v, bool) -> std::string {
         o.watchSource = std::string(v);
         return "";
     }},
    {"--stats-every", Value::Required, "N", "every N frames, log the resident memory and the longest frame of those N (wall and CPU time)",
     [](Options& o, std::string_view v, bool) -> std::string {
         auto n = parseNumber<std::uint64_t>(v);
         // Zero is refused because statsEvery has 0 as its default: a given 0 could not be told
         // from the option being left out. The null test must come first, as *n may be read only
         // when there is a number.
         if (!n || *n == 0) return needNumber("a whole number of frames, 1 or more");
         o.statsEvery = *n;
         return "";
     }},
    {"--help", Value::None, "", "show this text and exit",
     [](Options& o, std::string_view, bool) -> std::string {
         o.help = true;
         return "";
     }},
    {"--version", Value::None, "", "show the version and exit",
     [](Options& o, std::string_view, bool) -> std::string {
         o.version = true;
         return "";
     }},
    {"-h", Value::None, "", "the same as --help",
     [](Options& o, std::string_view, bool) -> std::string {
         o.help = true;
         return "";
     }},
}};

// Compares each pair of rows once, at compile time. The lookup stops at the first match, so a
// second row of the same name could never be reached.
constexpr bool namesAreUnique() {
    for (std::size_t i = 0; i < kOptions.size(); ++i)
        for (std::size_t j = i + 1; j < kOptions.size(); ++j)
            if (kOptions[i].name == kOptions[j].name) return false;
    return true;
}
static_assert(namesAreUnique(), "every option is one row");
// The help and error texts spell these numbers out by hand. When the constants change the build
// stops here, and the texts have to be changed with them.
static_assert(kStories.size() == 3 && kStories[0] == 9 && kStories[1] == 17 && kStories[2] == 20 &&
                  kFirstChapter == 1 && kLastChapter == 4,
              "the texts above name the stories and chapters");

/// What the first scene is handed means nothing without --scene: the game
/// then starts on the logo, as a player's does.
std::string needsScene(const Options& o) {
    // Stands before the early return for a given scene, so that --source without --watch is
    // refused with --scene as well.
    if (!o.watchSource.empty() && !o.watch) return "--source needs --watch: it names the file --watch watches";
    if (o.scene) return "";
    // The first one found in this order is named: with --story and --chapter both given and no
    // scene, the message speaks of --story. Correcting that one then brings up the next.
    for (const auto& [given, name] : {std::pair{o.story.has_value(), "--story"}, std::pair{o.chapter.has_value(), "--chapter"},
                                      std::pair{o.continueStory, "--continue"}})
        if (given) return std::string(name) + " needs --scene: it is what the first scene is handed";
    if (o.watch) return "--watch needs --scene: it watches the chapter that scene plays";
    return "";
}

// Takes whole names only, no shortened ones. The pointer leads into the constant table, so it
// stays good for the whole run; null means there is no such option.
const OptionSpec* find(std::string_view name) {
    for (const auto& option : kOptions)
        if (option.name == name) return &option;
    return nullptr;
}

}  // namespace

// The views used in the loop point into args, which outlives them, and the handlers copy what they
// store. An option given twice runs its handler twice, so for a plain value the later one stands.
CommandLine::Result CommandLine::parse(const std::vector<std::string>& args) {
    Result result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view name = arg;
        std::optional<std::string_view> attached;
        // Splits at the first '=' only: "--data=a=b" is the name --data with the value "a=b".
        // Without two leading dashes the argument stays whole, so "-h=1" is looked up as it is and
        // not found.
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            attached = arg.substr(eq + 1);
        }
        const OptionSpec* option = find(name);
        if (!option) {
            // A leading dash decides the wording. For an unknown option the attached value is left
            // out of the message: "--foo=1" is reported as '--foo'.
            result.error = arg.starts_with("-") ? "unknown option '" + std::string(name) + "'"
                                                : "unexpected argument '" + std::string(arg) + "'";
            return result;
        }
        std::string_view value;
        bool given = false;
        switch (option->value) {
        case Value::None:
            // Asks whether a value was attached, not whether it has text, so "--headless=" is
            // refused too.
            if (attached) {
                result.error = "option '" + std::string(name) + "' takes no value";
                return result;
            }
            break;
        case Value::Optional:
            if (attached) {
                value = *attached;
                given = true;
            }
            break;
        case Value::Required:
            if (attached) {
                value = *attached;
            } else if (i + 1 < args.size()) {
                // The next argument is taken whatever it looks like. That lets "--log -" work, and
                // it makes "--frames --headless" a bad value for --frames. Moving i on keeps the
                // value from being read again as an argument.
                value = args[++i];
            } else {
                result.error = "option '" + std::string(name) + "' needs a value " + std::string(option->valueName);
                return result;
            }
            given = true;
            break;
        }
        // An empty answer from the handler means the value was stored. A flag's handler gets an
        // empty value and given as false.
        if (std::string problem = option->handler(result.options, value, given); !problem.empty()) {
            result.error = "bad value '" + std::string(value) + "' for " + std::string(name) + ": " + problem;
            return result;
        }
    }
    result.error = needsScene(result.options);
    // Checked only when needsScene found nothing, so its message is not overwritten and the user
    // sees one problem at a time.
    if (result.error.empty() && result.options.autopilotStory && !result.options.autopilot)
        result.error = "--autopilot-story needs --autopilot: it is the story the autopilot picks";
    return result;
}

// Starts at 1 because argv[0] is the program's name. With no further arguments the list is empty,
// and the result is the default options without an error.
CommandLine::Result CommandLine::parse(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(args);
}

std::string CommandLine::errorText(std::string_view problem) {
    return "mirokan: " + std::string(problem) + "\nTry 'mirokan --help' for the options.\n";
}

// Both lists put their help at column 32. A shorter left part is padded up to it: "  --headless"
// has 12 characters and gets 20 spaces. From 32 characters on there would be no gap left, so the
// help moves to the next line, indented by 32.
std::string CommandLine::usage() {
    std::string text = "Usage: mirokan [options]\n\nOptions:\n";
    for (const auto& option : kOptions) {
        std::string left = engine::joinText({"  ", option.name});
        if (option.value == Value::Required) engine::appendText(left, {" ", option.valueName});
        if (option.value == Value::Optional) engine::appendText(left, {"[=", option.valueName, "]"});
        if (left.size() < 32) left.resize(32, ' ');
        else engine::appendText(left, {"\n", std::string(32, ' ')});
        engine::appendText(text, {left, option.help, "\n"});
    }
    text += "\nKeys in the window (each stands for a tap; --input files say \"key NAME\"):\n";
    for (const engine::DesktopKeyRow& key : engine::DesktopKeys::kKeys) {
        std::string left = "  " + std::string(key.keys) + " (" + std::string(key.name) + ")";
        if (left.size() < 32) left.resize(32, ' ');
        else left += "\n" + std::string(32, ' ');
        text += left + std::string(key.does) + "\n";
    }
    // These two keys are not taken from the kKeys table, so their lines are written by hand and
    // spaced to the same column.
    text += "  Backspace                     the back key\n  F11                           full screen on and off\n";
    return text;
}
