// docs/writing-a-chapter.md teaches with docs/examples/guide.mas: every example
// in the guide is a piece of that chapter, which assembles, checks clean and
// plays from its first page to its end.
#include "app/TempFolder.h"
#include "mirokan-script/Assembler.h"
#include "mirokan-script/Checker.h"
#include "mirokan-script/MessageScreen.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::TempFolder;

namespace {

const std::string kGuide = std::string(MIROKAN_SOURCE_DIR) + "/docs/writing-a-chapter.md";
const std::string kChapter = std::string(MIROKAN_SOURCE_DIR) + "/docs/examples/guide.mas";
const std::string kAssets = std::string(MIROKAN_BINARY_DIR) + "/assets";

// The ```mas blocks of a Markdown text.
std::vector<std::string> masBlocks(const std::string& text) {
    // Collects the text between each opening fence and the next line that starts with a closing
    // one. The newline before the closing fence is kept: "```mas\nRET\n```" has its text at 7 and
    // that newline at 10, so the block is "RET\n" and the search goes on from 14. A block that is
    // not closed ends the search and is dropped.
    std::vector<std::string> blocks;
    const std::string open = "```mas\n", close = "```";
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
        const std::size_t start = at + open.size();
        const std::size_t end = text.find("\n" + close, start);
        if (end == std::string::npos) break;
        blocks.push_back(text.substr(start, end + 1 - start));
        at = end + 1 + close.size();
    }
    return blocks;
}

}  // namespace

TEST(GuideChapter, EveryExampleIsAPieceOfTheChapter) {
    const std::string guide = TempFolder::read(kGuide);
    const std::string chapter = TempFolder::read(kChapter);
    const std::vector<std::string> blocks = masBlocks(guide);
    // Without a minimum, a guide whose fences were no longer recognised would give no blocks and
    // the loop below would pass without comparing anything.
    ASSERT_GE(blocks.size(), 6u) << "pages, a plate, a save point, a menu, a question, the end";
    // The match is exact, indentation and final newline included, so an edit to an example has to
    // be made in both files.
    for (const std::string& block : blocks) EXPECT_NE(chapter.find(block), std::string::npos) << block;
}

TEST(GuideChapter, AssemblesAndChecksClean) {
    const std::string chapter = TempFolder::read(kChapter);
    const auto assembled = mirokan_script::assemble(chapter, "guide.mas");
    for (const auto& e : assembled.errors) ADD_FAILURE() << e.format();
    const mirokan_script::MessageScreen screen = mirokan_script::MessageScreen::load(kAssets);
    mirokan_script::CheckOptions options;
    options.assetsDir = kAssets;
    options.story = 9;
    // The options hold only a pointer, so screen has to stay alive until checkSource returns.
    options.screen = screen.ok() ? &screen : nullptr;
    mirokan_script::CheckSummary summary;
    for (const auto& f : mirokan_script::checkSource(chapter, "guide.mas", options, &summary)) ADD_FAILURE() << f.format();
    // A chapter edit that changes these counts needs this string and the guide's quotation changed
    // with it.
    EXPECT_EQ(summary.format(), "7 pages, 1 menu, 1 question, 2 save points, 2 pictures and 0 sounds used")
        << "the guide quotes this line";
    EXPECT_NE(TempFolder::read(kGuide).find(summary.format()), std::string::npos);
}

TEST(GuideChapter, PlaysFromItsFirstPageToItsEndWhenWatched) {
    TempFolder folder("guide-play");
    const auto run = testing_support::runProcess(
        {MIROKAN_GAME_EXE, "--headless", "--assets", kAssets, "--data", folder / "data", "--scene", "9", "--watch",
         "--source", kChapter, "--autopilot=3", "--frames", "900", "--record", folder / "record.txt", "--log",
         folder / "log.txt"},
        folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string record = TempFolder::read(folder / "record.txt");
    // Each text is looked for from the start of the record, so their order is not tested. The
    // newline after SELECT matters: without it "phase SELECT3" would satisfy that entry too.
    for (const char* seen : {"page |夜の事務所に、雨の音だけが響いている。", "page 恭介|「……また、長い夜になりそうだ」",
                             "phase SELECT\n", "page 依頼人|「夜分にすみません。", "phase SELECT3",
                             "page |雨は、まだ止みそうにない。", "phase END"})
        EXPECT_NE(record.find(seen), std::string::npos) << seen << "\n" << record;
}
