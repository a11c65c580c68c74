/*
 * Checks how LayoutDescription::parse turns JSON text into a node tree with an optional timeline,
 * or refuses it with an empty result and one log line. The fixture sends the log to memory and
 * clears it around each test, since the tests count its lines. One full layout is read field by
 * field and also serves as the source of randomly damaged copies, while a table pairs bad inputs
 * with the message part they must cause. The final test parses an asset from the source tree and,
 * having no fixture, switches the capture on and off itself.
 */
#include "engine/layout/LayoutDescription.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>

using engine::LayoutDescription;
using engine::LayoutNodeType;
using engine::Log;

namespace {

// Captures the log for one test and gives back what was written.
class LayoutDescriptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::toCapture();
        Log::clearCaptured();
    }
    void TearDown() override {
        Log::clearCaptured();
        Log::off();
    }
    // Uses EXPECT because the ASSERT macros need a function returning void. The count check
    // therefore does not stop the function, and an empty log is tested again before front(), which
    // is undefined on an empty container.
    static std::string onlyLogLine() {
        EXPECT_EQ(Log::captured().size(), 1u);
        return Log::captured().empty() ? std::string() : Log::captured().front();
    }
};

// The order of the nine children matters, as ReadsEveryNodeKindAndField picks them by index. A
// node added here also changes the node count expected there.
constexpr const char* kEveryKind = R"({
  "version": 1,
  "root": { "type": "node", "name": "root", "size": [1334, 750], "children": [
    { "type": "sprite", "name": "bg", "image": "images/bg.png", "position": [667, 375],
      "anchor": [0.5, 0.5], "scale": 2, "opacity": 128, "visible": false, "z": -1, "tag": 7,
      "color": [255, 0, 10] },
    { "type": "nineSlice", "name": "frame", "image": "images/frame.png", "capInsets": [4, 4, 8, 8],
      "size": [300, 120] },
    { "type": "colorLayer", "name": "shade", "color": [0, 0, 0], "opacity": 192, "size": [100, 50] },
    { "type": "text", "name": "caption", "text": "調査", "font": "fonts/Hannari.ttf", "fontSize": 28,
      "textColor": [0, 0, 0], "align": "center", "width": 400 },
    { "type": "button", "name": "ok", "normal": "n.png", "pressed": "p.png", "disabled": "d.png",
      "text": "OK", "bright": false, "touchEnabled": false, "scale": [1.5, 0.5] },
    { "type": "slider", "name": "speed", "bar": "bar.png", "progress": "fill.png", "ball": "ball.png",
      "percent": 50 },
    { "type": "radioButton", "name": "r0", "off": "off.png", "on": "on.png", "selected": true },
    { "type": "scrollView", "name": "scroll_view", "size": [500, 300], "innerSize": [500, 900],
      "direction": "horizontal", "bounce": true,
      "children": [ { "type": "node", "name": "inner", "children": [
          { "type": "text", "name": "deep", "text": "x" } ] } ] },
    { "type": "pageView", "name": "pages", "size": [600, 400], "children": [
      { "type": "node", "name": "page1" }, { "type": "node", "name": "page2" } ] }
  ] },
  "timeline": { "duration": 30, "tracks": [
    { "node": "bg", "property": "opacity", "frames": [ { "frame": 0, "value": 0 }, { "frame": 30, "value": 255 } ] }
  ] }
})";

TEST_F(LayoutDescriptionTest, ReadsEveryNodeKindAndField) {
    auto d = LayoutDescription::parse(kEveryKind, "every.csb");
    ASSERT_TRUE(d.has_value());
    EXPECT_TRUE(Log::captured().empty());
    // The root and its nine children make 10; inner and deep under the scroll view and the two
    // pages bring it to 14, so the count includes the root and all depths.
    EXPECT_EQ(d->nodeCount, 14u);
    const auto& kids = d->root.children;
    // Stops the test on another count, because the loop below walks kinds by the length of kids
    // and the later checks use fixed indexes up to 7.
    ASSERT_EQ(kids.size(), 9u);
    const LayoutNodeType kinds[] = {LayoutNodeType::Sprite, LayoutNodeType::NineSlice, LayoutNodeType::ColorLayer,
                                    LayoutNodeType::Text, LayoutNodeType::Button, LayoutNodeType::Slider,
                                    LayoutNodeType::RadioButton, LayoutNodeType::ScrollView, LayoutNodeType::PageView};
    for (std::size_t i = 0; i < kids.size(); ++i) EXPECT_EQ(kids[i].type, kinds[i]) << i;

    const auto& bg = kids[0];
    EXPECT_EQ(bg.image, "images/bg.png");
    EXPECT_EQ(bg.position, engine::Vec2(667, 375));
    // A single number scales both axes, so 2 becomes (2, 2); the button at index 4 gives the pair
    // [1.5, 0.5] and keeps the two values apart.
    EXPECT_EQ(bg.scale, engine::Vec2(2, 2));
    EXPECT_EQ(bg.opacity, 128);
    EXPECT_EQ(bg.visible, false);
    EXPECT_EQ(bg.z, -1);
    EXPECT_EQ(bg.tag, 7);
    EXPECT_EQ(bg.color, (engine::Color3B{255, 0, 10}));
    // The sprite gives no size, and the empty optional keeps that distinct from a size of zero.
    EXPECT_FALSE(bg.size.has_value());
    EXPECT_EQ(kids[1].capInsets, engine::Rect(4, 4, 8, 8));
    EXPECT_EQ(kids[3].text, "調査");
    EXPECT_EQ(kids[3].align, engine::LayoutTextAlign::Center);
    EXPECT_EQ(kids[4].scale, engine::Vec2(1.5f, 0.5f));
    EXPECT_EQ(kids[4].bright, false);
    EXPECT_EQ(kids[5].percent, 50);
    EXPECT_EQ(kids[6].selected, true);
    EXPECT_EQ(kids[7].direction, engine::LayoutScrollDirection::Horizontal);
    EXPECT_EQ(kids[7].innerSize, engine::Size(500, 900));
    ASSERT_TRUE(d->timeline.has_value());
    EXPECT_EQ(d->timeline->duration, 30);
    ASSERT_EQ(d->timeline->tracks.size(), 1u);
    EXPECT_EQ(d->timeline->tracks[0].property, engine::TimelineProperty::Opacity);
}

// The tree is root, then a with a child x (tag 1), then a second x (tag 2). The walk goes root, a,
// x and stops there, while a breadth-first walk would give tag 2.
TEST_F(LayoutDescriptionTest, FindIsDepthFirstInChildOrder) {
    // "x" appears deep in the first branch and shallow in the second: depth
    // first takes the deep one.
    auto d = LayoutDescription::parse(R"({"root": {"type": "node", "children": [
        {"type": "node", "name": "a", "children": [{"type": "node", "name": "x", "tag": 1}]},
        {"type": "node", "name": "x", "tag": 2}]}})",
                                      "find.csb");
    ASSERT_TRUE(d.has_value());
    ASSERT_NE(d->find("x"), nullptr);
    EXPECT_EQ(d->find("x")->tag, 1);
    EXPECT_EQ(d->find("nothing"), nullptr);
}

// Two commas follow the type value. Counting from 1, the first is byte 25 and the second, where
// the grammar breaks, is byte 26, so the reported position is one-based.
TEST_F(LayoutDescriptionTest, MalformedJsonNamesFileAndPosition) {
    auto d = LayoutDescription::parse("{\"root\": {\"type\": \"node\",,}}", "images/Main/broken.csb");
    EXPECT_FALSE(d.has_value());
    std::string line = onlyLogLine();
    EXPECT_NE(line.find("images/Main/broken.csb"), std::string::npos) << line;
    EXPECT_NE(line.find("at byte 26"), std::string::npos) << line;
}

// One bad layout and what must be said about it. Both pointers refer to string literals, which
// live as long as the program, so gtest can keep copies of the struct.
struct RejectCase {
    const char* text;
    const char* expected;  // a part of the one log line
};

class LayoutDescriptionRejects : public LayoutDescriptionTest,
                                 public ::testing::WithParamInterface<RejectCase> {};

// Runs once for each table row. The message is matched by a part of it, so the wording around that
// part may change, but a second log line fails the test.
TEST_P(LayoutDescriptionRejects, LogsOneLineAndYieldsNothing) {
    auto d = LayoutDescription::parse(GetParam().text, "bad.csb");
    EXPECT_FALSE(d.has_value());
    std::string line = onlyLogLine();
    EXPECT_NE(line.find("bad.csb"), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().expected), std::string::npos) << line;
}

// Several rows sit just past a limit: opacity 256 where 255 is the top, percent 101, and frame 6
// in a timeline of 5. The two keys at frame 2 show that ascending order allows no equal frames.
// 4e38 and 1e39 fit a double but exceed the largest float, about 3.4e38. Paths such as
// /root/children/0 count array entries from zero.
INSTANTIATE_TEST_SUITE_P(
    LayoutFile, LayoutDescriptionRejects,
    ::testing::Values(
        RejectCase{R"([1, 2])", "the file must hold an object"},
        RejectCase{R"({"nodes": {}})", "unknown field \"nodes\""},
        RejectCase{R"({"version": 2, "root": {"type": "node"}})", "only version 1"},
        RejectCase{R"({"timeline": {"duration": 1}})", "needs \"root\""},
        RejectCase{R"({"root": {"name": "x"}})", "node without \"type\""},
        RejectCase{R"({"root": {"type": "node", "children": [{"type": "widget", "name": "w"}]}})",
                   "/root/children/0: unknown node type \"widget\""},
        RejectCase{R"({"root": {"type": "node", "name": "r", "colour": [1, 2, 3]}})",
                   "/root (\"r\"): unknown field \"colour\""},
        RejectCase{R"({"root": {"type": "sprite", "image": "a.png", "percent": 5}})",
                   "field \"percent\" does not belong to type \"sprite\""},
        RejectCase{R"({"root": {"type": "sprite"}})", "type \"sprite\" needs the field \"image\""},
        RejectCase{R"({"root": {"type": "button", "pressed": "p.png"}})", "needs the field \"normal\""},
        RejectCase{R"({"root": {"type": "node", "opacity": 256}})", "field \"opacity\": expected an integer from 0 to 255"},
        RejectCase{R"({"root": {"type": "node", "position": [1]}})", "field \"position\": expected [x, y]"},
        RejectCase{R"({"root": {"type": "node", "position": 3}})", "field \"position\": expected [x, y]"},
        RejectCase{R"({"root": {"type": "node", "size": [-1, 2]}})", "field \"size\""},
        RejectCase{R"({"root": {"type": "node", "position": [0, -1e39]}})",
                   "field \"position\": the number -1e+39 is outside the range of a float"},
        RejectCase{R"({"root": {"type": "node", "scale": 4e38}})", "field \"scale\": the number 4e+38 is outside"},
        RejectCase{R"({"root": {"type": "text", "width": 1e300}})", "field \"width\": the number 1e+300 is outside"},
        RejectCase{R"({"root": {"type": "node", "color": [0, 0, 300]}})", "field \"color\""},
        RejectCase{R"({"root": {"type": "node", "visible": 1}})", "field \"visible\": expected true or false"},
        RejectCase{R"({"root": {"type": "text", "align": "middle"}})", "field \"align\""},
        RejectCase{R"({"root": {"type": "scrollView", "direction": "both"}})", "field \"direction\""},
        RejectCase{R"({"root": {"type": "slider", "bar": "b", "ball": "c", "percent": 101}})", "field \"percent\""},
        RejectCase{R"({"root": {"type": "node", "children": {}}})", "\"children\" must be an array"},
        RejectCase{R"({"root": {"type": "node"}, "timeline": {"tracks": []}})", "needs \"duration\""},
        RejectCase{R"({"root": {"type": "node"}, "timeline": {"duration": 5, "loop": true}})", "unknown field \"loop\""},
        RejectCase{R"({"root": {"type": "node", "name": "a"}, "timeline": {"duration": 5, "tracks": [
            {"node": "b", "property": "scale", "frames": [{"frame": 0, "value": 1}]}]}})",
                   "no node named \"b\""},
        RejectCase{R"({"root": {"type": "node", "name": "a"}, "timeline": {"duration": 5, "tracks": [
            {"node": "a", "property": "rotation", "frames": [{"frame": 0, "value": 1}]}]}})",
                   "\"property\" must be"},
        RejectCase{R"({"root": {"type": "node", "name": "a"}, "timeline": {"duration": 5, "tracks": [
            {"node": "a", "property": "opacity", "frames": [{"frame": 6, "value": 1}]}]}})",
                   "/timeline/tracks/0/frames/0: \"frame\" must be an integer from 0 to 5"},
        RejectCase{R"({"root": {"type": "node", "name": "a"}, "timeline": {"duration": 5, "tracks": [
            {"node": "a", "property": "opacity", "frames": [{"frame": 2, "value": 1}, {"frame": 2, "value": 3}]}]}})",
                   "ascending frame order"},
        RejectCase{R"({"root": {"type": "node", "name": "a"}, "timeline": {"duration": 5, "tracks": [
            {"node": "a", "property": "visible", "frames": [{"frame": 0, "value": 1}]}]}})",
                   "\"value\" of visible must be true or false"},
        RejectCase{R"({"root": {"type": "node", "name": "a"}, "timeline": {"duration": 5, "tracks": [
            {"node": "a", "property": "position", "frames": [{"frame": 0, "value": [1e39, 2]}]}]}})",
                   "\"value\" of position: the number 1e+39 is outside the range of a float"},
        RejectCase{R"({"root": {"type": "node", "name": "a"}, "timeline": {"duration": 5, "tracks": [
            {"node": "a", "property": "position", "frames": [{"frame": 0, "value": [1, 2], "ease": 1}]}]}})",
                   "unknown field \"ease\""},
        RejectCase{R"({"root": {"type": "node", "name": "a"}, "timeline": {"duration": 5, "tracks": [
            {"node": "a", "property": "position", "frames": []}]}})",
                   "\"frames\" must be a non-empty array"}));

// 1e400 is beyond even a double, whose largest value is about 1.8e308, so this differs from the
// 1e39 rows, which a double can hold.
TEST_F(LayoutDescriptionTest, NumbersTooLargeForTheParserAreRefused) {
    EXPECT_FALSE(LayoutDescription::parse(R"({"root": {"type": "node", "position": [1e400, 0]}})", "big.csb"));
    EXPECT_NE(onlyLogLine().find("big.csb"), std::string::npos);
}

TEST_F(LayoutDescriptionTest, DamagedCopiesOfAGoodFileNeverThrow) {
    // Each copy has a few bytes overwritten or cut short: parse must refuse or
    // accept it, never throw or crash.
    std::mt19937 random(20261223);
    // The seed is fixed and mt19937 gives the same sequence on each platform, so a failing copy
    // comes up again at the same i. Taking remainders keeps that true, since the standard
    // distributions may differ between libraries.
    const std::string good = kEveryKind;
    int refused = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string text = good;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) text[random() % text.size()] = static_cast<char>(random() % 256);
        // One copy in seven is also cut to a length from 0 to one less than the full one, so even
        // an empty text is within range.
        if (i % 7 == 0) text.resize(random() % text.size());
        // Without this the lines of earlier copies would add up and break the count of one below.
        Log::clearCaptured();
        std::optional<LayoutDescription> d;
        EXPECT_NO_THROW(d = LayoutDescription::parse(text, "damaged.csb"));
        if (!d) {
            ++refused;
            EXPECT_EQ(Log::captured().size(), 1u);
        }
    }
    // Guards the test itself: if nearly all copies were accepted, the refusal check above would
    // hardly run. More than half of the 3000 must be refused.
    EXPECT_GT(refused, 1500);
}

// Wraps 5000 nodes around an innermost one and closes each of them properly. As the JSON is well
// formed, the refusal has to come from the depth and not from the syntax.
TEST_F(LayoutDescriptionTest, DeepNestingIsRefusedNotRecursed) {
    std::string text = "{\"root\": ";
    const int depth = 5000;
    for (int i = 0; i < depth; ++i) text += "{\"type\": \"node\", \"children\": [";
    text += "{\"type\": \"node\"}";
    for (int i = 0; i < depth; ++i) text += "]}";
    text += "}";
    EXPECT_FALSE(LayoutDescription::parse(text, "deep.csb").has_value());
    EXPECT_NE(onlyLogLine().find("nested deeper than"), std::string::npos);
}

}  // namespace

namespace {

TEST(LayoutAssets, LoadIndicatorIsAValidLoopingLayout) {
    std::ifstream in(std::string(MIROKAN_SOURCE_DIR) + "/assets/images/load_icon/LoadIcon.csb");
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    Log::toCapture();
    Log::clearCaptured();
    auto d = LayoutDescription::parse(text.str(), "images/load_icon/LoadIcon.csb");
    EXPECT_TRUE(Log::captured().empty());
    // Turned off before the ASSERT lines, which leave the function on failure and would otherwise
    // leave the capture on for later tests.
    Log::off();
    ASSERT_TRUE(d.has_value());
    ASSERT_TRUE(d->timeline.has_value());
    EXPECT_GT(d->timeline->duration, 0);
    EXPECT_FALSE(d->timeline->tracks.empty());
    // Every animated dot must come back to where it started, or the loop jumps.
    for (const auto& track : d->timeline->tracks) {
        // The comparison is exact, so the values at frame 0 and at the last frame must be the same
        // number, not merely close.
        EXPECT_EQ(track.sample(0).x, track.sample(static_cast<float>(d->timeline->duration)).x) << track.node;
    }
}

}  // namespace
