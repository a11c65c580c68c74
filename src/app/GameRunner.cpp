#include "app/GameRunner.h"

#include "app/AppDelegate.h"
#include "app/Autopilot.h"
#include "app/DesktopControls.h"
#include "app/PlayRecord.h"
#include "app/MoGlobalData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/nodes/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/render/RenderContext.h"
#include "engine/io/FileUtils.h"
#include "engine/window/FrameLoop.h"
#include "engine/base/Log.h"
#include "engine/window/Platform.h"
#include "engine/base/Random.h"
#include "engine/io/SettingsStore.h"
#include "engine/io/UrlOpener.h"
#include "platform/DesktopBridge.h"
#include "platform/VibrationShake.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <system_error>

namespace {

volatile std::sig_atomic_t quitRequested = 0;

// About four backgrounds or ten portraits of pictures no node shows.
constexpr std::size_t kUnusedPictureBytes = 16u << 20;

std::function<void(std::uint64_t)>& frameHook() {
    static std::function<void(std::uint64_t)> hook;
    return hook;
}

extern "C" void onQuitSignal(int) { quitRequested = 1; }

void installSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    // A file-size limit (a quota) must fail a write, which the writer handles,
    // rather than end the game in the middle of a save.
    std::signal(SIGXFSZ, SIG_IGN);
}

bool isFolder(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// Only the build makes the chapter scripts: a folder without this one is the
// unbuilt source, or no assets at all, and would play black screens.
constexpr const char* kBuiltAssetsMark = "Assets/c009/scripts/1.bin";

bool hasBuiltAssets(const std::string& folder) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(folder) / kBuiltAssetsMark, ec);
}

}  // namespace

GameRunner::GameRunner(Options options) : options_(std::move(options)) {}

void GameRunner::setFrameHook(std::function<void(std::uint64_t frame)> hook) { frameHook() = std::move(hook); }

void GameRunner::requestQuit() { quitRequested = 1; }

bool GameRunner::quitWasRequested() { return quitRequested != 0; }

void GameRunner::stepOneFrame() {
    auto* director = engine::Director::getInstance();
    // In the background no frame passes, so a fixed clock stands still too.
    if (!director->isAnimating()) return;
    director->stepFrame();
    engine::Clock::advanceFrame();
    // Pictures off the stage are kept up to a budget, so that memory follows what is shown.
    engine::TextureCache::getInstance()->trimUnusedTextures(kUnusedPictureBytes);
}

std::string GameRunner::defaultAssetsFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // In the build tree the assets stand beside the program; installed, under PREFIX/share
        // (seen from PREFIX/bin, or from PREFIX/libexec/mirokan for the script checker).
        const std::filesystem::path bin = exe.parent_path();
        for (const auto& candidate : {bin / "assets", bin.parent_path() / "share" / "mirokan",
                                      bin.parent_path().parent_path() / "share" / "mirokan"})
            if (isFolder(candidate.string())) return candidate.string();
    }
    return "assets";
}

std::string GameRunner::configure() {
    const Options& o = options_;
    // Without --log a player's game writes its warnings and errors only: the
    // trace of every instruction is for whoever asks for it.
    if (o.log == "-") {
        engine::Log::toStdout();
    } else if (!o.log.empty()) {
        if (!engine::Log::toFile(o.log)) return "--log: cannot open '" + o.log + "' for writing";
    } else {
        engine::Log::warningsToStderr();
    }
    engine::Log::setFramePrefix(o.logFrames);

    if (o.time && !engine::Clock::setFixedLocal(*o.time)) return "--time: '" + *o.time + "' is not a local time";
    if (o.seed) engine::Random::setSeed(*o.seed);

    auto* files = engine::FileUtils::getInstance();
    const std::string assets = o.assets.empty() ? defaultAssetsFolder() : o.assets;
    if (!o.assets.empty() && !isFolder(assets)) return "--assets: '" + assets + "' is not a folder";
    if (!hasBuiltAssets(assets)) {
        const std::string built = defaultAssetsFolder();
        const std::string where = hasBuiltAssets(built) && built != assets
                                      ? "the built assets are in '" + built + "'"
                                      : "the build makes them in build/assets (scripts/run.sh builds and runs the game)";
        const std::string what = "'" + assets + "' is not the game's assets: it has no '" + kBuiltAssetsMark + "'; ";
        return (o.assets.empty() ? "the game's assets are not found: " : "--assets: ") + what + where;
    }
    files->setResourceRoot(assets);

    if (!o.data.empty()) files->setWritablePath(o.data);
    const std::string data = files->getWritablePath();
    if (!isFolder(data)) return "the data folder '" + data + "' cannot be created";
    engine::SettingsStore::getInstance()->open(data + engine::SettingsStore::kFileName);
    return "";
}

int GameRunner::run() {
    if (options_.help) {
        std::fputs(CommandLine::usage().c_str(), stdout);
        return 0;
    }
    if (options_.version) {
        std::printf("mirokan %s\n", MIROKAN_VERSION);
        return 0;
    }
    if (std::string problem = configure(); !problem.empty()) {
        engine::Log::flush();  // what led to it comes before the verdict
        std::fputs(CommandLine::errorText(problem).c_str(), stderr);
        return CommandLine::kUsageExitCode;
    }
    std::unique_ptr<engine::Platform> platform = engine::Platform::create(options_.headless);
    if (!platform) {
        engine::Log::flush();
        std::fprintf(stderr, "mirokan: SDL cannot render, not even off-screen\n");
        return 1;
    }
    MK_LOG("mirokan %s: starting (%s)", MIROKAN_VERSION, platform->isHeadless() ? "headless" : "window");

    // Headless runs open no sound device, start no program and show no dialog.
    const bool headless = platform->isHeadless();
    if (headless) {
        engine::AudioEngine::startSilent();
    } else {
        engine::AudioEngine::startWithDevice();
    }
    engine::UrlOpener::setHeadless(headless);
    platform::DesktopBridge::setHeadless(headless);
    engine::Platform* shown = platform.get();
    platform::DesktopBridge::setVibrationObserver([shown](platform::VibrationPattern pattern) {
        const platform::ShakeStyle style = platform::shakeStyleFor(pattern);
        shown->shake(style.frames, style.amplitude);
    });
    installSignalHandlers();
    applyStartOptions(options_);
    AppDelegate::applicationDidFinishLaunching();
    const int status = runFrames(*platform);
    platform::DesktopBridge::setVibrationObserver({});
    shutdown();
    return status;
}

int GameRunner::runFrames(engine::Platform& platform) {
    engine::FrameLoop::Options loop;
    loop.frameLimit = options_.frames.value_or(std::numeric_limits<std::uint64_t>::max());
    loop.inputFile = options_.input;
    loop.statsEvery = options_.statsEvery;
    loop.shouldQuit = [] { return quitRequested != 0; };
    loop.step = stepOneFrame;
    loop.onBackground = AppDelegate::applicationDidEnterBackground;
    loop.onForeground = AppDelegate::applicationWillEnterForeground;
    engine::RenderContext& drawn = platform.context();
    DesktopControls controls(engine::FileUtils::getInstance()->getWritablePath(),
                             [&drawn](const std::string& path) { return drawn.saveScreenshot(path); });
    std::optional<PlayRecord> record;
    if (!options_.record.empty()) record.emplace(options_.record, options_.recordFrames);
    loop.afterFrame = [&record, &controls](std::uint64_t frame, engine::RenderContext& shown) {
        if (record) record->afterFrame(frame, shown);
        controls.afterFrame(frame);
    };
    std::optional<Autopilot> autopilot;
    if (options_.autopilot) {
        // Without a seed of its own it takes the game's, or a fresh one it logs, so any run can be replayed.
        const std::uint32_t seed = options_.autopilotSeed.value_or(
            options_.seed.value_or(std::random_device{}()));
        if (!options_.shots.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(options_.shots, ec);
        }
        autopilot.emplace(seed, record ? &*record : nullptr,
                          [&drawn](const std::string& path) { return drawn.saveScreenshot(path); }, options_.shots,
                          options_.autopilotStory.value_or(0));
    }
    loop.beforeFrame = [&autopilot, &controls](std::uint64_t frame) -> std::optional<int> {
        controls.beforeFrame(frame);
        if (frameHook()) frameHook()(frame);
        return autopilot ? autopilot->beforeFrame(frame) : std::nullopt;
    };
    const int status = engine::FrameLoop::run(platform, loop);
    if (record && !record->write() && status == 0) return 1;
    return status;
}

void GameRunner::applyStartOptions(const Options& options) {
    AppDelegate::setFirstScenePhase(options.scene);
    // An adventure phase names its story; --story overrides it, and a chapter
    // defaults to the first so that `--scene 9` alone plays something.
    const int scene = options.scene.value_or(0);
    const bool adventure = scene == PHASE_ADV_9 || scene == PHASE_ADV_17 || scene == PHASE_ADV_20;
    if (options.story)
        MoGlobalData::setStoryNo(static_cast<GlobalDataPhase>(*options.story));
    else if (adventure)
        MoGlobalData::setStoryNo(static_cast<GlobalDataPhase>(scene));
    if (options.chapter)
        MoGlobalData::setScriptIndex(*options.chapter);
    else if (adventure)
        MoGlobalData::setScriptIndex(1);
    // Continue from the snapshot only when asked: the flag's launch value is true.
    if (options.scene) MoGlobalData::setUseSaveData(options.continueStory);
}

void GameRunner::shutdown() {
    engine::Director::getInstance()->purge();
    engine::AudioEngine::end();
    engine::Log::warningsToStderr();
}
