#pragma once
// What the player has read, kept per story in the data folder so that skipping
// turns only pages seen before: the address of each page (where the script
// stands while the page waits for its tap) per chapter. One text file a story,
// "read-story-S.txt": a header line, then "CHAPTER ADDRESS" lines, rewritten
// through a temporary file and a rename. A damaged file is moved aside (with a
// log line) and counts as nothing read.
#include <map>
#include <set>
#include <string>

class ReadRecord {
public:
    static constexpr const char* kHeader = "mirokan read record 1";

    /// `dataFolder` ends in '/'.
    explicit ReadRecord(std::string dataFolder);

    bool isRead(int story, int chapter, int address);
    /// Notes a page as read; the story's file is rewritten when it is new.
    void markRead(int story, int chapter, int address);
    /// How many pages of the story are read (loads it first).
    std::size_t countFor(int story);

    std::string fileFor(int story) const;

private:
    using Pages = std::set<std::pair<int, int>>;  // (chapter, address)
    Pages& pagesOf(int story);
    void load(int story, Pages& into);
    void save(int story, const Pages& pages);

    std::string folder_;
    std::map<int, Pages> stories_;
    std::set<int> keepOff_;  // damaged files that could not be moved aside: never written over
};
