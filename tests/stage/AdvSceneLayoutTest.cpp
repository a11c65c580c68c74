// The adventure screen's layout and the overlay pictures: named children of the
// kinds the stage uses, the window under the places where the message text and
// the name plate are drawn, and pictures of a typed page and of smoking.
#include "engine/RenderTestSupport.h"
#include "engine/io/FileUtils.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/StageFixture.h"
#include "engine/window/HeadlessSurface.h"

#include <string>
#include <vector>

using engine::Rect;
using engine::Vec2;

namespace {

constexpr const char* kLayout = "images/Main/AdvScene.csb";
// Where the message window's text goes: the first line's top left, the line
// pitch (40-point characters and 20 points between lines) and the width of a
// full line (24 double-byte characters of 40 points).
constexpr float kTextX = 206, kTextTop = 212, kLinePitch = 60, kFontSize = 40, kLineWidth = 24 * 40;
// The name plate's top left, and room for an eight-character name; the place
// plate's top (same left edge and room).
constexpr float kPlateX = 15, kPlateTop = 568, kPlateWidth = 8 * 40, kPlaceTop = 554;

class AdvSceneLayoutTest : public uitest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        files = engine::FileUtils::getInstance();
        oldRoot = files->getResourceRoot();
        files->setResourceRoot(std::string(MIROKAN_SOURCE_DIR) + "/assets");
        engine::LayoutReader::purgeCache();
        root = engine::LayoutReader::createNode(kLayout);
        ASSERT_NE(root, nullptr);
    }
    void TearDown() override {
        files->setResourceRoot(oldRoot);
        engine::LayoutReader::purgeCache();
        StageTest::TearDown();
    }
    /// A child's box in the layout's space (the root is not moved or scaled).
    Rect boxOf(const char* name) const {
        engine::Node* n = root->findChildByName(name);
        EXPECT_NE(n, nullptr) << name;
        if (!n) return {};
        const engine::Size s = n->getContentSize();
        const Vec2 a = n->convertToWorldSpace(Vec2(0, 0));
        const Vec2 b = n->convertToWorldSpace(Vec2(s.width, s.height));
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    static bool inside(const Rect& inner, const Rect& outer) {
        return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
               inner.maxY() <= outer.maxY();
    }
    static bool apart(const Rect& a, const Rect& b) {
        const Rect c = a.intersect(b);
        return c.size.width == 0 || c.size.height == 0;
    }

    engine::FileUtils* files = nullptr;
    std::string oldRoot;
    engine::Node* root = nullptr;
};

TEST_F(AdvSceneLayoutTest, HasTheNamedChildrenOfTheirKinds) {
    ASSERT_NE(root->findChildByName("window_message"), nullptr);
    for (const char* name : {"bt_skip", "bt_stop", "bt_setting"}) {
        auto* b = dynamic_cast<engine::ui::Button*>(root->findChildByName(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_GT(b->getContentSize().width, 40) << name << " has its picture";
    }
    for (const char* name : {"prompt", "saving", "place_box"}) {
        auto* s = dynamic_cast<engine::Sprite*>(root->findChildByName(name));
        ASSERT_NE(s, nullptr) << name;
        EXPECT_GT(s->getContentSize().width, 20) << name << " has its picture";
    }
    // The saving mark is faded in and out by each save point; it starts unseen.
    EXPECT_EQ(root->findChildByName("saving")->getOpacity(), 0);
    EXPECT_EQ(root->getContentSize(), engine::Size(1334, 750));
}

TEST_F(AdvSceneLayoutTest, TheWindowLiesUnderTheTextAndTheNameCardUnderThePlate) {
    // The window is its top edge, its body and its bottom edge, one on another.
    const Rect top = boxOf("frame_top"), body = boxOf("frame"), bottom = boxOf("frame_bottom");
    EXPECT_FLOAT_EQ(body.maxY(), top.minY());
    EXPECT_FLOAT_EQ(bottom.maxY(), body.minY());
    const Rect frame(body.minX(), bottom.minY(), body.size.width, top.maxY() - bottom.minY());
    // The whole window is on the screen, its bottom rim too.
    EXPECT_TRUE(inside(frame, Rect(0, 0, 1334, 750)));
    EXPECT_GT(frame.minY(), 0);
    // Three lines of text lie on the window, and the fourth down to the window's
    // bottom (it runs on past the rim and the screen's edge, where the text puts it).
    for (int line = 0; line < 4; ++line) {
        const float lineTop = kTextTop - line * kLinePitch;
        const float lineBottom = std::max(frame.minY(), lineTop - kFontSize);
        EXPECT_TRUE(inside(Rect(kTextX, lineBottom, kLineWidth, lineTop - lineBottom), frame)) << "line " << line;
    }
    EXPECT_TRUE(inside(Rect(kPlateX, kPlateTop - kFontSize, kPlateWidth, kFontSize), boxOf("name_box")));
    EXPECT_TRUE(inside(Rect(kPlateX, kPlaceTop - kFontSize, kPlateWidth, kFontSize), boxOf("place_box")));
    // The page-end marker sits on the window, right of the longest line.
    const Rect prompt = boxOf("prompt");
    EXPECT_TRUE(inside(prompt, frame));
    EXPECT_GT(prompt.minX(), kTextX + kLineWidth);
    // The buttons stay clear of the window, the name card and each other; the
    // two auto-play buttons share one place (only one shows at a time).
    for (const char* b : {"bt_skip", "bt_stop", "bt_setting"}) {
        EXPECT_TRUE(apart(boxOf(b), frame)) << b;
        EXPECT_TRUE(apart(boxOf(b), boxOf("name_box"))) << b;
        EXPECT_TRUE(inside(boxOf(b), Rect(0, 0, 1334, 750))) << b;
    }
    EXPECT_EQ(boxOf("bt_skip"), boxOf("bt_stop"));
    EXPECT_TRUE(apart(boxOf("bt_stop"), boxOf("bt_setting")));
    EXPECT_TRUE(apart(boxOf("saving"), boxOf("bt_setting")));
    EXPECT_TRUE(apart(boxOf("saving"), frame));
}

// A save point just before a menu shows the saving mark while the menu opens:
// nothing of the menus, the answers, their captions or the plates may cover it.
TEST_F(AdvSceneLayoutTest, TheSavingMarkLiesWhereNoMenuRowPlateOrAnswerCoversIt) {
    const Rect saving = boxOf("saving");
    EXPECT_TRUE(inside(saving, Rect(0, 0, 1334, 750)));
    std::vector<std::pair<std::string, Rect>> covers;
    // The command and map menus (their layouts at rest, after sliding in).
    for (const char* file : {"images/Main/SelectScene.csb", "images/Main/SelectScene2.csb"}) {
        engine::Node* menu = engine::LayoutReader::createNode(file);
        ASSERT_NE(menu, nullptr) << file;
        for (const char* name : {"rect_scroll", "bt_return", "bt_up", "bt_down", "menu_base02"}) {
            engine::Node* n = menu->findChildByName(name);
            if (!n) continue;
            const engine::Size size = n->getContentSize();
            const Vec2 a = n->convertToWorldSpace(Vec2(0, 0)), b = n->convertToWorldSpace(Vec2(size.width, size.height));
            covers.emplace_back(name, Rect(a.x, a.y, b.x - a.x, b.y - a.y));
        }
    }
    // The question list's table (686 x 720 from (324, 55)), the four caption lines
    // of a menu or a question (from (206, 212), 42 points a line, up to 24 characters),
    // the message window, the plates' cards and the buttons.
    covers.emplace_back("question list", Rect(324, 55, 686, 720));
    covers.emplace_back("captions", Rect(206, 212 - 4 * 42, 24 * 40, 4 * 42));
    for (const char* name : {"frame_top", "frame", "frame_bottom", "name_box", "place_box", "bt_stop", "bt_setting"})
        covers.emplace_back(name, boxOf(name));
    // The plates' texts: the name (top 568) and the place (top 554), eight characters each.
    covers.emplace_back("name plate", Rect(kPlateX, kPlateTop - kFontSize, kPlateWidth, kFontSize));
    covers.emplace_back("place plate", Rect(kPlateX, kPlaceTop - kFontSize, kPlateWidth, kFontSize));
    for (const auto& [name, box] : covers) EXPECT_TRUE(apart(saving, box)) << name;
}

TEST_F(AdvSceneLayoutTest, OverlayPicturesFillTheScreen) {
    for (const char* file : {"images/Main/tobacco_bg.jpg", "images/Main/tobacco_bg_2.jpg", "images/Main/common_bg1.jpg"}) {
        engine::Sprite* s = engine::Sprite::create(file);
        ASSERT_NE(s, nullptr) << file;
        EXPECT_EQ(s->getContentSize(), engine::Size(1334, 750)) << file;
    }
}

/// A stand-in for a background picture: sky and a street.
void addPlaceholderBackground(engine::Node* stage) {
    stage->addChild(engine::LayerColor::create(engine::Color4B{150, 170, 190, 255}), 30);
    stage->addChild(engine::LayerColor::create(engine::Color4B{96, 90, 84, 255}, 1334, 300), 30);
}

/// Text drawn the way the message window draws it: white, top left at the given place.
engine::Label* addLine(engine::Node* stage, const std::string& text, float x, float top, engine::Color4B colour) {
    engine::Label* label = engine::Label::createWithTTF(text, "fonts/Hannari.ttf", kFontSize);
    label->setTextColor(colour);
    const engine::Size s = label->getContentSize();
    label->setPosition(Vec2(x + s.width / 2, top - s.height / 2));
    stage->addChild(label, 50);
    return label;
}

engine::SurfacePtr shoot(engine::HeadlessSurface& surface, engine::Scene* scene, const std::string& name) {
    auto& ctx = surface.context();
    ctx.beginFrame({0, 0, 0, 255});
    scene->visit(ctx, engine::Affine{}, 255);
    rendertest::keepArtifact(ctx, name);
    return ctx.capture();
}

TEST_F(AdvSceneLayoutTest, ATypedPageWithItsNamePlateReadsOnTheWindow) {
    engine::HeadlessSurface surface;
    ASSERT_TRUE(surface.ok());
    addPlaceholderBackground(scene);
    scene->addChild(root, 40);
    root->findChildByName("bt_skip")->setVisible(false);
    const std::vector<std::string> lines = {"「昨夜の十時、あなたはどこにいましたか？」",
                                            "私の問いに、男は目を逸らした。",
                                            "窓の外では、まだ雨が降り続いている。"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        addLine(scene, lines[i], kTextX, kTextTop - kLinePitch * static_cast<float>(i), {255, 255, 255, 255});
    }
    addLine(scene, "水城 探偵", kPlateX, kPlateTop, {0, 0, 0, 255});
    engine::SurfacePtr shot = shoot(surface, scene, "AdvScene.page");
    ASSERT_TRUE(shot);
    // Under the text the window is dark, well apart from the white letters.
    const engine::PixelRgba window = rendertest::pixelAt(shot.get(), 1100, 120);
    EXPECT_LT(window.r + window.g + window.b, 3 * 60) << "window body";
    // The letters are there, on the window.
    const int lit = rendertest::countPixels(shot.get(), Rect(kTextX, 32, kLineWidth, 180),
                                            [](engine::PixelRgba p) { return p.r > 230 && p.g > 230 && p.b > 230; });
    EXPECT_GT(lit, 2000);
    // The name card is light and the name on it dark.
    const engine::PixelRgba card = rendertest::pixelAt(shot.get(), 380, 548);
    EXPECT_GT(card.r, 200);
    const int ink = rendertest::countPixels(shot.get(), Rect(kPlateX, kPlateTop - kFontSize, kPlateWidth, kFontSize),
                                            [](engine::PixelRgba p) { return p.r < 60 && p.g < 60 && p.b < 60; });
    EXPECT_GT(ink, 300);
    // Above the window, the background shows.
    EXPECT_TRUE(rendertest::near(rendertest::pixelAt(shot.get(), 667, 450), {150, 170, 190, 255}, 3));
}

// A full page of four lines: the window shows whole, its rounded bottom rim
// inside the screen, the lines where the text puts them.
TEST_F(AdvSceneLayoutTest, TheWindowShowsWholeWithItsBottomRimOnTheScreen) {
    engine::HeadlessSurface surface;
    ASSERT_TRUE(surface.ok());
    addPlaceholderBackground(scene);
    scene->addChild(root, 40);
    root->findChildByName("bt_skip")->setVisible(false);
    const std::vector<std::string> lines = {"「昨夜の十時、あなたはどこにいましたか？」", "私の問いに、男は目を逸らした。",
                                            "窓の外では、まだ雨が降り続いている。", "――それが、長い夜の始まりだった。"};
    for (std::size_t i = 0; i < lines.size(); ++i)
        addLine(scene, lines[i], kTextX, kTextTop - kLinePitch * static_cast<float>(i), {255, 255, 255, 255});
    engine::SurfacePtr shot = shoot(surface, scene, "AdvScene.window_whole");
    ASSERT_TRUE(shot);
    const Rect bottom = boxOf("frame_bottom");
    const auto gold = [](engine::PixelRgba p) { return p.r > 150 && p.g > 110 && p.b < 120 && p.r > p.b + 60; };
    // The bottom rim: gold along the window's bottom edge, right of the last line's end.
    const Rect rim(kTextX + kLineWidth, bottom.minY(), bottom.maxX() - 40 - (kTextX + kLineWidth), 4);
    EXPECT_GT(rendertest::countPixels(shot.get(), rim, gold), static_cast<int>(rim.size.width) * 2);
    // The rounded lower corners: the street shows at the window's very corner.
    EXPECT_TRUE(rendertest::near(rendertest::pixelAt(shot.get(), bottom.minX() + 1, bottom.minY() + 1), {96, 90, 84, 255}, 3));
    EXPECT_TRUE(rendertest::near(rendertest::pixelAt(shot.get(), bottom.maxX() - 2, bottom.minY() + 1), {96, 90, 84, 255}, 3));
    // Below the rim the street shows, the fourth line's letters reach down there.
    EXPECT_TRUE(rendertest::near(rendertest::pixelAt(shot.get(), 1300, 1), {96, 90, 84, 255}, 3));
    const int lit = rendertest::countPixels(shot.get(), Rect(kTextX, 8, kLineWidth, 24),
                                            [](engine::PixelRgba p) { return p.r > 230 && p.g > 230 && p.b > 230; });
    EXPECT_GT(lit, 300) << "the fourth line";
}

TEST_F(AdvSceneLayoutTest, TheSmokingOverlayCoversTheStageUnderTheWindow) {
    engine::HeadlessSurface surface;
    ASSERT_TRUE(surface.ok());
    addPlaceholderBackground(scene);
    engine::Sprite* smoke = engine::Sprite::create("images/Main/tobacco_bg.jpg");
    ASSERT_NE(smoke, nullptr);
    smoke->setPosition(Vec2(667, 375));
    scene->addChild(smoke, 38);
    scene->addChild(root, 40);
    root->findChildByName("bt_skip")->setVisible(false);
    addLine(scene, "煙草に火をつけ、考えをまとめることにした。", kTextX, kTextTop, {255, 255, 255, 255});
    engine::SurfacePtr shot = shoot(surface, scene, "AdvScene.smoking");
    ASSERT_TRUE(shot);
    // No pixel of the placeholder sky shows through.
    const int sky = rendertest::countPixels(shot.get(), Rect(0, 300, 1334, 450),
                                            [](engine::PixelRgba p) { return rendertest::near(p, {150, 170, 190, 255}, 3); });
    EXPECT_EQ(sky, 0);
}

}  // namespace
