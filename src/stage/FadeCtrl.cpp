/*
 * Runs full-screen fades and flashes by pairing two things started together: an engine action that
 * changes the overlay's opacity over time, and a progress count per update that decides the state
 * and when the overlay is hidden. The four fades differ just by their row in kFades, while flash
 * alternates rising and falling halves. Without a layer there is no overlay, yet states and counts
 * still run, so a caller waiting on isBusy is released.
 */
#include "stage/FadeCtrl.h"

#include <algorithm>
#include <limits>

#include "engine/actions/FadeTo.h"
#include "engine/base/Log.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/LayerColor.h"

namespace {

// One row per fade operation: the phase it runs, the opacity it starts from,
// the one it fades to, and the overlay's colour.
struct FadeRow {
    FadeCtrl::Kind kind;
    int state;
    std::uint8_t fromOpacity;
    std::uint8_t toOpacity;
    engine::Color3B colour;
};
constexpr std::array<FadeRow, 4> kFades = {{
    {FadeCtrl::BI, FadeCtrl::UNCOVERING, 255, 0, {0, 0, 0}},
    {FadeCtrl::BO, FadeCtrl::COVERING, 0, 255, {0, 0, 0}},
    {FadeCtrl::WI, FadeCtrl::UNCOVERING, 255, 0, {255, 255, 255}},
    {FadeCtrl::WO, FadeCtrl::COVERING, 0, 255, {255, 255, 255}},
}};

// Checked at compile time because fade looks a row up by its Kind's value; a row out of place
// would run another fade's colour and direction.
constexpr bool rowsInKindOrder() {
    for (std::size_t i = 0; i < kFades.size(); ++i)
        if (static_cast<std::size_t>(kFades[i].kind) != i) return false;
    return true;
}
static_assert(rowsInKindOrder(), "kFades is indexed by FadeCtrl::Kind");

// The actions take seconds while callers give frames: 30 frames become 0.5 s.
float seconds(int frames) { return static_cast<float>(frames) / 60.0f; }

// Clamped before the cast, which alone would wrap 300 round to 44.
std::uint8_t channel(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

void FadeCtrl::prepare(engine::Node* stageLayer, int z0, int z1, int z2) {
    layer = stageLayer;
    zTable = {z0, z1, z2, 0};
    overlay = nullptr;
    state = IDLE;
    count = 0;
    progress = 0;
    step = 0;
    flashFrames = 0;
    if (!layer) return;
    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    overlay = engine::LayerColor::create(engine::Color4B{0, 0, 0, 0}, size.width, size.height);
    overlay->setPosition(director->getVisibleOrigin());
    overlay->setVisible(false);
    layer->addChild(overlay, zTable[0]);
}

void FadeCtrl::bi(int index, int value, int frames) { fade(BI, index, value, frames); }
void FadeCtrl::bo(int index, int value, int frames) { fade(BO, index, value, frames); }
void FadeCtrl::wi(int index, int value, int frames) { fade(WI, index, value, frames); }
void FadeCtrl::wo(int index, int value, int frames) { fade(WO, index, value, frames); }

// The overlay is used unchecked here, so callers must test it first.
void FadeCtrl::place(int index) {
    if (index < 0 || index >= kZIndexCount) {
        MK_WARN("fade: z index %d is outside 0-3; using 0", index);
        index = 0;
    }
    // A fade started over a running one replaces it: two fade actions on the
    // overlay would leave it at whichever ends last.
    overlay->stopAllActions();
    overlay->setLocalZOrder(zTable[static_cast<std::size_t>(index)]);
    overlay->setVisible(true);
}

void FadeCtrl::fade(Kind kind, int index, int value, int frames) {
    const FadeRow& row = kFades[kind];
    // Frames come from the script as signed numbers; below 1 the phase could never end.
    if (frames < 1) frames = 1;
    state = row.state;
    progress = 0;
    count = value;
    // With 30 frames, progress grows by 1/30 an update and the phase ends after about 30 updates.
    step = 1.0f / static_cast<float>(frames);
    if (!overlay) return;
    place(index);
    overlay->setOpacity(row.fromOpacity);
    overlay->setColor(row.colour);
    overlay->runAction(engine::FadeTo::create(seconds(frames), row.toOpacity));
}

void FadeCtrl::flash(int index, int frames, int flashes, int red, int green, int blue) {
    // 0 frames: every phase lasts one frame (progress jumps past its end at once).
    flashFrames = std::max(frames, 0);
    state = FLASH_RISE;
    count = flashes;
    progress = 0;
    // An infinite step takes progress from 0 past 1 in one update, and from 1 below 0 in the next.
    step = flashFrames == 0 ? std::numeric_limits<float>::infinity() : 1.0f / static_cast<float>(flashFrames);
    if (!overlay) return;
    place(index);
    overlay->setColor(engine::Color3B{channel(red), channel(green), channel(blue)});
    startFlashHalf(0, true);
}

void FadeCtrl::startFlashHalf(std::uint8_t fromOpacity, bool rising) {
    overlay->stopAllActions();
    overlay->setOpacity(fromOpacity);
    overlay->runAction(engine::FadeTo::create(seconds(flashFrames), rising ? 255 : 0));
}

void FadeCtrl::clear() {
    if (!overlay) return;
    // state and progress are left as they are. The halves of a flash still to come run on the
    // hidden overlay, since startFlashHalf does not make it visible.
    overlay->setVisible(false);
    overlay->setOpacity(0);
    overlay->stopAllActions();
}

void FadeCtrl::update(float) {
    switch (state) {
        case COVERING:
            progress += step;
            if (progress >= 1.0f) state = IDLE;
            break;
        case UNCOVERING:
            progress += step;
            if (progress >= 1.0f) {
                if (overlay) overlay->setVisible(false);
                state = IDLE;
            }
            break;
        case FLASH_RISE:
            progress += step;
            if (progress >= 1.0f) {
                // Set to exactly 1 so that the fall starts from a finite value: with an infinite
                // step, infinity minus infinity would be NaN and the fall would never end.
                progress = 1.0f;
                state = FLASH_FALL;
                if (overlay) startFlashHalf(255, false);
            }
            break;
        case FLASH_FALL:
            progress -= step;
            if (progress <= 0.0f) {
                progress = 0.0f;
                // A count of 2 becomes 1 here and rises again, then becomes 0 and hides the
                // overlay: two flashes.
                count = std::max(count, 1) - 1;  // a count of 0 or less runs once
                if (count < 1) {
                    if (overlay) overlay->setVisible(false);
                    state = IDLE;
                } else {
                    state = FLASH_RISE;
                    if (overlay) startFlashHalf(0, true);
                }
            }
            break;
        default:
            break;
    }
}
