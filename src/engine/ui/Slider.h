#pragma once
// A horizontal slider from 0 to 100 percent: a bar, an optional progress
// picture that fills it from the left, and a ball. A tap sets the percent where
// it lands; a drag follows the finger. The listener hears every change made by
// a touch (not those made with setPercent).
#include "engine/ui/Widget.h"

#include <functional>
#include <string>

namespace engine {
class Sprite;
}

namespace engine::ui {

class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };
    using Callback = std::function<void(Ref* sender, EventType type)>;

    static Slider* create();
    static Slider* create(const std::string& bar, const std::string& ball, const std::string& progress = "");

    void loadBarTexture(const std::string& file);
    void loadProgressBarTexture(const std::string& file);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "");

    /// Clamped to 0..100.
    void setPercent(int percent);
    int getPercent() const { return percent_; }
    /// The percent a point (world space) on the bar stands for.
    int percentAt(Vec2 worldPoint) const;

    void addEventListener(Callback callback) { callback_ = std::move(callback); }

    /// The bar's rectangle widened by the ball, so a touch on the ball at either end counts.
    bool hitTest(Vec2 worldPoint) const override;
    void setContentSize(Size size) override;

protected:
    Slider() = default;
    bool init() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void onLookChanged() override;

private:
    Sprite* load(Sprite* old, const std::string& file, int z);
    void layout();
    void setPercentFromTouch(Vec2 worldPoint);
    void fire(EventType type);

    Sprite* bar_ = nullptr;  // children: owned as children
    Sprite* progress_ = nullptr;
    Sprite* ball_ = nullptr;
    Sprite* ballPressed_ = nullptr;
    Sprite* ballDisabled_ = nullptr;
    int percent_ = 0;
    Callback callback_;
    bool sizeGiven_ = false;
    bool fitting_ = false;
};

}  // namespace engine::ui
