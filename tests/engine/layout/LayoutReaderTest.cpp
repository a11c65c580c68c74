/*
 * Checks that LayoutReader turns layout files on disk into live nodes and timelines. A test
 * typically writes JSON into its own temporary directory, with the PIC marker swapped for the path
 * of a small picture where one is needed, and passes the file's path to createNode or
 * createTimeline. The two are separate calls, and their results meet when the timeline is run on
 * the node. The director, the texture cache, the log and the reader's cache are shared between
 * tests, so the fixture resets them.
 */
#include "engine/layout/LayoutReader.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/LayerColor.h"
#include "engine/base/Log.h"
#include "engine/RenderTestSupport.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "engine/ui/RadioButton.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <fstream>

using engine::LayoutReader;
using engine::Log;
using engine::Node;
using engine::Vec2;

namespace {

class LayoutReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->purge();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name goes into the directory name, so tests do not share files. The picture
        // made next is 40 by 20, a size that the sprite check relies on.
        dir = rendertest::tempDir(std::string("LayoutReader.") + info->name());
        pic = rendertest::writeTestPng(dir, "pic.png", 40, 20, {255, 0, 0, 255});
        Log::toCapture();
        Log::clearCaptured();
        LayoutReader::purgeCache();
    }
    // The log is switched off last, so lines written while the director, textures and pool are
    // cleared are still captured and then dropped.
    void TearDown() override {
        engine::Director::getInstance()->purge();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::AutoreleasePool::drain();
        Log::clearCaptured();
        Log::off();
    }
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = dir + "/" + name;
        // The stream is a temporary that ends with this statement, so the file is flushed and
        // closed before a reader opens it. Binary mode keeps the bytes as given, and an existing
        // file of that name is replaced.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Every picture field names the same test picture.
    std::string withPictures(std::string text) const {
        // Each search starts again from the front, so the path put in must not contain PIC itself,
        // or the loop would not end.
        for (std::size_t at; (at = text.find("PIC")) != std::string::npos;) text.replace(at, 3, pic);
        return text;
    }
    // Lines about layouts; a font stand-in line may come first and is not ours.
    static std::vector<std::string> layoutLines() {
        std::vector<std::string> out;
        for (const std::string& line : Log::captured())
            if (line.rfind("layout", 0) == 0) out.push_back(line);
        return out;
    }
    std::string dir, pic;
};

// The name x occurs twice, in the scroll view with tag 1 and in the second page with tag 2; the
// lookup test depends on that order.
constexpr const char* kTree = R"({"root": {"type": "node", "name": "root", "size": [1334, 750], "children": [
  {"type": "sprite", "name": "bg", "image": "PIC", "position": [10, 20], "anchor": [0, 0], "scale": [2, 3],
   "opacity": 100, "z": 5, "tag": 9, "color": [1, 2, 3]},
  {"type": "nineSlice", "name": "frame", "image": "PIC", "capInsets": [5, 5, 30, 10], "size": [200, 100], "visible": false},
  {"type": "colorLayer", "name": "shade", "color": [0, 0, 0], "opacity": 128, "size": [300, 200]},
  {"type": "text", "name": "caption", "text": "調査する", "fontSize": 24, "textColor": [10, 20, 30]},
  {"type": "button", "name": "ok", "normal": "PIC", "pressed": "PIC", "bright": false, "position": [600, 100],
   "children": [{"type": "text", "name": "lbl_continue_chapter", "text": "1章"}]},
  {"type": "slider", "name": "slider_speed", "bar": "PIC", "ball": "PIC", "percent": 30},
  {"type": "radioButton", "name": "r", "off": "PIC", "on": "PIC", "selected": true},
  {"type": "scrollView", "name": "scroll_view", "size": [300, 200], "innerSize": [300, 900], "bounce": false,
   "direction": "vertical", "children": [{"type": "node", "name": "x", "tag": 1}]},
  {"type": "pageView", "name": "pages", "size": [400, 300], "children": [
    {"type": "node", "name": "page1"}, {"type": "node", "name": "page2", "children": [{"type": "node", "name": "x", "tag": 2}]}]}
]}})";

TEST_F(LayoutReaderTest, BuildsEveryNodeKindWithItsFields) {
    Node* root = LayoutReader::createNode(write("tree.csb", withPictures(kTree)));
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(layoutLines().empty());
    ASSERT_EQ(root->getChildrenCount(), 9u);

    // dynamic_cast gives null for a missing node as well as for one of another class, so each null
    // check on a cast below covers both.
    auto* bg = dynamic_cast<engine::Sprite*>(root->findChildByName("bg"));
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getPosition(), Vec2(10, 20));
    EXPECT_EQ(bg->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(bg->getScaleX(), 2);
    EXPECT_EQ(bg->getScaleY(), 3);
    EXPECT_EQ(bg->getOpacity(), 100);
    EXPECT_EQ(bg->getLocalZOrder(), 5);
    EXPECT_EQ(bg->getTag(), 9);
    EXPECT_EQ(bg->getColor(), (engine::Color3B{1, 2, 3}));
    // The layout gives no size here, so it comes from the 40 by 20 picture; the scale of (2, 3)
    // does not enter the content size.
    EXPECT_EQ(bg->getContentSize(), engine::Size(40, 20));

    auto* frame = dynamic_cast<engine::Scale9Sprite*>(root->findChildByName("frame"));
    ASSERT_NE(frame, nullptr);
    // A size given in the file wins over that of the picture.
    EXPECT_EQ(frame->getContentSize(), engine::Size(200, 100));
    EXPECT_EQ(frame->getCapInsets(), engine::Rect(5, 5, 30, 10));
    EXPECT_FALSE(frame->isVisible());

    auto* shade = dynamic_cast<engine::LayerColor*>(root->findChildByName("shade"));
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->getOpacity(), 128);
    EXPECT_EQ(shade->getContentSize(), engine::Size(300, 200));

    auto* caption = dynamic_cast<engine::ui::Text*>(root->findChildByName("caption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), "調査する");
    // Three components in the file become an opaque colour: alpha is filled in as 255.
    EXPECT_EQ(caption->getTextColor(), (engine::Color4B{10, 20, 30, 255}));
    EXPECT_GT(caption->getContentSize().width, 0);

    auto* ok = dynamic_cast<engine::ui::Button*>(root->findChildByName("ok"));
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->isBright());
    // touchEnabled is not in the file, so this is the default; setting bright to false does not
    // switch touches off.
    EXPECT_TRUE(ok->isTouchEnabled());
    EXPECT_NE(dynamic_cast<engine::ui::Text*>(ok->getChildByName("lbl_continue_chapter")), nullptr);

    auto* slider = dynamic_cast<engine::ui::Slider*>(root->findChildByName("slider_speed"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getPercent(), 30);
    auto* radio = dynamic_cast<engine::ui::RadioButton*>(root->findChildByName("r"));
    ASSERT_NE(radio, nullptr);
    EXPECT_TRUE(radio->isSelected());

    auto* scroll = dynamic_cast<engine::ui::ScrollView*>(root->findChildByName("scroll_view"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getViewSize(), engine::Size(300, 200));
    EXPECT_EQ(scroll->getInnerContainerSize(), engine::Size(300, 900));
    EXPECT_FALSE(scroll->isBounceable());
    EXPECT_EQ(scroll->getDirection(), engine::ui::ScrollView::Direction::VERTICAL);
    // The offset is the view height minus the inner height, 200 - 900 = -700.
    EXPECT_EQ(scroll->getContentOffset(), Vec2(0, -700));  // its top shows
    // Children from the file hang below the inner container and not directly below the scroll
    // view.
    EXPECT_EQ(scroll->findChildByName("x")->getParent(), scroll->getContainer());

    auto* pages = dynamic_cast<engine::ui::PageView*>(root->findChildByName("pages"));
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->getPageCount(), 2u);
    EXPECT_EQ(pages->getPage(1)->getName(), "page2");
    // page2 has no size in the file and takes that of the page view.
    EXPECT_EQ(pages->getPage(1)->getContentSize(), engine::Size(400, 300));
}

TEST_F(LayoutReaderTest, LookupIsDepthFirstInChildOrder) {
    Node* root = LayoutReader::createNode(write("tree.csb", withPictures(kTree)));
    ASSERT_NE(root, nullptr);
    // "x" is in the scroll view (tag 1) before the page view (tag 2).
    EXPECT_EQ(root->findChildByName("x")->getTag(), 1);
    EXPECT_EQ(root->findChildByName("lbl_continue_chapter")->getParent()->getName(), "ok");
    EXPECT_EQ(root->findChildByName("nothing"), nullptr);
}

// The opacity rises by 200 / 4 = 50 a frame. The scale goes from (1, 1) to (2, 3) in two frames,
// so its y is 2 at frame 1 and 3 at frame 2, and is then held because the track ends before the
// timeline does. The second track names the root itself.
constexpr const char* kAnimated = R"({"root": {"type": "node", "name": "icon", "children": [
  {"type": "node", "name": "dot", "opacity": 0}]},
  "timeline": {"duration": 4, "tracks": [
    {"node": "dot", "property": "opacity", "frames": [{"frame": 0, "value": 0}, {"frame": 4, "value": 200}]},
    {"node": "icon", "property": "scale", "frames": [{"frame": 0, "value": 1}, {"frame": 2, "value": [2, 3]}]}]}})";

TEST_F(LayoutReaderTest, TimelinesRunOnTheLoadedNodeLoopingOrNot) {
    const std::string file = write("anim.csb", kAnimated);
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        auto* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        Node* node = LayoutReader::createNode(file);
        auto* timeline = LayoutReader::createTimeline(file);
        ASSERT_NE(node, nullptr);
        ASSERT_NE(timeline, nullptr);
        scene->addChild(node);
        node->runAction(timeline);
        timeline->gotoFrameAndPlay(0, loop);
        Node* dot = node->findChildByName("dot");
        // Frames 1, 2, 3, then 4 (the end, held) or 0, 1, 2 again: the scale track
        // (1 at frame 0, (2, 3) from frame 2 on) starts over with the opacity track.
        struct Step {
            int opacity;
            float scaleY;
        };
        const Step once[] = {{50, 2}, {100, 3}, {150, 3}, {200, 3}, {200, 3}, {200, 3}};
        // In a loop the end falls together with frame 0, so the fourth step shows opacity 0 and
        // the value 200 does not appear.
        const Step looping[] = {{50, 2}, {100, 3}, {150, 3}, {0, 1}, {50, 2}, {100, 3}};
        // Both arrays must have the same length: the conditional then yields an array that the
        // range-for can walk, while arrays of different lengths would decay to pointers and not
        // compile.
        for (const Step& step : loop ? looping : once) {
            engine::Director::getInstance()->stepFrame();
            EXPECT_EQ(dot->getOpacity(), step.opacity);
            EXPECT_FLOAT_EQ(node->getScaleY(), step.scaleY);
        }
        // After six steps in a four-frame timeline the single run has ended, while the loop goes
        // on.
        EXPECT_EQ(timeline->isPlaying(), loop);
        // Clears the scene so that the next pass starts without it; node, dot and timeline are not
        // used after this.
        engine::Director::getInstance()->purge();
    }
}

// A layout without a timeline is valid: the null result comes without a log line, which sets it
// apart from a refused file.
TEST_F(LayoutReaderTest, AFileWithoutTimelineHasNone) {
    EXPECT_EQ(LayoutReader::createTimeline(write("still.csb", R"({"root": {"type": "node"}})")), nullptr);
    EXPECT_TRUE(Log::captured().empty());
}

TEST_F(LayoutReaderTest, RefusedFilesYieldNoNodeAndOneLine) {
    struct Case {
        const char* file;
        const char* text;  // null: the file does not exist
        const char* logged;
    };
    const Case cases[] = {
        {"malformed.csb", "{\"root\": {\"type\": \"node\"", "malformed JSON at byte"},
        {"type.csb", R"({"root": {"type": "node", "children": [{"type": "label"}]}})", "unknown node type \"label\""},
        {"field.csb", R"({"root": {"type": "node", "rotation": 90}})", "unknown field \"rotation\""},
        {"missing.csb", nullptr, "file not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Log::clearCaptured();
        // For a null text the path is put together but nothing is written, so the reader meets a
        // missing file.
        const std::string path = c.text ? write(c.file, c.text) : dir + "/" + c.file;
        EXPECT_EQ(LayoutReader::createNode(path), nullptr);
        EXPECT_EQ(LayoutReader::createTimeline(path), nullptr);
        // The second call must report the failure anew and not just return null. ASSERT also keeps
        // the indexing below away from an empty log.
        ASSERT_EQ(Log::captured().size(), 2u);  // once for the node, once for the timeline
        EXPECT_NE(Log::captured()[0].find(c.file), std::string::npos) << Log::captured()[0];
        EXPECT_NE(Log::captured()[0].find(c.logged), std::string::npos) << Log::captured()[0];
    }
}

// The three contents have different lengths, so they differ in file size even if two writes get
// the same time stamp. The last one is broken, and the earlier good layout must not be handed out
// in its place.
TEST_F(LayoutReaderTest, AFileChangedOnDiskIsReadAgain) {
    const std::string file = write("changing.csb", R"({"root": {"type": "node", "name": "first"}})");
    EXPECT_EQ(LayoutReader::createNode(file)->getName(), "first");
    write("changing.csb", R"({"root": {"type": "node", "name": "the second"}})");
    EXPECT_EQ(LayoutReader::createNode(file)->getName(), "the second");
    write("changing.csb", "{");
    EXPECT_EQ(LayoutReader::createNode(file), nullptr);
}

// A picture that cannot be found is no reason to refuse the layout: the sprite is still built with
// its name and position, and the log gets at least one line.
TEST_F(LayoutReaderTest, AMissingPictureLeavesTheNodeInPlace) {
    Node* root = LayoutReader::createNode(
        write("nopic.csb", R"({"root": {"type": "node", "children": [
            {"type": "sprite", "name": "gone", "image": "no/such.png", "position": [5, 6]}]}})"));
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->findChildByName("gone"), nullptr);
    EXPECT_EQ(root->findChildByName("gone")->getPosition(), Vec2(5, 6));
    EXPECT_FALSE(Log::captured().empty());
}

TEST_F(LayoutReaderTest, TheLoadIndicatorLoadsFromTheAssets) {
    auto* files = engine::FileUtils::getInstance();
    const std::string oldRoot = files->getResourceRoot();
    // The resource root belongs to a shared object, so it is put back before the ASSERT lines,
    // which could leave the test early. Both reads have to happen before that, as their paths are
    // relative to the assets directory.
    files->setResourceRoot(std::string(MIROKAN_SOURCE_DIR) + "/assets");
    Node* icon = LayoutReader::createNode("images/load_icon/LoadIcon.csb");
    auto* timeline = LayoutReader::createTimeline("images/load_icon/LoadIcon.csb");
    files->setResourceRoot(oldRoot);
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(timeline, nullptr);
    EXPECT_TRUE(layoutLines().empty());
    EXPECT_NE(dynamic_cast<engine::Sprite*>(icon->findChildByName("dot0")), nullptr);
}

}  // namespace
