#pragma once
// The modal settings panel: auto play, sound and vibration switches, the
// message window's opacity and the text speed, and (from the adventure) the
// ways out to the player's page, the story map and the text log.
//
// It reads the five settings when it opens and, when it has finished closing,
// writes back only those that changed, reporting each to the owner right after
// its write (callback(code, new value), in the order of kSettings), and then
// the reason for closing (callback(reason, 0)); then it removes itself. The
// owner applies the changes; nothing is written while the panel is open.
#include "engine/base/RefPtr.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/nodes/Layer.h"
#include "app/MoSettings.h"

#include <array>
#include <cstdint>
#include <functional>

namespace engine {
class LayerColor;
}
namespace engine::ui {
class Slider;
class Widget;
}  // namespace engine::ui

class ConfigLayer : public engine::Layer {
public:
    /// Codes of callback(code, value): settings changed (4..8, with the new
    /// value) and reasons for closing (1, 2, 3, 99, with 0).
    enum Request : int {
        TO_MY_PAGE = 1,    // confirmed with "ToMyPageDialog"
        TO_STORY_MAP = 2,  // confirmed with "ToTitleDialog"
        OPEN_LOG = 3,
        AUTO_PLAY = 4,    // 0 or 1
        SOUND = 5,        // 0 or 1
        VIBRATION = 6,    // 0 or 1
        TEXT_WINDOW = 7,  // message window opacity 0..255
        TEXT_SPEED = 8,   // 0..255
        CLOSE = 99,       // "bt_ok" or the back key
    };
    enum State : int { IDLE = 0, OPENING = 1, CLOSING = 2, DIALOG_OPEN = 3 };

    /// The layout's children, in this order; null where the layout lacks one.
    enum WidgetId : int {
        BT_MYPAGE,
        BT_STORYMAP,
        BT_LOG,
        BT_OK,
        BT_ON_AUTO,
        BT_OFF_AUTO,
        BT_ON_SND,
        BT_OFF_SND,
        BT_ON_VIB,
        BT_OFF_VIB,
        SLIDER_MSGWND,
        SLIDER_SPEED,
        BT_RESET_MSGWND,
        BT_RESET_SPEED,
        WIDGET_COUNT
    };
    static constexpr std::array<const char*, WIDGET_COUNT> kWidgetNames = {
        "bt_mypage", "bt_storymap", "bt_log",        "bt_ok",         "bt_on_auto",
        "bt_off_auto", "bt_on_snd", "bt_off_snd",    "bt_on_vib",     "bt_off_vib",
        "slider_msgwnd", "slider_speed", "bt_reset_msgwnd", "bt_reset_speed",
    };

    /// The settings the panel edits, in the order they are written and reported.
    enum Setting : int { SET_AUTO_PLAY, SET_SOUND, SET_VIBRATION, SET_TEXT_WINDOW, SET_TEXT_SPEED, SETTING_COUNT };
    struct SettingRow {
        MoSettings::Id key;
        Request code;
    };
    static constexpr std::array<SettingRow, SETTING_COUNT> kSettings = {{
        {MoSettings::AUTO_PLAY, AUTO_PLAY},
        {MoSettings::SOUND, SOUND},
        {MoSettings::VIBRATION, VIBRATION},
        {MoSettings::TEXT_WINDOW, TEXT_WINDOW},
        {MoSettings::TEXT_SPEED, TEXT_SPEED},
    }};

    /// An on/off pair: the "on" button's highlight is the setting's value.
    struct SwitchRow {
        WidgetId on, off;
        Setting setting;
    };
    static constexpr std::array<SwitchRow, 3> kSwitches = {{
        {BT_ON_AUTO, BT_OFF_AUTO, SET_AUTO_PLAY},
        {BT_ON_SND, BT_OFF_SND, SET_SOUND},
        {BT_ON_VIB, BT_OFF_VIB, SET_VIBRATION},
    }};

    /// A 0..100 % slider for a 0..255 setting, and the percent its reset button sets.
    struct SliderRow {
        WidgetId slider, reset;
        Setting setting;
        int resetPercent;
    };
    static constexpr std::array<SliderRow, 2> kSliders = {{
        {SLIDER_MSGWND, BT_RESET_MSGWND, SET_TEXT_WINDOW, 100},
        {SLIDER_SPEED, BT_RESET_SPEED, SET_TEXT_SPEED, 50},
    }};

    /// The ways out that ask first, and the dialog each asks with.
    struct ExitRow {
        WidgetId button;
        Request code;
        const char* dialog;
    };
    static constexpr std::array<ExitRow, 2> kConfirmedExits = {{
        {BT_MYPAGE, TO_MY_PAGE, "ToMyPageDialog"},
        {BT_STORYMAP, TO_STORY_MAP, "ToTitleDialog"},
    }};

    static constexpr const char* kLayout = "images/Main/setting.csb";
    static constexpr std::uint8_t kDimmerOpacity = 192;
    /// The dimmer lies under the panel, or over it (under the dialog) while a dialog is open.
    static constexpr int kDimmerZ = -1, kDimmerOverPanelZ = 1, kDialogZ = 2;
    /// Where the owners put the panel: over the adventure stage, or in the title scene.
    static constexpr int kAdventureZOrder = 20000, kTitleZOrder = 4;
    static constexpr int kListenerPriority = -1;
    static constexpr float kOpenStep = 1.0f / 16.0f;   // 16 frames
    static constexpr float kCloseStep = 1.0f / 17.0f;  // 17 frames
    static constexpr float kZoomSeconds = 0.25f;

    using Callback = std::function<void(int code, int value)>;

    static ConfigLayer* create();

    /// Stores the callback and shows the panel; hideNavigation non-zero hides the
    /// player's page, story map and log buttons (the title scene's panel). Add
    /// the layer to its parent first.
    void disp(Callback callback, int hideNavigation);
    /// Starts closing with the reason; ignored for 0 and unless the panel is idle.
    void close(int code);
    void update(float dt) override;

    /// The percent a slider shows for a stored 0..255 value, and the value a percent stands for.
    static int percentOf(int value) { return value * 100 / 255; }
    static int valueOf(int percent) { return static_cast<int>(percent * 255.0 / 100 + 0.5); }

    int getState() const { return state; }
    float getProgress() const { return progress; }
    int getCloseCode() const { return closeCode; }
    engine::Node* getLayout() const { return layout; }
    engine::LayerColor* getDimmer() const { return dimmer; }
    engine::ui::Widget* getWidget(WidgetId id) const { return widgets[static_cast<std::size_t>(id)]; }
    /// The values read when the panel opened.
    bool isAutoPlay() const { return opened[SET_AUTO_PLAY] != 0; }
    bool isSoundOn() const { return opened[SET_SOUND] != 0; }
    bool isVibrationOn() const { return opened[SET_VIBRATION] != 0; }
    int getTextWindow() const { return opened[SET_TEXT_WINDOW]; }
    int getTextSpeed() const { return opened[SET_TEXT_SPEED]; }

protected:
    ConfigLayer() = default;
    bool init() override;

private:
    static int readSetting(Setting setting);
    static void writeSetting(Setting setting, int value);
    engine::ui::Slider* slider(WidgetId id) const;
    void wireSwitch(const SwitchRow& row);
    void wireSlider(const SliderRow& row);
    void openDialog(const ExitRow& row);
    /// The panel's values now, for the write-back.
    std::array<int, SETTING_COUNT> currentValues() const;
    void finishClosing();

    std::array<int, SETTING_COUNT> opened{};       // the settings as read by disp
    std::array<int, SETTING_COUNT> shownPercent{};  // what each slider was set to by disp
    std::array<bool, SETTING_COUNT> resetChosen{};  // a reset button was the last change of its slider
    engine::Node* layout = nullptr;                 // child of this layer
    engine::LayerColor* dimmer = nullptr;           // child of this layer
    std::array<engine::ui::Widget*, WIDGET_COUNT> widgets{};  // below layout; not owned
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener;
    engine::RefPtr<engine::EventListenerKeyboard> keyListener;
    int state = IDLE;
    float progress = 0;
    float step = 0;
    Callback callback = [](int, int) {};
    int closeCode = 0;
};
