#pragma once
// The game state that outlives a scene: the running top-level phase, the story
// and chapter about to be played, and how far the player has got. Rebuilt on
// every launch; nothing here is stored.
#include <array>
#include <string>
#include <string_view>

/// The top-level scenes. An adventure phase is also the story's number; a
/// story-title phase is the story's number plus 100.
enum GlobalDataPhase : int {
    PHASE_NONE = 0,
    PHASE_ADV_9 = 9,
    PHASE_ADV_17 = 17,
    PHASE_ADV_20 = 20,
    PHASE_STORY_TITLE_9 = 109,
    PHASE_STORY_TITLE_17 = 117,
    PHASE_STORY_TITLE_20 = 120,
    PHASE_LOADING = 200,
    PHASE_TITLE = 202,
};

static_assert(PHASE_STORY_TITLE_9 == PHASE_ADV_9 + 100 && PHASE_STORY_TITLE_17 == PHASE_ADV_17 + 100 &&
              PHASE_STORY_TITLE_20 == PHASE_ADV_20 + 100);

/// The game's stories (each one's adventure phase) and the chapters each is played as.
inline constexpr std::array<int, 3> kStories = {PHASE_ADV_9, PHASE_ADV_17, PHASE_ADV_20};
inline constexpr int kFirstChapter = 1;
inline constexpr int kLastChapter = 4;

constexpr bool isStory(int number) {
    for (int story : kStories)
        if (story == number) return true;
    return false;
}
constexpr bool isChapter(int number) { return number >= kFirstChapter && number <= kLastChapter; }

/// The title each story shows on the continue buttons, one beside each story number. Working
/// titles until the stories are written.
struct StoryTitle {
    int story;
    std::string_view title;
};
inline constexpr std::array<StoryTitle, 3> kStoryTitles = {{
    {PHASE_ADV_9, "霧の波止場"},
    {PHASE_ADV_17, "時計塔の沈黙"},
    {PHASE_ADV_20, "黄昏の港町"},
}};

/// The title of a story; "" for a number that is no story.
constexpr std::string_view storyTitle(int story) {
    for (const StoryTitle& entry : kStoryTitles)
        if (entry.story == story) return entry.title;
    return {};
}

constexpr bool everyStoryHasATitle() {
    for (int story : kStories)
        if (storyTitle(story).empty()) return false;
    return kStoryTitles.size() == kStories.size();
}
static_assert(everyStoryHasATitle());

class MoGlobalData {
public:
    static MoGlobalData* getGlobalData();

    static GlobalDataPhase getPhase();
    static GlobalDataPhase getOldPhase();
    /// oldPhase := phase, then phase := the argument.
    static MoGlobalData* setPhase(GlobalDataPhase phase);

    static MoGlobalData* setUid(const std::string& uid);
    static const std::string& getUid();
    static MoGlobalData* setDataVersion(int dataVersion);
    static int getDataVersion();
    static MoGlobalData* setSessionId(const std::string& sessionId);
    static const std::string& getSessionId();

    static MoGlobalData* setStoryNo(GlobalDataPhase storyNo);
    static int getStoryNo();
    static MoGlobalData* setScriptIndex(int scriptIndex);
    static int getScriptIndex();
    static MoGlobalData* setMaxClearedChapterNo(int chapter);
    static int getMaxClearedChapterNo();
    static MoGlobalData* setUseSaveData(bool useSaveData);
    static bool getUseSaveData();

    /// Clears the session and the chapter fields (to 0, not to their launch
    /// values); phase, uid, dataVersion and useSaveData stay.
    void restart();
    static MoGlobalData* restartGlobalData();

    /// Back to the launch values, for tests that share the process-wide instance.
    static void resetForTesting();

private:
    MoGlobalData() = default;

    GlobalDataPhase oldPhase = PHASE_NONE;
    GlobalDataPhase phase = PHASE_NONE;
    std::string uid;
    int dataVersion = 0;
    std::string sessionId;
    GlobalDataPhase storyNo = static_cast<GlobalDataPhase>(-1);
    int scriptIndex = -1;
    int maxClearedChapterNo = 0;
    bool useSaveData = true;
};
