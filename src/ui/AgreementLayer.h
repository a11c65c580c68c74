#pragma once
// The terms of use and the inquiry form, opened from the title. Three pages,
// each a layout "images/Main/<page>.csb": "Agreement" (the terms, scrolling),
// "Inquiry" (a category, the player's address, name and message) and "Thanks".
// Sending composes a "mailto:" address with a fixed subject and a body of
// keyword lines and hands it to the device's mail app; no server is involved.
//
// Use: create, add to a parent, disp(callback, "Agreement"). Opening takes 16
// frames, a page switch 1, closing 17; the dialog only closes with value 1.
#include <array>
#include <ctime>
#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "ui/ModalInput.h"
#include "engine/nodes/Layer.h"
#include "engine/ui/EditBox.h"

namespace engine {
class LayerColor;
}

class AgreementLayer : public engine::Layer, public engine::ui::EditBoxDelegate {
public:
    enum Button : int { CLOSE = 1, OK = 2, CANCEL = 4 };
    enum State : int { READY = 0, OPENING = 1, CLOSING = 2, CLOSED = 3 };

    static constexpr const char* kAgreementPage = "Agreement";
    static constexpr const char* kInquiryPage = "Inquiry";
    static constexpr const char* kThanksPage = "Thanks";
    static constexpr const char* kScrollLayout = "images/Main/AgreementScroll.csb";
    static constexpr const char* kTermsText = "text/agreement.txt";
    static constexpr const char* kFont = "fonts/Hannari.ttf";
    static constexpr const char* kRadioOff = "images/Main/radio_button_off.png";
    static constexpr const char* kRadioOn = "images/Main/radio_button_on.png";
    static constexpr const char* kBodyBox = "images/Main/bg_inquiry_editbox.png";
    static constexpr const char* kLineBox = "images/Main/bg_inquiry_editbox2.png";
    static constexpr const char* kSubject = "【Mirokan】Mirokanアプリからのお問い合わせ";
    /// The tracker value of each radio button, left to right.
    static constexpr std::array<const char*, 3> kCategories = {"不具合", "要望", "質問"};
    static constexpr int kDueDays = 5;
    static constexpr int kDimOpacity = 192;
    static constexpr float kOpenStep = 0.0625f;       // 16 frames
    static constexpr float kPageStep = 1;             // 1 frame
    static constexpr float kCloseStep = 1.0f / 17.0f;  // 17 frames
    static constexpr float kZoomSeconds = 0.25f;
    static constexpr int kPressEffect = 1;
    static constexpr float kFieldFontSize = 30;

    using Callback = std::function<void(int value)>;

    static AgreementLayer* create();
    ~AgreementLayer() override;

    void disp(Callback callback, const std::string& page);
    /// Replaces the shown page.
    void change(const std::string& page);
    void openMailer(const std::string& message, const std::string& address, const std::string& name);
    /// The percent-encoded body for today's date and the selected category.
    std::string format(const std::string& deviceBlock, const std::string& address, const std::string& name) const;
    void close(int value);
    void update(float dt) override;

    /// The body for a given day and category (0..2); format's arithmetic.
    static std::string composeBody(const std::tm& today, int category, const std::string& deviceBlock,
                                   const std::string& address, const std::string& name);
    static std::string deviceBlock(const std::string& model, const std::string& os, const std::string& version,
                                   const std::string& message);
    /// The whole "mailto:" address; the body as format makes it.
    static std::string mailUrl(const std::string& supportAddress, const std::string& body);
    /// "%Y-%m-%d" of the day `days` after `today`, months and years rolling over.
    static std::string dateAfter(const std::tm& today, int days);

    void editBoxReturn(engine::ui::EditBox*) override {}

    engine::Node* getLayout() const { return layout; }
    engine::LayerColor* getDimLayer() const { return dimLayer; }
    int getButtonMask() const { return buttonMask; }
    int getState() const { return state; }
    float getStep() const { return step; }
    int getResult() const { return result; }
    const std::string& getPage() const { return page; }
    const std::string& getUserName() const { return userName; }
    const std::string& getUserAddress() const { return userAddress; }
    const std::string& getMessageBody() const { return messageBody; }
    /// The category of the selected radio button (0 when there is none).
    int selectedCategory() const;

protected:
    AgreementLayer() = default;
    bool init() override;

private:
    void onBackKey(engine::KeyCode key);
    void switchPage(const std::string& next);
    void send();
    void buildForm();
    void zoom(float fromScale, float toScale, engine::Vec2 to);
    engine::ui::EditBox* box(const char* name) const;

    ModalInput modalInput;  // the modal blocker and the back key; installed by disp
    engine::Node* layout = nullptr;           // child of this layer, not owned here
    engine::LayerColor* dimLayer = nullptr;  // child of this layer, not owned here
    int buttonMask = 0;
    int state = READY;
    float progress = 0;
    float step = 0;
    Callback callback = [](int) {};
    int result = 0;
    std::string page;
    std::string userName;
    std::string userAddress;
    std::string messageBody;
};
