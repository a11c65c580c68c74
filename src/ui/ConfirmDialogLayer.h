#pragma once
// The game's yes/no dialog. Its whole face is a layout, "images/Main/<name>.csb",
// so every question is a file of its own; this class grows the face out of the
// screen centre, keeps everything beneath from being touched, takes the back
// key, and reports which button closed it. After the report it removes itself.
//
// Use: create, add to a parent, disp(callback, name). Opening takes 16 frames
// and closing 17; presses while opening or closing are ignored.
#include "engine/base/RefPtr.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "ui/ModalInput.h"
#include "engine/nodes/Layer.h"

#include <array>
#include <functional>
#include <string>

class ConfirmDialogLayer : public engine::Layer {
public:
    /// Button values, passed to the callback; also the bits of the button mask.
    enum Button : int { CLOSE = 1, OK = 2, CANCEL = 4 };
    /// What the back key reports: the same as "cancel".
    static constexpr int kBackKeyValue = CANCEL;
    enum State : int { READY = 0, OPENING = 1, CLOSING = 2, CLOSED = 3 };

    /// The buttons a face may carry, by node name, and the value each reports.
    struct ButtonNode {
        const char* name;
        int value;
    };
    static constexpr std::array<ButtonNode, 3> kButtons = {{
        {"close", CLOSE},
        {"ok", OK},
        {"cancel", CANCEL},
    }};
    /// Offered after every change: OK and cancel ("close" keeps its place but does nothing).
    static constexpr int kOfferedButtons = OK | CANCEL;
    static constexpr const char* kLayoutPattern = "images/Main/%s.csb";
    /// The two questions the settings panel asks.
    static constexpr const char* kToMyPage = "ToMyPageDialog";
    static constexpr const char* kToTitle = "ToTitleDialog";

    static constexpr float kOpenStep = 0.0625f;       // 16 frames
    static constexpr float kCloseStep = 1.0f / 17.0f;  // 17 frames
    static constexpr float kZoomSeconds = 0.25f;
    /// The effect played by every press; numbers up to 9 play nothing.
    static constexpr int kPressEffect = 1;

    using Callback = std::function<void(int value)>;

    static ConfirmDialogLayer* create();
    ~ConfirmDialogLayer() override;

    /// Keeps the callback, loads the face and opens the dialog. Add the layer to
    /// its parent first.
    void disp(Callback callback, const std::string& name);
    /// (Re)loads the face for the name and wires its buttons.
    void change(const std::string& name);
    /// Starts closing with that result; ignored for 0 and unless the dialog is ready.
    void close(int value);
    void update(float dt) override;

    /// The layout file of a face name.
    static std::string layoutFile(const std::string& name);

    engine::Node* getLayout() const { return layout; }
    int getButtonMask() const { return buttonMask; }
    int getState() const { return state; }
    float getProgress() const { return progress; }
    int getResult() const { return result; }
    const std::string& getName() const { return name; }
    engine::EventListenerTouchOneByOne* getTouchListener() const { return modalInput.touchListener(); }

protected:
    ConfirmDialogLayer() = default;
    bool init() override;

private:
    void onBackKey(engine::KeyCode key);
    void zoom(float fromScale, float toScale, engine::Vec2 to);

    ModalInput modalInput;  // the modal blocker and the back key; installed by disp
    engine::Node* layout = nullptr;  // child of this layer, not owned here
    int buttonMask = 0;
    int state = READY;
    float progress = 0;
    float step = 0;
    Callback callback = [](int) {};
    int result = 0;
    std::string name;
};
