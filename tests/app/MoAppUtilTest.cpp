/*
 * Checks how a text file, plain or zipped, becomes a page of labels in a scroll view, and that the
 * per-frame update moves the music fade on. The fixture puts a 500 x 300 view on the stage and
 * writes the input files; a test then fills the view and reads back the labels, the container's
 * size or the drawn pixels. Reading is also tested alone, where input that cannot be read gives an
 * empty text. The fade test works on the shared audio helper, so it destroys that instance before
 * and after.
 */
#include "app/MoAppUtil.h"

#include "app/AudioHelper.h"
#include "engine/window/HeadlessSurface.h"
#include "engine/nodes/Label.h"
#include "engine/RenderTestSupport.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/StageFixture.h"

#include <zip.h>

#include <fstream>

using engine::Size;
using engine::ui::ScrollView;

namespace {

// A 500 x 300 scroll view on the stage, and files in the test's folder.
class MoAppUtilTest : public uitest::StageTest {
protected:
    void SetUp() override {
        // Has to come first: the view is added to the scene that the base fixture sets up.
        StageTest::SetUp();
        view = ScrollView::create(Size(500, 300));
        // Off at the start, so that the first test can see setTextScrollView turn it on.
        view->setBounceEnabled(false);
        scene->addChild(view);
    }
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = dir + "/" + name;
        // Binary mode keeps the bytes as given, line breaks included. The temporary stream closes
        // at the end of the statement, so the file is complete when the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // An archive whose entries are (name, data); names ending in "/" are folders.
    std::string writeZip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
        const std::string path = dir + "/" + name;
        int err = 0;
        zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        EXPECT_NE(z, nullptr);
        for (const auto& [entry, data] : entries) {
            // Entry names must not be empty, as back() needs a last character. The slash is cut
            // off because libzip adds its own to a folder's name.
            if (entry.back() == '/') {
                zip_dir_add(z, entry.substr(0, entry.size() - 1).c_str(), ZIP_FL_ENC_UTF_8);
                continue;
            }
            // The last argument, 0, leaves the buffer with the caller: libzip neither copies nor
            // frees it. The data has to live until zip_close, which it does because the entries
            // belong to the caller.
            zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
            zip_file_add(z, entry.c_str(), src, ZIP_FL_ENC_UTF_8);
        }
        // The archive is written here and not by the calls above, so the path is of use only after
        // this succeeds.
        EXPECT_EQ(zip_close(z), 0);
        return path;
    }
    // The labels the page made, in the order they were added.
    std::vector<engine::Label*> labels() const {
        std::vector<engine::Label*> out;
        for (engine::Node* n : view->getContainer()->getChildren())
            if (auto* l = dynamic_cast<engine::Label*>(n)) out.push_back(l);
        return out;
    }
    ScrollView* view = nullptr;
};

TEST_F(MoAppUtilTest, LinesAreCutAt36CharactersAndStackedFromTheTop) {
    // The 36 kana take three bytes each in UTF-8 and the "A" one, 109 bytes in all, so a cut that
    // counted bytes would fall elsewhere.
    const std::string long37 = "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもや" "A";  // 37 characters
    MoAppUtil::setTextScrollView(view, write("text.txt", "first\n" + long37 + "\n\nlast"), false);
    // first, 36 characters, "A", an empty line, last: 5 lines of 31 points; the view is taller.
    EXPECT_EQ(view->getInnerContainerSize(), Size(500, 300));
    const auto ls = labels();
    ASSERT_EQ(ls.size(), 4u);
    EXPECT_EQ(ls[0]->getString(), "first");
    // Dropping the last byte removes just the one-byte "A" and leaves the 36 kana whole.
    EXPECT_EQ(ls[1]->getString(), long37.substr(0, long37.size() - 1));
    EXPECT_EQ(ls[2]->getString(), "A");
    EXPECT_EQ(ls[3]->getString(), "last");
    const int lineOf[] = {0, 1, 2, 4};  // line 3 is empty and only takes its pitch
    for (std::size_t i = 0; i < ls.size(); ++i) {
        const Size s = ls[i]->getContentSize();
        EXPECT_FLOAT_EQ(ls[i]->getPositionX(), s.width / 2) << i;
        EXPECT_FLOAT_EQ(ls[i]->getPositionY(), 300 - 31.f * static_cast<float>(lineOf[i]) - s.height / 2) << i;
        EXPECT_EQ(ls[i]->getTextColor(), (engine::Color4B{255, 255, 255, 255}));
        EXPECT_EQ(ls[i]->getFontFile(), "fonts/Hannari.ttf") << i;
        EXPECT_FLOAT_EQ(ls[i]->getFontSize(), 28) << i;
    }
    EXPECT_TRUE(view->isBounceable());
}

TEST_F(MoAppUtilTest, ATrailingLineBreakAddsAnEmptyLastLine) {
    std::string text;
    // 13 lines of 31 points make 403, more than the view's 300, so here the text sets the
    // container's height.
    for (int i = 0; i < 12; ++i) text += "line\n";  // 12 lines and an empty 13th
    MoAppUtil::setTextScrollView(view, write("t.txt", text), false);
    EXPECT_EQ(view->getInnerContainerSize(), Size(500, 13 * 31));
    EXPECT_EQ(labels().size(), 12u);
    // The first line sits at the top of the container, which shows at the top of the view.
    EXPECT_FLOAT_EQ(labels()[0]->getPositionY(), 13 * 31 - labels()[0]->getContentSize().height / 2);
    // 300 - 403 = -103: the container's bottom hangs 103 points below the view's, which brings the
    // two top edges together.
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 300 - 13 * 31);
}

// Drawn: the first line starts at the view's top left corner, and lines below the
// view are clipped away.
TEST_F(MoAppUtilTest, ThePageDrawsFromTheTopLeftOfTheViewAndIsClipped) {
    // The view now covers x 100 to 600 and y 50 to 350, the bounds the lit pixels are held to
    // below. Moving it off the origin shows that text and clipping follow the view.
    view->setPosition(engine::Vec2(100, 50));
    std::string text;
    // 30 lines and the empty last one take 31 * 31 = 961 points, over three times the view's
    // height, so there is plenty to clip.
    for (int i = 0; i < 30; ++i) text += "MMMMMMMMMM\n";
    MoAppUtil::setTextScrollView(view, write("page.txt", text), false);
    engine::HeadlessSurface surface;
    ASSERT_TRUE(surface.ok());
    auto& ctx = surface.context();
    ctx.beginFrame({0, 0, 0, 255});
    scene->visit(ctx, engine::Affine{}, 255);
    rendertest::keepArtifact(ctx, "MoAppUtil.textPage");
    engine::SurfacePtr frame = ctx.capture();
    ASSERT_TRUE(frame);
    const rendertest::LitBox lit = rendertest::litBox(frame.get(), 128);
    // With no lit pixel the box would say nothing, so the test ends here.
    ASSERT_GT(lit.count, 0);
    EXPECT_GE(lit.minX, 100);
    EXPECT_LT(lit.minX, 110) << "left-aligned at the view's left edge";
    EXPECT_LE(lit.maxY, 350);
    EXPECT_GT(lit.maxY, 350 - 16) << "the first line at the top";
    EXPECT_GE(lit.minY, 50) << "nothing below the view";
    EXPECT_LT(lit.minY, 60) << "the view is full of lines down to its bottom";
    EXPECT_LE(lit.maxX, 600);
}

TEST_F(MoAppUtilTest, AZipShowsItsFirstEntryThatIsNotAFolder) {
    // Two folder entries come first, so simply taking entry 0 would find no text. The second file
    // shows that reading stops after one.
    const std::string path = writeZip("text.zip", {{"docs/", ""}, {"docs/old/", ""}, {"docs/agreement.txt", "規約\n第一条"},
                                                   {"second.txt", "not this"}});
    MoAppUtil::setTextScrollView(view, path, true);
    const auto ls = labels();
    ASSERT_EQ(ls.size(), 2u);
    EXPECT_EQ(ls[0]->getString(), "規約");
    EXPECT_EQ(ls[1]->getString(), "第一条");
}

TEST_F(MoAppUtilTest, ReadTextPageCases) {
    struct Case {
        const char* name;
        std::string path;
        bool zipped;
        std::string text;
    };
    // The length 5 keeps the zero byte and "cd" in the archived data; without it the string would
    // end at "ab" and the row would prove nothing. Missing and damaged files give an empty text,
    // the same as an archive with only folders.
    const Case cases[] = {
        {"plain", write("p.txt", "abc\n"), false, "abc\n"},
        {"missing", dir + "/none.txt", false, ""},
        {"missing zip", dir + "/none.zip", true, ""},
        {"only folders", writeZip("f.zip", {{"a/", ""}, {"a/b/", ""}}), true, ""},
        {"zip entry ends at a zero byte", writeZip("z.zip", {{"t.txt", std::string("ab\0cd", 5)}}), true, "ab"},
        {"damaged zip", write("bad.zip", "PK\x03\x04 not really"), true, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MoAppUtil::readTextPage(c.path, c.zipped), c.text) << c.name;
}

TEST_F(MoAppUtilTest, AMissingFileShowsOneEmptyLine) {
    // Shrinks the container below one line's height; at the view's 300 points the 31 of the empty
    // line would not show.
    view->setInnerContainerSize(Size(500, 20));
    MoAppUtil::setTextScrollView(view, dir + "/none.txt", false);
    EXPECT_TRUE(labels().empty());
    EXPECT_EQ(view->getInnerContainerSize(), Size(500, 31));  // 31 points exceed the 20 it had
    // A null view must be accepted; the test passes if the call simply returns.
    MoAppUtil::setTextScrollView(nullptr, dir + "/none.txt", false);
}

TEST_F(MoAppUtilTest, UpdateAdvancesTheMusicFade) {
    // Starts from a new helper, so a fade left by an earlier test cannot change the count.
    AudioHelper::destroyInstance();
    AudioHelper* audio = AudioHelper::getInstance();
    audio->fadeOutBGM(3);
    ASSERT_TRUE(audio->isFading());
    // One fade step per call: three frames of fading, the fourth ends it.
    for (int i = 0; i < 3; ++i) {
        // The argument is 0 each time and the fade still moves on, so it counts calls and not
        // elapsed time.
        MoAppUtil::update(0);
        EXPECT_TRUE(audio->isFading()) << i;
    }
    MoAppUtil::update(0);
    EXPECT_FALSE(audio->isFading());
    AudioHelper::destroyInstance();
}

}  // namespace
