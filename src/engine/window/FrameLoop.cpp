/*
 * Runs the game loop until the frame limit, a quit request, a closed window or a status from
 * beforeFrame ends it. Each pass polls the platform, waits for its time slot when paced, plays the
 * script's events for the coming frame, steps the game, then saves screenshots, presents and
 * counts. The Director's frame count ties this together: script events are looked up under the
 * count plus one, and the player is told the frame ran only if the count reached that number.
 */
#include "engine/window/FrameLoop.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <optional>

#include "engine/nodes/Director.h"
#include "engine/input/InputPlayer.h"
#include "engine/input/InputScript.h"
#include "engine/base/Log.h"
#include "engine/window/FrameStats.h"
#include "engine/window/Platform.h"
#include "engine/render/RenderContext.h"
#include "engine/nodes/Scene.h"
#include "engine/input/TextInput.h"

namespace engine {

namespace {

// Down, Move and Up join into one gesture through this shared id, so a script has one finger at
// most.
constexpr int kScriptTouchId = 0;
constexpr int kBadInputExitCode = 2;

// Queues what the script does before this frame; returns the screenshots and the quit it asks for.
void dispatch(Platform& platform, InputPlayer& player, std::uint64_t frame, std::vector<std::string>& shots,
              bool& quit) {
    Director* director = Director::getInstance();
    for (const InputEvent* e : player.eventsFor(frame)) {
        switch (e->kind) {
            case InputEventKind::Tap:
                // Both phases are queued before the same frame and at the same point, with no move
                // between them.
                director->queueTouch(TouchPhase::Began, kScriptTouchId, e->point);
                director->queueTouch(TouchPhase::Ended, kScriptTouchId, e->point);
                break;
            case InputEventKind::Down:
                director->queueTouch(TouchPhase::Began, kScriptTouchId, e->point);
                break;
            case InputEventKind::Move:
                director->queueTouch(TouchPhase::Moved, kScriptTouchId, e->point);
                break;
            case InputEventKind::Up:
                director->queueTouch(TouchPhase::Ended, kScriptTouchId, e->point);
                break;
            case InputEventKind::Back:
                director->queueBackKey();
                break;
            case InputEventKind::Text:
                TextInput::deliverText(e->text);
                break;
            case InputEventKind::Shot:
                // Here the event's text is a path. The picture is saved after the step, so it
                // shows the frame this event belongs to.
                shots.push_back(e->text);
                break;
            case InputEventKind::Quit:
                // This only raises the flag. The loop tests it at the top of the next pass, so the
                // current frame is still stepped and its screenshots are saved, unless beforeFrame
                // ends the run first.
                quit = true;
                break;
            case InputEventKind::Key:
                platform.deliverKey(e->key, e->keyDown);
                break;
        }
    }
}

}  // namespace

int FrameLoop::run(Platform& platform, const Options& options) {
    std::optional<InputScript> script;
    if (!options.inputFile.empty()) {
        script = InputScript::load(options.inputFile);
        // Leaves before the draw hook is set, so there is nothing to undo.
        if (!script) return kBadInputExitCode;
    }
    std::optional<InputPlayer> player;
    if (script) player.emplace(*script);
    Director* director = Director::getInstance();
    RenderContext& ctx = platform.context();
    // The hook holds ctx by reference and must not outlive this call; the reset after the loop
    // sees to that, and every break leads there.
    director->setDrawHook([&ctx](Scene* scene) {
        ctx.beginFrame({0, 0, 0, 255});
        scene->visit(ctx, Affine{}, 255);
    });

    const bool paced = !platform.isHeadless();
    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    // Starting at the present time makes the first paced frame due at once.
    Uint64 nextStep = SDL_GetPerformanceCounter();
    bool background = false;
    std::uint64_t stepped = 0;
    bool quit = false;
    FrameStats stats(options.statsEvery);
    int exitStatus = 0;
    while (!quit && stepped < options.frameLimit) {
        if (options.shouldQuit && options.shouldQuit()) break;
        if (!platform.pollEvents()) break;
        // The hooks run on a change only. The state starts as foreground, so a window that never
        // leaves it calls neither.
        if (platform.isInBackground() != background) {
            background = !background;
            const auto& hook = background ? options.onBackground : options.onForeground;
            if (hook) hook();
        }
        if (paced) {
            const Uint64 now = SDL_GetPerformanceCounter();
            if (now < nextStep) {
                const Uint64 waitMs = (nextStep - now) * 1000 / ticksPerSecond;
                // The division drops fractions, so 0.4 ms left would give 0 and spin; the floor
                // makes it 1. The cap of 100 ms keeps events and shouldQuit polled during a long
                // interval, since each wait goes back to the top of the loop.
                SDL_Delay(static_cast<Uint32>(std::max<Uint64>(1, std::min<Uint64>(waitMs, 100))));
                continue;
            }
            // Read anew for each frame, so a changed interval takes effect at once. With an
            // interval of 16 ticks and a step due at 100, running at 105 sets the next one to 116,
            // which keeps the rhythm; running at 130 sets it to 146.
            const auto interval = static_cast<Uint64>(director->getAnimationInterval() * double(ticksPerSecond));
            // A late frame moves the schedule on instead of stepping twice to catch up.
            nextStep = (now - nextStep > interval) ? now + interval : nextStep + interval;
        }
        std::vector<std::string> shots;
        // Timing starts after the wait, so idle time does not count as frame time.
        stats.begin();
        const std::uint64_t frame = director->getFrameCount() + 1;
        // What the script's events log belongs to the frame they are dispatched for.
        Log::setFrame(frame);
        if (player) dispatch(platform, *player, frame, shots, quit);
        if (options.beforeFrame && director->isAnimating()) {
            // A status leaves the loop at once: this frame is not stepped, presented or passed to
            // afterFrame.
            if (std::optional<int> status = options.beforeFrame(frame)) {
                exitStatus = *status;
                break;
            }
        }
        // Taken before the step, because the step itself may pause or resume the Director and this
        // frame is judged by the state it started in.
        const bool animating = director->isAnimating();
        if (options.step)
            options.step();
        else
            director->stepFrame();
        // A frame that did not run (in the background) leaves the count where it was.
        Log::setFrame(director->getFrameCount());
        // If the count did not move, the next pass asks the player for the same frame number
        // again.
        if (player && director->getFrameCount() == frame) player->frameRan(frame);
        for (const auto& path : shots)
            if (ctx.saveScreenshot(path)) MK_LOG("input: frame %llu saved as \"%s\"", (unsigned long long)frame, path.c_str());
        if (options.afterFrame && (animating || !paced)) options.afterFrame(director->getFrameCount(), ctx);
        platform.present();
        Log::flush();  // the frame's lines, in one write
        // Frames in the background do not count towards the limit: nothing ran.
        if (animating || !paced) {
            // A headless run counts each pass even when the Director is not animating, so a frame
            // limit still ends it.
            ++stepped;
            stats.end(director->getFrameCount());
        }
    }
    director->setDrawHook(nullptr);
    if (const InputEvent* e = player ? player->pending() : nullptr)
        MK_WARN("input: the run ended before line %d played (%s)", e->line,
               e->timing == InputTiming::Wait ? "the game did not wait for the player again" : "its frame did not come");
    return exitStatus;
}

}  // namespace engine
