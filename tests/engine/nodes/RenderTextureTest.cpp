/*
 * Composes sprites into render textures, shows them in the scene and checks the resulting pixels,
 * along with how the textures behind them are reused. Drawing goes between begin and end; begin
 * keeps what is there, beginWithClear replaces it, and the result reaches the screen with the next
 * frame() like any sprite. Two ways of showing a texture are covered: from a copy of its pixels
 * read back, and from the texture itself when it fades. The later tests watch the context's spare
 * targets, which a destroyed texture gives back and the next one of the same size takes, so they
 * drain the autorelease pool to fix the moment of destruction.
 */
#include "engine/nodes/RenderTexture.h"

#include <gtest/gtest.h>

#include "engine/RenderNodeFixture.h"
#include "engine/nodes/LayerColor.h"
#include "engine/render/RenderContext.h"

using engine::Color4B;
using engine::RenderTexture;
using engine::Sprite;
using rendertest::near;
using rendertest::pixelAt;

using RenderTextureTest = rendertest::RenderNodeTest;

namespace {
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};
}  // namespace

TEST_F(RenderTextureTest, ShowsTheSpritesComposedIntoIt) {
    RenderTexture* rt = RenderTexture::create(200, 100);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getContentSize(), engine::Size(200, 100));
    Sprite* red = Sprite::create(png("red.png", 50, 50, kRed));
    // Sprites are placed by their centre, so a 50 by 50 square at (25, 25) fills exactly (0, 0) to
    // (50, 50).
    red->setPosition(25, 25);  // bottom-left of the texture
    Sprite* blue = Sprite::create(png("blue.png", 50, 50, kBlue));
    blue->setPosition(175, 75);  // top-right
    rt->beginWithClear(0, 0, 0, 0);
    rt->render(red);
    rt->end();
    // Content bounds count rows from the top while positions count from the bottom. The square
    // covers heights 0 to 50 of 100, which are rows 50 to 100, hence y = 50. The blue one then
    // extends the bounds to the whole texture.
    SDL_Rect b = rt->getTexture()->getContentBounds();
    EXPECT_TRUE(b.x == 0 && b.y == 50 && b.w == 50 && b.h == 50) << "rows from the top: the bottom-left square";
    rt->begin();
    rt->render(blue);
    rt->end();
    b = rt->getTexture()->getContentBounds();
    EXPECT_TRUE(b.x == 0 && b.y == 0 && b.w == 200 && b.h == 100) << "both squares";
    rt->setPosition(400, 300);  // centred there: covers (300,250)-(500,350)
    scene_->addChild(rt);
    auto f = frame({0, 80, 0, 255});
    // A point in the texture appears at its own coordinates plus (300, 250). The red centre (25,
    // 25) is seen at (325, 275) and the blue centre (175, 75) at (475, 325).
    EXPECT_TRUE(near(pixelAt(f.get(), 325, 275), kRed));
    EXPECT_TRUE(near(pixelAt(f.get(), 475, 325), kBlue));
    EXPECT_TRUE(near(pixelAt(f.get(), 400, 300), {0, 80, 0, 255})) << "cleared to transparent";
    EXPECT_TRUE(near(pixelAt(f.get(), 600, 300), {0, 80, 0, 255}));

    // The picture stays until cleared; begin without a clear adds to it.
    rt->begin();
    // Moves the same sprite to the middle of the texture. What it drew earlier is already pixels
    // and stays where it was, so red must then be found in both places.
    red->setPosition(100, 50);
    rt->render(red);
    rt->end();
    f = frame();
    EXPECT_TRUE(near(pixelAt(f.get(), 325, 275), kRed));
    EXPECT_TRUE(near(pixelAt(f.get(), 400, 300), kRed));
    // clear works outside begin and end and takes channels from 0 to 1, here opaque blue. It
    // replaces all that was drawn so far.
    rt->clear(0, 0, 1, 1);
    f = frame();
    EXPECT_TRUE(near(pixelAt(f.get(), 325, 275), kBlue));
    EXPECT_TRUE(near(pixelAt(f.get(), 400, 300), kBlue)) << "a clear to a colour fills the whole picture";
    rt->clear(0, 0, 0, 0);
    // A clear to transparent leaves nothing to show, so the bounds become empty instead of keeping
    // the size of the texture.
    EXPECT_EQ(rt->getTexture()->getContentBounds().w, 0);
    f = frame();
    EXPECT_TRUE(near(pixelAt(f.get(), 400, 300), kBlack));
}

TEST_F(RenderTextureTest, ItsSpriteFadesAndScalesLikeAnySprite) {
    RenderTexture* rt = RenderTexture::create(100, 100);
    rt->beginWithClear(1, 1, 1, 1);
    rt->end();
    rt->setPosition(200, 200);
    rt->setScale(2);
    // The opacity goes on the inner sprite, the position and scale on the render texture around
    // it. Doubled about its centre, the picture covers 100 to 300 on both axes, so 105 is inside
    // and 95 outside. White at 128 over black gives 128.
    rt->getSprite()->setOpacity(128);
    scene_->addChild(rt);
    auto f = frame();
    EXPECT_TRUE(near(pixelAt(f.get(), 105, 105), {128, 128, 128, 255}, 3));
    EXPECT_TRUE(near(pixelAt(f.get(), 95, 200), kBlack));
    EXPECT_TRUE(rt->getTexture()->isLinearFilter());
}

TEST_F(RenderTextureTest, RefusesEmptySizesAndIgnoresUnbalancedCalls) {
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(10, -1), nullptr);
    RenderTexture* rt = RenderTexture::create(10, 10);
    rt->end();  // without begin
    rt->begin();
    // The second begin must not nest: one end is enough to close it, and the end after that finds
    // nothing open.
    rt->begin();  // twice
    rt->render(nullptr);
    rt->end();
    rt->end();
    EXPECT_EQ(rt->getContext(), nullptr);
    // Had any of the calls above left drawing directed at the texture, this layer would not show
    // up in the frame.
    scene_->addChild(engine::LayerColor::create(kRed, 20, 20));
    auto f = frame();
    EXPECT_TRUE(near(pixelAt(f.get(), 10, 10), kRed)) << "drawing still reaches the screen";
}

TEST_F(RenderTextureTest, ShowsItsPixelsExactlyAsAPictureWithTheSameAlphaWouldBe) {
    // A figure with a soft rim on a structured background, once as a plain picture (blended
    // by SDL) and once copied unchanged into a render texture that shows it: every pixel equal.
    constexpr int kW = 121, kH = 67;
    engine::SurfacePtr figure = rendertest::softFigure(kW, kH, 0.5f);
    ASSERT_TRUE(figure);
    // Copied now because the figure's surface is moved into the plain sprite's texture below. Both
    // sprites then start from the same pixels.
    engine::SurfacePtr copy(SDL_ConvertSurfaceFormat(figure.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    auto* backdrop = engine::LayerColor::create({30, 90, 150, 255}, 1334, 750);
    scene_->addChild(backdrop);
    // Half-transparent and lying behind part of the figure, the stripe gives the soft rim two
    // different backgrounds, so an error in the blend is less likely to be hidden by a flat
    // colour.
    auto* stripe = engine::LayerColor::create({250, 200, 10, 120}, 300, 20);
    stripe->setPosition(250, 330);
    scene_->addChild(stripe, 1);

    Sprite* plain = Sprite::createWithTexture(engine::Texture2D::createWithSurface(std::move(figure)));
    plain->setPosition(300, 340);
    scene_->addChild(plain, 2);
    auto viaSdl = frame();
    // Taken out so that the second frame shows the figure only through the render texture, on the
    // same background and at the same z.
    plain->removeFromParent();

    RenderTexture* rt = RenderTexture::create(400, 200);
    Sprite* inner = Sprite::createWithTexture(engine::Texture2D::createWithSurface(std::move(copy)));
    // Without blending, the texture receives the figure's colours and alpha as they are. They are
    // then blended once, when the texture is shown, just as the plain picture was.
    inner->setBlendFunc(engine::BlendFunc::DISABLE);  // the figure's own pixels, alpha and all
    inner->setPosition(150, 110);
    rt->beginWithClear(0, 0, 0, 0);
    rt->render(inner);
    rt->end();
    // The texture covers (150, 230) to (550, 430), so the inner position (150, 110) lands on (300,
    // 340). The figure has odd sides, so both routes must also agree on the half pixel at its
    // edges.
    rt->setPosition(350, 330);  // puts the figure where the plain picture was
    scene_->addChild(rt, 2);
    const SDL_Surface* kept = rt->getTexture()->keptPixels(surface_.context());
    ASSERT_NE(kept, nullptr) << "composed from its kept pixels";
    const SDL_Rect drawn = rt->getTexture()->getContentBounds();
    EXPECT_TRUE(kept->w == drawn.w && kept->h == drawn.h && drawn.w < 400 && drawn.h < 200)
        << "only the part drawn in is kept: " << kept->w << "x" << kept->h;
    auto composed = frame();
    ASSERT_TRUE(viaSdl && composed);
    EXPECT_EQ(rendertest::differingPixels(viaSdl.get(), composed.get(), true), 0);
    // At height 365 this point is above the stripe, which ends at 350, and within the figure. Any
    // colour other than the backdrop's proves that two equal frames were not simply two empty
    // ones.
    EXPECT_FALSE(near(pixelAt(composed.get(), 300, 365), {30, 90, 150, 255})) << "the figure is there";

    // Drawn into again, it shows the new pixels, not the kept ones.
    rt->beginWithClear(0, 0, 0, 0);
    rt->end();
    auto cleared = frame();
    EXPECT_TRUE(near(pixelAt(cleared.get(), 300, 365), {30, 90, 150, 255}));
}

// A portrait's render texture goes and the next one of its size takes over its SDL texture
// and its read-back copy: whatever the first drew must not show through the second.
TEST_F(RenderTextureTest, TheNextTextureOfTheSameSizeStartsClear) {
    struct Case {
        const char* name;
        bool colourClear;  // the first was cleared to a colour before drawing
        bool drawnOver;    // the second draws its ring around the first one's square
    };
    constexpr Case kCases[] = {
        {"drawn elsewhere", false, false},
        {"drawn over", false, true},
        {"after a colour clear", true, false},
    };
    engine::RenderContext& ctx = surface_.context();
    Sprite* red = Sprite::create(png("red.png", 60, 60, kRed));
    // The pool is drained twice in each pass and the sprites are never added to the scene, so the
    // test has to hold them until the end.
    red->retain();
    // A ring: clear inside, so that what is under it in the texture would show.
    Sprite* blue = Sprite::create(png("ring.png", 80, 80, {0, 0, 0, 0}, 6, kBlue));
    blue->retain();
    constexpr Color4B kField{0, 80, 0, 255};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RenderTexture* first = RenderTexture::create(300, 200);  // covers (250,200)-(550,400)
        first->setPosition(400, 300);
        scene_->addChild(first);
        if (c.colourClear)
            first->beginWithClear(0, 1, 0, 1);
        else
            first->beginWithClear(0, 0, 0, 0);
        red->setPosition(50, 50);  // (280,230)-(340,290) on the screen
        first->render(red);
        first->end();
        auto shown = frame();
        // The centre (50, 50) in the texture is (250 + 50, 200 + 50) on the screen. The same point
        // is read again below, when it must show the field.
        EXPECT_TRUE(near(pixelAt(shown.get(), 300, 250), kRed)) << "the first shows its square";
        first->removeFromParent();
        // removeFromParent alone may leave a reference in the pool. Draining it destroys the node
        // now, and its texture goes back to the context before the spares are counted.
        engine::AutoreleasePool::drain();
        const std::size_t spares = ctx.spareTargetCount();
        EXPECT_GE(spares, 1u) << "its texture is kept for the next";

        RenderTexture* second = RenderTexture::create(300, 200);
        second->setPosition(400, 300);
        scene_->addChild(second);
        second->begin();  // a new texture starts transparent: no clear
        // The ring is 80 wide with a border of 6. Around (50, 50) it spans 10 to 90, so its clear
        // inside, 16 to 84, encloses the old square, 20 to 80. Around (250, 150) it leaves the
        // square's place untouched.
        blue->setPosition(c.drawnOver ? 50 : 250, c.drawnOver ? 50 : 150);  // ring edge at x 13 or 213
        second->render(blue);
        second->end();
        EXPECT_EQ(ctx.spareTargetCount(), spares - 1) << "the kept texture was taken";
        auto f = frame(kField);
        EXPECT_TRUE(near(pixelAt(f.get(), c.drawnOver ? 263 : 463, c.drawnOver ? 250 : 350), kBlue)) << "the ring";
        EXPECT_TRUE(near(pixelAt(f.get(), 300, 250), kField)) << "none of the first square is left";
        EXPECT_TRUE(near(pixelAt(f.get(), 285, 265), kField));
        EXPECT_TRUE(near(pixelAt(f.get(), c.drawnOver ? 300 : 500, c.drawnOver ? 250 : 350), kField))
            << "inside the ring";
        // Neither the square nor the ring comes near this point, so it is the one that would show
        // the first texture's colour clear left behind.
        EXPECT_TRUE(near(pixelAt(f.get(), 400, 300), kField));
        // Fading, it is drawn from its texture, not from the copy read back.
        second->getSprite()->setOpacity(200);
        auto faded = frame(kField);
        EXPECT_TRUE(near(pixelAt(faded.get(), 300, 250), kField));
        EXPECT_TRUE(near(pixelAt(faded.get(), 400, 300), kField));
        // At opacity 200 the blue channel is 200 and the field's green keeps 55/255 of 80, about
        // 17, which is within 3 of the expected 16.
        EXPECT_TRUE(near(pixelAt(faded.get(), c.drawnOver ? 263 : 463, c.drawnOver ? 250 : 350), {0, 16, 200, 255}, 3));
        second->removeFromParent();
        engine::AutoreleasePool::drain();
    }
    red->release();
    blue->release();
}

TEST_F(RenderTextureTest, KeepsOneTextureHandedBackAndThoseAskedForUntilTaken) {
    engine::RenderContext& ctx = surface_.context();
    const std::size_t before = ctx.spareTargetCount();
    // Draws once so that the texture is really used, then drains the pool. The node is in no
    // scene, so this destroys it and returns its texture.
    const auto handBack = [](int width) {
        RenderTexture* rt = RenderTexture::create(width, 64);
        rt->beginWithClear(1, 0, 0, 1);
        rt->end();
        engine::AutoreleasePool::drain();
    };
    for (int width : {64, 65, 66}) handBack(width);
    EXPECT_EQ(ctx.spareTargetCount(), before + 1) << "three handed back, one kept";
    RenderTexture* newest = RenderTexture::create(66, 64);
    newest->begin();
    // Nothing is created anew here: the spare of matching size, 66 by 64, is taken, which brings
    // the count back to where it began.
    newest->end();
    EXPECT_EQ(ctx.spareTargetCount(), before) << "the newest one was kept and is reused";

    // Those asked for ahead stay when others are handed back, and when time passes.
    EXPECT_TRUE(ctx.prepareSpareTarget(120, 90, 2));
    EXPECT_TRUE(ctx.prepareSpareTarget(120, 90, 2));
    // The drain inside also destroys the 66 wide node from above, so more than one texture comes
    // back. Still only one of them is kept, and with the two asked for the total is before + 3.
    handBack(64);
    handBack(65);
    EXPECT_EQ(ctx.spareTargetCount(), before + 3);
    EXPECT_FALSE(ctx.prepareSpareTarget(120, 90, 2)) << "both asked for are still there";
    // The spare survives exactly this many frames. The limit has to be passed, not just reached,
    // so one more frame follows before it is gone.
    for (std::uint64_t i = 0; i < engine::RenderContext::kSpareTargetFrames; ++i) ctx.beginFrame();
    EXPECT_EQ(ctx.spareTargetCount(), before + 3) << "not yet";
    ctx.beginFrame();
    ctx.finishFrame();
    EXPECT_EQ(ctx.spareTargetCount(), before + 2) << "the one nobody asked for went; the asked ones stay";
}

TEST_F(RenderTextureTest, SpareTexturesMadeAheadAreTakenByTheNextOfTheirSize) {
    engine::RenderContext& ctx = surface_.context();
    const std::size_t before = ctx.spareTargetCount();
    EXPECT_TRUE(ctx.prepareSpareTarget(120, 90, 2));
    EXPECT_TRUE(ctx.prepareSpareTarget(120, 90, 2));
    // The third argument is how many spares of this size are wanted. A call makes at most one and
    // returns true only if it did, so calling until it returns false fills the stock. A width of 0
    // is refused the same way.
    EXPECT_FALSE(ctx.prepareSpareTarget(120, 90, 2)) << "two wanted, two there";
    EXPECT_FALSE(ctx.prepareSpareTarget(0, 90, 2));
    EXPECT_EQ(ctx.spareTargetCount(), before + 2) << "one made per call";

    RenderTexture* rt = RenderTexture::create(120, 90);
    rt->setPosition(200, 200);
    scene_->addChild(rt);
    rt->begin();
    rt->end();
    EXPECT_EQ(ctx.spareTargetCount(), before + 1);
    // Nothing was drawn or cleared after the spare was taken. Whatever its memory held would show
    // here, so the background colour at its centre proves that it was emptied.
    rt->getSprite()->setOpacity(200);  // drawn from the texture itself
    auto f = frame({0, 80, 0, 255});
    EXPECT_TRUE(near(pixelAt(f.get(), 200, 200), {0, 80, 0, 255})) << "it starts transparent";
}
