/*
 * Checks in which frame each line of an input script plays when its timing depends on the game
 * beginning to wait for the player. The play helper imitates the main loop: it takes the events
 * due, lets the game begin a wait, then tells the player the frame has run. Waits are announced
 * through PlayerWait, which the whole process shares.
 */
#include "engine/input/InputPlayer.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/base/Log.h"
#include "engine/base/PlayerWait.h"

using engine::InputPlayer;
using engine::InputScript;
using engine::PlayerWait;

namespace {

// Runs frames 1..last: the game begins a wait for the player in each frame of
// `waits`; returns the frame each script line played in.
std::map<int, std::uint64_t> play(const std::string& text, const std::set<std::uint64_t>& waits, std::uint64_t last) {
    engine::Log::off();
    PlayerWait::begin();  // a wait before the script started is not its own
    InputScript script = InputScript::parse(text, "t");
    InputPlayer player(script);
    std::map<int, std::uint64_t> played;
    for (std::uint64_t frame = 1; frame <= last; ++frame) {
        // Events are taken before this frame's wait begins, so a wait can be answered in the next
        // frame at the earliest.
        for (const engine::InputEvent* e : player.eventsFor(frame)) played[e->line] = frame;
        if (waits.count(frame)) PlayerWait::begin();
        player.frameRan(frame);
    }
    engine::Log::toStderr();
    return played;
}

TEST(InputPlayer, EventsFollowTheWaitsOfTheGame) {
    const struct {
        const char* name;
        std::string script;
        std::set<std::uint64_t> waits;
        std::map<int, std::uint64_t> played;
    } cases[] = {
        {"a wait's first frame is the one after it began", "wait tap 1 1\n", {7}, {{1, 8}}},
        {"N frames into the wait", "wait+10 tap 1 1\n", {7}, {{1, 18}}},
        {"each wait line takes a wait of its own", "wait tap 1 1\nwait tap 1 1\n", {7, 30}, {{1, 8}, {2, 31}}},
        {"a wait that began before the line before played is not the next line's",
         "wait+5 tap 1 1\nwait tap 1 1\n", {3, 5, 20}, {{1, 9}, {2, 21}}},
        {"+N after a line that followed the game", "wait+2 tap 1 1\n+3 back\n+0 back\n", {5}, {{1, 8}, {2, 11}, {3, 11}}},
        {"a wait that began in the frame the line before played counts",
         "wait tap 1 1\nwait tap 1 1\n", {4, 5}, {{1, 5}, {2, 6}}},
        {"frame lines play at their frames meanwhile", "3 back\nwait tap 1 1\n20 back\n", {12}, {{1, 3}, {2, 13}, {3, 20}}},
        {"no wait, no event", "wait tap 1 1\n+1 back\n", {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(play(c.script, c.waits, 40), c.played) << c.name;
}

}  // namespace
