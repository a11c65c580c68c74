#pragma once
// The full-screen background of the adventure stage and the transitions
// between backgrounds: cut, show over the old one, one- and ten-strip wipes,
// cross-fade; panning; dropping replaced pictures from the texture cache.
// One update per frame; the script's graphics wait polls isBusy.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class ClippingRectangleNode;
class Node;
class Sprite;
}  // namespace engine

class BgCtrl {
public:
    enum State : int {
        STATE_IDLE = 0,
        STATE_SHOWING = 1,   // transition in
        STATE_CLEARING = 2,  // transition out
        STATE_LOADING = 3,   // waiting for the picture's file
    };

    static constexpr int kEffectCount = 9;
    static constexpr int kStripCount = 10;
    /// Progress per frame of each transition effect; a transition ends on the first
    /// frame at which the single-precision sum reaches 1 (1/60 needs 61 frames).
    static constexpr std::array<float, kEffectCount> steptbl = {
        1.0f,            // 0 cut
        0.05f,           // 1 new over old, old gone after 20 frames
        1.0f / 30.0f,    // 2 one wipe strip, 30 frames
        1.0f / 60.0f,    // 3 ten wipe strips, 61 frames
        0.03125f,        // 4-7 as 1, 32 frames
        0.03125f,
        0.03125f,
        0.03125f,
        1.0f / 24.0f,    // 8 cross-fade over 0.4 s
    };
    /// Wipe strips per effect (0: no wipe).
    static constexpr std::array<int, kEffectCount> striptbl = {0, 0, 1, kStripCount, 0, 0, 0, 0, 0};
    static constexpr int kFadeEffect = 8;
    static constexpr float kPanEaseRate = 2.0f;
    static constexpr int kFadeActionTag = 0x4246;  // "BF"
    static constexpr int kMoveActionTag = 0x424d;  // "BM"
    static constexpr const char* kFileFormat = "Assets/c%03d/images/bg/bg%02d.%s";

    /// What a downloader reports about a file it fetched.
    struct DownloadTask {
        std::string identifier;
    };

    BgCtrl() = default;
    BgCtrl(const BgCtrl&) = delete;
    BgCtrl& operator=(const BgCtrl&) = delete;

    /// Once per chapter: the layer that receives the pictures (not owned), the offset
    /// of the picture's centre from the visible centre and the z-order of the old picture.
    void prepare(int x, int y, int z, engine::Node* layer);
    /// Shows background `no` with a transition; a transition still running ends first.
    void setImage(int no, int effect, int x, int y);
    /// Removes the background with a transition; a transition still running ends first.
    void clearImage(int effect);
    /// Pans the current picture to the placement for (x, y) over `frames` frames.
    void moveImage(int x, int y, int frames);
    /// One frame of the running transition; the time is ignored.
    void update(float dt);
    bool isBusy() const { return state != STATE_IDLE; }

    void setBgList(const std::vector<int>* list) { bgList = list; }
    /// "Assets/c%03d/images/bg/bg%02d.%s" for the current story.
    std::string getBgFileName(int no, const std::string& ext) const;

    void removeBg();
    void removeBgEffect();
    void removeBgStrips();
    /// Drops background `no`'s picture from the texture cache (nothing for no < 1).
    void removeBgTexture(int no);

    void startLoad();
    /// Completes a waiting setImage with the png from the cache folder.
    void finishLoad();
    void onSuccess(const DownloadTask& task);
    void onError(const DownloadTask& task, int errorCode, int errorCodeInternal, const std::string& errorText);
    void onProgress(const DownloadTask& task, std::int64_t bytesReceived, std::int64_t totalBytesReceived,
                    std::int64_t totalBytesExpected);

    // For the stage's owner and tests.
    int getState() const { return state; }
    int getEffect() const { return effect; }
    float getProgress() const { return progress; }
    int getCurNo() const { return curNo; }
    int getPrevNo() const { return prevNo; }
    engine::Sprite* getSprite() const { return sprite; }
    engine::Sprite* getOutgoing() const { return outgoing; }
    engine::ClippingRectangleNode* getStripClip(int i) const { return stripClips.at(static_cast<std::size_t>(i)); }
    engine::Sprite* getStripSprite(int i) const { return stripSprites.at(static_cast<std::size_t>(i)); }
    /// Where a picture's centre goes for the offsets (x, y): larger x to the left, larger y up.
    engine::Vec2 placement(int x, int y) const;

private:
    static int clampEffect(int effect);
    /// The jpg name if that file exists, else the png name.
    std::string findBgFile(int no) const;
    /// Steps 6-8 of showing a picture: the sprite, its fade or its wipe strips.
    void showPicture(const std::string& file, int x, int y);
    void buildStrips(const std::string& file, engine::Vec2 centre, float scale);
    /// The end of a transition in and out, reached by update or cut short by a new one.
    void completeShow();
    void completeClear();
    void finishRunning();

    engine::Node* layer = nullptr;  // not owned
    int state = STATE_IDLE;
    int effect = 0;
    float progress = 0;
    float step = 0;
    int baseX = 0, baseY = 0;
    int zOrder = 0;
    int curNo = 0;
    int prevNo = 0;
    engine::Sprite* sprite = nullptr;    // child of layer
    engine::Sprite* outgoing = nullptr;  // child of layer
    std::array<engine::ClippingRectangleNode*, kStripCount> stripClips{};  // children of layer
    std::array<engine::Sprite*, kStripCount> stripSprites{};               // children of the clips
    int pendingX = 0, pendingY = 0;
    const std::vector<int>* bgList = nullptr;  // not owned, not consulted when drawing
};
