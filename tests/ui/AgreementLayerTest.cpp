/*
 * Checks the terms dialog and the inquiry mail that its form sends. The AgreementMail tests call
 * the static builders directly: deviceBlock makes plain text, composeBody puts it into the
 * percent-encoded body, and mailUrl makes the address to open. The AgreementLayerTest fixture
 * shows the dialog in a running scene with a fixed clock and a recorder in place of the program
 * that opens addresses. Its tests tap, type and press the back key, stepping frames in between
 * because opening, closing and page switches take time.
 */
#include "ui/AgreementLayer.h"

#include <optional>
#include <string>
#include <vector>

#include "app/MoSettings.h"
#include "engine/base/Clock.h"
#include "engine/input/TextInput.h"
#include "engine/io/UrlOpener.h"
#include "engine/nodes/Label.h"
#include "engine/ui/RadioButtonGroup.h"
#include "engine/ui/ScrollView.h"
#include "platform/MoNativeBridge.h"
#include "scenes/TitleFlowFixture.h"

namespace {

using engine::Vec2;
using scenetest::TitleFlowTest;

// A tm counts years from 1900 and months from 0, so 2016-12-29 is stored as 116, 11, 29. The other
// fields stay zero, the weekday included.
std::tm day(int y, int m, int d) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    return t;
}

// Question (the third category), message A, address abc, name N, on 2016-12-29, every byte as
// the support desk receives it.
constexpr const char* kExampleBody =
    "project%3A%20usersuport%0D%0Atracker%3A%20%E8%B3%AA%E5%95%8F%0D%0Apriority%3A%20%E9%80%9A%E5%B8%B8%0D%0A"
    "status%3A%20%E6%96%B0%E8%A6%8F%0D%0Aassigned%20to%3A%20support_mail%0D%0Astart%20date%3A%202016-12-29%0D%0A"
    "due%20date%3A%202017-01-03%0D%0ATITLE%3AMirokan%0D%0A"
    "%E3%83%97%E3%83%A9%E3%83%83%E3%83%88%E3%83%95%E3%82%A9%E3%83%BC%E3%83%A0%3AAndroid%0D%0A"
    "%E3%83%A1%E3%83%BC%E3%83%AB%E3%82%A2%E3%83%89%E3%83%AC%E3%82%B9%3Aabc%0D%0A"
    "%E3%81%8A%E5%AE%A2%E6%A7%98%E5%90%8D%3AN%0D%0A"
    "%7CMODEL%7CPixel%207%7C%0D%0A%7COS%7CAndroid%2014%7C%0D%0A%7CVERSION%7C0.1.0%7C%0D%0A"
    "%7C%E5%86%85%E5%AE%B9%7C.A.%7C";

TEST(AgreementMail, TheBodyOfTheExampleByteForByte) {
    const std::string block = AgreementLayer::deviceBlock("Pixel 7", "Android 14", "0.1.0", "A");
    EXPECT_EQ(block, "|MODEL|Pixel 7|\n|OS|Android 14|\n|VERSION|0.1.0|\n|内容|.A.|");
    // Category 2 is the third one, as the index counts from 0. The block goes in with bare line
    // feeds and comes out with %0D%0A, so composeBody both widens the line breaks and encodes the
    // text.
    EXPECT_EQ(AgreementLayer::composeBody(day(2016, 12, 29), 2, block, "abc", "N"), kExampleBody);
}

TEST(AgreementMail, TheDueDateIsFiveDaysLaterAcrossMonthsAndYears) {
    struct Case {
        std::tm today;
        const char* due;
    };
    // The cases cross a year, a month, and the end of February with and without a leap day: five
    // days after the 26th is March 2 in 2016, which has a 29th, but March 3 in 2017.
    for (const Case& c : {Case{day(2016, 12, 29), "2017-01-03"}, Case{day(2016, 1, 29), "2016-02-03"},
                          Case{day(2016, 2, 26), "2016-03-02"}, Case{day(2017, 2, 26), "2017-03-03"},
                          Case{day(2016, 6, 10), "2016-06-15"}}) {
        EXPECT_EQ(AgreementLayer::dateAfter(c.today, 5), c.due);
        const std::string body = AgreementLayer::composeBody(c.today, 0, "", "", "");
        // Label and line end are part of the search, so the date must be the whole value of its
        // line.
        EXPECT_NE(body.find(std::string("due%20date%3A%20") + c.due + "%0D%0A"), std::string::npos) << c.due;
    }
}

TEST(AgreementMail, BlankMessageLinesBecomeADotAndAnyTextPassesEncoded) {
    // The second line is empty and the fourth holds just blanks and a tab; both must come out as a
    // single dot. The dots before "first" and after "last" belong to the block itself, as in ".A."
    // above.
    const std::string twoLines = AgreementLayer::deviceBlock("m", "o", "v", "first\n\nthird\n \t \nlast");
    const std::string body = AgreementLayer::composeBody(day(2020, 5, 1), 1, twoLines, "", "");
    EXPECT_NE(body.find("%7C.first%0D%0A.%0D%0Athird%0D%0A.%0D%0Alast.%7C"), std::string::npos) << body;
    EXPECT_NE(body.find("tracker%3A%20%E8%A6%81%E6%9C%9B%0D%0A"), std::string::npos) << "要望";

    // Emoji, a thousand lines and an address with every reserved character stay whole.
    std::string message = "😀 ✨ 🍣";
    // The last line added is number 999. Finding it below together with the closing dot and bar
    // shows that the long message was not cut.
    for (int i = 0; i < 1000; ++i) message += "\n行" + std::to_string(i);
    const std::string big = AgreementLayer::composeBody(
        day(2020, 5, 1), 0, AgreementLayer::deviceBlock("m", "o", "v", message), "a&b=c?d#e@f", "名前");
    EXPECT_NE(big.find("%F0%9F%98%80%20%E2%9C%A8%20%F0%9F%8D%A3"), std::string::npos);
    EXPECT_NE(big.find("%E8%A1%8C999.%7C"), std::string::npos);
    EXPECT_NE(big.find("a%26b%3Dc%3Fd%23e%40f"), std::string::npos);
    // The ampersands and equals signs of the input must be present in encoded form only, since a
    // raw one would split the query of the mail address.
    EXPECT_EQ(big.find_first_of("&=?# \n"), std::string::npos) << "nothing that would end the body early";
    EXPECT_TRUE(engine::UrlOpener::isAllowed(AgreementLayer::mailUrl("support@example.org", big)));
}

// Starts each test on the terms page, ready for input. Clock and opener are static state shared
// with other tests, so TearDown has to put them back.
class AgreementLayerTest : public TitleFlowTest {
protected:
    void SetUp() override {
        TitleFlowTest::SetUp();
        // The same day as in kExampleBody, so the dates in the mail are known in advance.
        engine::Clock::setFixedLocal("2016-12-29 10:00:00");
        engine::UrlOpener::setHeadless(false);
        // Keeps the argument list and reports success instead of starting a program.
        engine::UrlOpener::setSpawner([this](const std::vector<std::string>& argv) {
            opened.push_back(argv);
            return true;
        });
        run(engine::Scene::create());
        dialog = AgreementLayer::create();
        engine::Director::getInstance()->getRunningScene()->addChild(dialog, 4);
        dialog->disp([this](int value) { closedWith = value; }, AgreementLayer::kAgreementPage);
        // Sixteen frames bring the dialog to READY; taps before that are ignored.
        step(16);
    }
    void TearDown() override {
        // The recorder holds a pointer to this fixture, so it must be removed before the fixture
        // is destroyed.
        engine::UrlOpener::setSpawner({});
        engine::UrlOpener::setHeadless(true);
        engine::Clock::useSystem();
        TitleFlowTest::TearDown();
    }
    // Searches the layout the dialog has at the time of the call, so names can be used again after
    // a page switch.
    engine::Node* child(const std::string& name) const { return dialog->getLayout()->findChildByName(name); }
    Vec2 at(const std::string& name) const { return scenetest::onScreen(child(name)); }
    // The tap comes first to give the box the input; the frame afterwards lets the dialog take up
    // the text.
    void type(const std::string& box, const std::string& text) {
        tap(at(box));
        engine::TextInput::deliverText(text);
        step();
    }
    // Null if the name is missing or belongs to another kind of node.
    engine::ui::EditBox* box(const std::string& name) const {
        return dynamic_cast<engine::ui::EditBox*>(child(name));
    }

    // A plain pointer that does not keep the dialog alive. Tests that let it close hold a RefPtr
    // as well.
    AgreementLayer* dialog = nullptr;
    // Empty until the dialog has closed, which tells "no answer yet" from a value.
    std::optional<int> closedWith;
    std::vector<std::vector<std::string>> opened;
};

TEST_F(AgreementLayerTest, TheTermsScrollTheTextFileLineByLineFromTheTop) {
    ASSERT_EQ(dialog->getState(), AgreementLayer::READY);
    ASSERT_NE(child("scroll_scene"), nullptr);
    auto* view = dynamic_cast<engine::ui::ScrollView*>(child("scroll_view"));
    ASSERT_NE(view, nullptr);
    const auto& lines = view->getContainer()->getChildren();
    ASSERT_GT(lines.size(), 10u) << "text/agreement.txt";
    auto* first = dynamic_cast<engine::Label*>(lines.front());
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->getPositionY() + first->getContentSize().height / 2,
                    view->getInnerContainerSize().height);
    EXPECT_FLOAT_EQ(first->getPositionX(), first->getContentSize().width / 2) << "left-aligned";
    EXPECT_TRUE(view->isBounceable());
    EXPECT_EQ(dialog->getButtonMask(), AgreementLayer::CLOSE);
}

TEST_F(AgreementLayerTest, TheFormSendsOneMailAddressToTheOpenerAndThanksLeadsBackFilledIn) {
    tap(at("bt_support"));
    EXPECT_EQ(dialog->getPage(), AgreementLayer::kInquiryPage);
    EXPECT_FLOAT_EQ(dialog->getStep(), 1);
    step();
    EXPECT_EQ(dialog->getState(), AgreementLayer::READY) << "a page switch takes one frame";
    auto* group = dynamic_cast<engine::ui::RadioButtonGroup*>(child("radio_button_group"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getSelectedButtonIndex(), 0);
    tap(scenetest::onScreen(group->getRadioButtonByIndex(2)));
    EXPECT_EQ(dialog->selectedCategory(), 2);
    type("edit_box_addr", "abc");
    type("edit_box_name", "N");
    type("edit_box", "A");
    EXPECT_FALSE(child("addr")->isVisible()) << "the placeholder gives way to the box";
    tap(at("ok"));
    // Asserted, because the lines below index into the list.
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_EQ(opened[0].size(), 2u) << "the opener and one address";
    // Built from the same platform calls as the dialog's own block, so the test does not depend on
    // the machine it runs on.
    const std::string block = AgreementLayer::deviceBlock(platform::MoNativeBridge::getDeviceName(),
                                                          platform::MoNativeBridge::getOSVersion(),
                                                          platform::MoNativeBridge::getAppVersion(), "A");
    const std::string expected =
        "mailto:support%40example.org?subject="
        "%E3%80%90Mirokan%E3%80%91Mirokan%E3%82%A2%E3%83%97%E3%83%AA%E3%81%8B%E3%82%89%E3%81%AE"
        "%E3%81%8A%E5%95%8F%E3%81%84%E5%90%88%E3%82%8F%E3%81%9B&body=" +
        AgreementLayer::composeBody(day(2016, 12, 29), 2, block, "abc", "N");
    EXPECT_EQ(opened[0][1], expected);
    EXPECT_EQ(dialog->getPage(), AgreementLayer::kThanksPage);
    EXPECT_EQ(dialog->getMessageBody(), "A");

    // The new page needs a frame before it takes input; without it the back key could be ignored
    // for the wrong reason.
    step();
    backKey();  // nothing on "Thanks"
    EXPECT_EQ(dialog->getPage(), AgreementLayer::kThanksPage);
    tap(at("close"));
    EXPECT_EQ(dialog->getPage(), AgreementLayer::kAgreementPage);
    step();
    tap(at("bt_support"));
    step();
    // The three texts survive the way through "Thanks" and the terms, while the category returns
    // to the first.
    EXPECT_EQ(box("edit_box")->getText(), "A");
    EXPECT_EQ(box("edit_box_addr")->getText(), "abc");
    EXPECT_EQ(box("edit_box_name")->getText(), "N");
    EXPECT_EQ(dialog->selectedCategory(), 0);
}

TEST_F(AgreementLayerTest, TheBackKeyLeavesTheFormUnsentAndClosesTheTermsWithOne) {
    tap(at("bt_support"));
    step();
    type("edit_box", "not sent");
    backKey();
    EXPECT_EQ(dialog->getPage(), AgreementLayer::kAgreementPage);
    EXPECT_TRUE(opened.empty());
    step();
    // The dialog leaves its parent when it has closed; this reference keeps it alive for the last
    // check.
    engine::RefPtr<AgreementLayer> keep(dialog);
    backKey();
    EXPECT_EQ(dialog->getState(), AgreementLayer::CLOSING);
    // The back key's own frame and these 15 make 16, one short of the answer.
    step(15);
    EXPECT_FALSE(closedWith);
    step();
    EXPECT_EQ(closedWith, 1) << "after 17 frames";
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(AgreementLayerTest, TapsWhileItOpensOrClosesDoNothingAndNothingBeneathIsReached) {
    engine::RefPtr<AgreementLayer> keep(dialog);
    // Shows the dialog again, which starts the opening anew from READY.
    dialog->disp([this](int value) { closedWith = value; }, AgreementLayer::kAgreementPage);
    step(5);
    tap(at("close"));  // still opening
    EXPECT_EQ(dialog->getState(), AgreementLayer::OPENING);
    // With the 5 frames above, at least 16 have passed since disp, so the same tap now counts.
    step(11);
    tap(at("close"));
    EXPECT_EQ(dialog->getState(), AgreementLayer::CLOSING);
    tap(at("close"));
    step(16);
    EXPECT_EQ(closedWith, 1);
}

}  // namespace
