#pragma once
// The back log: the recent story text of the game's text log in a scrolling
// panel, newest at the bottom, one message-window renderer per line so that
// the logged colours show as they did. Opened from the settings panel; it
// grows in, swallows every touch while open and shrinks away with its close
// button. The adventure stays frozen until isActive turns false.
#include <array>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/nodes/Layer.h"
#include "engine/ui/ScrollView.h"
#include "stage/MsgCtrl.h"

class AdvGame;
class ScrollBarView;

namespace engine {
class LayerColor;
}
namespace engine::ui {
class Button;
}

class BackLogLayer : public engine::Layer, public engine::ui::ScrollViewDelegate {
public:
    static constexpr float kPanelWidth = 555;
    static constexpr float kPanelHeight = 616;
    static constexpr float kLineHeight = 28;
    static constexpr int kRendererCount = 112;
    /// Entries shown once the ring has wrapped (the current entry is not among them).
    static constexpr int kWrappedEntries = 27;
    static constexpr int kOpenFrames = 17;
    static constexpr float kScaleSeconds = 0.25f;
    static constexpr int kMenuZOrder = 1002;
    static constexpr int kScrollViewZOrder = 1;
    static constexpr int kShadeZOrder = -2;
    static constexpr int kListenerPriority = -1;
    static constexpr engine::Color4B kTextColour{255, 85, 116, 255};
    static constexpr std::uint8_t kDimAlpha = 128;
    static constexpr const char* kFont = "fonts/Hannari.ttf";
    /// A full line of the message window (48 columns: 24 double-byte characters)
    /// is 24 x 21 = 504 points: it shows whole in the panel, clear of the scroll
    /// bar's knob along its right edge (26 points would make it 624).
    static constexpr int kFontSize = 21;
    static constexpr int kColumns = 48;
    static constexpr const char* kCloseNormal = "images/Main/bt_close.png";
    static constexpr const char* kClosePressed = "images/Main/bt_close_on.png";

    enum State : int { IDLE = 0, OPENING = 1, CLOSING = 2 };

    /// Null on failure.
    static BackLogLayer* create();
    ~BackLogLayer() override;

    /// Opens the viewer on the game's log; refused with a log line while open or closing.
    void show(AdvGame* game);
    bool isActive() const;
    /// Whether a Shift_JIS line is a bracketed name ("【" ... "】").
    static bool isNamePlate(const std::string& line);
    void menuCloseCallback(engine::Ref* sender);

    void update(float dt) override;
    void scrollViewDidScroll(engine::ui::ScrollView* view) override;

    // ---- state, for tests --------------------------------------------------------
    int getState() const { return state; }
    float getProgress() const { return progress; }
    int getLineCount() const { return lineCount; }
    engine::Node* getCloseMenu() const { return closeMenu; }
    engine::ui::Button* getCloseButton() const { return closeButton; }
    engine::ui::ScrollView* getScrollView() const { return scrollView; }
    engine::LayerColor* getContainer() const { return container; }
    engine::LayerColor* getShade() const { return shade; }
    ScrollBarView* getScrollBar() const { return scrollBar; }
    engine::EventListenerTouchOneByOne* getTouchListener() const { return touchListener.get(); }
    const MsgCtrl& getRenderer(int k) const {
        return lineRenderers[static_cast<std::size_t>(((k % kRendererCount) + kRendererCount) % kRendererCount)];
    }

protected:
    BackLogLayer() = default;
    bool init() override;

private:
    /// Ends the closing: everything the opening made goes.
    void finishClosing();

    int state = IDLE;
    float progress = 0;
    float step = 0;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener;
    engine::Node* closeMenu = nullptr;          // a child: owned as a child
    engine::ui::Button* closeButton = nullptr;  // in the close menu
    engine::ui::ScrollView* scrollView = nullptr;  // a child while shown
    engine::LayerColor* container = nullptr;       // the scroll view's content
    engine::LayerColor* shade = nullptr;           // a child while shown
    std::array<MsgCtrl, kRendererCount> lineRenderers;
    AdvGame* game = nullptr;  // not owned
    int lineCount = 0;
    ScrollBarView* scrollBar = nullptr;  // a child while open
};
