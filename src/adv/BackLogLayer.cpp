/*
 * Shows the game's text log in a scrolling panel and takes it down again. The close button and the
 * touch listener are made once in init and then switched on and off, while show builds the scroll
 * view, its lines and the shade afresh for each opening. After show has started the growing,
 * update counts frames until the close button and scroll bar can appear. A click on that button
 * starts the shrinking, and update ends it by calling finishClosing, which removes what the
 * opening made.
 */
#include "adv/BackLogLayer.h"

#include <algorithm>
#include <vector>

#include "adv/AdvGame.h"
#include "app/MoCommonUtil.h"
#include "engine/actions/ScaleTo.h"
#include "engine/base/Log.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/LayerColor.h"
#include "engine/render/RenderContext.h"
#include "engine/ui/Button.h"
#include "stage/ScrollBarView.h"

namespace {

// A black panel at half opacity whose lines stay at full brightness. Opacity
// cascades to children here, so the dimming is the fill's own alpha and the
// node itself stays opaque.
class DimPanel : public engine::LayerColor {
public:
    // Null if the fill cannot be set up. The panel is autoreleased, so the caller has to attach it
    // to a parent before the frame ends.
    static DimPanel* create(float width, float height) {
        auto* panel = new DimPanel();
        if (!panel->initWithColor(engine::Color4B{0, 0, 0, 255}, width, height)) {
            delete panel;
            return nullptr;
        }
        panel->autorelease();
        return panel;
    }
    void draw(engine::RenderContext& ctx, const engine::Affine& nodeToWorld, std::uint8_t displayedOpacity) override {
        const engine::Size size = getContentSize();
        // Scales the dimming by the inherited opacity: 255 gives 128, and 128 gives 16384 / 255 =
        // 64.
        const auto alpha = static_cast<std::uint8_t>(unsigned(BackLogLayer::kDimAlpha) * displayedOpacity / 255u);
        ctx.fillRect(engine::worldRect(nodeToWorld, engine::Rect(0, 0, size.width, size.height)), {0, 0, 0, alpha});
    }
};

const std::string& sjisOpenBracket() {
    static const std::string s = MoCommonUtil::utf8ToSjis("【");
    return s;
}
const std::string& sjisCloseBracket() {
    static const std::string s = MoCommonUtil::utf8ToSjis("】");
    return s;
}

}  // namespace

BackLogLayer* BackLogLayer::create() {
    auto* layer = new BackLogLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool BackLogLayer::init() {
    if (!Layer::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();

    closeButton = engine::ui::Button::create(kCloseNormal, kClosePressed);
    if (!closeButton) return false;
    closeButton->setName("bt_close");
    const engine::Size button = closeButton->getContentSize();
    // Inside the panel's top-right corner.
    closeButton->setPosition(visible.width - (visible.width - kPanelWidth) / 2 - button.width / 2,
                             visible.height - (visible.height - kPanelHeight) / 2 - button.height / 2);
    closeButton->addClickEventListener([this](engine::Ref* sender) { menuCloseCallback(sender); });
    closeMenu = engine::Node::create();
    closeMenu->setPosition(0, 0);
    closeMenu->addChild(closeButton);
    addChild(closeMenu, kMenuZOrder);
    // Hidden until update sees the opening finish, so it cannot be clicked while the panel is
    // still growing.
    closeMenu->setVisible(false);

    state = IDLE;
    progress = 0;
    step = 0;
    game = nullptr;
    lineCount = 0;
    scrollBar = nullptr;

    touchListener = engine::EventListenerTouchOneByOne::create();
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener.get(), this);
    dispatcher->setPriority(touchListener.get(), kListenerPriority);
    // Registered but switched off, so a closed back log lets touches through to the stage.
    touchListener->setEnabled(false);
    return true;
}

BackLogLayer::~BackLogLayer() {
    // The scroll view is a child and may outlive this body, so it must not keep a delegate that is
    // being destroyed.
    if (scrollView) scrollView->setDelegate(nullptr);
    if (touchListener) engine::Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener.get());
}

// Needs both tests: a fully open panel is back in IDLE and shows only by its enabled listener,
// while a closing one has the listener off already and shows only by its state.
bool BackLogLayer::isActive() const { return state != IDLE || (touchListener && touchListener->isEnabled()); }

bool BackLogLayer::isNamePlate(const std::string& line) {
    const std::string& open = sjisOpenBracket();
    const std::string& close = sjisCloseBracket();
    // Keeps the size subtraction below from wrapping when the line is shorter than a bracket.
    if (line.size() < open.size() || line.size() < close.size()) return false;
    return line.compare(0, open.size(), open) == 0 &&
           line.compare(line.size() - close.size(), close.size(), close) == 0;
}

void BackLogLayer::show(AdvGame* g) {
    if (isActive()) {
        MK_WARN("FATAL ERROR STATUS");
        return;
    }
    if (!g) {
        MK_WARN("BackLogLayer: no game to show the log of; not opened");
        return;
    }
    // From here on isActive is true, so another show during the opening is refused.
    touchListener->setEnabled(true);
    scheduleUpdate();
    game = g;
    lineCount = 0;

    // Newest entry first, lines 4 .. 0 within an entry: the order they are drawn
    // in, from the bottom of the panel up.
    const int n = game->getLogSize();
    const int entries = n < AdvGame::kLogEntries + 1 ? n : kWrappedEntries;
    const std::string* log = game->getLogBuf();
    // Pointers into the game's log, not copies: they are used up before show returns and must not
    // be kept, because the ring overwrites its lines.
    std::vector<const std::string*> lines;
    lines.reserve(static_cast<std::size_t>(entries * AdvGame::kLogLines));
    for (int j = 0; j < entries; ++j) {
        // Entry n is still being filled, so reading starts one before it: with n = 3 the entries
        // are 2, 1, 0.
        const int entry = AdvGame::logEntryIndex(n - 1 - j);
        for (int l = AdvGame::kLogLines - 1; l >= 0; --l) {
            const std::string& line = log[entry * AdvGame::kLogLines + l];
            if (line.empty()) continue;
            // The newest name is still on the name plate.
            if (j == 0 && l == 0 && isNamePlate(line)) continue;
            lines.push_back(&line);
        }
    }
    lineCount = static_cast<int>(lines.size());

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The content is at least as tall as the view: 10 lines need 280 and get 616, while 30 lines
    // take 840 and scroll.
    const float height = std::max(static_cast<float>(lineCount) * kLineHeight, kPanelHeight);
    container = DimPanel::create(kPanelWidth, height);
    scrollView = engine::ui::ScrollView::create(engine::Size(kPanelWidth, kPanelHeight), container);
    scrollView->setPosition((visible.width - kPanelWidth) / 2, (visible.height - kPanelHeight) / 2);
    addChild(scrollView, kScrollViewZOrder);
    scrollView->setDelegate(this);
    scrollView->setInnerContainerSize(container->getContentSize());
    scrollView->setBounceable(false);
    scrollView->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    scrollView->setZoomScale(1);
    scrollView->setMinScale(1);
    scrollView->setMaxScale(1);
    scrollView->setContentOffset(engine::Vec2(0, 0));  // the bottom of the log

    int* flags = game->getUFlag();
    for (int k = 0; k < lineCount; ++k) {
        MsgCtrl& renderer = lineRenderers[static_cast<std::size_t>(k % kRendererCount)];
        renderer.setColor(0, kTextColour);
        renderer.prepare(flags, kColumns, 1, 0, static_cast<int>(kLineHeight) * (k + 1), 1, container, kFont, kFontSize,
                         1.0f, 255);
        renderer.regist(*lines[static_cast<std::size_t>(k)]);
        renderer.cancel();
        renderer.update(0);
    }

    shade = engine::LayerColor::create(engine::Color4B{0, 0, 0, kDimAlpha});
    // Cancels the layer's own offset: with the layer at (0, 60) the shade goes to (0, -60) and
    // starts at the parent's origin.
    shade->setPosition(engine::Vec2(-getPositionX(), -getPositionY()));
    addChild(shade, kShadeZOrder);

    state = OPENING;
    progress = 0;
    // Progress counts updates, not seconds, and ends after about 17. At 60 updates a second that
    // is 0.28 s, just past the 0.25 s the scaling takes.
    step = 1.0f / kOpenFrames;
    scrollView->setScale(0);
    scrollView->runAction(engine::ScaleTo::create(kScaleSeconds, 1));
}

void BackLogLayer::update(float) {
    if (state == OPENING) {
        progress += step;
        if (progress >= 1) {
            closeMenu->setVisible(true);
            scrollBar = ScrollBarView::create(scrollView, ScrollBarView::VERTICAL_INSIDE);
            // IDLE together with a scroll view now means open, the condition menuCloseCallback
            // asks for.
            state = IDLE;
        }
    } else if (state == CLOSING) {
        progress += step;
        if (progress >= 1) finishClosing();
    }
}

void BackLogLayer::finishClosing() {
    // Pairs with the scheduleUpdate in show; between openings no update runs.
    unscheduleUpdate();
    state = IDLE;
    // The bar lives beside the view and points at it: it goes first, so that
    // no bar is left behind with a view that no longer exists.
    if (scrollBar) scrollBar->removeFromParentAndCleanup(true);
    scrollBar = nullptr;
    if (scrollView) {
        // Cleared before the removal, so a view on its way out cannot report scrolling here.
        scrollView->setDelegate(nullptr);
        scrollView->removeFromParentAndCleanup(true);
    }
    scrollView = nullptr;
    // The content goes with the scroll view that holds it, so only the pointer is left to clear.
    container = nullptr;
    if (shade) shade->removeFromParentAndCleanup(true);
    shade = nullptr;
}

void BackLogLayer::menuCloseCallback(engine::Ref*) {
    // Only an open viewer closes: the button shows only then.
    if (state != IDLE || !scrollView) return;
    closeMenu->setVisible(false);
    // Touches pass through from this moment, yet CLOSING keeps isActive true until finishClosing
    // has run.
    touchListener->setEnabled(false);
    state = CLOSING;
    progress = 0;
    step = 1.0f / kOpenFrames;
    scrollView->runAction(engine::ScaleTo::create(kScaleSeconds, 0));
    if (scrollBar) scrollBar->setBarVisible(false);
}

void BackLogLayer::scrollViewDidScroll(engine::ui::ScrollView*) {
    // There is no bar during the opening, but the delegate is already set when show moves the
    // content offset, so a scroll notice may come before the bar exists.
    if (scrollBar) scrollBar->refresh();
}
