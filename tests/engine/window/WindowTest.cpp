/*
 * Opens a real SDL window and checks which renderer draws in it, how a 1334 x 750 design area is
 * letterboxed into windows of other shapes, and how the whole game starts, takes a picture and
 * exits. The letterbox test draws one card through the window's context, reads the output back and
 * compares single pixels at points worked out from the view rectangle. The game test runs the
 * built executable as a separate process and sees it only through its exit code, log and picture.
 * Without a display the tests skip themselves.
 */
#include "engine/window/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/RenderTestSupport.h"
#include "app/TempFolder.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/window/Letterbox.h"
#include "engine/window/RendererChoice.h"
#include "engine/nodes/Scene.h"
#include "engine/render/Screenshot.h"
#include "scenes/LogoProbe.h"
#include "support/Process.h"
#include "engine/window/WindowTestSupport.h"

namespace {

using windowtest::haveDisplay;
using windowtest::resizeTo;

// A grey design area with a red square in its top-left corner and a caption.
engine::Scene* testCard() {
    auto* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create({90, 90, 90, 255}));
    // Scene positions count upwards from the bottom left: 675 + 75 = 750 puts the square's upper
    // edge at the top of the design area. 134 x 75 is about a tenth of 1334 x 750, which the
    // sample points below depend on.
    auto* corner = engine::LayerColor::create({220, 30, 30, 255}, 134, 75);
    corner->setPosition(0, 675);
    scene->addChild(corner);
    auto* caption = engine::Label::createWithTTF("Mirokan 1334 x 750 ─ 全体表示", "fonts/Hannari.ttf", 56);
    caption->setPosition(667, 375);
    scene->addChild(caption);
    return scene;
}

}  // namespace

TEST(Window, NeverDrawsThroughASoftwareOpenGl) {
    if (!haveDisplay()) GTEST_SKIP() << "no display";
    // With a renderer forced through the hint, the result would say nothing about the engine's own
    // choice.
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (asked && *asked) GTEST_SKIP() << "SDL_RENDER_DRIVER chooses the renderer";
    auto window = windowtest::openWindow();
    if (!window) GTEST_SKIP() << "no window could be opened";
    SDL_Renderer* renderer = SDL_GetRenderer(window->sdlWindow());
    ASSERT_NE(renderer, nullptr);
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(renderer, &info), 0);
    if (!engine::graphicsDeviceLikely()) {
        EXPECT_STREQ(info.name, "software") << "no device: SDL's own renderer";
    }
    EXPECT_FALSE(engine::isSoftwareOpenGl(renderer)) << info.name;
    // The software renderer shows its frames itself, not through an OpenGL texture.
    if (std::string(info.name) == "software") {
        EXPECT_STREQ(SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION), "0");
    }
}

TEST(Window, ShowsTheDesignAreaWholeWithBarsAtAnySize) {
    if (!haveDisplay()) GTEST_SKIP() << "no display";
    auto window = windowtest::openWindow();
    if (!window) GTEST_SKIP() << "no window could be opened";
    engine::Scene* card = testCard();
    // Our own reference keeps the card alive through the three sizes; the release() at the end
    // balances it.
    card->retain();
    struct Case {
        int w, h;
        const char* name;
    };
    // The whole area fits at the smaller of the two scales. 1000 x 900: 1000 / 1334 is about 0.75,
    // so the picture is about 562 high with bars of about 169. 1600 x 700: 700 / 750 gives a width
    // of about 1245 and bars of about 177.
    const Case cases[] = {{1000, 900, "bars-above-and-below"}, {1600, 700, "bars-left-and-right"},
                          {1334, 750, "exact"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(resizeTo(*window, c.w, c.h)) << c.name;
        auto& ctx = window->context();
        ctx.beginFrame();
        card->visit(ctx, engine::Affine{}, 255);
        // Read back before present(): SDL does not keep the back buffer's contents valid after
        // presenting.
        engine::SurfacePtr shown = window->captureOutput();
        ASSERT_TRUE(shown) << c.name;
        const SDL_Rect view = engine::Letterbox::fit(shown->w, shown->h);
        auto at = [&](int x, int y) { return engine::readSurfacePixel(shown.get(), x, y); };
        // A quarter of the way down stays clear of the caption, which sits at half height.
        EXPECT_TRUE(rendertest::near(at(view.x + view.w / 2, view.y + view.h / 4), {90, 90, 90, 255}, 3)) << c.name;
        // The red corner scaled with the rest: a tenth of the width and height.
        EXPECT_TRUE(rendertest::near(at(view.x + view.w / 20, view.y + view.h / 20), {220, 30, 30, 255}, 3))
            << c.name;
        // In the same row, an eighth of the width lies past the square's edge (166 against 134 at
        // full size), so a corner stretched too wide fails here.
        EXPECT_TRUE(rendertest::near(at(view.x + view.w / 8, view.y + view.h / 20), {90, 90, 90, 255}, 3))
            << c.name;
        if (view.y > 0) {
            EXPECT_TRUE(rendertest::near(at(shown->w / 2, view.y / 2), {0, 0, 0, 255})) << c.name << ": top bar";
            EXPECT_EQ(at(shown->w / 2, 1).a, 255) << c.name << ": the whole window is drawn";
            EXPECT_TRUE(rendertest::near(at(shown->w / 2, shown->h - view.y / 2), {0, 0, 0, 255})) << c.name;
        }
        if (view.x > 0) {
            EXPECT_TRUE(rendertest::near(at(view.x / 2, shown->h / 2), {0, 0, 0, 255})) << c.name << ": left bar";
            EXPECT_TRUE(rendertest::near(at(shown->w - view.x / 2, shown->h / 2), {0, 0, 0, 255})) << c.name;
        }
        // The EXPECTs above do not stop the test, so a wrong frame still leaves its picture here
        // to look at.
        std::filesystem::create_directories(MIROKAN_TEST_ARTIFACTS);
        engine::savePngAtomically(shown.get(), std::string(MIROKAN_TEST_ARTIFACTS) + "/Window." + c.name + ".png");
        // The design area read back is the same whatever the window's size.
        engine::SurfacePtr design = ctx.capture();
        ASSERT_TRUE(design);
        EXPECT_EQ(design->w, 1334);
        EXPECT_TRUE(rendertest::near(rendertest::pixelAt(design.get(), 10, 740), {220, 30, 30, 255}));
        window->present();
        // A person taking a screenshot of the whole screen (docs/rendering.md) asks the
        // first size to stay up for a while.
        if (const char* hold = std::getenv("MIROKAN_WINDOW_TEST_HOLD_MS"); hold && &c == &cases[0]) {
            const Uint32 until = SDL_GetTicks() + static_cast<Uint32>(std::strtoul(hold, nullptr, 10));
            // Pumping events and redrawing about every 16 ms keeps the window responding while it
            // is held.
            while (SDL_GetTicks() < until) {
                SDL_PumpEvents();
                ctx.beginFrame();
                card->visit(ctx, engine::Affine{}, 255);
                window->present();
                SDL_Delay(16);
            }
        }
    }
    card->release();
    engine::AutoreleasePool::drain();
}

TEST(Window, TheGameOpensItsWindowTakesAShotAndQuits) {
    if (!haveDisplay()) GTEST_SKIP() << "no display";
    testing_support::TempFolder folder("window-game");
    // The shot stands before the quit in the script, so the picture should exist once the process
    // has ended.
    folder.write("play.txt", "60 shot " + (folder / "design.png") + "\n62 quit\n");
    std::vector<std::string> args = {MIROKAN_GAME_EXE, "--assets", std::string(MIROKAN_BINARY_DIR) + "/assets",
                                     "--data", folder / "data", "--log", folder / "log.txt",
                                     "--input", folder / "play.txt"};
    EXPECT_EQ(testing_support::runProcess(args, folder.path()).exitCode, 0);
    const std::string log = testing_support::TempFolder::read(folder / "log.txt");
    EXPECT_NE(log.find("starting (window)"), std::string::npos) << log;
    // The design area, whatever the window's size.
    EXPECT_TRUE(testing_support::showsTheLogo(rendertest::loadPicture(folder / "design.png").get())) << log;
}
