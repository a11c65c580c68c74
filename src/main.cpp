// The mirokan program: parse the command line, register the scenes, then run the game.
#include "adv/ChapterWatcher.h"
#include "app/CommandLine.h"
#include "app/GameRunner.h"
#include "engine/io/FileUtils.h"
#include "mirokan-script/LiveBuild.h"
#include "scenes/GameScenes.h"
#include "scenes/MoLoadingScene.h"

#include <cstdio>
#include <optional>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // One heap for every thread: the picture worker's decoded pixels are freed on the main
    // thread once they are in their textures, and with an arena of its own each free left
    // holes that a long run grew by (about 11 MB more at the top, and less flat).
    mallopt(M_ARENA_MAX, 1);
#endif
    CommandLine::Result parsed = CommandLine::parse(argc, argv);
    if (!parsed.ok()) {
        std::fputs(CommandLine::errorText(parsed.error).c_str(), stderr);
        return CommandLine::kUsageExitCode;
    }
    scenes::registerGameScenes();
    // Headless frames follow no clock: a run must not depend on how fast the worker is.
    MoLoadingScene::awaitWorkInFirstFrame(parsed.options.headless);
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
