// The mirokan program: parse the command line, register the scenes, then run the game.
#include "adv/ChapterWatcher.h"
#include "app/CommandLine.h"
#include "app/GameRunner.h"
#include "engine/io/FileUtils.h"
#include "mirokan-script/LiveBuild.h"
#include "scenes/GameScenes.h"

#include <cstdio>
#include <optional>

int main(int argc, char** argv) {
    CommandLine::Result parsed = CommandLine::parse(argc, argv);
    if (!parsed.ok()) {
        std::fputs(CommandLine::errorText(parsed.error).c_str(), stderr);
        return CommandLine::kUsageExitCode;
    }
    scenes::registerGameScenes();
    // --watch: the script tools rebuild the chapter; the game's library knows nothing of them.
    std::optional<ChapterWatcher> watcher;
    if (parsed.options.watch) {
        watcher.emplace(parsed.options.watchSource, [](const std::string& source, const std::string& file, int story) {
            return mirokan_script::buildChapter(source, file, story,
                                                engine::FileUtils::getInstance()->getResourceRoot());
        });
        GameRunner::setFrameHook([&watcher](std::uint64_t frame) { watcher->poll(frame); });
    }
    const int status = GameRunner(parsed.options).run();
    GameRunner::setFrameHook({});
    return status;
}
