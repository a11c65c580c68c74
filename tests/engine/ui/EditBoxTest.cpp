/*
 * Checks how an edit box gains and loses focus and what it does with typed text, keys and
 * compositions. Input enters through TextInput's static functions, which pass it to the box that
 * has the focus, or to nobody. The box then updates its text and label and calls its delegate,
 * here a recorder whose list of calls shows both what was reported and in which order.
 */
#include "StageFixture.h"

#include "engine/nodes/Label.h"
#include "engine/ui/EditBox.h"
#include "engine/input/TextInput.h"

using engine::Size;
using engine::Vec2;
using engine::ui::EditBox;
using engine::TextInput;

namespace {

// Writes each delegate call into one list, so a single comparison covers the calls, their order
// and the text they carried.
struct Recorder : engine::ui::EditBoxDelegate {
    std::vector<std::string> calls;
    void editBoxEditingDidBegin(EditBox*) override { calls.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { calls.push_back("end"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { calls.push_back("changed " + text); }
    void editBoxReturn(EditBox*) override { calls.push_back("return"); }
};

// A 400 x 60 box centred at (667, 400).
class EditBoxTest : public uitest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        box = EditBox::create(Size(400, 60), png("frame.png", 30, 30, {255, 255, 255, 255}));
        box->setPosition(Vec2(667, 400));
        box->setDelegate(&recorder);
        box->setPlaceHolder("mail");
        scene->addChild(box);
    }
    void TearDown() override {
        // The recorder is a member of the fixture and dies with it, so the box must drop its
        // pointer while both still exist.
        box->setDelegate(nullptr);
        StageTest::TearDown();
    }
    EditBox* box = nullptr;
    Recorder recorder;
};

TEST_F(EditBoxTest, ATapFocusesItAndTypedTextGoesIn) {
    TextInput::deliverText("lost");  // nothing has the focus yet
    EXPECT_EQ(box->getText(), "");
    EXPECT_EQ(box->getShownLabel()->getString(), "mail");
    tap(Vec2(667, 400));
    ASSERT_TRUE(box->isFocused());
    EXPECT_TRUE(TextInput::isActive());
    TextInput::deliverText("a@b");
    // A composition is unfinished input: it appears in the label but not in getText, and the
    // delegate hears nothing of it.
    TextInput::deliverComposition("にほ", 2);
    EXPECT_EQ(box->getText(), "a@b");
    // Searched for rather than compared whole, so the label may show more than the text itself.
    EXPECT_NE(box->getShownLabel()->getString().find("a@bにほ"), std::string::npos);
    TextInput::deliverText("日本");
    EXPECT_EQ(box->getText(), "a@b日本");
    // Removes one whole character, the three bytes of 本, not one byte.
    TextInput::deliverKey(engine::TextKey::Backspace);
    EXPECT_EQ(box->getText(), "a@b日");
    // Each change carries the full text, not the piece added. Neither the lost text nor the
    // composition left an entry.
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"begin", "changed a@b", "changed a@b日本", "changed a@b日"}));
}

TEST_F(EditBoxTest, InputModesDecideWhatALineBreakDoes) {
    struct Case {
        EditBox::InputMode mode;
        const char* typed;
        const char* text;
        bool stillFocused;
    };
    // In ANY mode a line break is kept as text, with CRLF reduced to one newline. The other modes
    // treat the first break as Return: what came before stays, the rest is dropped and the focus
    // goes.
    const Case cases[] = {
        {EditBox::InputMode::ANY, "one\ntwo", "one\ntwo", true},
        {EditBox::InputMode::ANY, "a\r\nb", "a\nb", true},
        {EditBox::InputMode::SINGLE_LINE, "name\nrest", "name", false},
        {EditBox::InputMode::EMAIL_ADDRESS, "x@y.z\n", "x@y.z", false},
    };
    for (const Case& c : cases) {
        box->setText("");
        box->setInputMode(c.mode);
        box->focus();
        TextInput::deliverText(c.typed);
        EXPECT_EQ(box->getText(), c.text) << c.typed;
        EXPECT_EQ(box->isFocused(), c.stillFocused) << c.typed;
        // Rows that kept the focus give it up here, so each row starts with a fresh focus call.
        box->unfocus();
    }
}

TEST_F(EditBoxTest, ReturnKeyEndsASingleLineAndTellsTheDelegate) {
    box->setInputMode(EditBox::InputMode::SINGLE_LINE);
    box->setReturnType(EditBox::KeyboardReturnType::DONE);
    box->focus();
    TextInput::deliverKey(engine::TextKey::Return);
    EXPECT_FALSE(TextInput::isActive());
    // The delegate hears of Return before editing ends.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin", "return", "end"}));
    EXPECT_EQ(box->getReturnType(), EditBox::KeyboardReturnType::DONE);
}

TEST_F(EditBoxTest, BadBytesAreDroppedAndTheLengthLimitHolds) {
    box->setMaxLength(4);
    box->focus();
    // 0xff never occurs in UTF-8, and 0xc3 needs a continuation byte but meets b; both are
    // dropped. Five characters remain and four fit, which is seven bytes, so the limit counts
    // characters. The literal is split because b would otherwise be read as part of the hex
    // escape.
    box->insertText(std::string("a\xff\xc3") + "bé日本");
    EXPECT_EQ(box->getText(), "abé日");
    TextInput::deliverText("more");
    EXPECT_EQ(box->getText(), "abé日");
}

TEST_F(EditBoxTest, FocusMovesBetweenBoxesAndLeavesWithTheBox) {
    auto* other = EditBox::create(Size(400, 60), "");
    other->setPosition(Vec2(667, 200));
    scene->addChild(other);
    tap(Vec2(667, 400));
    // Focusing the second box takes the focus from the first without a call to unfocus.
    tap(Vec2(667, 200));
    EXPECT_TRUE(other->isFocused());
    EXPECT_FALSE(box->isFocused());
    TextInput::deliverText("x");
    EXPECT_EQ(other->getText(), "x");
    EXPECT_EQ(box->getText(), "");
    // Taking the focused box out of the scene must also end text input, or later text would go to
    // a box no longer there.
    other->removeFromParent();
    EXPECT_FALSE(TextInput::isActive());
    TextInput::deliverText("y");  // nobody takes it
    EXPECT_EQ(box->getText(), "");
}

}  // namespace
