#pragma once
// A knob beside a scroll view that shows where the view is scrolled and how
// much of the content shows; it collapses a moment after scrolling stops and
// unfolds on the next refresh. It lives in the scroll view's parent.
#include "engine/nodes/LayerColor.h"

namespace engine {
class Scale9Sprite;
}
namespace engine::ui {
class ScrollView;
}

class ScrollBarView : public engine::LayerColor {
public:
    enum BarType : int {
        VERTICAL_INSIDE = 1,     // inside the right edge
        VERTICAL_OUTSIDE = 2,    // outside the right edge
        HORIZONTAL_INSIDE = 3,   // inside the bottom edge
        HORIZONTAL_OUTSIDE = 4,  // outside the bottom edge
    };

    static constexpr int kZOrder = 1000;
    static constexpr int kTag = 1000;
    /// The knob's thickness across the scroll axis, and its shortest length.
    static constexpr float kKnobWidth = 29;
    static constexpr float kMinKnobLength = 20;
    /// The display's content scale factor: design points are pixels here.
    static constexpr float kContentScale = 1;
    static constexpr const char* kVerticalKnob = "images/common/image/scroll_thumb.png";
    static constexpr const char* kHorizontalKnob = "images/scrollbar_horizontal.png";

    /// Builds the bar for the view and adds it to the view's parent (z-order
    /// 1000, tag 1000). The view is not owned and must outlive the bar's use.
    static ScrollBarView* create(engine::ui::ScrollView* scrollView, BarType barType);

    /// To be called whenever the view scrolls or its content changes.
    void refresh();
    void setBarFade(bool enabled) { fadeEnabled = enabled; }
    void setBarFadeDelayTime(float seconds) { fadeDelay = seconds; }
    /// Shows or hides the knob.
    void setBarVisible(bool visible);
    /// Places the knob for a content offset along the scroll axis.
    void setBarPosition(float offset);
    /// Sizes the knob for the content length.
    void setBarScale();
    void fadeIn();
    void fadeOut();

    /// The bar's own fill is transparent: it draws nothing but its knob.
    void draw(engine::RenderContext& ctx, const engine::Affine& nodeToWorld, std::uint8_t displayedOpacity) override;

    engine::Scale9Sprite* getKnob() const { return knob; }
    float getKnobLength() const { return knobLength; }

protected:
    ScrollBarView() = default;
    bool initWithScrollView(engine::ui::ScrollView* view, BarType type);

private:
    bool isVertical() const { return barType == VERTICAL_INSIDE || barType == VERTICAL_OUTSIDE; }
    float offsetAlongAxis() const;
    float contentAlongAxis() const;
    void scheduleFadeOut();

    int barType = VERTICAL_INSIDE;
    float fadeDelay = 0.5f;
    bool fadeEnabled = true;
    float knobLength = 0;
    float viewLength = 0;
    float contentLength = 0;
    float lastContentLength = 0;
    engine::ui::ScrollView* scrollView = nullptr;  // not owned
    engine::Scale9Sprite* knob = nullptr;          // a child: owned as a child
};
