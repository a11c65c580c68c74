#pragma once
// Pages side by side, one shown at a time; a horizontal swipe or a call turns
// to the next one with a short slide. Each page is a node of the view's size.
#include "engine/ui/ClippingArea.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <vector>

namespace engine::ui {

class PageView : public Widget, public ClippingArea {
public:
    enum class EventType { TURNING };
    using Callback = std::function<void(Ref* sender, EventType type)>;

    /// A drag turns the page once released this far from where it began (points),
    /// or one fifth of the view's width if that is less.
    static constexpr float kTurnDistance = 100;
    /// Touches that move less than this stay with the widgets on the page.
    static constexpr float kDragThreshold = 10;
    /// Seconds of the slide to a page.
    static constexpr float kSlideDuration = 0.3f;

    static PageView* create();

    /// Adds a page at the end; it is sized to the view.
    void addPage(Node* page);
    void insertPage(Node* page, int index);
    void removePageAtIndex(int index);
    void removeAllPages();
    const std::vector<Node*>& getPages() const { return pages_; }
    std::size_t getPageCount() const { return pages_.size(); }
    Node* getPage(int index) const;

    int getCurrentPageIndex() const { return current_; }
    /// Jumps to the page without sliding (no turning event).
    void setCurrentPageIndex(int index);
    /// Slides to the page; the turning event fires when the page changes.
    void scrollToPage(int index);
    void scrollToItem(int index) { scrollToPage(index); }

    void addEventListener(Callback callback) { callback_ = std::move(callback); }

    bool isClippingEnabled() const override { return true; }
    Rect getClippingRectInWorld() const override { return worldRectOf(this); }

    void setContentSize(Size size) override;
    void update(float dt) override;
    void visit(RenderContext& ctx, const Affine& parentToWorld, std::uint8_t parentDisplayedOpacity) override;

protected:
    PageView() = default;
    bool init() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    void layoutPages();
    float offsetOfPage(int index) const;
    void slideTo(float x);
    void turnTo(int index);
    void endTouch(Vec2 location);

    Node* strip_ = nullptr;      // a child holding the pages side by side
    std::vector<Node*> pages_;   // children of strip_, owned as children
    int current_ = 0;
    Callback callback_;

    bool tracking_ = false;
    bool dragging_ = false;
    int touchId_ = -1;
    Vec2 touchStart_;
    float stripAtStart_ = 0;

    float slideFrom_ = 0, slideTo_ = 0;
    int slideFrames_ = 0;
    int slideStep_ = 0;
};

}  // namespace engine::ui
