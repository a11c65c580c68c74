/*
 * Runs a sliding button menu as a small state machine. Calls come in the order prepare, setCaption
 * and setItem, start; start builds the nodes and enters OPENING, update counts frames up to
 * CHOOSING, a touch goes through onRowTouch to decide, and update ends CLOSING by removing the
 * nodes. The item lists, buttons and itemLabels share the row number as their index, the last two
 * holding nodes only for rows that syncRows has built. focus carries the choice and outlives the
 * nodes, so the result getters still answer once the menu is gone.
 */
#include "ui/Select1.h"

#include <algorithm>
#include <cmath>

#include "app/AudioHelper.h"
#include "app/MoCommonUtil.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/LayerColor.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"

using engine::Vec2;

namespace {

// The effect asked for on a choice; numbers up to 9 play nothing.
constexpr int kChoiceSound = 1;
// The slide runs in seconds but OPENING is counted in frames. At 60 frames a second its 17 frames
// last about 0.28 s, so the slide has ended before touches count; keep the two in step when
// changing either.
constexpr float kSlideSeconds = 0.25f;
constexpr float kSlideEaseRate = 3;
constexpr float kFadeOutSeconds = 0.2f;
constexpr float kArrowBlinkSeconds = 0.5f;
constexpr float kArrowEaseRate = 2;
// The arrows show once the list is more than this far from an end.
constexpr float kArrowSlack = 5;
// The label inside the outlined caption is this much smaller than the font.
constexpr float kOutlineShrink = 4;
constexpr int kOutlineWidth = 3;
constexpr int kCaptionLeading = 2;

// Takes the pointer by reference, so the caller's member becomes null with the removal and cannot
// be used afterwards.
void removeNode(engine::Node*& node) {
    if (node) node->removeFromParentAndCleanup(true);
    node = nullptr;
}

}  // namespace

// Matches the whole text exactly. The returned view points into the constant table, so it stays
// valid after the call; an empty view marks a plain row.
std::string_view Select1::commandImage(const std::string& text) {
    for (const CommandImage& row : kCommandImages)
        if (row.text == text) return row.image;
    return {};
}

// Forgets old nodes without touching them, since they may already be destroyed. Items are emptied
// too, so setItem has to come after this call, while captions and the outline setting are kept.
void Select1::prepare(int* flags_, int x, int y, int z, engine::Node* parent_, const char* fontFile,
                      int fontSize) {
    flags = flags_;
    originX = x;
    originY = y;
    zOrder = z;
    parent = parent_;
    fontConfig = FontConfig{fontFile ? fontFile : "", static_cast<float>(fontSize)};
    // Set once per chapter: whatever a previous stage showed went with it.
    layout = nullptr;
    overlayLayout = nullptr;
    scrollView = nullptr;
    container = nullptr;
    touchGuard = nullptr;
    backButton = nullptr;
    touchListener.reset();
    state = IDLE;
    type = 0;
    itemCount = 0;
    focus = kNoFocus;
    backIndex = kNoFocus;
    progress = 0;
    step = 0;
    itemTexts.clear();
    itemIds.clear();
    itemBgNos.clear();
    backText.clear();
    backId = 0;
    backBgNo = 0;
    buttons.clear();
    itemLabels.clear();
    builtFirst = builtEnd = 0;
    captionLabels.fill(nullptr);
    pressedButton = nullptr;
    captionOverflowLogged = false;
    // Must stay after fontConfig is filled, because preload opens the font from it.
    preload();
}

// Gives 20 paths: five command pictures and five plain ones, each normal and highlighted. The
// names must agree with those buildRow puts together, or a row would load its picture while the
// menu is running.
std::vector<std::string> Select1::rowPictures() {
    std::vector<std::string> out;
    for (const CommandImage& row : kCommandImages)
        for (const char* suffix : {".png", "_on.png"})
            out.push_back("images/Main/" + std::string(row.image) + suffix);
    for (int i = 1; i <= kPlainPictures; ++i)
        for (const char* suffix : {".png", "_on.png"})
            out.push_back("images/Main/bt_layer2_" + std::to_string(i) + suffix);
    return out;
}

void Select1::preload() const {
    // Decoding a row picture or opening the font costs milliseconds; done here,
    // at set-up, no frame of the menu pays for it.
    // Instancing a layout once loads every picture it shows; the nodes are let go.
    engine::LayoutReader::createNode(kLayoutFile);
    engine::LayoutReader::createNode(kOverlayFile);
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    for (const std::string& picture : rowPictures()) textures->addImage(picture);
    if (!fontConfig.fontFilePath.empty())
        engine::Label::createWithTTF("戻る", fontConfig.fontFilePath, fontConfig.fontSize);
}

void Select1::setCaption(int index, const std::string& text) {
    if (index < 0 || index >= kCaptionCount) {
        // The flag keeps a script that sends many extra lines from flooding the log; prepare and
        // clear arm it again.
        if (!captionOverflowLogged)
            MK_WARN("Select1: caption line %d not shown (the menu shows %d lines)", index, kCaptionCount);
        captionOverflowLogged = true;
        return;
    }
    captions[static_cast<std::size_t>(index)] = MoCommonUtil::sjisToUtf8(text);
}

const std::string& Select1::getCaption(int index) const {
    static const std::string none;
    if (index < 0 || index >= kCaptionCount) return none;
    return captions[static_cast<std::size_t>(index)];
}

// Converts the text, breaks it if long, then files it as a row or as the back item. A second back
// item replaces the first, and secondValue is ignored.
void Select1::setItem(int id, int /*secondValue*/, const std::string& text, int bgNo) {
    std::string utf8 = MoCommonUtil::sjisToUtf8(text);
    const int n = MoCommonUtil::utf8Strlen(utf8);
    if (n > kOneLineChars) {
        // Counts characters, not bytes, so no UTF-8 sequence is cut. The first line takes the odd
        // character: 9 characters become 5 and 4, 8 become 4 and 4.
        const int first = (n + 1) / 2;
        utf8 = MoCommonUtil::utf8SubStr(utf8, 0, static_cast<unsigned>(first)) + "\n" +
               MoCommonUtil::utf8SubStr(utf8, first, static_cast<unsigned>(n - first));
    }
    if (utf8 == kBackText) {
        backIndex = kBackIndex;
        backText = utf8;
        backId = id;
        backBgNo = bgNo;
        return;
    }
    // The three lists grow together with itemCount, so one row number is valid in each of them.
    itemIds.push_back(id);
    itemTexts.push_back(std::move(utf8));
    itemBgNos.push_back(bgNo);
    ++itemCount;
}

// Captions hang on parent rather than on layout, so removing the layout does not take them along.
void Select1::removeCaptionLabels() {
    for (engine::Label*& label : captionLabels) {
        if (label) label->removeFromParentAndCleanup(true);
        label = nullptr;
    }
}

// Takes down the layouts and everything below them but keeps items and focus, which the result
// getters still need. It can be called when nothing is shown.
void Select1::removeShown() {
    // The listener goes first because its callback holds a plain pointer to touchGuard, which is
    // removed with the layout below.
    if (touchListener) engine::Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener.get());
    touchListener.reset();
    // Detached before the nodes go, so a late scroll event cannot reach syncRows through this
    // object.
    if (scrollView) scrollView->setDelegate(nullptr);
    removeNode(layout);
    removeNode(overlayLayout);
    scrollView = nullptr;
    container = nullptr;
    touchGuard = nullptr;
    backButton = nullptr;
    pressedButton = nullptr;
    // The vectors keep their size; only the entries become null, so getButton and getItemLabel
    // return null for each row from here on.
    std::fill(buttons.begin(), buttons.end(), nullptr);
    std::fill(itemLabels.begin(), itemLabels.end(), nullptr);
    builtFirst = builtEnd = 0;
}

// Ends a start that cannot succeed. Clearing focus makes hasResult false, so the owner sees a menu
// that is not busy and has no choice.
void Select1::closeAtOnce(const char* why) {
    MK_WARN("Select1: %s: the menu closes at once", why);
    removeShown();
    removeCaptionLabels();
    for (std::string& caption : captions) caption.clear();
    focus = kNoFocus;
    state = IDLE;
}

void Select1::start() {
    // A start while a menu is still up replaces it instead of stacking a second one.
    removeShown();
    if (!parent) {
        closeAtOnce("no parent was prepared");
        return;
    }
    if (itemCount == 0 && backIndex < 0) {
        closeAtOnce("no rows and no back item");
        return;
    }
    layout = engine::LayoutReader::createNode(kLayoutFile);
    engine::Node* rect = layout ? layout->findChildByName("rect_scroll") : nullptr;
    if (!rect) {
        // Without its list area the menu could not be closed by the player.
        closeAtOnce(layout ? "\"rect_scroll\" is missing from images/Main/SelectScene.csb"
                           : "images/Main/SelectScene.csb cannot be read");
        return;
    }
    // Both layouts begin slideDistance to the right; the MoveBy further down brings them back by
    // the same amount, to x = 0.
    layout->setPosition(slideDistance, 0);
    parent->addChild(layout, zOrder);
    overlayLayout = engine::LayoutReader::createNode(kOverlayFile);
    if (overlayLayout) {
        overlayLayout->setPosition(slideDistance, 0);
        // Two above zOrder, so the arrows lie over the layout and the captions, which are both
        // added at zOrder.
        parent->addChild(overlayLayout, zOrder + 2);
    }
    state = OPENING;
    progress = 0;
    step = kOpenStep;

    const float W = rect->getContentSize().width * rect->getScaleX();
    const float H = rect->getContentSize().height * rect->getScaleY();
    // The position of rect is taken as its centre, so half the scaled size is subtracted to get
    // the lower left corner that the scroll view and the guard use.
    const Vec2 listOrigin = rect->getPosition() - Vec2(W / 2, H / 2);
    scrollView = engine::ui::ScrollView::create(engine::Size(W, H));
    scrollView->setAnchorPoint(Vec2(0, 0));
    scrollView->setPosition(listOrigin);
    layout->addChild(scrollView);
    // A plain layer holds the rows: a colour layer at opacity 0 would hide
    // them, since opacity cascades to children here.
    container = engine::Layer::create();
    container->setContentSize(engine::Size(W, H));
    scrollView->setContainer(container);
    scrollView->setBounceable(false);
    scrollView->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    scrollView->setZoomScale(1);
    scrollView->setMinScale(1);
    scrollView->setMaxScale(1);
    pressedButton = nullptr;

    // The list's height in double: a huge number of rows cannot overflow it.
    const double listHeight = static_cast<double>(itemCount) * kRowPitch - kRowGap;
    // Never below the view height, so a short list stays at the top of the view. With only a back
    // item the list height is -5 and the view height is used.
    const float C = static_cast<float>(std::max(listHeight, static_cast<double>(H)));
    container->setContentSize(engine::Size(W, C));
    scrollView->setInnerContainerSize(engine::Size(W, C));
    // y grows upwards and offset 0 shows the bottom of the content, so the list has to be moved
    // down to show row 0. With 10 rows the content is 1045 high; in a view of 500 the offset is
    // -545.
    scrollView->setContentOffset(Vec2(0, -(C - H)), false);

    // The guard claims (and swallows) touches that begin outside the list, so
    // rows scrolled out of view and the stage beneath take none.
    touchGuard = engine::LayerColor::create(engine::Color4B{0, 0, 0, 0}, W, H);
    touchGuard->setPosition(listOrigin);
    layout->addChild(touchGuard, 1);
    touchListener = engine::EventListenerTouchOneByOne::create();
    touchListener->setSwallowTouches(true);
    engine::LayerColor* guard = touchGuard;
    touchListener->onTouchBegan = [guard](engine::Touch* touch, engine::Event*) {
        return !MoCommonUtil::checkTouch(guard, touch);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        touchListener.get(), touchGuard);

    // Sized before syncRows, which writes to these vectors by row number.
    buttons.assign(static_cast<std::size_t>(itemCount), nullptr);
    itemLabels.assign(static_cast<std::size_t>(itemCount), nullptr);
    builtFirst = builtEnd = 0;
    syncRows();
    // Set only after the first rows exist: a scroll callback during the set-up above could run
    // syncRows before the vectors have their size.
    scrollView->setDelegate(this);

    bool anyCommand = false;
    for (const std::string& text : itemTexts) anyCommand = anyCommand || !commandImage(text).empty();

    backButton = dynamic_cast<engine::ui::Button*>(layout->findChildByName("bt_return"));
    if (backButton) {
        backButton->setVisible(backIndex >= 0);
        backButton->setTouchEnabled(true);
        // The callback captures this, so the menu object must outlive the button.
        backButton->addTouchEventListener(
            [this](engine::Ref* sender, engine::ui::TouchEventType t) { onBackTouch(sender, t); });
        // Above the guard at 1, so the back button gets its touches before the guard can claim
        // them.
        backButton->setLocalZOrder(2);
    } else {
        MK_WARN("Select1: \"bt_return\" is missing from %s", kLayoutFile);
    }
    const bool backShown = backButton && backButton->isVisible();

    if (overlayLayout) {
        for (const char* name : {"bt_up", "bt_down"}) {
            engine::Node* arrow = overlayLayout->findChildByName(name);
            if (!arrow) continue;
            if (auto* widget = dynamic_cast<engine::ui::Widget*>(arrow)) widget->setTouchEnabled(false);
            arrow->setOpacity(0);
            arrow->runAction(engine::RepeatForever::create(engine::Sequence::create({
                engine::EaseOut::create(engine::FadeIn::create(kArrowBlinkSeconds), kArrowEaseRate),
                engine::EaseIn::create(engine::FadeOut::create(kArrowBlinkSeconds), kArrowEaseRate),
            })));
        }
        // This piece shows only when at least one row is a command and no back button is visible.
        if (engine::Node* base = overlayLayout->findChildByName("menu_base02"))
            base->setVisible(!backShown && anyCommand);
    }

    layout->runAction(engine::EaseOut::create(engine::MoveBy::create(kSlideSeconds, Vec2(-slideDistance, 0)),
                                              kSlideEaseRate));
    if (overlayLayout)
        overlayLayout->runAction(
            engine::EaseOut::create(engine::MoveBy::create(kSlideSeconds, Vec2(-slideDistance, 0)), kSlideEaseRate));

    for (int i = 0; i < kCaptionCount; ++i) {
        engine::Label*& label = captionLabels[static_cast<std::size_t>(i)];
        if (label) label->removeFromParentAndCleanup(true);
        label = engine::Label::createWithTTF(captions[static_cast<std::size_t>(i)], fontConfig.fontFilePath,
                                             fontConfig.fontSize);
        // The style comes before the size is read, because the outlined form uses a smaller font
        // and the position below depends on the size.
        styleCaption(label);
        const engine::Size size = label->getContentSize();
        // Origin is the upper left corner of the first line and the label is placed by its centre.
        // With font size 24 each further line sits 26 lower.
        label->setPosition(static_cast<float>(originX) + size.width / 2,
                           static_cast<float>(originY) - static_cast<float>(i) * (fontConfig.fontSize + kCaptionLeading) -
                               size.height / 2);
        label->setTextColor(engine::Color4B{255, 255, 255, 255});
        parent->addChild(label, zOrder);
    }

    updateFocus(focus);
    updateOffset();
}

// Sets both the font size and the outline in either branch, so a label can be switched back and
// forth by refresh.
void Select1::styleCaption(engine::Label* label) const {
    if (outline) {
        label->setTTF(fontConfig.fontFilePath, fontConfig.fontSize - kOutlineShrink);
        label->enableOutline(engine::Color4B{0, 0, 0, 255}, kOutlineWidth);
    } else {
        label->setTTF(fontConfig.fontFilePath, fontConfig.fontSize);
        label->disableOutline();
    }
}

void Select1::refresh() {
    for (engine::Label* label : captionLabels)
        if (label) styleCaption(label);
}

void Select1::syncRows() {
    // Without rows there is nothing to build; that is the menu with only a back button. container
    // is set and reset together with scrollView, so one test covers both.
    if (!scrollView || itemCount == 0) return;
    const double C = container->getContentSize().height;
    const double H = scrollView->getViewSize().height;
    const double offY = scrollView->getContentOffset().y;
    // Row i spans container y from C - i*pitch - height to C - i*pitch; the
    // view shows -offY .. -offY + H. One row beyond each edge is kept ready.
    const double firstShown = std::floor((C + offY - H - kRowHeight) / kRowPitch) + 1;
    const double lastShown = std::ceil((C + offY) / kRowPitch) - 1;
    const double count = itemCount;
    // Clamped while still double, so the cast to int stays within 0 to itemCount; end is
    // exclusive.
    const int first = static_cast<int>(std::clamp(firstShown - 1, 0.0, count));
    const int end = static_cast<int>(std::clamp(lastShown + 2, 0.0, count));
    // builtFirst and builtEnd must hold the old range until both loops are done. Rows in both
    // ranges are left alone and keep their nodes, and a jump to a distant part simply drops all
    // old rows and builds all new ones.
    for (int i = builtFirst; i < builtEnd; ++i)
        if (i < first || i >= end) dropRow(i);
    for (int i = first; i < end; ++i)
        if (i < builtFirst || i >= builtEnd) buildRow(i);
    builtFirst = first;
    builtEnd = end;
}

void Select1::buildRow(int row) {
    const std::size_t r = static_cast<std::size_t>(row);
    const std::string& text = itemTexts[r];
    const std::string_view command = commandImage(text);
    std::string normal, pressed;
    if (!command.empty()) {
        normal = "images/Main/" + std::string(command) + ".png";
        pressed = "images/Main/" + std::string(command) + "_on.png";
    } else {
        // Command rows count in the cycle as well, since the number comes from the row index: row
        // 0 takes picture 1, row 4 picture 5, row 5 picture 1 again.
        const std::string number = std::to_string(row % kPlainPictures + 1);
        normal = "images/Main/bt_layer2_" + number + ".png";
        pressed = "images/Main/bt_layer2_" + number + "_on.png";
    }
    engine::ui::Button* button = engine::ui::Button::create(normal, pressed);
    button->setName("bt_select" + std::to_string(row));
    button->setTouchEnabled(true);
    // Not swallowing: a drag that starts on a row still scrolls the list.
    button->setSwallowTouches(false);
    button->addTouchEventListener(
        [this, row](engine::Ref* sender, engine::ui::TouchEventType t) { onRowTouch(row, sender, t); });
    const engine::Size size = button->getContentSize();
    const float C = container->getContentSize().height;
    // The top edge lies row * kRowPitch below the top of the content. In content 1045 high, row 2
    // starts at 835, and a picture 100 high has its centre at 785. syncRows relies on the same
    // layout.
    const Vec2 at(size.width / 2, C - static_cast<float>(row) * kRowPitch - size.height / 2);
    button->setPosition(at);
    // A list still moving while the menu closes can bring in new rows; they get the same highlight
    // that decide gave the others.
    if (state == CLOSING) button->setHighlighted(row == focus);
    container->addChild(button);
    buttons[r] = button;

    engine::Label* label = engine::Label::createWithTTF(text, fontConfig.fontFilePath, fontConfig.fontSize);
    label->setAlignment(engine::TextHAlignment::LEFT);
    label->setVisible(command.empty());  // a command's picture carries its own text
    label->setTextColor(engine::Color4B{0, 0, 0, 255});
    label->setPosition(at);
    container->addChild(label, 1);
    itemLabels[r] = label;
}

void Select1::dropRow(int row) {
    const std::size_t r = static_cast<std::size_t>(row);
    if (buttons[r]) {
        // The address could be reused by a later button, which would then pass for the pressed
        // one.
        if (pressedButton == buttons[r]) pressedButton = nullptr;
        buttons[r]->removeFromParentAndCleanup(true);
    }
    if (itemLabels[r]) itemLabels[r]->removeFromParentAndCleanup(true);
    buttons[r] = nullptr;
    itemLabels[r] = nullptr;
}

// Touches count only in CHOOSING, so nothing can be picked during the slide or after a choice.
void Select1::onRowTouch(int row, engine::Ref* sender, engine::ui::TouchEventType t) {
    if (state != CHOOSING) return;
    switch (t) {
        case engine::ui::TouchEventType::BEGAN:
            pressedButton = sender;
            updateFocus(row);
            break;
        case engine::ui::TouchEventType::ENDED:
            // pressedButton is null here if the list scrolled since the touch began; the release
            // then clears the focus instead of choosing.
            if (sender == pressedButton && state == CHOOSING) {
                focus = row;
                decide();
            } else {
                updateFocus(kNoFocus);
            }
            break;
        case engine::ui::TouchEventType::CANCELED:
            updateFocus(kNoFocus);
            break;
        case engine::ui::TouchEventType::MOVED:
            break;
    }
}

void Select1::onBackTouch(engine::Ref* sender, engine::ui::TouchEventType t) {
    // The back button is chosen like a row, with the back item's index.
    onRowTouch(backIndex, sender, t);
}

void Select1::scrollViewDidScroll(engine::ui::ScrollView*) {
    updateOffset();
    // A touch that scrolled the list must not choose the row it ends on.
    pressedButton = nullptr;
    syncRows();
}

void Select1::updateOffset() {
    if (!overlayLayout || !scrollView) return;
    const float y = scrollView->getContentOffset().y;
    const float C = container->getContentSize().height;
    const float H = scrollView->getViewSize().height;
    // For C = 1045 and H = 500 the offset runs from -545 at the top to 0 at the bottom. The up
    // arrow needs y above -540, the down arrow y below -5. If the list fits, C equals H, y is 0
    // and both stay hidden.
    if (engine::Node* up = overlayLayout->findChildByName("bt_up")) up->setVisible(H - C + kArrowSlack < y);
    if (engine::Node* down = overlayLayout->findChildByName("bt_down")) down->setVisible(y < -kArrowSlack);
}

// Only begins the closing; update removes the nodes some frames later, so the button whose
// callback led here is not removed while that callback runs. Called without a focus, it still
// closes the menu, with no result.
void Select1::decide() {
    if (state != CHOOSING) return;
    AudioHelper::getInstance()->playSE(kChoiceSound, 0);
    state = CLOSING;
    progress = 0;
    step = kCloseStep;
    for (int i = builtFirst; i < builtEnd; ++i)
        if (engine::ui::Button* b = buttons[static_cast<std::size_t>(i)]) b->setHighlighted(i == focus);
    if (backButton) backButton->setHighlighted(backIndex == focus);
    for (engine::Node* node : {layout, overlayLayout}) {
        if (!node) continue;
        // Ends a slide that is still running on this node before the fade starts.
        node->stopAllActions();
        node->runAction(engine::FadeOut::create(kFadeOutSeconds));
    }
}

// Progress goes by calls, not by elapsed time, so it must be called exactly once per frame.
void Select1::update(float) {
    if (state == OPENING) {
        progress += step;
        if (progress >= 1) state = CHOOSING;
    } else if (state == CLOSING) {
        progress += step;
        if (progress >= 1) {
            // Items and focus are left in place, so the owner can read the result after the state
            // turns IDLE.
            removeShown();
            removeCaptionLabels();
            for (std::string& caption : captions) caption.clear();
            state = IDLE;
        }
    }
}

bool Select1::hasResult() const {
    // With no back item both values can be -1; the comparison then holds, but the test on
    // backIndex still answers no.
    if (focus == backIndex) return backIndex >= 0;
    return focus >= 0 && focus < itemCount;
}

// An item may itself carry the id -1, so hasResult is the sure way to tell whether a choice was
// made.
int Select1::getResult() const {
    if (!hasResult()) return -1;
    if (focus == backIndex) return backId;
    return itemIds[static_cast<std::size_t>(focus)];
}

std::string Select1::getResultItem() const {
    if (!hasResult()) return {};
    if (focus == backIndex) return backText;
    return itemTexts[static_cast<std::size_t>(focus)];
}

// progress and step need no reset, because start sets both.
void Select1::clear() {
    removeShown();
    removeCaptionLabels();
    for (std::string& caption : captions) caption.clear();
    itemTexts.clear();
    itemIds.clear();
    itemBgNos.clear();
    backText.clear();
    buttons.clear();
    itemLabels.clear();
    backId = 0;
    backBgNo = 0;
    state = IDLE;
    focus = kNoFocus;
    backIndex = kNoFocus;
    itemCount = 0;
    type = 0;
    captionOverflowLogged = false;
}

engine::Label* Select1::getCaptionLabel(int index) const {
    if (index < 0 || index >= kCaptionCount) return nullptr;
    return captionLabels[static_cast<std::size_t>(index)];
}

engine::ui::Button* Select1::getButton(int row) const {
    // Checked against the vector, not itemCount: before start the items exist but the vector does
    // not yet have their size.
    if (row < 0 || static_cast<std::size_t>(row) >= buttons.size()) return nullptr;
    return buttons[static_cast<std::size_t>(row)];
}

engine::Label* Select1::getItemLabel(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= itemLabels.size()) return nullptr;
    return itemLabels[static_cast<std::size_t>(row)];
}

engine::Node* Select1::getContainer() const { return container; }

engine::Node* Select1::getTouchGuard() const { return touchGuard; }

int Select1::getBuiltRowCount() const { return builtEnd - builtFirst; }
