// AdvGame: the presentation opcodes — text, plates, pictures, effects, sound,
// save points. Each reads its operands through the opcode table, calls one
// operation of a stage controller or of the audio and vibration services,
// records what a snapshot restores and writes its log line. Only PF, GWAIT,
// CUTIN, CLUE and SAVE wait; every other effect runs on beside the script.
#include "adv/AdvGame.h"
#include "adv/OpcodeTable.h"
#include "app/AudioHelper.h"
#include "app/MoCommonUtil.h"
#include "app/MoGlobalData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "platform/VibrateManager.h"

namespace op = adv::opcode;

namespace {

// Carries out decoded script instructions on the stage and its sound. What a handler shows through
// a controller it also notes in stage_ where a snapshot needs it, and the two must change
// together, because showRestoredStage rebuilds the scene from stage_ alone. Script text stays in
// Shift-JIS for the text log and the message control and becomes UTF-8 for plates and trace lines.
// A handler holds the script by changing the phase, or by turning pc_ back to its own instruction.
// The smoking and belongings screens share the single overlay_ sprite.
constexpr int kCharacterSlots = AdvGame::kSlots;
constexpr const char* kFont = "fonts/Hannari.ttf";
constexpr int kPlateFontSize = 40;
// The plates' top-left corners are at x 15 and these heights.
constexpr float kNamePlateTop = 568;
constexpr float kSecondPlateTop = 554;
constexpr int kSmokeZ = 38;
constexpr int kBelongingsZ = 31;
constexpr float kOverlayFade = 0.5f;
constexpr float kOverlayEaseRate = 2.0f;

// VIB mode 0: pattern number to the vibration it starts (anything else: short).
using VibrateStart = void (VibrateManager::*)();
struct VibrationRow {
    int pattern;
    VibrateStart start;
};
constexpr std::array<VibrationRow, 5> kVibrations = {{
    {2, &VibrateManager::startVibrateMiddle},
    {3, &VibrateManager::startVibrateLong},
    {4, &VibrateManager::startVibrateVeryLong},
    {5, &VibrateManager::startVibrateShortOnContinue},
    {6, &VibrateManager::startVibrateLongOnContinue},
}};

int storyNo() { return MoGlobalData::getStoryNo(); }

// Opacity runs from 0 to 255, so 49 counts as faint and 50 does not. A layout without the window
// counts as not faint.
bool windowIsFaint(const engine::Node* window) { return window && window->getOpacity() < 50; }

std::string utf8(const std::string& sjis) { return MoCommonUtil::sjisToUtf8(sjis); }

}  // namespace

// Serves TEXT and a second text opcode, traced with "@"; the log entry is told which of the two it
// was.
void AdvGame::opTEXT(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const std::string text = substituteName(decoded_.operands[0].text);
    if (opcode == op::TEXT)
        MK_LOG("# \"%s\"", utf8(text).c_str());
    else
        MK_LOG("# @ \"%s\"", utf8(text).c_str());
    // getLines is read before regist takes the new text, so the log line is placed by what the
    // page held beforehand.
    storeTextLogLine(msg_.getLines(), text, opcode == op::TEXT);
    msg_.regist(text, opAddress_);
    engine::Node* window = layoutChild("window_message");
    // Decided again for each text, because the window's opacity can differ from one text to the
    // next.
    msg_.setOutline(windowIsFaint(window));
    if (window) window->setVisible(true);
    // 255 is the top speed, the one that also gives PF its shortest automatic wait. The call
    // follows regist so that it acts on the text just handed over.
    if (textSpeed_ == 255) msg_.cancel();
}

// Ends a page by leaving the script in PFWAIT, the phase in which describePlay gives out the page
// text. Either the auto-play countdown or the prompt is started, not both.
void AdvGame::opPF(std::uint8_t) {
    phase_ = adv::GamePhase::PFWAIT;
    MK_LOG("# \\");
    // The countdown shrinks as the text speed grows: speed 0 gives 60, 128 gives 24 + 10 = 34, and
    // 255 gives 10. The multiplication has to come before the integer division, or every speed
    // above 0 would give 10.
    if (autoPlay_)
        autoPlayCountdown_ = (255 - textSpeed_) * 50 / 255 + 10;
    else
        startPrompt();
}

void AdvGame::opPF2(std::uint8_t) {
    MK_LOG("# \\\\");
    // The line count must be read before the message is cleared, since it tells the log whether
    // the page held anything.
    endTextLogPage(msg_.getLines() > 0);
    msg_.clear();
}

// Mode -1 shows the window and records 1, -2 hides it and records 0. Any other number is only
// recorded and leaves the window as it is for now; showRestoredStage later takes a nonzero record
// as shown.
void AdvGame::opMSGWIN(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int mode = decoded_.operands[0].value;
    engine::Node* window = layoutChild("window_message");
    if (mode == -1) {
        stage_.messageWindow = 1;
        if (window) window->setVisible(true);
        MK_LOG("# MSGWIN ON");
    } else if (mode == -2) {
        if (window) window->setVisible(false);
        stage_.messageWindow = 0;
        MK_LOG("# MSGWIN OFF");
    } else {
        stage_.messageWindow = mode;
        MK_LOG("# MSGWIN %d", mode);
    }
}

// Sets one of the two plates, chosen by the opcode. An empty text empties the plate and hides its
// card. Only the name plate enters the text log, and it does so with the unconverted text, as the
// log holds Shift-JIS.
void AdvGame::opNP(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const std::string text = substituteName(decoded_.operands[0].text);
    const bool namePlate = opcode == op::NP;
    // A reference into stage_, so the assignment below already updates what snapshots save and
    // what showPlateCards reads.
    std::string& plate = namePlate ? stage_.namePlate : stage_.secondPlate;
    plate = text.empty() ? std::string() : utf8(text);
    if (plate.empty())
        MK_LOG(namePlate ? "# NP OFF" : "# BP OFF");
    else
        MK_LOG(namePlate ? "# NP \"%s\"" : "# BP \"%s\"", plate.c_str());
    // Each name becomes a log entry of its own, ahead of the lines spoken.
    if (namePlate) writeNamePlateLog(text);
    placePlate(namePlate ? namePlate_ : secondPlate_, plate, 15, namePlate ? kNamePlateTop : kSecondPlateTop);
    showPlateCards();
}

// Sets both plates from stage_ without writing to the text log, so restoring a stage adds no name
// entry as opNP would.
void AdvGame::placeNamePlates() {
    placePlate(namePlate_, stage_.namePlate, 15, kNamePlateTop);
    placePlate(secondPlate_, stage_.secondPlate, 15, kSecondPlateTop);
    showPlateCards();
}

// Goes by the texts in stage_, not by the labels, so stage_ must be up to date before the call.
void AdvGame::showPlateCards() {
    // The cards under the black plates are the layout's, so that the plates read on
    // any background; a plate without text (narration, no place) shows no empty card.
    if (engine::Node* card = layoutChild("name_box")) card->setVisible(!stage_.namePlate.empty());
    if (engine::Node* card = layoutChild("place_box")) card->setVisible(!stage_.secondPlate.empty());
}

// Places a label by its top-left corner, although its position is its centre and y grows upwards.
// A text measuring 200 by 50 at left 15 and top 568 gets its centre at (115, 543).
void AdvGame::placePlate(engine::Label* label, const std::string& text, float left, float top) {
    if (!label) return;
    label->setTTF(kFont, kPlateFontSize);
    label->disableOutline();
    label->setString(text);
    // Measured only after the font and the text are set, as both decide the size.
    const engine::Size size = label->getContentSize();
    label->setPosition(engine::Vec2(left + size.width / 2, top - size.height / 2));
}

// Of the four operands only the picture number is recorded. A restored background is therefore set
// with effect 0 at 0, 0.
void AdvGame::opDRB(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int number = decoded_.operands[0].value;
    const int effect = decoded_.operands[1].value;
    const int x = decoded_.operands[2].value;
    const int y = decoded_.operands[3].value;
    bg_.setImage(number, effect, x, y);
    stage_.background = number;
    MK_LOG("# DRB %d %d", number, effect);
}

void AdvGame::opERB(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int effect = decoded_.operands[0].value;
    bg_.clearImage(effect);
    // 0 stands for no background, and showRestoredStage skips it.
    stage_.background = 0;
    MK_LOG("# ERB %d", effect);
}

void AdvGame::opDRC(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int number = decoded_.operands[0].value;
    const int position = decoded_.operands[1].value;
    const int effect = decoded_.operands[2].value;
    // The position comes from the script and indexes two arrays below, so it is checked first. A
    // refused instruction changes neither the picture nor the record.
    if (position < 0 || position >= kCharacterSlots) {
        MK_WARN("# DRC %d %d %d: position outside 0..2, ignored ($%08x)", number, position, effect,
               static_cast<unsigned>(opAddress_));
        return;
    }
    chr_[static_cast<std::size_t>(position)].setImage(number, position, effect);
    stage_.characterImages[static_cast<std::size_t>(position)] = number;
    MK_LOG("# DRC %d %d %d", number, position, effect);
}

// Clears one portrait, or all of them when the position is negative. Picture and expression
// records are zeroed together, so that a restore does not put an expression where no portrait
// stands.
void AdvGame::opERC(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int position = decoded_.operands[0].value;
    const int effect = decoded_.operands[1].value;
    // Only the upper bound is refused here, because negative positions have a meaning of their
    // own.
    if (position >= kCharacterSlots) {
        MK_WARN("# ERC %d %d: position outside 0..2, ignored ($%08x)", position, effect,
               static_cast<unsigned>(opAddress_));
        return;
    }
    if (position < 0) {
        // When all are cleared, the second argument is true for effect 0 only; clearing a single
        // slot passes false whatever the effect.
        for (ChrCtrl& chr : chr_) chr.clearImage(effect, effect == 0);
        stage_.characterImages.fill(0);
        stage_.characterExpressions.fill(0);
    } else {
        chr_[static_cast<std::size_t>(position)].clearImage(effect, false);
        stage_.characterImages[static_cast<std::size_t>(position)] = 0;
        stage_.characterExpressions[static_cast<std::size_t>(position)] = 0;
    }
    MK_LOG("# ERC %d %d", position, effect);
}

// Mode 0 starts the animation, 2 starts it looping and any other mode ends it. The trace line
// comes before the slot check, so a refused instruction is traced as well as warned about.
void AdvGame::opANIM(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int mode = decoded_.operands[0].value;
    const int number = decoded_.operands[1].value;
    const int slot = decoded_.operands[2].value;
    if (mode == 0)
        MK_LOG("# ANIM ON %d %d", number, slot);
    else if (mode == 2)
        MK_LOG("# ANIM LOOP %d %d", number, slot);
    else
        MK_LOG("# ANIM OFF %d %d", number, slot);
    if (slot < 0 || slot >= kSlots) {
        MK_WARN("# ANIM: slot %d is not 0..2; nothing shown ($%08x)", slot, static_cast<unsigned>(opAddress_));
        return;
    }
    AnimCtrl& anim = anim_[static_cast<std::size_t>(slot)];
    if (mode == 0 || mode == 2)
        anim.start(number, mode == 2);
    else
        anim.end();
}

// Holds the script only while some effect is still busy. With none running the phase is left alone
// and the script goes straight on.
void AdvGame::opGWAIT(std::uint8_t) {
    if (anyEffectBusy()) phase_ = adv::GamePhase::GWAIT;
    MK_LOG("# GWAIT");
}

void AdvGame::opEXP(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int expression = decoded_.operands[0].value;
    const int position = decoded_.operands[1].value;
    if (position < 0 || position >= kCharacterSlots) {
        MK_WARN("# EXP %d %d: position outside 0..2, ignored ($%08x)", expression, position,
               static_cast<unsigned>(opAddress_));
        return;
    }
    chr_[static_cast<std::size_t>(position)].setExpression(expression);
    // 0 is the blank expression; it is recorded like the others, and a restore leaves it out.
    stage_.characterExpressions[static_cast<std::size_t>(position)] = expression;
    MK_LOG("# EXP %d %d", expression, position);
}

// Four opcodes share one operand layout and differ only in the fade they call. WO is the default
// branch, so another opcode routed here would run as WO unless it gets its own case.
void AdvGame::opFade(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int zIndex = decoded_.operands[0].value;
    const int second = decoded_.operands[1].value;
    const int frames = decoded_.operands[2].value;
    switch (opcode) {
    case op::BI:
        fade_.bi(zIndex, second, frames);
        MK_LOG("# BI %d %d %d", zIndex, second, frames);
        break;
    case op::BO:
        fade_.bo(zIndex, second, frames);
        MK_LOG("# BO %d %d %d", zIndex, second, frames);
        break;
    case op::WI:
        fade_.wi(zIndex, second, frames);
        MK_LOG("# WI %d %d %d", zIndex, second, frames);
        break;
    default:
        fade_.wo(zIndex, second, frames);
        MK_LOG("# WO %d %d %d", zIndex, second, frames);
        break;
    }
}

void AdvGame::opMVB(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int x = decoded_.operands[0].value;
    const int y = decoded_.operands[1].value;
    const int frames = decoded_.operands[2].value;
    bg_.moveImage(x, y, frames);
    MK_LOG("# MVB %d %d %d", x, y, frames);
}

// Each mode uses only some of the operands: 1 ignores the frames, 2 ignores the kind and 0 ignores
// them all. Other modes are just traced. The script gives x and y before the kind, whereas in()
// takes the kind first.
void AdvGame::opSPOT(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int mode = decoded_.operands[0].value;
    const int x = decoded_.operands[1].value;
    const int y = decoded_.operands[2].value;
    const int kind = decoded_.operands[3].value;
    const int frames = decoded_.operands[4].value;
    if (mode == 1)
        spot_.in(kind, x, y);
    else if (mode == 2)
        spot_.move(x, y, frames);
    else if (mode == 0)
        spot_.out();
    MK_LOG("# SPOT %d %d %d %d %d", mode, x, y, kind, frames);
}

void AdvGame::opBGMON(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int number = decoded_.operands[0].value;
    const int second = decoded_.operands[1].value;
    // Recorded so that showRestoredStage can start the same music again. The second operand only
    // reaches the trace line.
    stage_.music = number;
    AudioHelper::getInstance()->playBGM(number, storyNo());
    MK_LOG("# BGM ON %d %d", number, second);
}

void AdvGame::opBGMOFF(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int time = decoded_.operands[0].value;
    // Zeroed at once even when the music fades, so a snapshot taken during the fade restores
    // silence.
    stage_.music = 0;
    if (time == 0)
        AudioHelper::getInstance()->stopBGM();
    else
        AudioHelper::getInstance()->fadeOutBGM(static_cast<float>(time));
    MK_LOG("# BGM OFF");
}

// The loop operand decides only what is recorded: a looping sound is kept for restoring, any other
// records 0. soundHandle_ holds the latest sound, the one SEOFF stops.
void AdvGame::opSEON(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int number = decoded_.operands[0].value;
    const int loop = decoded_.operands[1].value;
    stage_.loopingSound = loop != 0 ? number : 0;
    soundHandle_ = AudioHelper::getInstance()->playSE(number, storyNo());
    MK_LOG("# SE ON %d %d", number, loop);
}

void AdvGame::opSEOFF(std::uint8_t) {
    stage_.loopingSound = 0;
    // The handle is not reset: a later SEOFF stops the same, long ended, sound again.
    if (soundHandle_ != 0) AudioHelper::getInstance()->stopSE(soundHandle_);
    MK_LOG("# SE OFF");
}

void AdvGame::opSHAKE(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int strength = decoded_.operands[0].value;
    const int second = decoded_.operands[1].value;
    // Strengths above 99 are traced as zero or negative numbers: 100 becomes 0 and 105 becomes -5,
    // while 99 stays 99.
    MK_LOG("# SHAKE %d %d", strength > 99 ? 100 - strength : strength, second);
}

void AdvGame::opFLASH(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int framesPerHalf = decoded_.operands[0].value;
    const int count = decoded_.operands[1].value;
    const int red = decoded_.operands[2].value;
    const int green = decoded_.operands[3].value;
    const int blue = decoded_.operands[4].value;
    const int last = decoded_.operands[5].value;
    fade_.flash(1, framesPerHalf, count, red, green, blue);
    // The three colour parts are packed into one number for the trace, so 255, 128, 0 reads
    // 0xff8000.
    MK_LOG("# FLASH %d %d 0x%x %d", framesPerHalf, count, static_cast<unsigned>(red * 65536 + green * 256 + blue), last);
}

void AdvGame::opVIB(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int mode = decoded_.operands[0].value;
    const int pattern = decoded_.operands[1].value;
    if (mode == 0) {
        // The short vibration stands unless a row matches: pattern 3 picks the long one, while 1
        // or 9 keeps the short.
        VibrateStart start = &VibrateManager::startVibrateShort;
        for (const VibrationRow& row : kVibrations)
            if (row.pattern == pattern) start = row.start;
        (VibrateManager::getInstance()->*start)();
        MK_LOG("# VIB ON %d", pattern);
    } else {
        MK_LOG("# VIB OFF");
    }
}

// Writes trace lines only. Kind 1 also lists the operands after the kind, as many as were decoded.
void AdvGame::opEVENT(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int kind = decoded_.operands[0].value;
    MK_LOG("# EVENT %d", kind);
    if (kind != 1) return;
    for (std::size_t i = 1; i < decoded_.operands.size(); ++i)
        MK_LOG("  %zu: %d", i, decoded_.operands[i].value);
}

void AdvGame::opENDING(std::uint8_t) { MK_LOG("# ENDING"); }

void AdvGame::opCUTIN(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int number = decoded_.operands[0].value;
    // Leaves before the phase changes, so a number of 0 or less does not hold the script.
    if (number <= 0) return;
    cutIn_.start(number);
    phase_ = adv::GamePhase::CUTIN;
    MK_LOG("# CUTIN %d", number);
}

void AdvGame::opCLUE(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int number = decoded_.operands[0].value;
    // A one-frame pause; the clue panel itself is never shown.
    phase_ = adv::GamePhase::WAIT;
    waitCounter_ = 1;
    waitMode_ = 0;
    MK_LOG("# CLUE %d", number);
}

void AdvGame::opSAVE(std::uint8_t) {
    // Pushed, not assigned as the other waits are, so the phase being interrupted is not simply
    // overwritten.
    pushGamePhase(adv::GamePhase::SAVE);
    MK_LOG("# SAVE");
}

void AdvGame::opBROWSE(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const std::string address = substituteName(decoded_.operands[0].text);
    MK_LOG("# BROWSE \"%.*s\"", static_cast<int>(address.size()), address.c_str());
}

// Writes the snapshot for a save point and makes its tag the place a live reload restarts from.
// The tag equal to kSmokeTag is only traced: it writes nothing and does not count as the frame's
// save.
void AdvGame::opSAVETAG(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int tag = decoded_.operands[0].value;
    if (tag != kSmokeTag && savedThisFrame_) {
        // One snapshot write a frame: a second save point waits for the next
        // frame, so a loop through a save point cannot freeze the game on the disk.
        MK_WARN("# script: a second save point in one frame at $%08x, paused until the next frame",
               static_cast<unsigned>(opAddress_));
        // Back to this same instruction, so that it runs again in full. That is harmless because
        // nothing has been traced, shown or written for it yet.
        pc_ = opAddress_;
        pauseUntilNextFrame_ = true;
        return;
    }
    MK_LOG("# #%05d", tag);
    if (tag == kSmokeTag) return;
    if (engine::Node* saving = layoutChild("saving")) {
        // Stops a fade still running from an earlier save point, which would otherwise work on the
        // same opacity. The new one takes a second, half in and half out.
        saving->stopAllActions();
        saving->runAction(engine::Sequence::create(
            {engine::EaseOut::create(engine::FadeIn::create(0.5f), 2.0f),
             engine::EaseIn::create(engine::FadeOut::create(0.5f), 2.0f)}));
    }
    // A failed write is only logged by makeSnapshot, so the two records below are set either way.
    makeSnapshot(tag);
    savedThisFrame_ = true;
    lastSaveTag_ = tag;
}

void AdvGame::opMENU(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int number = decoded_.operands[0].value;
    MK_LOG("# MENU %04d", number);
}

// ---- overlay screens ---------------------------------------------------------------

void AdvGame::replaceOverlay(const char* file, int z) {
    // The old sprite goes and the pointer is cleared before anything can fail. If the new picture
    // cannot be made, overlay_ is then null and not a pointer to a removed node.
    if (overlay_) {
        overlay_->removeFromParent();
        overlay_ = nullptr;
    }
    engine::Sprite* sprite = engine::Sprite::create(file);
    if (!sprite || !stageLayer_) return;
    auto* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    sprite->setPosition(director->getVisibleOrigin() + engine::Vec2(visible.width / 2, visible.height / 2));
    // Invisible before it joins the stage, so that no frame shows it at full strength ahead of the
    // fade.
    sprite->setOpacity(0);
    stageLayer_->addChild(sprite, z);
    sprite->runAction(engine::EaseOut::create(engine::FadeIn::create(kOverlayFade), kOverlayEaseRate));
    overlay_ = sprite;
}

// Leaves the faded sprite on the stage layer with overlay_ still pointing at it; the next
// replaceOverlay takes it off.
void AdvGame::fadeOutOverlay() {
    if (!overlay_) return;
    // A fade-in may be cut short here. Whatever opacity it had reached, the fade-out starts from
    // full.
    overlay_->setOpacity(255);
    overlay_->stopAllActions();
    overlay_->runAction(engine::EaseIn::create(engine::FadeOut::create(kOverlayFade), kOverlayEaseRate));
}

void AdvGame::startSmoking() {
    smoking_ = true;
    // User flag 100 picks the picture: 2 gives the second one, any other value the first. User
    // flags are part of the snapshot, so the choice outlives a load.
    replaceOverlay(userFlags_[100] == 2 ? "images/Main/tobacco_bg_2.jpg" : "images/Main/tobacco_bg.jpg", kSmokeZ);
}

void AdvGame::endSmoking() {
    smoking_ = false;
    fadeOutOverlay();
}

// Opens the belongings and closes the notebook in one step. Flags 201 and 202 follow
// belongingsOpen_ and notebookOpen_ here, so each pair has to change together. The picture
// replaces whatever overlay was up, the smoking one included.
void AdvGame::openBelongings() {
    belongingsOpen_ = true;
    userFlags_[201] = 1;
    replaceOverlay("images/Main/common_bg1.jpg", kBelongingsZ);
    notebookOpen_ = false;
    userFlags_[202] = 0;
}

// Replays stage_ through the controllers once restoreStage has filled it, after a load or a live
// reload. 0 means nothing to show, and pictures return with effect 0.
void AdvGame::showRestoredStage() {
    if (stage_.background != 0) bg_.setImage(stage_.background, 0, 0, 0);
    for (int slot = 0; slot < kSlots; ++slot)
        if (const int image = stage_.characterImages[static_cast<std::size_t>(slot)]; image != 0)
            chr_[static_cast<std::size_t>(slot)].setImage(image, slot, 0);
    // A second pass after the portraits, because setting a portrait puts the blank expression over
    // it and would undo one set earlier.
    for (int slot = 0; slot < kSlots; ++slot)
        if (const int expr = stage_.characterExpressions[static_cast<std::size_t>(slot)]; expr != 0)
            chr_[static_cast<std::size_t>(slot)].setExpression(expr);
    if (stage_.music != 0) AudioHelper::getInstance()->playBGM(stage_.music, storyNo());
    if (stage_.loopingSound != 0) AudioHelper::getInstance()->playSE(stage_.loopingSound, storyNo());
    if (engine::Node* window = layoutChild("window_message")) window->setVisible(stage_.messageWindow != 0);
    // Placed as NP and BP place them: a plate's position follows its text's width.
    placeNamePlates();
}
