#pragma once
// Installs each story's data that the game reads from the cache folder (its
// cut-ins and animations) from the story's archive among the assets,
// "data/c%03d.zip", into the cache folder.
//
// Each file is written under a temporary name and renamed; a file already
// there with the archive's size and CRC is kept, so an interrupted
// installation resumes where it stopped. An archive that is missing or
// damaged anywhere installs nothing of its story (one log line). The
// installed data's version, a checksum of every archive's directory, is kept
// under "data_version": while it matches, a start checks only that every file
// is there with its size.
//
// prepare() and finish() run on the main thread (they use the file lookup and
// the settings store); run() touches nothing but the files the plan names, so
// the loading scene runs it on its worker.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class StoryDataInstaller {
public:
    static constexpr const char* kArchivePattern = "data/c%03d.zip";
    /// Progress units a story's archive is worth; the total is this times the stories.
    static constexpr int kUnitsPerStory = 1000;

    struct Story {
        int story = 0;
        std::string archiveName;  // as looked up, for the log
        std::string archivePath;  // found through the file lookup; "" when missing
    };

    /// What an installation did; the log lines are written by finish().
    struct Outcome {
        int version = 0;        // of every archive's directory; 0 unless all read whole
        bool complete = false;  // every story installed
        bool quickCheck = false;  // the version matched: sizes checked only
        int written = 0;
        int kept = 0;
        double milliseconds = 0;
        std::vector<std::string> logLines;
    };

    /// Main thread: finds the archives of every story, the cache folder and
    /// the installed version.
    static StoryDataInstaller prepare();

    /// Any thread. `progress` (may be null) rises to total() as archives are
    /// done. `afterFile`, when set, is called after each file written (tests).
    Outcome run(std::atomic<int>* progress, const std::function<void(const std::string&)>& afterFile = {}) const;

    /// Main thread: writes the log lines and, when everything is installed,
    /// the version into "data_version" and the game state.
    static void finish(const Outcome& outcome);

    /// prepare, run and finish on the calling thread (a start with --scene).
    static Outcome installNow();

    int total() const { return static_cast<int>(stories_.size()) * kUnitsPerStory; }
    const std::vector<Story>& stories() const { return stories_; }
    const std::string& cacheFolder() const { return cacheFolder_; }

    /// A name that stays inside the folder it is written to: relative, no ".."
    /// or empty parts, no backslash or control characters.
    static bool isSafeEntryName(const std::string& name);

private:
    std::vector<Story> stories_;
    std::string cacheFolder_;
    int installedVersion_ = 0;
};
