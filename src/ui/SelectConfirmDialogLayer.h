#pragma once
// A modal dialog that repeats a chosen item under a caption and a question,
// with any of three buttons (close, OK, cancel). It grows out of the screen
// centre, and on a button shrinks back, reports the button's value to its
// callback and removes itself from its parent.
#include <array>
#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/nodes/Layer.h"

namespace engine {
class Label;
}

class SelectConfirmDialogLayer : public engine::Layer {
public:
    static constexpr const char* kLayoutFile = "images/adv/SelectConfirmDialog.csb";
    static constexpr const char* kFont = "fonts/Hannari.ttf";
    static constexpr float kFontSize = 32;
    /// Button values, also the bits of the button mask.
    static constexpr int kClose = 1;
    static constexpr int kOk = 2;
    static constexpr int kCancel = 4;
    struct ButtonRow {
        const char* node;
        int value;
    };
    static constexpr std::array<ButtonRow, 3> kButtons{{{"close", kClose}, {"ok", kOk}, {"cancel", kCancel}}};
    static constexpr float kOpenStep = 0.0625f;    // 16 frames
    static constexpr float kCloseStep = 1.0f / 17;  // 17 frames
    static constexpr float kZoomSeconds = 0.25f;

    enum State : int { READY = 0, OPENING = 1, CLOSING = 2 };

    using Callback = std::function<void(int)>;

    static SelectConfirmDialogLayer* create();
    ~SelectConfirmDialogLayer() override;

    /// Builds and opens the dialog; the caller has added the layer to its parent.
    /// Without its layout it logs one line and answers at once with the confirming
    /// value (OK when offered, else the first button offered) and removes itself.
    void disp(Callback callback, const char* caption, const char* text, const char* item, int buttonMask);
    /// Starts closing with `value`; ignored for 0 and unless ready.
    void close(int value);
    void update(float dt) override;

    /// The value a dialog without its face answers with.
    static int confirmingValue(int buttonMask);
    int getState() const { return state; }
    int getResult() const { return result; }
    int getButtonMask() const { return buttonMask; }
    engine::Node* getLayout() const { return layout; }
    /// Created when the layout has no "text" / "item" node; else null.
    engine::Label* getTextLabel() const { return textLabel; }
    engine::Label* getItemLabel() const { return itemLabel; }

protected:
    SelectConfirmDialogLayer() = default;
    bool init() override;

private:
    void answerWithoutLayout();
    engine::Label* makeLabel(const char* text, engine::Color4B colour, engine::Vec2 at, float maxWidth);

    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener;
    engine::Node* layout = nullptr;       // a child: owned as a child
    engine::Label* textLabel = nullptr;   // children of layout
    engine::Label* itemLabel = nullptr;
    int buttonMask = kClose;
    int state = READY;
    float progress = 0;
    float step = 0;
    Callback callback;
    int result = 0;
};
