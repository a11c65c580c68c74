/*
 * Runs a modal dialog of swappable pages: terms to read, an inquiry form and a thank-you page.
 * disp opens it and starts the updates; a change of page throws away the old layout, then builds
 * and wires the next. Sending reads the form, composes a percent-encoded mail text and hands a
 * mailto URL to the opener before the page changes. State and progress are shared by these steps:
 * update carries the dialog from opening to ready, where it can be closed, and from closing to the
 * callback and its own removal.
 */
#include "ui/AgreementLayer.h"

#include <chrono>
#include <cstdio>

#include "app/AudioHelper.h"
#include "app/MoAppUtil.h"
#include "app/MoCommonUtil.h"
#include "app/MoSettings.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/io/UrlOpener.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/ui/RadioButton.h"
#include "engine/ui/RadioButtonGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "platform/MoNativeBridge.h"

namespace {

constexpr const char* kLineBreak = "%0D%0A";

bool isBlank(const std::string& piece) { return piece.find_first_not_of(" \t") == std::string::npos; }

// The edit boxes of the inquiry page: placeholder, box name, background, mode, return key.
struct FieldRow {
    const char* placeholder;
    const char* name;
    const char* background;
    engine::ui::EditBox::InputMode mode;
    engine::ui::EditBox::KeyboardReturnType returnKey;
};
// The rows have to stay in the order body, address, name, because buildForm pairs them by index
// with the stored texts. The box names are the ones send looks up.
constexpr std::array<FieldRow, 3> kFields = {{
    {"body", "edit_box", AgreementLayer::kBodyBox, engine::ui::EditBox::InputMode::ANY,
     engine::ui::EditBox::KeyboardReturnType::DEFAULT},
    {"addr", "edit_box_addr", AgreementLayer::kLineBox, engine::ui::EditBox::InputMode::EMAIL_ADDRESS,
     engine::ui::EditBox::KeyboardReturnType::DONE},
    {"name", "edit_box_name", AgreementLayer::kLineBox, engine::ui::EditBox::InputMode::SINGLE_LINE,
     engine::ui::EditBox::KeyboardReturnType::DONE},
}};

std::string layoutFile(const std::string& page) { return "images/Main/" + page + ".csb"; }

}  // namespace

AgreementLayer* AgreementLayer::create() {
    auto* layer = new AgreementLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool AgreementLayer::init() {
    if (!Layer::init()) return false;
    state = READY;
    progress = 0;
    step = 0;
    buttonMask = 0;
    result = 0;
    page.clear();
    userName.clear();
    userAddress.clear();
    messageBody.clear();
    return true;
}

AgreementLayer::~AgreementLayer() = default;

// Null when there is no page, no such child or a child of another type; send then takes the field
// as empty.
engine::ui::EditBox* AgreementLayer::box(const char* name) const {
    return layout ? dynamic_cast<engine::ui::EditBox*>(layout->findChildByName(name)) : nullptr;
}

int AgreementLayer::selectedCategory() const {
    auto* group =
        layout ? dynamic_cast<engine::ui::RadioButtonGroup*>(layout->findChildByName("radio_button_group")) : nullptr;
    // A page without the group counts as category 0, and so does an index outside kCategories,
    // such as -1.
    const int index = group ? group->getSelectedButtonIndex() : 0;
    return index >= 0 && index < static_cast<int>(kCategories.size()) ? index : 0;
}

void AgreementLayer::switchPage(const std::string& next) {
    change(next);
    // change sets kOpenStep itself, so the step for a page switch has to be written after it.
    step = kPageStep;
}

// Removing the old layout takes its radio buttons and edit boxes with it, so anything needed from
// them must be read before this call. The opening phase starts again for each page, and close is
// refused until it ends.
void AgreementLayer::change(const std::string& next) {
    buttonMask = next == kInquiryPage ? (CLOSE | OK) : (next == kAgreementPage || next == kThanksPage) ? CLOSE : OK;
    page = next;
    if (layout) {
        layout->removeFromParent();
        layout = nullptr;
    }
    if (dimLayer) {
        dimLayer->removeFromParent();
        dimLayer = nullptr;
    }
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    dimLayer = engine::LayerColor::create(engine::Color4B{0, 0, 0, static_cast<std::uint8_t>(kDimOpacity)},
                                          visible.width, visible.height);
    // The dim layer is a sibling below the layout, so zoom scales the page and leaves the dimming
    // at full size.
    if (dimLayer) addChild(dimLayer, -1);
    // A missing page still blocks and takes the back key, so the dialog can be left.
    layout = engine::LayoutReader::createNode(layoutFile(next));
    if (layout) {
        layout->setPosition(engine::Vec2(0, 0));
        addChild(layout, 0);
        // A button the page lacks is skipped without a message, so the same calls serve pages with
        // different buttons. Only the ENDED event acts; the other touch events are ignored.
        auto wire = [this](const char* name, std::function<void()> action, bool sound) {
            auto* button = dynamic_cast<engine::ui::Widget*>(layout->findChildByName(name));
            if (!button) return;
            button->addTouchEventListener([action, sound](engine::Ref*, engine::ui::TouchEventType type) {
                if (type != engine::ui::TouchEventType::ENDED) return;
                if (sound) AudioHelper::getInstance()->playSE(kPressEffect, 0);
                action();
            });
        };
        const std::string shown = next;
        if (buttonMask & CLOSE) {
            if (shown == kAgreementPage)
                wire("close", [this] { close(CLOSE); }, true);
            else
                wire("close", [this] { switchPage(kAgreementPage); }, true);
        }
        if (buttonMask & OK) {
            if (shown == kInquiryPage) wire("ok", [this] { send(); }, true);
        }
        wire("bt_support", [this] { switchPage(kInquiryPage); }, false);

        if (shown == kAgreementPage) {
            if (engine::Node* scroll = engine::LayoutReader::createNode(kScrollLayout)) {
                scroll->setPosition(engine::Vec2(0, 0));
                layout->addChild(scroll, 0);
                scroll->setName("scroll_scene");
                auto* view = dynamic_cast<engine::ui::ScrollView*>(scroll->findChildByName("scroll_view"));
                if (view)
                    MoAppUtil::setTextScrollView(view, kTermsText, false);
                else
                    MK_WARN("agreement: no scroll view \"scroll_view\" in \"%s\"", kScrollLayout);
            }
        } else if (shown == kInquiryPage) {
            buildForm();
        }
    }
    state = OPENING;
    progress = 0;
    step = kOpenStep;
}

void AgreementLayer::buildForm() {
    auto* group = engine::ui::RadioButtonGroup::create();
    group->setName("radio_button_group");
    layout->addChild(group, 1);
    for (int i = 0; i < static_cast<int>(kCategories.size()); ++i) {
        auto* radio = engine::ui::RadioButton::create(kRadioOff, kRadioOn);
        if (!radio) continue;
        // Radio buttons stand 400 apart with their labels 60 to the right: the second is at x 600,
        // its label at 660. They join the group in table order because selectedCategory uses the
        // group's index in kCategories.
        radio->setPosition(engine::Vec2(200.f + 400.f * static_cast<float>(i), 500));
        group->addRadioButton(radio);
        layout->addChild(radio, 2);
        if (engine::Label* label = engine::Label::createWithTTF(kCategories[static_cast<std::size_t>(i)], kFont,
                                                                kFieldFontSize)) {
            label->setPosition(engine::Vec2(260.f + 400.f * static_cast<float>(i), 500));
            layout->addChild(label, 2);
        }
    }
    group->setSelectedButton(0);

    const std::array<const std::string*, 3> filled = {&messageBody, &userAddress, &userName};
    for (std::size_t k = 0; k < kFields.size(); ++k) {
        const FieldRow& row = kFields[k];
        engine::Node* placeholder = layout->findChildByName(row.placeholder);
        if (!placeholder) {
            MK_WARN("agreement: no placeholder \"%s\" on the inquiry page", row.placeholder);
            continue;
        }
        placeholder->setVisible(false);
        // The content size leaves out the node's own scale, so a placeholder 300 wide at scale 2
        // needs a box 600 wide.
        const engine::Size size(placeholder->getContentSize().width * placeholder->getScaleX(),
                                placeholder->getContentSize().height * placeholder->getScaleY());
        engine::ui::EditBox* field = engine::ui::EditBox::create(size, row.background);
        if (!field) continue;
        field->setFontName(kFont);
        field->setFontSize(kFieldFontSize);
        field->setFontColor(engine::Color3B{0, 0, 0});
        field->setPlaceHolder("");
        field->setPlaceholderFontName(kFont);
        field->setPlaceholderFontSize(kFieldFontSize);
        field->setPlaceholderFontColor(engine::Color3B{0, 0, 0});
        // The form comes back filled with what the last send stored; init leaves the texts empty.
        field->setText(*filled[k]);
        field->setReturnType(row.returnKey);
        field->setInputMode(row.mode);
        field->setDelegate(this);
        // The placeholder may sit deeper in the tree while the box becomes a direct child of
        // layout, so the point goes through world space into layout space. The box's own position
        // holds the value in between.
        field->setPosition(placeholder->getParent()->convertToWorldSpace(placeholder->getPosition()));
        field->setPosition(layout->convertToNodeSpace(field->getPosition()));
        field->setAnchorPoint(placeholder->getAnchorPoint());
        field->setName(row.name);
        layout->addChild(field, 1);
    }
}

// The order matters: the texts, and the category that format reads from the radio group, exist
// only while the form is the current page. After switchPage the category would fall back to 0.
void AgreementLayer::send() {
    engine::ui::EditBox* body = box("edit_box");
    engine::ui::EditBox* addr = box("edit_box_addr");
    engine::ui::EditBox* name = box("edit_box_name");
    messageBody = body ? body->getText() : "";
    userAddress = addr ? addr->getText() : "";
    userName = name ? name->getText() : "";
    openMailer(messageBody, userAddress, userName);
    switchPage(kThanksPage);
}

std::string AgreementLayer::deviceBlock(const std::string& model, const std::string& os, const std::string& version,
                                        const std::string& message) {
    return "|MODEL|" + model + "|\n|OS|" + os + "|\n|VERSION|" + version + "|\n|内容|." + message + ".|";
}

// The body must arrive percent-encoded already. Encoding it here again would turn its %0D%0A
// breaks into %250D%250A, which no longer decode to line breaks.
std::string AgreementLayer::mailUrl(const std::string& supportAddress, const std::string& body) {
    return "mailto:" + MoCommonUtil::urlencode(supportAddress) + "?subject=" + MoCommonUtil::urlencode(kSubject) +
           "&body=" + body;
}

void AgreementLayer::openMailer(const std::string& message, const std::string& address, const std::string& name) {
    const std::string block = deviceBlock(platform::MoNativeBridge::getDeviceName(),
                                          platform::MoNativeBridge::getOSVersion(),
                                          platform::MoNativeBridge::getAppVersion(), message);
    // One argument to the opener, never a shell; its success is not asked for.
    engine::UrlOpener::openURL(mailUrl(MoSettings::getSupportMail(), format(block, address, name)));
}

// today has to be a real calendar date. tm counts years from 1900 and months from 0, hence the
// additions. Going through sys_days carries over month ends and leap days: 30 January 2024 plus 3
// days gives 2024-02-02.
std::string AgreementLayer::dateAfter(const std::tm& today, int days) {
    using namespace std::chrono;
    const year_month_day day{year{today.tm_year + 1900}, month{static_cast<unsigned>(today.tm_mon + 1)},
                             std::chrono::day{static_cast<unsigned>(today.tm_mday)}};
    const year_month_day later{sys_days{day} + std::chrono::days{days}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(later.year()),
                  static_cast<unsigned>(later.month()), static_cast<unsigned>(later.day()));
    return text;
}

std::string AgreementLayer::composeBody(const std::tm& today, int category, const std::string& block,
                                        const std::string& address, const std::string& name) {
    const std::size_t index = category >= 0 && category < static_cast<int>(kCategories.size())
                                  ? static_cast<std::size_t>(category)
                                  : 0;
    std::string header;
    header += "project: usersuport\n";
    header += std::string("tracker: ") + kCategories[index] + "\n";
    header += "priority: 通常\n";
    header += "status: 新規\n";
    header += "assigned to: support_mail\n";
    header += "start date: " + dateAfter(today, 0) + "\n";
    header += "due date: " + dateAfter(today, kDueDays) + "\n";
    header += "TITLE:Mirokan\n";
    header += "プラットフォーム:Android\n";
    header += "メールアドレス:" + address + "\n";
    header += "お客様名:" + name + "\n";

    std::string body;
    const std::vector<std::string> headerLines = MoCommonUtil::splitString(header, "\n", 0);
    for (std::size_t i = 0; i < headerLines.size(); ++i) {
        if (i > 0) body += kLineBreak;
        body += MoCommonUtil::urlencode(headerLines[i]);
    }
    const std::vector<std::string> blockLines = MoCommonUtil::splitString(block, "\n", 0);
    for (std::size_t i = 0; i < blockLines.size(); ++i) {
        if (i > 0) body += kLineBreak;
        // A line holding nothing but spaces or tabs is sent as a single dot, so a message line of
        // two spaces becomes "."; header lines get no such treatment.
        body += isBlank(blockLines[i]) ? std::string(".") : MoCommonUtil::urlencode(blockLines[i]);
    }
    return body;
}

std::string AgreementLayer::format(const std::string& block, const std::string& address,
                                   const std::string& name) const {
    return composeBody(engine::Clock::localNow(), selectedCategory(), block, address, name);
}

// Stopping the running action first keeps an earlier zoom from working against the new one. Scale
// and move run together: opening on a visible size of 1000 by 600 starts at scale 0 at (500, 300)
// and passes scale 0.5 at (250, 150), so the page grows out of the middle.
void AgreementLayer::zoom(float fromScale, float toScale, engine::Vec2 to) {
    if (!layout) return;
    layout->stopAllActions();
    layout->setScale(fromScale);
    layout->runAction(engine::Spawn::create(
        {engine::ScaleTo::create(kZoomSeconds, toScale), engine::MoveTo::create(kZoomSeconds, to)}));
}

void AgreementLayer::disp(Callback cb, const std::string& first) {
    // An empty callback becomes one that does nothing, so update can call it without a test.
    callback = cb ? std::move(cb) : Callback([](int) {});
    change(first);
    auto* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    if (layout) layout->setPosition(engine::Vec2(visible.width / 2, visible.height / 2));
    zoom(0, 1, engine::Vec2(0, 0));

    modalInput.install(this, [this](engine::KeyCode key) { onBackKey(key); });

    state = OPENING;
    progress = 0;
    step = kOpenStep;
    // Without the updates the state would stay OPENING and close would refuse every request.
    scheduleUpdate();
}

// Goes one step back: from the terms out of the dialog, from the form to the terms. On another
// page the key has no effect.
void AgreementLayer::onBackKey(engine::KeyCode key) {
    if (key != engine::KeyCode::Back) return;
    if (page == kAgreementPage) {
        AudioHelper::getInstance()->playSE(kPressEffect, 0);
        close(CLOSE);
    } else if (page == kInquiryPage) {
        AudioHelper::getInstance()->playSE(kPressEffect, 0);
        switchPage(kAgreementPage);
    }
}

void AgreementLayer::close(int value) {
    // Only a ready dialog can close, so a second press during closing neither restarts it nor
    // replaces the result.
    if (value == 0 || state != READY) return;
    result = value;
    state = CLOSING;
    progress = 0;
    step = kCloseStep;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    zoom(1, 0, engine::Vec2(visible.width / 2, visible.height / 2));
}

// Counts frames, not seconds: with a step of 0.25 a phase lasts four updates, however long each
// one takes.
void AgreementLayer::update(float) {
    if (state == OPENING) {
        progress += step;
        if (progress >= 1) state = READY;
    } else if (state == CLOSING) {
        progress += step;
        if (progress >= 1) {
            state = CLOSED;
            // The callback may drop the last other reference to this layer, so keep holds it alive
            // through the calls below. CLOSED is set before the callback, so a close from inside
            // it is refused.
            engine::RefPtr<AgreementLayer> keep(this);
            const Callback report = callback;
            report(result);
            unscheduleUpdate();
            removeFromParent();
        }
    }
}
