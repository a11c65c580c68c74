// Layout files found by fuzzing: each once crashed or overflowed on its way from
// the file to the screen. They are drawn whole here, the way a scene would.
#include "engine/RenderNodeFixture.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"

#include <gtest/gtest.h>

using engine::LayoutReader;
using engine::Log;

namespace {

std::string repro(const std::string& name) { return std::string(MIROKAN_SOURCE_DIR) + "/tests/fixtures/repro/" + name; }

class LayoutReproTest : public rendertest::RenderNodeTest {
protected:
    void SetUp() override {
        RenderNodeTest::SetUp();
        Log::toCapture();
        Log::clearCaptured();
        LayoutReader::purgeCache();
    }
    void TearDown() override {
        LayoutReader::purgeCache();
        RenderNodeTest::TearDown();
    }
};

}  // namespace

TEST_F(LayoutReproTest, AColourLayerTallerThanTheIntRangeInAScrollViewFillsOnlyTheView) {
    engine::Node* layout = LayoutReader::createNode(repro("layout-huge-colour-layer.csb"));
    ASSERT_NE(layout, nullptr);
    scene_->addChild(layout);
    engine::SurfacePtr picture = frame({0, 0, 255, 255});
    ASSERT_TRUE(picture);
    // The 200 x 300 view at the bottom left shows the black layer, cut to the view; the rest stays blue.
    const engine::Color4B black {0, 0, 0, 255}, blue {0, 0, 255, 255};
    EXPECT_TRUE(rendertest::near(engine::readSurfacePixel(picture.get(), 100, 749 - 150), black));
    EXPECT_TRUE(rendertest::near(engine::readSurfacePixel(picture.get(), 199, 749), black));
    EXPECT_TRUE(rendertest::near(engine::readSurfacePixel(picture.get(), 100, 750 - 300), black));
    EXPECT_TRUE(rendertest::near(engine::readSurfacePixel(picture.get(), 201, 749), blue));
    EXPECT_TRUE(rendertest::near(engine::readSurfacePixel(picture.get(), 100, 749 - 301), blue));
    EXPECT_TRUE(rendertest::near(engine::readSurfacePixel(picture.get(), 1000, 100), blue));
}

TEST_F(LayoutReproTest, ANumberBeyondTheFloatRangeIsRefusedNamingItsField) {
    EXPECT_EQ(LayoutReader::createNode(repro("layout-number-1e39.csb")), nullptr);
    ASSERT_EQ(Log::captured().size(), 1u);
    const std::string& line = Log::captured()[0];
    EXPECT_NE(line.find("layout-number-1e39.csb"), std::string::npos) << line;
    EXPECT_NE(line.find("field \"size\": the number 1e+39 is outside the range of a float"), std::string::npos)
        << line;
}

TEST_F(LayoutReproTest, ARectangleWiderThanTheIntRangeDrawsAcrossTheScreen) {
    engine::Node* layout = LayoutReader::createNode(repro("layout-rect-1e30.csb"));
    ASSERT_NE(layout, nullptr);
    scene_->addChild(layout);
    engine::SurfacePtr picture = frame({0, 0, 255, 255});
    ASSERT_TRUE(picture);
    // A black band 10 points tall along the bottom, from edge to edge.
    const engine::Color4B black {0, 0, 0, 255}, blue {0, 0, 255, 255};
    EXPECT_TRUE(rendertest::near(engine::readSurfacePixel(picture.get(), 0, 745), black));
    EXPECT_TRUE(rendertest::near(engine::readSurfacePixel(picture.get(), 1333, 749), black));
    EXPECT_TRUE(rendertest::near(engine::readSurfacePixel(picture.get(), 667, 739), blue));
}
