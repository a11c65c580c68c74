/*
 * Drives the static calls of MoNativeBridge and looks at what they leave behind in DesktopBridge,
 * the captured log and a temporary folder. A message box is recorded and answered inside the call
 * itself, so callbacks can be checked straight away. Notifications pass through the settings
 * before they are listed, and the device identifier is held in memory with a file behind it. This
 * state outlives a single test, so the fixture resets it before and after.
 */
#include "platform/MoNativeBridge.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/TempFolder.h"
#include "engine/base/JoinText.h"
#include "engine/io/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/io/SettingsStore.h"
#include "platform/DesktopBridge.h"
#include "platform/DeviceId.h"

using engine::Log;
using platform::DesktopBridge;
using platform::DeviceId;
using platform::MoNativeBridge;
using testing_support::TempFolder;

namespace {

class MoNativeBridgeTest : public ::testing::Test {
protected:
    // The paths are moved to the new folder first, so that settings and the identifier file are
    // written there. forget() drops the identifier held in memory; without it a test could get the
    // one from the test before and not touch its own file.
    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePath(data_.path());
        engine::SettingsStore::getInstance()->open(data_ / "settings.json");
        DesktopBridge::reset();
        DeviceId::forget();
        Log::toCapture();
        Log::clearCaptured();
    }
    void TearDown() override {
        DesktopBridge::reset();
        DeviceId::forget();
        Log::clearCaptured();
        Log::toStderr();
    }
    std::string idFile() const { return data_ / DeviceId::kFileName; }

    TempFolder data_{"Bridge"};
};

// Message boxes -------------------------------------------------------------

TEST_F(MoNativeBridgeTest, ButtonBitsChooseTheTextsShown) {
    struct Case {
        int buttons;
        bool longForm;
        const char* first;
        const char* second;
        int answer;  // the headless answer when none is set
    };
    // Bit 2 shows the first text and bit 4 the second; the other bits tried add nothing: 7 = 1 + 2
    // + 4 gives the same box as 6, and so does -1, which has all its bits set. The default answer
    // is OK if the first text is shown, else cancel if the second is, else close.
    const Case cases[] = {
        {0, false, "", "", MoNativeBridge::BUTTON_CLOSE},
        {1, false, "", "", MoNativeBridge::BUTTON_CLOSE},
        {2, false, "OK", "", MoNativeBridge::BUTTON_OK},
        {4, false, "", "キャンセル", MoNativeBridge::BUTTON_CANCEL},
        {6, false, "OK", "キャンセル", MoNativeBridge::BUTTON_OK},
        {7, false, "OK", "キャンセル", MoNativeBridge::BUTTON_OK},
        {8, false, "", "", MoNativeBridge::BUTTON_CLOSE},
        {2 | 16, true, "はい", "", MoNativeBridge::BUTTON_OK},
        {6, true, "はい", "いいえ", MoNativeBridge::BUTTON_OK},
        {4, true, "", "いいえ", MoNativeBridge::BUTTON_CANCEL},
        {-1, true, "はい", "いいえ", MoNativeBridge::BUTTON_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.buttons) + (c.longForm ? " long" : " short"));
        std::vector<int> answers;
        auto callback = [&answers](MoNativeBridge::Button b) { answers.push_back(b); };
        if (c.longForm) {
            MoNativeBridge::messageBox(callback, "題名", "本文", c.buttons, "はい", "いいえ");
        } else {
            MoNativeBridge::messageBox(callback, "題名", "本文", c.buttons);
        }
        const auto& shown = DesktopBridge::lastMessageBox();
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(shown->title, "題名");
        EXPECT_EQ(shown->message, "本文");
        EXPECT_EQ(shown->firstText, c.first);
        EXPECT_EQ(shown->secondText, c.second);
        // Comparing the whole list also proves that the callback ran exactly once, and before
        // messageBox() returned.
        EXPECT_EQ(answers, std::vector<int>{c.answer});
    }
}

TEST_F(MoNativeBridgeTest, HeadlessAnswerCanBeSetAndIsLogged) {
    DesktopBridge::setMessageBoxAnswer(MoNativeBridge::BUTTON_CANCEL);
    std::optional<int> answer;
    MoNativeBridge::messageBox([&](MoNativeBridge::Button b) { answer = b; }, "t", "m", 6);
    EXPECT_EQ(answer, MoNativeBridge::BUTTON_CANCEL);
    ASSERT_EQ(Log::captured().size(), 1u);
    EXPECT_EQ(Log::captured()[0], "message box: \"t\" \"m\" [OK] [キャンセル] answered 4");
}

// The bridge stores one callback and keeps it after the answer. Both boxes are answered during
// their own calls, which gives first, second; the extra answer then runs the second callback
// again.
TEST_F(MoNativeBridgeTest, ALaterBoxReplacesTheStoredCallback) {
    std::vector<std::string> calls;
    MoNativeBridge::messageBox([&](MoNativeBridge::Button) { calls.push_back("first"); }, "a", "",
                               2);
    MoNativeBridge::messageBox([&](MoNativeBridge::Button) { calls.push_back("second"); }, "b", "",
                               2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    // A stray answer afterwards reaches only the latest callback.
    platform::bridge::answerMessageBox(MoNativeBridge::BUTTON_CLOSE);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "second"}));
}

// The answer to box a runs the outer closure, which shows box b. That box replaces the stored
// callback and is answered at once, so inner is recorded before the outer closure goes on.
TEST_F(MoNativeBridgeTest, ACallbackMayShowTheNextBox) {
    std::vector<std::string> calls;
    const std::string captured = "kept alive";
    MoNativeBridge::messageBox(
        [&, captured](MoNativeBridge::Button) {
            MoNativeBridge::messageBox(
                [&](MoNativeBridge::Button) { calls.push_back("inner"); }, "b", "", 2);
            // This closure was replaced while running; its captures must still be intact.
            calls.push_back(captured);
        },
        "a", "", 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"inner", "kept alive"}));
}

// Neither the box's own answer nor the extra one may try to run the empty callback; the box is
// recorded all the same.
TEST_F(MoNativeBridgeTest, AnEmptyCallbackIsNeverCalled) {
    MoNativeBridge::messageBox({}, "t", "m", 2);
    platform::bridge::answerMessageBox(2);
    EXPECT_TRUE(DesktopBridge::lastMessageBox().has_value());
}

// Notifications -------------------------------------------------------------

TEST_F(MoNativeBridgeTest, NotificationsFollowTheirSettings) {
    struct Case {
        std::optional<int> stamina, movie;  // nullopt: never written (reads 1)
        int kind;
        bool scheduled;
    };
    // Kind 1 obeys the stamina setting and kind 2 the movie setting; 0 turns a kind off, while 5
    // and -1 leave it on. Kinds 0, 3 and -1 are not scheduled although both settings are 1.
    const Case cases[] = {
        {std::nullopt, std::nullopt, 1, true}, {std::nullopt, std::nullopt, 2, true},
        {0, std::nullopt, 1, false},           {0, std::nullopt, 2, true},
        {std::nullopt, 0, 2, false},           {std::nullopt, 0, 1, true},
        {5, -1, 1, true},                      {5, -1, 2, true},
        {1, 1, 0, false},                      {1, 1, 3, false},
        {1, 1, -1, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // A new file per case, settings0.json and so on, so that a key left out is really
        // unwritten and not left over from the case before.
        engine::SettingsStore::getInstance()->open(data_ / ("settings" + std::to_string(n++) + ".json"));
        if (c.stamina) engine::SettingsStore::getInstance()->setIntegerForKey("stamina_notification", *c.stamina);
        if (c.movie) engine::SettingsStore::getInstance()->setIntegerForKey("movie_notification", *c.movie);
        DesktopBridge::reset();
        Log::clearCaptured();
        MoNativeBridge::setLocalNotification(c.kind, "スタミナ", "回復しました", 600);
        const auto& list = DesktopBridge::scheduledNotifications();
        ASSERT_EQ(list.size(), c.scheduled ? 1u : 0u);
        if (c.scheduled) {
            EXPECT_EQ(list[0].kind, c.kind);
            EXPECT_EQ(list[0].title, "スタミナ");
            EXPECT_EQ(list[0].message, "回復しました");
            EXPECT_EQ(list[0].seconds, 600);
        }
        // One line is logged whether the notification was scheduled or refused.
        EXPECT_EQ(Log::captured().size(), 1u);
    }
}

// A second notification of a kind removes the first and goes to the end of the list: a, b, c
// leaves b, c. Clearing a kind that has nothing scheduled leaves the list alone but is still
// logged.
TEST_F(MoNativeBridgeTest, NotificationsAreReplacedPerKindAndCleared) {
    MoNativeBridge::setLocalNotification(1, "a", "", 10);
    MoNativeBridge::setLocalNotification(2, "b", "", 20);
    MoNativeBridge::setLocalNotification(1, "c", "", 30);
    ASSERT_EQ(DesktopBridge::scheduledNotifications().size(), 2u);
    EXPECT_EQ(DesktopBridge::scheduledNotifications()[0].title, "b");
    EXPECT_EQ(DesktopBridge::scheduledNotifications()[1].title, "c");
    MoNativeBridge::clearLocalNotification(1);
    ASSERT_EQ(DesktopBridge::scheduledNotifications().size(), 1u);
    EXPECT_EQ(DesktopBridge::scheduledNotifications()[0].kind, 2);
    MoNativeBridge::clearLocalNotification(7);
    EXPECT_EQ(DesktopBridge::scheduledNotifications().size(), 1u);
    EXPECT_EQ(Log::captured().back(), "notification: kind 7 cleared");
}

// Device strings and folders ------------------------------------------------

TEST_F(MoNativeBridgeTest, DeviceStringsComeFromTheRunningSystem) {
    utsname info{};
    ASSERT_EQ(uname(&info), 0);
    EXPECT_EQ(MoNativeBridge::getOSVersion(), std::string("Android ") + info.release);
    EXPECT_EQ(MoNativeBridge::getDeviceName(), std::string(info.sysname) + " " + info.machine);
    EXPECT_EQ(MoNativeBridge::getDeviceName().find(info.nodename), std::string::npos)
        << "the host name stays out of support mails";
    EXPECT_EQ(MoNativeBridge::getAppVersion(), MIROKAN_VERSION);
    EXPECT_FALSE(MoNativeBridge::getAppVersion().empty());
}

TEST_F(MoNativeBridgeTest, BothFoldersAreTheWritablePathFollowedByAssets) {
    EXPECT_EQ(MoNativeBridge::getCachePath(), data_.path() + "/assets/");
    EXPECT_EQ(MoNativeBridge::getUserDataFilePath(), MoNativeBridge::getCachePath());
}

// The device identifier ----------------------------------------------------

TEST_F(MoNativeBridgeTest, DeviceIdIsMadeOnceAndKeptAcrossRestarts) {
    // The first call makes the identifier and writes it with a newline. After forget() below, the
    // same value can only come from that file.
    const std::string id = MoNativeBridge::getUUID();
    EXPECT_TRUE(DeviceId::isWellFormed(id)) << id;
    EXPECT_EQ(MoNativeBridge::getUUID(), id);
    EXPECT_EQ(MoNativeBridge::getEncodedUUID(), id);
    EXPECT_EQ(TempFolder::read(idFile()), id + "\n");
    DeviceId::forget();  // a restart
    EXPECT_EQ(MoNativeBridge::getUUID(), id);
    EXPECT_TRUE(Log::captured().empty());
}

TEST_F(MoNativeBridgeTest, AnIdFileWrittenElsewhereIsRead) {
    // Mixed case and no newline at the end: both are accepted, and the text comes back as written,
    // not lowered.
    data_.write(DeviceId::kFileName, "0F1E2D3C-4B5A-4978-8695-a4b3c2d1e0f9");
    EXPECT_EQ(MoNativeBridge::getUUID(), "0F1E2D3C-4B5A-4978-8695-a4b3c2d1e0f9");
}

TEST_F(MoNativeBridgeTest, ADamagedIdFileIsKeptAsideAndReplaced) {
    // In turn: nothing, other text, one digit short, one newline too many (the bridge itself
    // writes one), and the right length of 36 reached with a NUL in place of the last digit.
    const std::string damaged[] = {"", "not an id\n", "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f",
                                   "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9\n\n",
                                   std::string("0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f\0", 36)};
    for (std::size_t n = 0; n < std::size(damaged); ++n) {
        SCOPED_TRACE(n);
        // Otherwise the identifier in memory would be returned and the damaged file not read.
        DeviceId::forget();
        data_.write(DeviceId::kFileName, damaged[n]);
        const std::string id = MoNativeBridge::getUUID();
        EXPECT_TRUE(DeviceId::isWellFormed(id));
        EXPECT_EQ(TempFolder::read(idFile()), id + "\n");
        // The first file is set aside as .damaged, the later ones as .damaged-1 to .damaged-4, so
        // none overwrites another.
        const std::string aside = engine::joinText({idFile(), ".damaged", n ? "-" : "", n ? std::to_string(n) : ""});
        ASSERT_TRUE(std::filesystem::exists(aside));
        EXPECT_EQ(TempFolder::read(aside), damaged[n]);
    }
}

TEST_F(MoNativeBridgeTest, AnUnwritableDataFolderStillGivesOneIdPerRun) {
    // A plain file takes the parent folder's name, so no folder can be made below it; this holds
    // for root too, unlike a read-only folder. remove_all() clears the name first, whether or not
    // it exists. The identifier then lives in memory alone, and the failure is logged.
    engine::FileUtils::getInstance()->setWritablePath(data_ / "missing/deeper");
    std::filesystem::remove_all(data_ / "missing");
    data_.write("missing", "a file where the folder should be");
    const std::string id = MoNativeBridge::getUUID();
    EXPECT_TRUE(DeviceId::isWellFormed(id));
    EXPECT_EQ(MoNativeBridge::getUUID(), id);
    EXPECT_FALSE(Log::captured().empty());
}

TEST_F(MoNativeBridgeTest, WellFormedIdsAreRecognised) {
    struct Case {
        const char* text;
        bool ok;
    };
    // A well-formed id has 36 characters: hex digits in either case, with hyphens at indexes 8,
    // 13, 18 and 23.
    const Case cases[] = {
        {"0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9", true},
        {"0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9", true},
        {"0f1e2d3c4b5a49788695a4b3c2d1e0f9", false},
        {"0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f", false},
        {"0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f99", false},
        {"0f1e2d3c_4b5a-4978-8695-a4b3c2d1e0f9", false},
        {"0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0fg", false},
        {"-f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(DeviceId::isWellFormed(c.text), c.ok) << c.text;
}

TEST_F(MoNativeBridgeTest, GeneratedIdsAreRandomVersion4) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = DeviceId::generate();
        ASSERT_TRUE(DeviceId::isWellFormed(id)) << id;
        // Index 14 opens the third group and holds the version; index 19 opens the fourth, where
        // the variant's two fixed bits, 10, leave 8, 9, a or b.
        EXPECT_EQ(id[14], '4');
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
        EXPECT_EQ(id, [&] {
            std::string lower = id;
            for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            return lower;
        }());
        seen.insert(id);
    }
    // The set drops duplicates. With 122 random bits a chance repeat among 200 is practically
    // impossible, so a smaller count points to the random source.
    EXPECT_EQ(seen.size(), 200u);
}

// Clipboard -----------------------------------------------------------------

TEST_F(MoNativeBridgeTest, WithoutVideoTheClipboardTextIsKeptInMemory) {
    // The memory fallback applies while SDL's video part is not running, so a test that left it on
    // would spoil this one.
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    MoNativeBridge::copyText("コピー");
    EXPECT_EQ(DesktopBridge::clipboardFallback(), "コピー");
    ASSERT_EQ(Log::captured().size(), 1u);
    EXPECT_NE(Log::captured()[0].find("コピー"), std::string::npos);
}

TEST_F(MoNativeBridgeTest, WithVideoTheTextGoesOnTheClipboard) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    MoNativeBridge::copyText("クリップボード");
    char* text = SDL_GetClipboardText();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "クリップボード");
    SDL_free(text);
    EXPECT_TRUE(DesktopBridge::clipboardFallback().empty());
    // Balances the init above, so that video is off again for the test that needs it off.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
