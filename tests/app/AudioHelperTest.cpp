/*
 * Checks AudioHelper by the requests it sends to the audio engine. The engine runs silent with a
 * recording backend that keeps each request as a line of text, so a test performs some calls and
 * compares the lines, the volumes or the active effects. The helper remembers the current music,
 * three switches (all sound, music, effects) and a running fade, and most cases are about how
 * these act on each other. A fade advances by one frame per update call. Creating the helper
 * already sends requests, so the recorder is cleared between creation and the steps under test.
 */
#include "app/AudioHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioRecordingBackend.h"

using engine::AudioEngine;
using engine::AudioRecordingBackend;

namespace {

// Every name is found except those of effect 99, so a missing file shows.
std::string resolver(const std::string& name) {
    // The empty path makes the file missing: playSE(99, 0) still reaches the engine, is recorded
    // with "missing" and gives 0.
    if (name.find("sound99") != std::string::npos) return {};
    return "/virtual/" + name;
}

class AudioHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine has to run before the helper is created, because the helper's first use sets
        // both volumes on it. The clear at the end drops those two requests.
        AudioEngine::startSilent();
        AudioEngine::getInstance()->setPathResolver(resolver);
        AudioHelper::destroyInstance();
        helper_ = AudioHelper::getInstance();
        recorder().clear();
    }
    void TearDown() override {
        AudioHelper::destroyInstance();
        AudioEngine::end();
    }
    // Fetched from the engine at each call and not stored, because Scenarios starts the engine
    // anew for each case.
    static AudioRecordingBackend& recorder() { return *AudioEngine::getInstance()->recording(); }
    AudioHelper& helper() { return *helper_; }

private:
    // Not owned; destroyInstance ends its life. A test that calls destroyInstance must fetch the
    // new instance itself, because this pointer is not renewed.
    AudioHelper* helper_ = nullptr;
};

using Lines = std::vector<std::string>;
// These two requests come in this order when the helper is created, when playBGM starts music, and
// after the stop that ends a fade.
const std::string kFull = "music.volume 1";
const std::string kFullSe = "effect.volume 1";

TEST(AudioHelperNames, FileNamesFollowTheNumberingOfStoriesAndSounds) {
    struct Case {
        bool music;
        int no, story;
        const char* file;
    };
    // Story 0 has no folder of its own; other stories get Assets/c and the number padded to three
    // digits. Sound numbers are padded to two. Longer numbers stay whole, as 213 and 1234 show,
    // and the playable ranges are not applied to names.
    const Case cases[] = {
        {true, 1, 0, "sound/bgm/sound01.mp3"},
        {true, 5, 9, "Assets/c009/sound/bgm/sound05.mp3"},
        {true, 0, 20, "Assets/c020/sound/bgm/sound00.mp3"},
        {false, 12, 17, "Assets/c017/sound/se/sound12.mp3"},
        {false, 213, 0, "sound/se/sound213.mp3"},
        {false, 10, 1234, "Assets/c1234/sound/se/sound10.mp3"},
        {false, 10, 0, "sound/se/sound10.mp3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.music ? AudioHelper::getBGMFileName(c.no, c.story)
                          : AudioHelper::getSEFileName(c.no, c.story),
                  c.file);
    }
}

TEST(AudioHelperNames, PadLeftFillsInFrontAndNeverCuts) {
    struct Case {
        const char* text;
        int width;
        const char* fill;
        const char* padded;
    };
    // Whole copies of the fill go in front while the text is shorter than the width, so the result
    // can be longer than asked: "7" with width 4 and "ab" grows from 1 to 3 to 5 characters. An
    // empty fill would never reach the width, so the text comes back as it is.
    const Case cases[] = {
        {"5", 2, "0", "05"},     {"17", 3, "0", "017"},  {"213", 2, "0", "213"},
        {"12", 2, "0", "12"},    {"", 3, "0", "000"},    {"7", 0, "0", "7"},
        {"7", -3, "0", "7"},     {"7", 4, "ab", "abab7"}, {"7", 3, "ab", "ab7"},
        {"7", 5, "", "7"},       {"x", 3, " ", "  x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + "/" + std::to_string(c.width) + "/" + c.fill);
        EXPECT_EQ(AudioHelper::padLeft(c.text, c.width, c.fill), c.padded);
    }
}

TEST_F(AudioHelperTest, FirstUseSetsBothVolumesToFull) {
    // The fixture has already created a helper, so it is destroyed to see a first use again. The
    // volumes are lowered in between, so full volume can only come from the new helper.
    AudioHelper::destroyInstance();
    AudioEngine::getInstance()->setBackgroundMusicVolume(0.25f);
    AudioEngine::getInstance()->setEffectsVolume(0.25f);
    recorder().clear();
    AudioHelper* first = AudioHelper::getInstance();
    EXPECT_EQ(recorder().lines(), (Lines{kFull, kFullSe}));
    EXPECT_EQ(AudioHelper::getInstance(), first);
    EXPECT_EQ(recorder().lines().size(), 2u) << "a second getInstance initialises nothing";
    // -1 stands for no current music; 0 cannot, because it is a number that playBGM accepts.
    EXPECT_EQ(first->getCurrentBgm(), -1);
    EXPECT_TRUE(first->getSoundSwitch());
    EXPECT_TRUE(first->getSoundSwitchBGM());
    EXPECT_TRUE(first->getSoundSwitchSE());
    EXPECT_FALSE(first->isFading());
}

// Each case: what the game does, then exactly what reached the audio engine.
struct Scenario {
    const char* name;
    std::function<void(AudioHelper&)> steps;
    // Compared whole and in order, so a request too many fails the case just like a missing one.
    Lines requests;
};

const std::string kPlay1 = "music.play sound/bgm/sound01.mp3 loop";
const std::string kPlay2 = "music.play sound/bgm/sound02.mp3 loop";
const std::string kPlay3s9 = "music.play Assets/c009/sound/bgm/sound03.mp3 loop";

// One number range is split between the two kinds: playBGM ignores numbers above 9, and playSE
// plays nothing up to 9.
const Scenario kScenarios[] = {
    {"music above 9 is ignored", [](AudioHelper& a) { a.playBGM(10, 0); }, {}},
    {"the same music twice plays once",
     [](AudioHelper& a) {
         a.playBGM(1, 0);
         a.playBGM(1, 0);
     },
     {kFull, kFullSe, kPlay1}},
    {"the same number of another story does not restart either",
     [](AudioHelper& a) {
         a.playBGM(1, 0);
         // Only the number is compared with the current music, not the story, although story 9
         // would name another file.
         a.playBGM(1, 9);
     },
     {kFull, kFullSe, kPlay1}},
    {"a new number replaces the music",
     [](AudioHelper& a) {
         // No music.stop comes between the two: the second play request alone replaces the music,
         // after both volumes are set again.
         a.playBGM(1, 0);
         a.playBGM(2, 0);
     },
     {kFull, kFullSe, kPlay1, kFull, kFullSe, kPlay2}},
    {"music asked while sound is off starts when sound comes on",
     [](AudioHelper& a) {
         // The stops are sent even though nothing plays yet. playBGM then only stores number and
         // story, which is why the later start finds the file of story 9. A start by a switch
         // sends no volumes.
         a.setSoundSwitch(false);
         a.playBGM(3, 9);
         a.setSoundSwitch(true);
     },
     {"music.stop", "effect.stopAll", kPlay3s9}},
    {"sound off and on again restarts the current music, volumes untouched",
     [](AudioHelper& a) {
         a.playBGM(2, 0);
         a.setSoundSwitch(false);
         a.setSoundSwitch(true);
     },
     {kFull, kFullSe, kPlay2, "music.stop", "effect.stopAll", kPlay2}},
    {"switching sound on when it is on does nothing",
     [](AudioHelper& a) {
         // The switch acts on a change only; without that, this call would start the music from
         // the beginning.
         a.playBGM(2, 0);
         a.setSoundSwitch(true);
     },
     {kFull, kFullSe, kPlay2}},
    {"switching sound off twice stops once",
     [](AudioHelper& a) {
         a.setSoundSwitch(false);
         a.setSoundSwitch(false);
     },
     {"music.stop", "effect.stopAll"}},
    {"after stopBGM nothing resumes",
     [](AudioHelper& a) {
         // The first music.stop comes from stopBGM, the second from the switch. stopBGM also
         // forgets the number, so switching on finds nothing to start.
         a.playBGM(2, 0);
         a.stopBGM();
         a.setSoundSwitch(false);
         a.setSoundSwitch(true);
     },
     {kFull, kFullSe, kPlay2, "music.stop", "music.stop", "effect.stopAll"}},
    {"music 0 is never resumed",
     [](AudioHelper& a) {
         // Music 0 can be played, but the switches restart only numbers above 0. Both off and on
         // pairs therefore leave just their stops.
         a.playBGM(0, 0);
         a.setSoundSwitch(false);
         a.setSoundSwitch(true);
         a.setSoundSwitchBGM(false);
         a.setSoundSwitchBGM(true);
     },
     {kFull, kFullSe, "music.play sound/bgm/sound00.mp3 loop", "music.stop", "effect.stopAll",
      "music.stop"}},
    {"after stopBGM the same number plays again",
     [](AudioHelper& a) {
         // stopBGM clears the current number; otherwise the check for the same music would swallow
         // the second request.
         a.playBGM(1, 0);
         a.stopBGM();
         a.playBGM(1, 0);
     },
     {kFull, kFullSe, kPlay1, "music.stop", kFull, kFullSe, kPlay1}},
    {"music switch off and on restarts the music",
     [](AudioHelper& a) {
         a.playBGM(2, 0);
         a.setSoundSwitchBGM(false);
         // Sends nothing while the music switch is off; the single play request at the end comes
         // from the switch.
         a.playBGM(2, 0);
         a.setSoundSwitchBGM(true);
     },
     {kFull, kFullSe, kPlay2, "music.stop", kPlay2}},
    {"music switch on while sound is off stays silent",
     [](AudioHelper& a) {
         a.playBGM(2, 0);
         a.setSoundSwitch(false);
         // The music switch sends its stop without looking at the sound switch, hence the second
         // music.stop. Starting music needs both switches on.
         a.setSoundSwitchBGM(false);
         a.setSoundSwitchBGM(true);
     },
     {kFull, kFullSe, kPlay2, "music.stop", "effect.stopAll", "music.stop"}},
    {"sound on while the music switch is off stays silent",
     [](AudioHelper& a) {
         // The same rule from the other side: the sound switch comes on, but the music switch
         // still holds the music back.
         a.playBGM(2, 0);
         a.setSoundSwitchBGM(false);
         a.setSoundSwitch(false);
         a.setSoundSwitch(true);
     },
     {kFull, kFullSe, kPlay2, "music.stop", "music.stop", "effect.stopAll"}},
    {"music asked with the music switch off is only remembered",
     [](AudioHelper& a) {
         a.setSoundSwitchBGM(false);
         a.playBGM(4, 17);
         a.setSoundSwitchBGM(true);
     },
     {"music.stop", "music.play Assets/c017/sound/bgm/sound04.mp3 loop"}},
    {"effects up to 9 play nothing",
     [](AudioHelper& a) {
         // 0 means that nothing was played. Negative numbers fall under the same limit, and the
         // engine is not asked at all.
         EXPECT_EQ(a.playSE(9, 0), 0u);
         EXPECT_EQ(a.playSE(1, 0), 0u);
         EXPECT_EQ(a.playSE(-5, 9), 0u);
     },
     {}},
    {"effect 10 plays its file once at full gain",
     [](AudioHelper& a) { EXPECT_NE(a.playSE(10, 0), 0u); },
     {"effect.play #1 sound/se/sound10.mp3 once"}},
    {"effects are silent while sound is off",
     [](AudioHelper& a) {
         a.setSoundSwitch(false);
         EXPECT_EQ(a.playSE(10, 0), 0u);
     },
     {"music.stop", "effect.stopAll"}},
    {"effects are silent while the effect switch is off; switching it off stops them",
     [](AudioHelper& a) {
         a.setSoundSwitchSE(false);
         // This refused effect never reaches the engine, so it uses up no id and effect 11 below
         // gets #1.
         EXPECT_EQ(a.playSE(10, 0), 0u);
         a.setSoundSwitchSE(true);
         EXPECT_NE(a.playSE(11, 9), 0u);
     },
     {"effect.stopAll", "effect.play #1 Assets/c009/sound/se/sound11.mp3 once"}},
    {"the effect switch leaves the music alone",
     [](AudioHelper& a) {
         a.playBGM(1, 0);
         a.setSoundSwitchSE(false);
         a.setSoundSwitchSE(true);
     },
     {kFull, kFullSe, kPlay1, "effect.stopAll"}},
    {"a missing effect file gives 0",
     [](AudioHelper& a) { EXPECT_EQ(a.playSE(99, 0), 0u); },
     {"effect.play #1 sound/se/sound99.mp3 once missing"}},
    {"stopSE and stopAllSE reach the engine",
     [](AudioHelper& a) {
         // The id given by playSE is the one that stopSE passes on, here #1.
         const unsigned id = a.playSE(10, 0);
         a.stopSE(id);
         a.stopAllSE();
     },
     {"effect.play #1 sound/se/sound10.mp3 once", "effect.stop #1", "effect.stopAll"}},
    {"pause and resume reach the engine",
     [](AudioHelper& a) {
         a.playBGM(1, 0);
         a.pauseBGM();
         a.resumeBGM();
     },
     {kFull, kFullSe, kPlay1, "music.pause", "music.resume"}},
    {"a fade shorter than one frame is ignored",
     [](AudioHelper& a) {
         a.playBGM(1, 0);
         a.fadeOutBGM(0.5f);
         a.fadeOutBGM(0.0f);
         a.fadeOutBGM(-3.0f);
         // NaN compares false with everything, so a test like "length < 1" would let it through;
         // it has to be refused as well.
         a.fadeOutBGM(std::numeric_limits<float>::quiet_NaN());
         // A fade that had started would send volumes here, or stop the music and clear its
         // number.
         for (int i = 0; i < 5; ++i) a.update();
         EXPECT_EQ(a.getCurrentBgm(), 1);
     },
     {kFull, kFullSe, kPlay1}},
    {"new music during a fade cancels it at full volume",
     [](AudioHelper& a) {
         a.playBGM(1, 0);
         a.fadeOutBGM(4.0f);
         // One of four frames: 1 - 1/4 = 0.75 for music and effects alike.
         a.update();
         a.playBGM(2, 0);
         // Further updates must find no fade left, or they would lower and finally stop the new
         // music.
         a.update();
         a.update();
         EXPECT_FALSE(a.isFading());
         EXPECT_EQ(a.getCurrentBgm(), 2);
     },
     {kFull, kFullSe, kPlay1, "music.volume 0.75", "effect.volume 0.75", kFull, kFullSe,
      kPlay2}},
    {"after a completed fade nothing resumes",
     [](AudioHelper& a) {
         a.playBGM(1, 0);
         // A fade of one frame takes two updates: the first sets the volumes to 0, the second
         // stops the music, restores them and forgets the number. The switches then have nothing
         // to restart.
         a.fadeOutBGM(1.0f);
         a.update();
         a.update();
         a.setSoundSwitch(false);
         a.setSoundSwitch(true);
     },
     {kFull, kFullSe, kPlay1, "music.volume 0", "effect.volume 0", "music.stop", kFull, kFullSe,
      "music.stop", "effect.stopAll"}},
    {"update without a fade asks nothing",
     [](AudioHelper& a) {
         a.playBGM(1, 0);
         a.update();
     },
     {kFull, kFullSe, kPlay1}},
};

TEST_F(AudioHelperTest, Scenarios) {
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.name);
        // Each case starts from a new helper and engine, so switches, current music and fades do
        // not carry over and the first effect is #1 again. The recorder is cleared after the
        // helper exists, because its creation sends the two volumes.
        AudioHelper::destroyInstance();
        AudioEngine::startSilent();
        AudioEngine::getInstance()->setPathResolver(resolver);
        AudioHelper& fresh = *AudioHelper::getInstance();
        recorder().clear();
        s.steps(fresh);
        EXPECT_EQ(recorder().lines(), s.requests);
    }
}

TEST_F(AudioHelperTest, FadeOf28FramesReachesSilenceOnThe28thAndStopsOnThe29th) {
    helper().playBGM(1, 0);
    helper().fadeOutBGM(28.0f);
    for (int frame = 1; frame <= 28; ++frame) {
        SCOPED_TRACE(frame);
        recorder().clear();
        helper().update();
        // The volume falls in equal steps from 1: frame 7 gives 0.75, frame 28 gives 0. At 0 the
        // music is still playing and the fade still counts as running; the stop belongs to the
        // next update.
        const float expected = 1.0f - static_cast<float>(frame) / 28.0f;
        ASSERT_EQ(recorder().requests().size(), 2u);
        EXPECT_FLOAT_EQ(recorder().musicVolume(), expected);
        EXPECT_FLOAT_EQ(recorder().effectsVolume(), expected);
        EXPECT_TRUE(recorder().isMusicPlaying());
        EXPECT_TRUE(helper().isFading());
    }
    EXPECT_EQ(recorder().musicVolume(), 0.0f);
    recorder().clear();
    helper().update();
    // The stop comes before the volumes go back to full, otherwise the music would be loud again
    // just before it ends.
    EXPECT_EQ(recorder().lines(), (Lines{"music.stop", kFull, kFullSe}));
    EXPECT_FALSE(recorder().isMusicPlaying());
    EXPECT_FALSE(helper().isFading());
    EXPECT_EQ(helper().getCurrentBgm(), -1);
    recorder().clear();
    helper().update();
    EXPECT_TRUE(recorder().requests().empty());
}

TEST_F(AudioHelperTest, FadeRestartsWhenAskedAgainAndEffectsFadeWithIt) {
    helper().playBGM(1, 0);
    const unsigned se = helper().playSE(10, 0);
    helper().fadeOutBGM(10.0f);
    // Five of ten frames: 1 - 5/10 = 0.5.
    for (int i = 0; i < 5; ++i) helper().update();
    EXPECT_FLOAT_EQ(recorder().effectsVolume(), 0.5f);
    // The new fade starts from full volume, not from the 0.5 reached so far: its first of two
    // frames gives 1 - 1/2 = 0.5 again, where going on from 0.5 would give 0.25.
    helper().fadeOutBGM(2.0f);
    helper().update();
    EXPECT_FLOAT_EQ(recorder().musicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(recorder().effectsVolume(), 0.5f);
    EXPECT_EQ(recorder().activeEffects().count(se), 1u) << "a fade does not stop effects";
    // This update reaches volume 0; the one after it stops the music and restores both volumes.
    helper().update();
    helper().update();
    EXPECT_FALSE(helper().isFading());
    EXPECT_EQ(recorder().musicVolume(), 1.0f);
}

TEST_F(AudioHelperTest, FractionalFadeLengthsCountWholeFrames) {
    // 2.5 frames: volumes 0.6 and 0.2, the stop on the third frame.
    helper().playBGM(1, 0);
    // The steps are 1 - 1/2.5 = 0.6 and 1 - 2/2.5 = 0.2. A third would give -0.2, so that update
    // stops the music without passing through 0.
    helper().fadeOutBGM(2.5f);
    helper().update();
    EXPECT_FLOAT_EQ(recorder().musicVolume(), 0.6f);
    helper().update();
    EXPECT_FLOAT_EQ(recorder().musicVolume(), 0.2f);
    helper().update();
    EXPECT_FALSE(helper().isFading());
    EXPECT_EQ(helper().getCurrentBgm(), -1);
}

TEST_F(AudioHelperTest, EffectIdsComeFromTheEngineAndAreNeverReportedPlaying) {
    const unsigned a = helper().playSE(10, 0);
    const unsigned b = helper().playSE(10, 0);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(recorder().activeEffects().size(), 2u);
    // The effect is active in the engine at this point and the answer is still false, so a caller
    // cannot use it to wait for an effect to end.
    EXPECT_FALSE(helper().isPlaySEByPlaybackId(a));
    EXPECT_FALSE(helper().isPlaySEByPlaybackId(0));
    // Both ids play the same file; the stop goes by id and leaves the other one running.
    helper().stopSE(a);
    EXPECT_EQ(recorder().activeEffects().count(a), 0u);
    EXPECT_EQ(recorder().activeEffects().count(b), 1u);
}

TEST_F(AudioHelperTest, MusicPausedByTheGameIsNotStartedByTheSwitches) {
    helper().playBGM(1, 0);
    helper().pauseBGM();
    ASSERT_TRUE(recorder().isMusicPaused());
    recorder().clear();
    // The settings panel writes every switch back as it stands; only a change from
    // off to on plays music, so switches that were already on leave the pause alone.
    helper().setSoundSwitch(true);
    helper().setSoundSwitchBGM(true);
    // The effect switch does go off and on here, and even this real change must not touch the
    // paused music.
    helper().setSoundSwitchSE(false);
    helper().setSoundSwitchSE(true);
    EXPECT_TRUE(recorder().isMusicPaused());
    EXPECT_EQ(recorder().lines(), (Lines{"effect.stopAll"})) << "nothing but the effect switch's stop";
    recorder().clear();
    helper().resumeBGM();
    EXPECT_TRUE(recorder().isMusicPlaying());
    EXPECT_EQ(recorder().lines(), (Lines{"music.resume"})) << "the game's resume goes on where it paused";
}

}  // namespace
