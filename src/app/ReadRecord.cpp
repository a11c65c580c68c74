/*
 * Answers from sets of pages held in memory, one per story, each filled from its file the first
 * time the story is asked for. isRead, markRead and countFor all reach their set through pagesOf,
 * which calls load on that first use. markRead writes the story's whole file again through save
 * when the page was not in the set.
 */
#include "app/ReadRecord.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

namespace {

// "CHAPTER ADDRESS", both decimal; false for anything else.
bool parseLine(std::string_view line, std::pair<int, int>& out) {
    // Each number must end exactly where its field does, so "3 120" gives (3, 120), while "3  120"
    // with two spaces, "3 120 " and a line ending in '\r' are refused.
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return false;
    const char* end = line.data() + line.size();
    auto [a, ea] = std::from_chars(line.data(), line.data() + space, out.first);
    auto [b, eb] = std::from_chars(line.data() + space + 1, end, out.second);
    return ea == std::errc() && eb == std::errc() && a == line.data() + space && b == end && out.first >= 0 &&
           out.second >= 0;
}

}  // namespace

ReadRecord::ReadRecord(std::string dataFolder) : folder_(std::move(dataFolder)) {}

std::string ReadRecord::fileFor(int story) const { return folder_ + "read-story-" + std::to_string(story) + ".txt"; }

ReadRecord::Pages& ReadRecord::pagesOf(int story) {
    auto it = stories_.find(story);
    if (it != stories_.end()) return it->second;
    // The empty set goes into the map before loading, so a story whose file is missing or damaged
    // is not loaded again. The reference stays valid when other stories are added, as std::map
    // does not move its elements.
    Pages& pages = stories_[story];
    load(story, pages);
    return pages;
}

void ReadRecord::load(int story, Pages& into) {
    const std::string path = fileFor(story);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    std::string_view rest = text;
    int lineNumber = 0;
    std::string problem;
    // Filled apart from `into`, so a bad line late in the file leaves nothing half loaded.
    Pages pages;
    while (!rest.empty() && problem.empty()) {
        const std::size_t nl = rest.find('\n');
        // save ends each line with a newline; without this test "3 120" cut to "3 12" would pass
        // for another page.
        if (nl == std::string_view::npos) {
            problem = "its last line is cut short";
            break;
        }
        const std::string_view line = rest.substr(0, nl);
        rest.remove_prefix(nl + 1);
        ++lineNumber;
        if (lineNumber == 1) {
            if (line != kHeader) problem = "it does not begin with \"" + std::string(kHeader) + "\"";
            continue;
        }
        std::pair<int, int> page;
        if (!parseLine(line, page))
            problem = "line " + std::to_string(lineNumber) + " is not \"CHAPTER ADDRESS\"";
        else
            pages.insert(page);
    }
    // Comes after the parsing and replaces its finding, so a file that did not open is reported as
    // unreadable, not as empty.
    if (!in.good() && !in.eof()) problem = "it cannot be read";
    if (lineNumber == 0 && problem.empty()) problem = "it is empty";
    if (problem.empty()) {
        into = std::move(pages);
        return;
    }
    const std::string aside = engine::FileUtils::getInstance()->moveAside(path);
    // With the damaged file still in place, save skips this story; pages read from now on count
    // only while this object lives.
    if (aside.empty()) keepOff_.insert(story);
    MK_LOG("read record: \"%s\" is damaged (%s); moved aside to \"%s\"; nothing counts as read", path.c_str(),
           problem.c_str(), aside.c_str());
}

void ReadRecord::save(int story, const Pages& pages) {
    if (keepOff_.count(story)) return;
    std::string text = std::string(kHeader) + "\n";
    for (const auto& [chapter, address] : pages) text += std::to_string(chapter) + " " + std::to_string(address) + "\n";
    engine::FileUtils::getInstance()->writeFileAtomically(fileFor(story), text);
}

bool ReadRecord::isRead(int story, int chapter, int address) { return pagesOf(story).count({chapter, address}) != 0; }

void ReadRecord::markRead(int story, int chapter, int address) {
    Pages& pages = pagesOf(story);
    // insert reports false for a page already in the set, so turning it again costs no write.
    if (pages.insert({chapter, address}).second) save(story, pages);
}

std::size_t ReadRecord::countFor(int story) { return pagesOf(story).size(); }
