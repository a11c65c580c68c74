// AdvGame: the presentation opcodes — text, plates, pictures, effects, sound,
// save points. Each reads its operands through the opcode table, records what a
// snapshot restores and writes its log line. The stage controllers they drive
// (message window, background, portraits, fades, audio, vibration) are wired
// in with the stage; until then nothing on the stage is busy, so GWAIT never
// waits and a page end is over in the next frame.
#include "adv/AdvGame.h"
#include "adv/OpcodeTable.h"
#include "app/MoCommonUtil.h"
#include "engine/base/Log.h"

namespace op = adv::opcode;

namespace {

constexpr int kCharacterSlots = 3;

std::string utf8(const std::string& sjis) { return MoCommonUtil::sjisToUtf8(sjis); }

}  // namespace

void AdvGame::opTEXT(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const std::string text = substituteName(decoded_.operands[0].text);
    if (opcode == op::TEXT)
        MK_LOG("# \"%s\"", utf8(text).c_str());
    else
        MK_LOG("# @ \"%s\"", utf8(text).c_str());
}

void AdvGame::opPF(std::uint8_t) {
    phase_ = adv::GamePhase::PFWAIT;
    MK_LOG("# \\");
}

void AdvGame::opPF2(std::uint8_t) { MK_LOG("# \\\\"); }

void AdvGame::opMSGWIN(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int mode = decoded_.operands[0].value;
    if (mode == -1) {
        stage_.messageWindow = 1;
        MK_LOG("# MSGWIN ON");
    } else if (mode == -2) {
        stage_.messageWindow = 0;
        MK_LOG("# MSGWIN OFF");
    } else {
        stage_.messageWindow = mode;
        MK_LOG("# MSGWIN %d", mode);
    }
}

void AdvGame::opNP(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const std::string text = substituteName(decoded_.operands[0].text);
    const bool namePlate = opcode == op::NP;
    std::string& plate = namePlate ? stage_.namePlate : stage_.secondPlate;
    plate = text.empty() ? std::string() : utf8(text);
    if (plate.empty())
        MK_LOG(namePlate ? "# NP OFF" : "# BP OFF");
    else
        MK_LOG(namePlate ? "# NP \"%s\"" : "# BP \"%s\"", plate.c_str());
}

void AdvGame::opDRB(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int number = decoded_.operands[0].value;
    const int effect = decoded_.operands[1].value;
    stage_.background = number;
    MK_LOG("# DRB %d %d", number, effect);
}

void AdvGame::opERB(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int effect = decoded_.operands[0].value;
    stage_.background = 0;
    MK_LOG("# ERB %d", effect);
}

void AdvGame::opDRC(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int number = decoded_.operands[0].value;
    const int position = decoded_.operands[1].value;
    const int effect = decoded_.operands[2].value;
    if (position < 0 || position >= kCharacterSlots) {
        MK_LOG("# DRC %d %d %d: position outside 0..2, ignored ($%08x)", number, position, effect,
               static_cast<unsigned>(opAddress_));
        return;
    }
    stage_.characterImages[static_cast<std::size_t>(position)] = number;
    MK_LOG("# DRC %d %d %d", number, position, effect);
}

void AdvGame::opERC(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int position = decoded_.operands[0].value;
    const int effect = decoded_.operands[1].value;
    if (position >= kCharacterSlots) {
        MK_LOG("# ERC %d %d: position outside 0..2, ignored ($%08x)", position, effect,
               static_cast<unsigned>(opAddress_));
        return;
    }
    if (position < 0) {
        stage_.characterImages.fill(0);
        stage_.characterExpressions.fill(0);
    } else {
        stage_.characterImages[static_cast<std::size_t>(position)] = 0;
        stage_.characterExpressions[static_cast<std::size_t>(position)] = 0;
    }
    MK_LOG("# ERC %d %d", position, effect);
}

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
}

void AdvGame::opGWAIT(std::uint8_t) {
    // Enters GWAIT only while an effect is busy; no controller is busy yet.
    MK_LOG("# GWAIT");
}

void AdvGame::opEXP(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int expression = decoded_.operands[0].value;
    const int position = decoded_.operands[1].value;
    if (position < 0 || position >= kCharacterSlots) {
        MK_LOG("# EXP %d %d: position outside 0..2, ignored ($%08x)", expression, position,
               static_cast<unsigned>(opAddress_));
        return;
    }
    stage_.characterExpressions[static_cast<std::size_t>(position)] = expression;
    MK_LOG("# EXP %d %d", expression, position);
}

void AdvGame::opFade(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int zIndex = decoded_.operands[0].value;
    const int second = decoded_.operands[1].value;
    const int frames = decoded_.operands[2].value;
    switch (opcode) {
    case op::BI: MK_LOG("# BI %d %d %d", zIndex, second, frames); break;
    case op::BO: MK_LOG("# BO %d %d %d", zIndex, second, frames); break;
    case op::WI: MK_LOG("# WI %d %d %d", zIndex, second, frames); break;
    default: MK_LOG("# WO %d %d %d", zIndex, second, frames); break;
    }
}

void AdvGame::opMVB(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int x = decoded_.operands[0].value;
    const int y = decoded_.operands[1].value;
    const int frames = decoded_.operands[2].value;
    MK_LOG("# MVB %d %d %d", x, y, frames);
}

void AdvGame::opSPOT(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int mode = decoded_.operands[0].value;
    const int x = decoded_.operands[1].value;
    const int y = decoded_.operands[2].value;
    const int kind = decoded_.operands[3].value;
    const int frames = decoded_.operands[4].value;
    MK_LOG("# SPOT %d %d %d %d %d", mode, x, y, kind, frames);
}

void AdvGame::opBGMON(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int number = decoded_.operands[0].value;
    const int second = decoded_.operands[1].value;
    stage_.music = number;
    MK_LOG("# BGM ON %d %d", number, second);
}

void AdvGame::opBGMOFF(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    stage_.music = 0;
    MK_LOG("# BGM OFF");
}

void AdvGame::opSEON(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int number = decoded_.operands[0].value;
    const int loop = decoded_.operands[1].value;
    stage_.loopingSound = loop != 0 ? number : 0;
    MK_LOG("# SE ON %d %d", number, loop);
}

void AdvGame::opSEOFF(std::uint8_t) {
    stage_.loopingSound = 0;
    MK_LOG("# SE OFF");
}

void AdvGame::opSHAKE(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int strength = decoded_.operands[0].value;
    const int second = decoded_.operands[1].value;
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
    MK_LOG("# FLASH %d %d 0x%x %d", framesPerHalf, count, static_cast<unsigned>(red * 65536 + green * 256 + blue), last);
}

void AdvGame::opVIB(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int mode = decoded_.operands[0].value;
    const int pattern = decoded_.operands[1].value;
    if (mode == 0)
        MK_LOG("# VIB ON %d", pattern);
    else
        MK_LOG("# VIB OFF");
}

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
    if (number <= 0) return;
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
    pushGamePhase(adv::GamePhase::SAVE);
    MK_LOG("# SAVE");
}

void AdvGame::opBROWSE(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const std::string address = substituteName(decoded_.operands[0].text);
    MK_LOG("# BROWSE \"%.*s\"", static_cast<int>(address.size()), address.c_str());
}

void AdvGame::opSAVETAG(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int tag = decoded_.operands[0].value;
    MK_LOG("# #%05d", tag);
}

void AdvGame::opMENU(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const int number = decoded_.operands[0].value;
    MK_LOG("# MENU %04d", number);
}
