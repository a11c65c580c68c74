#include "StageFixture.h"

#include "engine/window/HeadlessSurface.h"
#include "engine/layout/LayoutReader.h"
#include "engine/RenderTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

#include <fstream>

using engine::Vec2;

namespace {

class WidgetScreenshotTest : public uitest::StageTest {};

// A dialog-like layout: a grey backdrop, a framed window with a caption, a
// button held down, a slider at 60 %, two radio buttons and a clipped list
// whose top row lies above the view.
constexpr const char* kLayout = R"({"root": {"type": "node", "name": "root", "size": [1334, 750], "children": [
  {"type": "colorLayer", "name": "backdrop", "color": [40, 40, 60], "size": [1334, 750]},
  {"type": "nineSlice", "name": "window", "image": "DIR/frame.png", "capInsets": [8, 8, 16, 16],
   "size": [700, 500], "position": [667, 375]},
  {"type": "text", "name": "caption", "text": "ウィジェット", "fontSize": 40, "textColor": [20, 20, 60],
   "position": [667, 580]},
  {"type": "button", "name": "ok", "normal": "DIR/ok.png", "pressed": "DIR/ok_on.png", "text": "OK",
   "fontSize": 30, "position": [500, 200]},
  {"type": "slider", "name": "slider", "bar": "DIR/bar.png", "progress": "DIR/fill.png", "ball": "DIR/ball.png",
   "percent": 60, "position": [500, 450]},
  {"type": "radioButton", "name": "r0", "off": "DIR/off.png", "on": "DIR/on.png", "selected": true, "position": [420, 330]},
  {"type": "radioButton", "name": "r1", "off": "DIR/off.png", "on": "DIR/on.png", "position": [500, 330]},
  {"type": "scrollView", "name": "list", "size": [200, 300], "innerSize": [200, 600], "position": [760, 180],
   "children": [
     {"type": "colorLayer", "name": "row_top", "color": [255, 0, 0], "size": [200, 100], "position": [0, 500]},
     {"type": "colorLayer", "name": "row_mid", "color": [0, 255, 0], "size": [200, 100], "position": [0, 350]}]}
]}})";

TEST_F(WidgetScreenshotTest, LayoutWithWidgetsDrawsAndClipsItsList) {
    engine::HeadlessSurface surface;
    ASSERT_TRUE(surface.ok());
    png("frame.png", 32, 32, {230, 230, 230, 255});
    png("ok.png", 160, 60, {0, 120, 220, 255});
    png("ok_on.png", 160, 60, {255, 200, 0, 255});
    png("bar.png", 300, 16, {90, 90, 90, 255});
    png("fill.png", 300, 16, {0, 200, 120, 255});
    png("ball.png", 30, 30, {250, 250, 250, 255});
    png("off.png", 40, 40, {120, 120, 120, 255});
    png("on.png", 40, 40, {220, 0, 120, 255});
    std::string text = kLayout;
    for (std::size_t at; (at = text.find("DIR")) != std::string::npos;) text.replace(at, 3, dir);
    const std::string file = dir + "/widgets.csb";
    std::ofstream(file) << text;
    engine::Node* root = engine::LayoutReader::createNode(file);
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    // The list shows its top: rows at container y 400..600 are in view, and
    // scrolling down 100 puts the red top row above the view's clip.
    auto* list = dynamic_cast<engine::ui::ScrollView*>(root->findChildByName("list"));
    ASSERT_NE(list, nullptr);
    list->setContentOffset(Vec2(0, -200));
    down(Vec2(500, 200));  // hold the button: it shows its pressed picture

    auto& ctx = surface.context();
    ctx.beginFrame({0, 0, 0, 255});
    scene->visit(ctx, engine::Affine{}, 255);
    const std::string shot = std::string(MIROKAN_TEST_ARTIFACTS) + "/widgets_layout.png";
    ASSERT_TRUE(ctx.saveScreenshot(shot));
    engine::SurfacePtr frame = ctx.capture();
    ASSERT_TRUE(frame);
    EXPECT_EQ(rendertest::pixelHash(rendertest::loadPicture(shot).get()), rendertest::pixelHash(frame.get()))
        << "the saved picture is the frame, pixel for pixel";

    EXPECT_TRUE(rendertest::near(rendertest::pixelAt(frame.get(), 440, 200), {255, 200, 0, 255}, 4));   // pressed
    EXPECT_TRUE(rendertest::near(rendertest::pixelAt(frame.get(), 420, 330), {220, 0, 120, 255}, 4));   // selected
    EXPECT_TRUE(rendertest::near(rendertest::pixelAt(frame.get(), 500, 330), {120, 120, 120, 255}, 4));
    EXPECT_TRUE(rendertest::near(rendertest::pixelAt(frame.get(), 400, 450), {0, 200, 120, 255}, 4));   // filled part
    EXPECT_TRUE(rendertest::near(rendertest::pixelAt(frame.get(), 620, 450), {90, 90, 90, 255}, 4));    // the rest
    // List: the view spans y 180..480; the green row is at 330..430 on screen.
    EXPECT_TRUE(rendertest::near(rendertest::pixelAt(frame.get(), 860, 380), {0, 255, 0, 255}, 4));
    // The red row (screen y 480..580) is outside the clip: the window frame shows there.
    EXPECT_TRUE(rendertest::near(rendertest::pixelAt(frame.get(), 860, 500), {230, 230, 230, 255}, 4));
    up(Vec2(500, 200));
}

}  // namespace
