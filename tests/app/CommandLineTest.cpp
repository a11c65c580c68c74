/*
 * Feeds argument lists to the command line parser and checks what comes back: a result whose ok()
 * tells whether its options can be used or its error text explains the refusal. The first tests
 * cover accepted input and defaults, a table covers refusals, and the last two hold the usage text
 * to the options and the desktop key table. No game is started, so a failure here points at
 * parsing or at the help text.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include "engine/input/DesktopKeys.h"

namespace {
// Takes the vector by value so that the tests can pass a braced list; parse({}) is an empty
// command line. The program's own name is not part of the list.
CommandLine::Result parse(std::vector<std::string> args) { return CommandLine::parse(args); }
}  // namespace

TEST(CommandLine, AcceptsEveryOptionInBothForms) {
    // Mixes "--name value" with "--name=value". The "-" after --log must be taken as its value
    // although it starts with a dash, and 4294967295 is the largest value 32 unsigned bits hold.
    auto r = parse({"--assets", "/a", "--data=/d", "--headless", "--frames", "120", "--log", "-", "--log-frames",
                    "--seed=4294967295", "--time", "2026-12-23 09:30:00", "--input", "in.txt", "--scene", "202",
                    "--story", "9", "--chapter=2", "--continue", "--autopilot=5", "--stats-every", "10000"});
    ASSERT_TRUE(r.ok()) << r.error;
    const Options& o = r.options;
    EXPECT_EQ(o.assets, "/a");
    EXPECT_EQ(o.data, "/d");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120u);
    EXPECT_EQ(o.log, "-");
    EXPECT_TRUE(o.logFrames);
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.time, "2026-12-23 09:30:00");
    EXPECT_EQ(o.input, "in.txt");
    EXPECT_EQ(o.scene, 202);
    EXPECT_EQ(o.story, 9);
    EXPECT_EQ(o.chapter, 2);
    EXPECT_TRUE(o.continueStory);
    EXPECT_TRUE(o.autopilot);
    // One argument sets two fields: --autopilot=5 turns the autopilot on and also gives its seed.
    EXPECT_EQ(o.autopilotSeed, 5u);
    EXPECT_EQ(o.statsEvery, 10000u);
    EXPECT_FALSE(o.help);
}

TEST(CommandLine, DefaultsAndOptionalValues) {
    auto r = parse({});
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.options.headless);
    // An absent count is an empty optional, which stays distinct from an explicit 0.
    EXPECT_FALSE(r.options.frames.has_value());
    EXPECT_FALSE(r.options.seed.has_value());
    EXPECT_EQ(r.options.log, "");
    EXPECT_EQ(r.options.statsEvery, 0u);

    // The autopilot's seed is only taken after "=", so the word that follows, --frames, is read as
    // the next option and the seed stays empty.
    r = parse({"--autopilot", "--frames", "0"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.autopilot);
    EXPECT_FALSE(r.options.autopilotSeed.has_value());
    // An empty optional does not equal 0u, so this passes only if the 0 was really stored.
    EXPECT_EQ(r.options.frames, 0u);

    r = parse({"--frames", "5", "--frames", "7"});  // the last one counts
    EXPECT_EQ(r.options.frames, 7u);
    // Scene numbers are signed: -1 is a value here, while --frames refuses the same text.
    EXPECT_TRUE(parse({"--scene", "-1"}).ok());
    // Three stories with the lowest and highest chapter make six command lines, each with
    // everything that depends on --scene.
    for (const char* story : {"9", "17", "20"})
        for (const char* chapter : {"1", "4"})
            EXPECT_TRUE(parse({"--scene", story, "--story", story, "--chapter", chapter, "--continue"}).ok())
                << story << " " << chapter;
    EXPECT_TRUE(parse({"-h"}).options.help);
}

TEST(CommandLine, RefusesWhatItCannotUse) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each message is a fragment that the error must contain, so a row can pin the whole wording
    // or just the option blamed. The rows sit on the edges: 4294967296 is one more than the
    // largest seed, and 2026-02-30 has the right form but is no real day.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=1"}, "unknown option '--bogus'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--frames"}, "needs a value"},
        {{"--frames", "-1"}, "bad value '-1' for --frames"},
        {{"--frames", "12x"}, "bad value '12x' for --frames"},
        {{"--frames", ""}, "bad value '' for --frames"},
        {{"--frames", "+3"}, "bad value '+3' for --frames"},
        {{"--frames", "99999999999999999999999"}, "for --frames"},
        {{"--seed", "4294967296"}, "bad value '4294967296' for --seed"},
        {{"--seed", "-1"}, "for --seed"},
        {{"--time", "2026-12-23"}, "for --time"},
        {{"--time", "2026-02-30 10:00:00"}, "for --time"},
        {{"--headless=yes"}, "takes no value"},
        {{"--autopilot=fast"}, "for --autopilot"},
        {{"--scene", "title"}, "for --scene"},
        {{"--story", "9", "--chapter", "one"}, "for --chapter"},
        {{"--stats-every", "0"}, "bad value '0' for --stats-every"},
        {{"--stats-every", "-5"}, "for --stats-every"},
        // Only the game's stories and chapters play anything.
        {{"--scene", "9", "--story", "99"}, "bad value '99' for --story: the stories are 9, 17 and 20"},
        {{"--scene", "9", "--story", "0"}, "bad value '0' for --story"},
        {{"--scene", "9", "--chapter", "7"}, "bad value '7' for --chapter: the chapters are 1 to 4"},
        {{"--scene", "9", "--chapter", "0"}, "bad value '0' for --chapter"},
        // What the first scene is handed means nothing without one.
        {{"--story", "9"}, "--story needs --scene"},
        {{"--chapter", "2"}, "--chapter needs --scene"},
        {{"--continue"}, "--continue needs --scene"},
        // The story the autopilot picks at the title is one of the game's, for the autopilot.
        {{"--autopilot-story", "9"}, "--autopilot-story needs --autopilot"},
        {{"--autopilot", "--autopilot-story", "8"}, "bad value '8' for --autopilot-story"},
    };
    for (const auto& c : cases) {
        auto r = parse(c.args);
        EXPECT_FALSE(r.ok()) << c.args[0];
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
}

TEST(CommandLine, UsageNamesEveryOption) {
    const std::string usage = CommandLine::usage();
    // The names carry their placeholders so that a longer option cannot stand in for a shorter
    // one: "--log FILE" is not found in "--log-frames".
    for (const char* name : {"--assets DIR", "--data DIR", "--headless", "--frames N", "--log FILE", "--log-frames",
                             "--seed N", "--time \"YYYY-MM-DD HH:MM:SS\"", "--help", "--version", "--input FILE",
                             "--scene PHASE", "--story S", "--chapter C", "--continue", "--autopilot[=SEED]", "--stats-every N",
                             "--autopilot-story S", "--shots DIR", "--record FILE", "--record-frames DIR"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
}

TEST(CommandLine, UsageNamesEveryDesktopKeyAndWhatItDoes) {
    const std::string usage = CommandLine::usage();
    // Walks the key table itself, so a row added there fails this test until the usage text shows
    // it.
    for (const engine::DesktopKeyRow& key : engine::DesktopKeys::kKeys) {
        const std::string line = std::string(key.keys) + " (" + std::string(key.name) + ")";
        const std::size_t at = usage.find(line);
        // Ends the test when the key is missing, because the position found is where the next
        // search starts.
        ASSERT_NE(at, std::string::npos) << line;
        // Searching from the key's own entry means that the same words printed only earlier in the
        // text do not count.
        EXPECT_NE(usage.find(std::string(key.does), at), std::string::npos) << line;
    }
}
