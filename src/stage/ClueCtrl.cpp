/*
 * Builds the clue panel from a layout, adds picture and texts to it, and zooms it in and out. The
 * zoom itself is run by engine actions measured in seconds, while update counts frames separately
 * to decide when the controller is idle again and when a closed panel is removed. Idle therefore
 * means that no transition is running, not that no panel is shown: an opened panel stays up until
 * end or clear is called or another start replaces it.
 */
#include "stage/ClueCtrl.h"

#include <algorithm>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

namespace {
// At 60 frames a second the 17 counted frames last about 0.28 s, so the zoom is over before a
// closing panel is removed.
constexpr float kSeconds = 0.25f;
constexpr float kPictureInset = 10;  // from the panel's left edge
constexpr float kTextGap = 6;        // between the picture and the text
constexpr float kNameInset = 10;     // from the panel's top edge
constexpr float kLineGap = 6;        // between name and description
constexpr engine::Color4B kTextColour{0, 0, 0, 255};
}  // namespace

void ClueCtrl::prepare(int x, int y, int z, int width, int height, engine::Node* stageLayer,
                       const char* fontPath, int fontSize) {
    layer = stageLayer;
    baseX = x;
    baseY = y;
    zOrder = z;
    panelWidth = width;
    panelHeight = height;
    // A std::string must not be built from a null pointer, so a null path becomes an empty one.
    fontConfig.fontFilePath = fontPath ? fontPath : "";
    fontConfig.fontSize = static_cast<float>(fontSize);
    panel = nullptr;
    picture = nullptr;
    nameLabel = descLabel = nullptr;
    state = IDLE;
    number = 0;
    progress = 0;
    step = 0;
}

// The picture and labels are children of the panel, so their pointers are dropped together with
// it. The state is left to the caller.
void ClueCtrl::removePanel() {
    if (panel) panel->removeFromParent();
    panel = nullptr;
    picture = nullptr;
    nameLabel = descLabel = nullptr;
}

void ClueCtrl::start(int n) {
    if (!layer) return;
    removePanel();
    // Set before the layout is loaded so that a failed load leaves the controller idle, even if
    // the replaced panel was still moving.
    state = IDLE;
    number = n;
    panel = engine::LayoutReader::createNode(kLayout);
    if (!panel) {  // the reader has said why
        MK_WARN("clue: no panel for clue %d", n);
        return;
    }
    layer->addChild(panel, zOrder);
    state = OPENING;
    progress = 0;
    step = 1.0f / static_cast<float>(kFrames);

    char name[48];
    // Clue 12 gives "images/clue/0012.png"; a negative number is read as 0.
    std::snprintf(name, sizeof name, kPictureFormat, std::max(n, 0));
    // A missing picture is logged by the texture cache; the text then starts at the inset.
    picture = engine::Sprite::create(name);
    const float pictureWidth = picture ? picture->getContentSize().width : 0;
    if (picture) {
        // baseY is the top edge and y grows upwards, so the picture is centred half the panel
        // height below it. With baseX 100 and a 200 wide picture the centre is at x 210 and the
        // text starts at 316.
        picture->setPosition(engine::Vec2(static_cast<float>(baseX) + kPictureInset + pictureWidth / 2,
                                          static_cast<float>(baseY) - static_cast<float>(panelHeight) / 2));
        panel->addChild(picture, 0);
    }
    const float textLeft = static_cast<float>(baseX) + kPictureInset + pictureWidth + kTextGap;

    nameLabel = engine::Label::createWithTTF(kNameText, fontConfig.fontFilePath, fontConfig.fontSize);
    nameLabel->setTextColor(kTextColour);
    // Anchored at the top left, so the position is the text's upper left corner whatever its
    // length.
    nameLabel->setAnchorPoint(engine::Vec2(0, 1));
    nameLabel->setPosition(engine::Vec2(textLeft, static_cast<float>(baseY) - kNameInset));
    panel->addChild(nameLabel, 1);

    descLabel = engine::Label::createWithTTF(kDescriptionText, fontConfig.fontFilePath, fontConfig.fontSize);
    // A 600 wide panel with a 200 wide picture leaves 380 for the text to wrap in. The lower bound
    // keeps a picture wider than the panel from giving a negative width.
    descLabel->setWidth(std::max(0.0f, static_cast<float>(panelWidth) - 2 * kPictureInset - pictureWidth));
    descLabel->setTextColor(kTextColour);
    descLabel->setAnchorPoint(engine::Vec2(0, 1));
    descLabel->setPosition(
        engine::Vec2(textLeft, nameLabel->getPositionY() - nameLabel->getContentSize().height - kLineGap));
    panel->addChild(descLabel, 1);

    auto* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    panel->setScale(0);
    panel->setPosition(director->getVisibleOrigin() + engine::Vec2(visible.width / 2, visible.height / 2));
    panel->runAction(engine::Spawn::create(
        {engine::ScaleTo::create(kSeconds, 1.0f), engine::MoveTo::create(kSeconds, director->getVisibleOrigin())}));
}

// Without a panel this does nothing. Called again while closing, it restarts both the zoom and the
// frame count.
void ClueCtrl::end() {
    if (!panel) return;
    auto* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    panel->stopAllActions();  // closing while still opening: the close takes over from where it is
    panel->runAction(engine::Spawn::create(
        {engine::ScaleTo::create(kSeconds, 0.0f),
         engine::MoveTo::create(kSeconds,
                                director->getVisibleOrigin() + engine::Vec2(visible.width / 2, visible.height / 2))}));
    state = CLOSING;
    progress = 0;
    step = 1.0f / static_cast<float>(kFrames);
}

void ClueCtrl::clear() {
    removePanel();
    state = IDLE;
}

void ClueCtrl::update(float) {
    if (state != OPENING && state != CLOSING) return;
    progress += step;
    if (progress < 1.0f) return;
    // Only a finished closing removes the panel; a finished opening just ends the busy time.
    if (state == CLOSING) removePanel();
    state = IDLE;
}
