#pragma once
// One character portrait of the adventure stage: a body picture and an
// expression picture composed once into a render texture the size of the
// visible area, so that the portrait shows, fades and leaves as one picture.
// The pictures are drawn again only when the body or the expression changes.
#include <array>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Sprite.h"

namespace engine {
class Node;
class RenderTexture;
}  // namespace engine

class ChrCtrl {
public:
    enum State : int {
        STATE_IDLE = 0,
        STATE_SHOWING = 1,
        STATE_CLEARING = 2,
    };
    enum Position : int {
        POSITION_LEFT = 0,
        POSITION_CENTRE = 1,
        POSITION_RIGHT = 2,
    };

    static constexpr int kEffectCount = 9;
    /// Progress per frame of each effect; only 8 shows (a fade), the others only keep
    /// isBusy true for their frames.
    static constexpr std::array<float, kEffectCount> steptbl = {
        1.0f,          // 0 at once, 1 frame
        0.05f,         // 1 20 frames
        0.05f,         // 2 20 frames
        0.1f,          // 3 10 frames
        1.0f / 24.0f,  // 4-7 24 frames
        1.0f / 24.0f,
        1.0f / 24.0f,
        1.0f / 24.0f,
        1.0f / 24.0f,  // 8 fade over 0.4 s
    };
    static constexpr int kFadeEffect = 8;
    /// How far left and right of the visible centre the side positions stand.
    static constexpr float kSideOffset = 350;
    static constexpr int kFadeActionTag = 0x4346;  // "CF"
    static constexpr const char* kFileFormat = "Assets/c%03d/images/ch/ch%02d.png";
    /// Drawn in place of expression 0.
    static constexpr const char* kNoExpressionFile = "images/Main/bg_trans01.png";

    ChrCtrl() = default;
    ChrCtrl(const ChrCtrl&) = delete;
    ChrCtrl& operator=(const ChrCtrl&) = delete;

    /// Once per chapter: the layer (not owned), the offset of the portrait (y: its bottom
    /// edge above the visible bottom), its z-order and the stage width (kept, not used).
    void prepare(int x, int y, int z, engine::Node* layer, int width);
    /// Shows body `no` with no expression at `pos`; a transition still running ends first.
    void setImage(int no, int pos, int effect);
    /// Composes the portrait again with expression `no` (0: none), in this frame.
    void setExpression(int no);
    /// Removes the portrait; a transition still running ends first.
    void clearImage(int effect, bool purge);
    /// Removes the render texture at once; with purge its pictures leave the texture cache.
    void removeCh(bool purge);
    /// The x of the portrait's centre from the visible origin.
    float getDispPos() const;
    /// One frame of the running transition; the time is ignored.
    void update(float dt);
    bool isBusy() const { return state != STATE_IDLE; }

    void setChList(const std::vector<int>* list) { chList = list; }
    /// "Assets/c%03d/images/ch/ch%02d.png" for the current story.
    std::string getChFileName(int no) const;

    // For the stage's owner, tests and benchmarks.
    int getState() const { return state; }
    int getEffect() const { return effect; }
    float getProgress() const { return progress; }
    int getPosition() const { return position; }
    int getBodyNo() const { return bodyNo; }
    int getExprNo() const { return exprNo; }
    int getWidth() const { return width; }
    engine::RenderTexture* getRenderTexture() const { return renderTexture; }
    /// How many times the pictures were drawn into the render texture since prepare.
    int getCompositionCount() const { return compositions; }

private:
    static int clampEffect(int effect);
    std::string expressionFile(int no) const;
    /// A sprite of the picture standing at the portrait's place; nullptr (one log line)
    /// when the picture is missing or unreadable.
    engine::Sprite* createPicture(const std::string& file, const char* what, int no) const;
    void placePicture(engine::Sprite* picture) const;
    /// Step 3 of setImage: the render texture of the visible size, in the layer.
    void createRenderTexture();
    /// Draws the body and the expression into the render texture and lets both go.
    void compose(bool clearFirst);
    void completeShow();
    void finishRunning();

    engine::Node* layer = nullptr;  // not owned
    int state = STATE_IDLE;
    int effect = 0;
    float progress = 0;
    float step = 0;
    int position = POSITION_CENTRE;
    int baseX = 0, baseY = 0;
    int zOrder = 0;
    int bodyNo = 0;
    int exprNo = 0;
    int width = 0;
    engine::RenderTexture* renderTexture = nullptr;  // child of layer
    engine::RefPtr<engine::Sprite> bodySprite;        // held only while composing
    engine::RefPtr<engine::Sprite> exprSprite;
    const std::vector<int>* chList = nullptr;  // not owned, not consulted when drawing
    int compositions = 0;
};
