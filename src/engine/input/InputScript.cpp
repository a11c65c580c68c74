/*
 * Turns the text of an input script into events that can be looked up by frame. load() reads a
 * file and hands its text to parse(), which cuts it into lines and has each one read word by word:
 * first the timing, then the event name, then the arguments that the name's table row asks for.
 * The helpers report a problem as a message, with an empty string for success, and parse() logs it
 * and goes on with the next line. Good events end up in one of two lists: one sorted by frame, the
 * other in file order for events that follow the game.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/JoinText.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

static_assert([] {
    for (std::size_t i = 0; i < InputScript::kEvents.size(); ++i)
        if (static_cast<std::size_t>(InputScript::kEvents[i].kind) != i) return false;
    return true;
}(), "the event table is indexed by InputEventKind");

// The carriage return counts as a blank so that files with Windows line ends parse alike. The line
// feed is not needed here, since parse() has already split on it.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Takes the next blank-separated word off the front of s.
std::string_view nextWord(std::string_view& s) {
    s = trim(s);
    std::size_t end = 0;
    while (end < s.size() && !isBlank(s[end])) ++end;
    std::string_view word = s.substr(0, end);
    s.remove_prefix(end);
    return word;
}

// The whole word must be a number, so "12px" and an empty word give nothing. from_chars also reads
// "inf" and "nan", which the finite check turns away before they can reach the range test on
// points.
std::optional<float> number(std::string_view word) {
    float value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A design point as the script's author wrote it: "2000", not "2000.000000".
std::string pointText(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

// "\n" becomes a line break and "\\" a backslash; any other backslash stays as it is.
std::string unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Pairs are read from left to right and both characters are consumed, so an escaped
        // backslash followed by an n yields a backslash and an n, not a line break. A lone
        // backslash at the very end has no partner and is kept.
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == '\\')) {
            out += s[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Only digits pass: from_chars takes no plus sign, and no minus sign for an unsigned type. A
// number too large for 64 bits is refused rather than wrapped.
std::optional<std::uint64_t> wholeNumber(std::string_view word) {
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

constexpr std::string_view kWaitWord = "wait";

// The first word of a line: a frame, "wait" or "wait+N", or "+N".
std::string parseTiming(std::string_view word, InputEvent& out) {
    // Only the prefix is compared here, so the remainder decides: "wait" leaves the offset at 0,
    // "wait+30" sets it to 30, and "waiting" or "wait+" is an error.
    if (word.substr(0, kWaitWord.size()) == kWaitWord) {
        std::string_view rest = word.substr(kWaitWord.size());
        out.timing = InputTiming::Wait;
        if (rest.empty()) return "";
        auto n = rest.front() == '+' ? wholeNumber(rest.substr(1)) : std::nullopt;
        if (!n) return joinText({"\"", word, "\" is not \"wait\" or \"wait+N\" (N frames into the wait)"});
        out.offset = *n;
        return "";
    }
    if (!word.empty() && word.front() == '+') {
        auto n = wholeNumber(word.substr(1));
        if (!n) return joinText({"\"", word, "\" is not \"+N\" (N frames after the line before)"});
        out.timing = InputTiming::After;
        out.offset = *n;
        return "";
    }
    auto frame = wholeNumber(word);
    if (!frame || *frame == 0)
        return joinText({"\"", word, "\" is not a frame number (1 or more), \"wait\", \"wait+N\" or \"+N\""});
    out.frame = *frame;
    return "";
}

// "NAME", or "ctrl down" / "ctrl up" for the held key.
std::string parseKey(InputEvent& out) {
    // The words cut off below are views into out.text, so that string must stay unchanged until
    // this function returns.
    std::string_view rest = out.text;
    const std::string_view name = nextWord(rest);
    const std::string_view motion = nextWord(rest);
    const std::optional<DesktopKey> key = DesktopKeys::byName(name);
    if (!key) {
        std::string known;
        for (const DesktopKeyRow& row : DesktopKeys::kKeys) known += (known.empty() ? "" : ", ") + std::string(row.name);
        return "unknown key \"" + std::string(name) + "\" (keys: " + known + ")";
    }
    if (!trim(rest).empty()) return "key takes a name and at most \"down\" or \"up\"";
    // The held key must have a motion and the other keys must not have one. "key ctrl" and "key
    // enter down" both fail, each with its own message.
    if (*key == DesktopKey::SkipHold ? motion != "down" && motion != "up" : !motion.empty())
        return *key == DesktopKey::SkipHold ? "key ctrl needs \"down\" or \"up\" (it is held)"
                                            : "key " + std::string(name) + " is pressed, not held: no \"down\" or \"up\"";
    out.key = *key;
    // A pressed key has an empty motion here and so counts as down; only "ctrl up" gives false.
    out.keyDown = motion != "up";
    return "";
}

// Parses one line into `out`; an error message when it is malformed.
std::string parseLine(std::string_view line, InputEvent& out) {
    std::string_view rest = line;
    std::string_view frameWord = nextWord(rest);
    // out may be partly filled when a later step fails, so the caller has to drop the event
    // whenever a message comes back.
    if (std::string problem = parseTiming(frameWord, out); !problem.empty()) return problem;
    std::string_view name = nextWord(rest);
    if (name.empty()) return "an event is missing after the frame number";
    auto row = std::find_if(InputScript::kEvents.begin(), InputScript::kEvents.end(),
                             [&](const InputScript::EventRow& e) { return e.name == name; });
    if (row == InputScript::kEvents.end()) return joinText({"unknown event \"", name, "\""});
    out.kind = row->kind;
    switch (row->args) {
        case InputScript::Args::None:
            if (!trim(rest).empty()) return std::string(name) + " takes no arguments";
            break;
        case InputScript::Args::Point: {
            auto x = number(nextWord(rest));
            auto y = number(nextWord(rest));
            if (!x || !y) return std::string(name) + " needs two numbers: X Y";
            if (!trim(rest).empty()) return std::string(name) + " takes two numbers X Y; too many given";
            // The range is checked in the file's own coordinates, before y is turned over, so the
            // message shows the numbers as written. Points on the edges are accepted.
            if (*x < 0 || *x > kDesignWidth || *y < 0 || *y > kDesignHeight)
                return joinText({"point (", pointText(*x), ", ", pointText(*y), ") is outside the 1334 x 750 design area"});
            // The file counts y from the top and the engine from the bottom: with a height of 750,
            // y 100 becomes 650.
            out.point = {*x, kDesignHeight - *y};
            break;
        }
        case InputScript::Args::Rest: {
            // Exactly one separator after the event name; the rest is the argument, spaces included.
            std::string_view arg = rest.empty() ? rest : rest.substr(1);
            if (!arg.empty() && arg.back() == '\r') arg.remove_suffix(1);
            // Blanks around a file name are dropped, while typed text keeps them: two spaces after
            // "text" put one space at the start of what is typed.
            if (row->kind == InputEventKind::Shot) arg = trim(arg);
            if (arg.empty()) return std::string(name) + " needs an argument";
            out.text = row->kind == InputEventKind::Text ? unescape(arg) : std::string(arg);
            if (row->kind == InputEventKind::Key) return parseKey(out);
            break;
        }
    }
    return "";
}

}  // namespace

InputScript InputScript::parse(std::string_view text, const std::string& fileName) {
    InputScript script;
    int lineNumber = 0;
    bool followingGame = false;      // the line before follows the game
    std::uint64_t previousFrame = 0;  // the frame of the line before, when it has one
    std::size_t start = 0;
    // The bound is inclusive so that an empty text or a last line without a line feed still goes
    // through the loop normally. After the last line, start is set past the size, which ends the
    // loop.
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        start = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNumber;
        // The trimmed view serves only to spot blank lines and comments and to find where the
        // line's first word begins. parseLine() gets the line with its trailing blanks, because
        // they may belong to a text argument.
        std::string_view content = trim(line);
        if (content.empty() || content.front() == '#') continue;
        InputEvent event;
        event.line = lineNumber;
        // Leading blanks are not part of a text argument's separator.
        std::string problem = parseLine(line.substr(static_cast<std::size_t>(content.data() - line.data())), event);
        if (!problem.empty()) {
            ++script.malformed_;
            MK_WARN("%s:%d: %s; line skipped", fileName.c_str(), lineNumber, problem.c_str());
            // Skipping leaves followingGame and previousFrame as they were, so a "+N" line counts
            // from the last line that was accepted.
            continue;
        }
        // "+N" after a line played at a frame is a frame itself; after a line that
        // follows the game, it follows the game too.
        if (event.timing == InputTiming::After && !followingGame) {
            event.timing = InputTiming::Frame;
            // After a line at frame 100, "+20" becomes frame 120, and another "+20" after that
            // becomes 140.
            event.frame = previousFrame + event.offset;
            if (event.frame == 0) {
                ++script.malformed_;
                MK_WARN("%s:%d: \"+0\" before any other line names frame 0; frames count from 1; line skipped",
                       fileName.c_str(), lineNumber);
                continue;
            }
        }
        followingGame = event.timing != InputTiming::Frame;
        if (followingGame) {
            script.following_.push_back(std::move(event));
        } else {
            // This is the frame of the latest line in the file, not the highest so far: after
            // lines at 200 and then 50, "+5" means 55.
            previousFrame = event.frame;
            script.events_.push_back(std::move(event));
        }
    }
    // Lines may name frames in any order, but eventsFor() does a binary search and lastFrame()
    // reads the last element, so the list must be sorted. The stable sort keeps file order within
    // a frame, so a "down" written before an "up" stays before it.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return script;
}

std::optional<InputScript> InputScript::load(const std::string& path) {
    // A folder opens as a stream on Linux and reads as nothing: say so rather than play no input.
    std::error_code ec;
    // With the error code this does not throw. A path that does not exist gives false and is
    // reported by the failed open below.
    if (std::filesystem::is_directory(path, ec)) {
        MK_WARN("input: cannot read \"%s\": it is a folder, not a file", path.c_str());
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        MK_WARN("input: cannot read \"%s\"", path.c_str());
        return std::nullopt;
    }
    std::ostringstream all;
    // An empty file inserts nothing and leaves an empty string, which parses to a script without
    // events, not to a failure.
    all << in.rdbuf();
    if (in.bad()) {
        MK_WARN("input: cannot read \"%s\"", path.c_str());
        return std::nullopt;
    }
    return parse(all.str(), path);
}

// The pointers lead into this script's own list, so they hold only while the script lives and its
// list is unchanged. A frame without events gives an empty result.
std::vector<const InputEvent*> InputScript::eventsFor(std::uint64_t frame) const {
    auto first = std::lower_bound(events_.begin(), events_.end(), frame,
                                  [](const InputEvent& e, std::uint64_t f) { return e.frame < f; });
    std::vector<const InputEvent*> out;
    for (auto it = first; it != events_.end() && it->frame == frame; ++it) out.push_back(&*it);
    return out;
}

}  // namespace engine
