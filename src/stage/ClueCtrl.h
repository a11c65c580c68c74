#pragma once
// The clue panel: a layout with a clue's picture, its name and its
// description, which grows out of the screen centre and shrinks back into it.
#include <string>

namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine

class ClueCtrl {
public:
    enum State : int { IDLE = 0, OPENING = 1, CLOSING = 2 };
    static constexpr int kFrames = 17;
    static constexpr const char* kLayout = "images/adv/ClueScene.csb";
    static constexpr const char* kPictureFormat = "images/clue/%04d.png";
    static constexpr const char* kNameText = "clue name";
    static constexpr const char* kDescriptionText = "clue description";

    struct FontConfig {
        std::string fontFilePath;
        float fontSize = 0;
    };

    /// The panel's left and top edge, z-order and size, the stage layer (not
    /// owned) and the labels' TrueType font.
    void prepare(int x, int y, int z, int width, int height, engine::Node* layer, const char* fontPath,
                 int fontSize);
    /// Opens the panel for clue `n`, replacing one still shown. Without the
    /// panel's layout nothing opens (logged) and the controller stays idle.
    void start(int n);
    /// Closes the panel.
    void end();
    /// Removes the panel at once.
    void clear();

    void update(float dt);
    bool isBusy() const { return state != IDLE; }

    int getState() const { return state; }
    int getNumber() const { return number; }
    engine::Node* getPanel() const { return panel; }
    engine::Sprite* getPicture() const { return picture; }
    engine::Label* getNameLabel() const { return nameLabel; }
    engine::Label* getDescLabel() const { return descLabel; }
    const FontConfig& getFontConfig() const { return fontConfig; }

private:
    void removePanel();

    engine::Node* layer = nullptr;  // the stage layer, not owned
    FontConfig fontConfig;
    int state = IDLE;
    int number = 0;
    float progress = 0;
    float step = 0;
    int baseX = 0;
    int baseY = 0;
    int zOrder = 0;
    int panelWidth = 0;
    int panelHeight = 0;
    engine::Node* panel = nullptr;  // a child of layer while shown; the rest are the panel's
    engine::Sprite* picture = nullptr;
    engine::Label* nameLabel = nullptr;
    engine::Label* descLabel = nullptr;
};
