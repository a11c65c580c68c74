#pragma once
// A push button of up to three pictures (normal, pressed, disabled) and an
// optional title. Pressed while highlighted; a button that is not bright (or
// not enabled) shows its disabled picture, or its normal one dimmed.
#include "engine/ui/Widget.h"

#include <string>

namespace engine {
class Label;
class Sprite;
}  // namespace engine

namespace engine::ui {

class Button : public Widget {
public:
    /// The colour a picture is tinted with for the dimmed look.
    static constexpr Color3B kDimmed{128, 128, 128};
    /// The tint of the normal picture when pressed and there is no pressed picture.
    static constexpr Color3B kPressedTint{200, 200, 200};

    static Button* create();
    /// Pictures are files found through the search paths; empty names are skipped.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled = "");
    void loadTextureNormal(const std::string& file);
    void loadTexturePressed(const std::string& file);
    void loadTextureDisabled(const std::string& file);

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleFontName(const std::string& font);
    void setTitleFontSize(float size);
    void setTitleColor(Color3B color);
    Label* getTitleLabel() const { return title_; }

    /// A size given here stretches the pictures to it; otherwise the button
    /// takes the size of its normal picture.
    void setContentSize(Size size) override;

    /// The picture on show (for tests and the screenshot): the normal, pressed or disabled sprite.
    Sprite* getShownPicture() const;

protected:
    Button() = default;
    bool init() override;
    void onLookChanged() override;

private:
    Sprite* loadPicture(Sprite* old, const std::string& file);
    void fitPictures();
    void ensureTitle();

    Sprite* normal_ = nullptr;    // children: owned as children
    Sprite* pressed_ = nullptr;
    Sprite* disabled_ = nullptr;
    Label* title_ = nullptr;
    std::string titleFont_;
    float titleSize_ = 24;
    Color3B titleColor_{255, 255, 255};
    bool sizeGiven_ = false;
    bool fitting_ = false;
};

}  // namespace engine::ui
