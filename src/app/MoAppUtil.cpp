/*
 * Switches scenes through a registered table and lays out text files as scrolling pages.
 * changeScene records the phase, has the table's maker build the scene, then replaces the running
 * one directly or through a fade. The table is one copy shared by all callers, so registerScenes
 * must come before the first switch. Text goes from readTextPage through splitString into one
 * label per non-empty line.
 */
#include "app/MoAppUtil.h"

#include "app/AudioHelper.h"
#include "app/MoCommonUtil.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Label.h"
#include "engine/io/ZipArchive.h"
#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/TransitionFade.h"

namespace {

SceneTable registered;

const SceneTableRow* rowFor(int phase) {
    // The first match wins: a later row with the same phase is not reached.
    for (const SceneTableRow& row : registered.rows)
        if (row.phase == phase) return &row;
    return nullptr;
}

}  // namespace

void MoAppUtil::registerScenes(const SceneTable& table) { registered = table; }

const SceneTable& MoAppUtil::getSceneTable() { return registered; }

SceneSwitch MoAppUtil::switchFor(int phase) {
    const SceneTableRow* row = rowFor(phase);
    return row ? row->switchBy : SceneSwitch::FADE;
}

engine::Scene* MoAppUtil::createSceneForPhase(int phase) {
    const SceneTableRow* row = rowFor(phase);
    // Only a phase without a row falls back to `other`; a row with a null maker ends in the
    // warning below.
    const SceneMaker make = row ? row->make : registered.other;
    if (!make) {
        MK_WARN("changeScene: no scene is registered for phase %d", phase);
        return nullptr;
    }
    return make();
}

engine::Scene* MoAppUtil::createFirstScene() {
    if (!registered.first) {
        MK_WARN("start-up: no first scene is registered");
        return nullptr;
    }
    return registered.first();
}

void MoAppUtil::changeScene(GlobalDataPhase phase, float duration, engine::Color3B colour) {
    MoCommonUtil::setFPSFast();
    // Set before the scene is built, so its maker can already read the new phase. It stays set
    // even when no scene comes back and the old one keeps running.
    MoGlobalData::setPhase(phase);
    MK_LOG("changeScene: phase %d", static_cast<int>(phase));
    engine::Scene* scene = createSceneForPhase(phase);
    if (!scene) return;
    auto* director = engine::Director::getInstance();
    // A fade needs a running scene to start from, so without one the switch is direct.
    if (switchFor(phase) == SceneSwitch::AT_ONCE || !director->getRunningScene()) {
        director->replaceScene(scene);
        return;
    }
    if (engine::TransitionFade* fade = engine::TransitionFade::create(duration, scene, colour))
        director->replaceScene(fade);
    else
        director->replaceScene(scene);
}

void MoAppUtil::update(float) { AudioHelper::getInstance()->update(); }

std::string MoAppUtil::readTextPage(const std::string& path, bool zipped) {
    const std::vector<unsigned char> bytes = engine::FileUtils::getInstance()->getDataFromFile(path);
    if (!zipped) return std::string(bytes.begin(), bytes.end());
    const engine::ZipArchive archive(bytes);
    for (const engine::ZipArchive::Entry& entry : archive.entries()) {
        if (entry.isDirectory()) continue;
        // The entry is read as a zero-terminated text: it ends at its first zero byte.
        const auto end = std::find(entry.data.begin(), entry.data.end(), static_cast<unsigned char>(0));
        return std::string(entry.data.begin(), end);
    }
    return {};
}

void MoAppUtil::setTextScrollView(engine::ui::ScrollView* view, const std::string& path, bool zipped) {
    if (!view) return;
    // A line of 80 characters becomes three rows of 36, 36 and 8, each taking a full pitch.
    const std::vector<std::string> lines =
        MoCommonUtil::splitString(readTextPage(path, zipped), "\n", kTextRunLength);
    const engine::Size inner = view->getInnerContainerSize();
    // Never lower than the container already is: 10 rows need 310, but a container of 500 stays
    // 500, and the text still starts at its top.
    const float height = std::max(static_cast<float>(lines.size()) * kTextLinePitch, inner.height);
    view->setInnerContainerSize(engine::Size(inner.width, height));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;  // an empty line still takes its pitch
        engine::Label* label = engine::Label::createWithTTF(lines[i], kTextFont, kTextFontSize);
        if (!label) continue;
        label->setTextColor(engine::Color4B{255, 255, 255, 255});
        const engine::Size size = label->getContentSize();
        // y counts up, so rows are measured down from the height: in 500, row 2 with a label 28
        // high sits at 500 - 62 - 14 = 424.
        label->setPosition(engine::Vec2(size.width / 2,
                                        height - static_cast<float>(i) * kTextLinePitch - size.height / 2));
        view->addChild(label);
    }
    view->setBounceEnabled(true);
}
