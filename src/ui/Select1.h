#pragma once
// The command menu (and, as a second instance, the map menu): up to four
// caption lines over the message window and a list of large buttons that
// slides in from the right. The owner feeds it items, starts it, calls update
// once per frame and reads the chosen row once isBusy turns false. A row named
// "戻る" is not listed; it turns on the layout's own back button.
//
// Rows are built only while they are in view (and one row beyond each edge),
// so a script may offer any number of items and the list stays light.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

namespace engine {
class Label;
class LayerColor;
class Node;
class Ref;
}  // namespace engine
namespace engine::ui {
class Button;
}

class Select1 : public engine::ui::ScrollViewDelegate {
public:
    static constexpr const char* kLayoutFile = "images/Main/SelectScene.csb";
    static constexpr const char* kOverlayFile = "images/Main/SelectScene2.csb";
    static constexpr const char* kBackText = "戻る";
    static constexpr int kCaptionCount = 4;
    static constexpr int kNoFocus = -1;
    /// `backIndex` once a back item has been given.
    static constexpr int kBackIndex = 999;
    /// Row height, the gap below a row and their sum.
    static constexpr int kRowHeight = 100;
    static constexpr int kRowGap = 5;
    static constexpr int kRowPitch = kRowHeight + kRowGap;
    /// Row texts longer than this many characters are broken onto two lines.
    static constexpr int kOneLineChars = 7;
    static constexpr float kSlideDistance = 400;
    static constexpr float kOpenStep = 1.0f / 17;  // 17 frames
    static constexpr float kCloseStep = 0.125f;    // 8 frames
    /// Plain rows cycle through this many pictures.
    static constexpr int kPlainPictures = 5;

    /// Rows whose text names an investigation command show its own picture.
    struct CommandImage {
        std::string_view text;
        std::string_view image;  // base name below images/Main/
    };
    static constexpr std::array<CommandImage, 5> kCommandImages{{
        {"見る", "bt_look"},
        {"話す", "bt_tell"},
        {"煙草を吸う", "bt_tobacco"},
        {"持ち物", "bt_trunk"},
        {"移動", "bt_move"},
    }};

    /// The row pictures the menu can show (plain and highlighted), as preload decodes them.
    static std::vector<std::string> rowPictures();

    struct FontConfig {
        std::string fontFilePath;
        float fontSize = 12;
    };

    enum State : int { IDLE = 0, OPENING = 1, CHOOSING = 2, CLOSING = 3 };

    Select1() = default;
    Select1(const Select1&) = delete;
    Select1& operator=(const Select1&) = delete;
    ~Select1() override = default;

    /// Once per chapter set-up: where captions go and what receives the menu.
    void prepare(int* flags, int x, int y, int z, engine::Node* parent, const char* fontFile, int fontSize);
    void setType(int kind) { type = kind; }
    /// Takes effect at the next start or refresh.
    void setOutline(bool on) { outline = on; }
    /// Shift_JIS text; indices outside 0..3 are not shown (one log line per menu).
    void setCaption(int index, const std::string& text);
    /// Adds a row, or sets the back item when the text is "戻る". Shift_JIS text.
    void setItem(int id, int secondValue, const std::string& text, int bgNo);
    /// Builds and shows the menu. A menu with no rows and no back item could
    /// never be closed: it closes at once (isBusy stays false, no result).
    void start();
    /// One frame of opening or closing.
    void update(float dt);
    bool isBusy() const { return state != IDLE; }
    /// The chosen row's id (the back item's when the back button was used);
    /// -1 when nothing was chosen.
    int getResult() const;
    /// The chosen row's text as shown (with its inserted line break), UTF-8.
    std::string getResultItem() const;
    /// Whether the menu closed on a choice (a row or the back button).
    bool hasResult() const;
    /// Removes everything shown and forgets the items; keeps outline, font, origin, parent.
    void clear();
    /// Re-applies the caption style after setOutline.
    void refresh();
    /// Closes the menu on the row in focus; only while choosing.
    void decide();
    void updateFocus(int index) { focus = index; }
    /// Shows the arrows where the list continues beyond the view.
    void updateOffset();

    void scrollViewDidScroll(engine::ui::ScrollView* view) override;

    // Read by the owner and the tests.
    int getType() const { return type; }
    int getState() const { return state; }
    int getItemCount() const { return itemCount; }
    int getFocus() const { return focus; }
    int getBackIndex() const { return backIndex; }
    bool getOutline() const { return outline; }
    const std::string& getCaption(int index) const;
    const std::vector<std::string>& getItemTexts() const { return itemTexts; }
    const std::vector<int>& getItemIds() const { return itemIds; }
    const std::vector<int>& getItemBgNos() const { return itemBgNos; }
    engine::Node* getLayout() const { return layout; }
    engine::Node* getOverlayLayout() const { return overlayLayout; }
    engine::Label* getCaptionLabel(int index) const;
    /// The row's button and label while the row is built (in view), else null.
    engine::ui::Button* getButton(int row) const;
    engine::Label* getItemLabel(int row) const;
    engine::ui::ScrollView* getScrollView() const { return scrollView; }
    engine::Node* getContainer() const;
    engine::Node* getTouchGuard() const;
    /// Rows built at the moment (those in or next to the view).
    int getBuiltRowCount() const;

    /// The command picture's base name for a row text, or empty when it is no command.
    static std::string_view commandImage(const std::string& text);

private:
    /// Loads the layouts, the row pictures and the font into their caches.
    void preload() const;
    void removeShown();
    void removeCaptionLabels();
    void styleCaption(engine::Label* label) const;
    /// Builds the rows in or next to the view and removes those that left it.
    void syncRows();
    void buildRow(int row);
    void dropRow(int row);
    void onRowTouch(int row, engine::Ref* sender, engine::ui::TouchEventType type);
    void onBackTouch(engine::Ref* sender, engine::ui::TouchEventType type);
    void closeAtOnce(const char* why);

    engine::Node* parent = nullptr;  // not owned
    FontConfig fontConfig;
    int type = 0;
    int state = IDLE;
    int itemCount = 0;
    int focus = kNoFocus;
    int backIndex = kNoFocus;
    int* flags = nullptr;  // not owned; kept for the owner, never read
    std::array<std::string, kCaptionCount> captions;
    std::vector<std::string> itemTexts;
    std::vector<int> itemIds;
    std::vector<int> itemBgNos;
    std::string backText;
    int backId = 0;
    int backBgNo = 0;
    float progress = 0;
    float step = 0;
    int originX = 0;
    int originY = 0;
    int zOrder = 0;
    // Nodes below `parent`: not owned, reset where they are removed.
    engine::Node* layout = nullptr;
    engine::Node* overlayLayout = nullptr;
    std::array<engine::Label*, kCaptionCount> captionLabels{};
    std::vector<engine::ui::Button*> buttons;  // one per row; null while out of view
    std::vector<engine::Label*> itemLabels;    // likewise
    float slideDistance = kSlideDistance;
    engine::ui::ScrollView* scrollView = nullptr;
    engine::Node* container = nullptr;  // the scroll view's content
    engine::LayerColor* touchGuard = nullptr;
    engine::ui::Button* backButton = nullptr;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener;
    engine::Ref* pressedButton = nullptr;  // compared only, never dereferenced
    bool outline = false;
    // Rows [builtFirst, builtEnd) are built.
    int builtFirst = 0;
    int builtEnd = 0;
    bool captionOverflowLogged = false;
};
