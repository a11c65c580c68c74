// AdvGame: the execution loop, the handler table, control flow, flags and timing.
#include "adv/AdvGame.h"
#include "adv/ExprOps.h"
#include "adv/OpcodeTable.h"
#include "engine/Log.h"

namespace {

namespace op = adv::opcode;

// Operand bytes every instance of an opcode has; the loop checks them once
// before the handler reads them unchecked.
constexpr std::array<int, 256> buildFixedBytes() {
    std::array<int, 256> sizes{};
    for (std::size_t i = 0; i < sizes.size(); ++i) sizes[i] = adv::fixedOperandBytes(adv::kOpcodeTable[i].operands);
    return sizes;
}
constexpr std::array<int, 256> kFixedBytes = buildFixedBytes();

// The handlers below read their operands by hand, in the order of these layouts.
static_assert(adv::kOpcodeTable[op::SET].operands == "f=" && adv::kOpcodeTable[op::ADD].operands == "f=");
static_assert(adv::kOpcodeTable[op::IF].operands == "=a" && adv::kOpcodeTable[op::GOTO].operands == "a" &&
              adv::kOpcodeTable[op::CALL].operands == "a");
static_assert(adv::kOpcodeTable[op::WAIT].operands == "ub");
static_assert(adv::kOpcodeTable[op::PUSH].operands == "i" && adv::kOpcodeTable[op::PUSHF].operands == "s" &&
              adv::kOpcodeTable[op::PUSHSF].operands == "s" && adv::kOpcodeTable[op::RANDOM].operands == "i" &&
              adv::kOpcodeTable[op::CALENDAR].operands == "b");
static_assert(adv::hasFixedLayout("f=") && adv::hasFixedLayout("=a") && adv::hasFixedLayout("ub"));

}  // namespace

struct AdvGame::Dispatch {
    static constexpr std::array<Handler, 256> build() {
        std::array<Handler, 256> t{};
        for (auto& h : t) h = &AdvGame::opUndefined;
        t[op::NOP] = &AdvGame::opNOP;
        t[op::SET] = &AdvGame::opSET;
        t[op::ADD] = &AdvGame::opADD;
        t[op::TEXT] = &AdvGame::opTEXT;
        t[op::TEXT2] = &AdvGame::opTEXT;
        t[op::PF] = &AdvGame::opPF;
        t[op::PF2] = &AdvGame::opPF2;
        t[op::MSGWIN] = &AdvGame::opMSGWIN;
        t[op::NP] = &AdvGame::opNP;
        t[op::BP] = &AdvGame::opNP;
        t[op::DRB] = &AdvGame::opDRB;
        t[op::ERB] = &AdvGame::opERB;
        t[op::DRC] = &AdvGame::opDRC;
        t[op::ERC] = &AdvGame::opERC;
        t[op::ANIM] = &AdvGame::opANIM;
        t[op::GWAIT] = &AdvGame::opGWAIT;
        t[op::EXP] = &AdvGame::opEXP;
        t[op::BI] = t[op::BO] = t[op::WI] = t[op::WO] = &AdvGame::opFade;
        t[op::MVB] = &AdvGame::opMVB;
        t[op::SPOT] = &AdvGame::opSPOT;
        t[op::BGMON] = &AdvGame::opBGMON;
        t[op::BGMOFF] = &AdvGame::opBGMOFF;
        t[op::SEON] = &AdvGame::opSEON;
        t[op::SEOFF] = &AdvGame::opSEOFF;
        t[op::IF] = &AdvGame::opIF;
        t[op::GOTO] = &AdvGame::opGOTO;
        t[op::CALL] = &AdvGame::opCALL;
        t[op::RET] = &AdvGame::opRET;
        t[op::WAIT] = &AdvGame::opWAIT;
        t[op::END] = t[op::END2] = &AdvGame::opEND;
        t[op::SHAKE] = &AdvGame::opSHAKE;
        t[op::FLASH] = &AdvGame::opFLASH;
        t[op::VIB] = &AdvGame::opVIB;
        t[op::EVENT] = &AdvGame::opEVENT;
        t[op::ENDING] = &AdvGame::opENDING;
        t[op::CUTIN] = &AdvGame::opCUTIN;
        t[op::CLUE] = &AdvGame::opCLUE;
        t[op::SAVE] = &AdvGame::opSAVE;
        t[op::BROWSE] = &AdvGame::opBROWSE;
        t[op::SAVETAG] = &AdvGame::opSAVETAG;
        t[op::MENU] = &AdvGame::opMENU;
        t[op::SELECT] = t[op::SELECT2] = t[op::MAPSEL] = t[op::SELECT3] = &AdvGame::opMenuHead;
        t[op::SELECT_SET] = t[op::SELECT2_SET] = t[op::MAPSEL_SET] = t[op::SELECT3_SET] = &AdvGame::opMenuItem;
        t[op::SELECT_EXEC] = t[op::SELECT2_EXEC] = t[op::MAPSEL_EXEC] = t[op::SELECT3_EXEC] = &AdvGame::opMenuExec;
        t[op::PUSH] = &AdvGame::opPUSH;
        t[op::PUSHF] = &AdvGame::opPUSHF;
        t[op::PUSHSF] = &AdvGame::opPUSHSF;
        t[op::RANDOM] = &AdvGame::opRANDOM;
        t[op::CALENDAR] = &AdvGame::opCALENDAR;
        t[op::PUSH0] = t[op::PUSH1] = t[op::PUSHZ] = &AdvGame::opPushConstant;
        for (int code = op::NEG; code <= op::ABS; ++code) t[static_cast<std::size_t>(code)] = &AdvGame::opUnary;
        for (int code = op::FirstBinary; code <= op::LastBinary; ++code) t[static_cast<std::size_t>(code)] = &AdvGame::opBinary;
        return t;
    }

    static const std::array<Handler, 256> kTable;

    // Every defined opcode has its handler and every undefined byte none.
    static constexpr bool matchesOpcodeTable() {
        for (std::size_t i = 0; i < kTable.size(); ++i)
            if ((kTable[i] == &AdvGame::opUndefined) == adv::isDefined(static_cast<std::uint8_t>(i))) return false;
        return true;
    }
};

constexpr std::array<AdvGame::Handler, 256> AdvGame::Dispatch::kTable = AdvGame::Dispatch::build();

void AdvGame::script_exec() {
    static_assert(Dispatch::matchesOpcodeTable());
    if (data_.empty()) {  // a missing script was logged when it was loaded
        stopScript();
        return;
    }
    const int size = static_cast<int>(data_.size());
    int budget = kInstructionBudgetPerFrame;
    while (phase_ == adv::GamePhase::SCRIPT) {
        if (budget-- <= 0) {
            MK_LOG("# script: %d instructions without a wait in one frame, paused at $%08x until the next frame",
                   kInstructionBudgetPerFrame, static_cast<unsigned>(pc_));
            return;
        }
        if (pc_ < 0 || pc_ >= size) {
            MK_LOG("# script fault at $%08x: execution runs past the end of \"%s\" (%d bytes); the script ends",
                   static_cast<unsigned>(pc_), scriptName_.c_str(), size);
            stopScript();
            return;
        }
        opAddress_ = pc_;
        const std::uint8_t opcode = data_[static_cast<std::size_t>(pc_++)];
        if (kFixedBytes[opcode] > size - pc_) {
            faultPastEnd(opcode);
            return;
        }
        (this->*Dispatch::kTable[opcode])(opcode);
    }
}

// ---- faults ------------------------------------------------------------------------

void AdvGame::faultPastEnd(std::uint8_t opcode) {
    MK_LOG("# script fault at $%08x (opcode $%02x): operands run past the end of \"%s\" (%zu bytes); the script ends",
           static_cast<unsigned>(opAddress_), opcode, scriptName_.c_str(), data_.size());
    stopScript();
}

bool AdvGame::jumpTo(int address, std::uint8_t opcode) {
    if (!validTarget(address)) {
        MK_LOG("# script fault at $%08x (opcode $%02x): target $%08x lies outside \"%s\" (%zu bytes); the script ends",
               static_cast<unsigned>(opAddress_), opcode, static_cast<unsigned>(address), scriptName_.c_str(),
               data_.size());
        stopScript();
        return false;
    }
    pc_ = address;
    return true;
}

void AdvGame::stopScript() { phase_ = adv::GamePhase::END; }

// ---- flags ---------------------------------------------------------------------------

void AdvGame::storeFlag(std::uint8_t opcode, int kind, int index, std::int32_t value) {
    const bool add = opcode == op::ADD;
    const char* verb = add ? "ADD" : "SET";
    if (kind == 0 || kind == 1) {
        const bool system = kind == 1;
        const int count = system ? kSystemFlagCount : kUserFlagCount;
        if (index < 0 || index >= count) {
            MK_LOG("# %s %s%d %d: flag index outside 0..%d, not written ($%08x)", verb, system ? "SF" : "F", index,
                   value, count - 1, static_cast<unsigned>(opAddress_));
            return;
        }
        std::int32_t& flag = system ? systemFlags_[static_cast<std::size_t>(index)] : userFlags_[static_cast<std::size_t>(index)];
        flag = add ? adv::arith::add(flag, value) : value;
        MK_LOG(system ? (add ? "# ADD SF%d %d" : "# SET SF%d %d") : (add ? "# ADD F%d %d" : "# SET F%d %d"), index, value);
        if (!add && !system && value == 0) {
            // Writing 0 to these closes the screen they stand for.
            if (index == 201 && belongingsOpen_) {
                belongingsOpen_ = false;
                notebookOpen_ = false;
                userFlags_[202] = 0;
            } else if (index == 202 && notebookOpen_) {
                notebookOpen_ = false;
            }
        }
        return;
    }
    if (kind == 3) MK_LOG(add ? "# ADD PF%d %d" : "# SET PF%d %d", index, value);
}

std::int32_t AdvGame::readFlag(std::uint8_t opcode, bool system, int index) {
    const int count = system ? kSystemFlagCount : kUserFlagCount;
    if (index < 0 || index >= count) {
        MK_LOG("# script fault at $%08x (opcode $%02x): %s%d is outside 0..%d, read as 0",
               static_cast<unsigned>(opAddress_), opcode, system ? "SF" : "F", index, count - 1);
        return 0;
    }
    return system ? systemFlags_[static_cast<std::size_t>(index)] : userFlags_[static_cast<std::size_t>(index)];
}

int AdvGame::getSystemFlag(int index) const {
    return index >= 0 && index < kSystemFlagCount ? systemFlags_[static_cast<std::size_t>(index)] : 0;
}

// ---- core handlers ---------------------------------------------------------------------

void AdvGame::opNOP(std::uint8_t) {}

void AdvGame::opSET(std::uint8_t opcode) {
    const int kind = rawByte();
    const int index = rawShort();
    const std::int32_t value = exprStack_.pop();
    storeFlag(opcode, kind, index, value);
}

void AdvGame::opADD(std::uint8_t opcode) {
    const int kind = rawByte();
    const int index = rawShort();
    const std::int32_t value = exprStack_.pop();
    storeFlag(opcode, kind, index, value);
}

void AdvGame::opIF(std::uint8_t opcode) {
    const int address = rawInt();
    const std::int32_t condition = exprStack_.pop();
    if (condition == 0) jumpTo(address, opcode);
}

void AdvGame::opGOTO(std::uint8_t opcode) {
    const int address = rawInt();
    MK_LOG("# GOTO $%08x", static_cast<unsigned>(address));
    jumpTo(address, opcode);
}

void AdvGame::opCALL(std::uint8_t opcode) {
    const int address = rawInt();
    MK_LOG("# CALL $%08x", static_cast<unsigned>(address));
    callStack_.push(pc_);
    if (!jumpTo(address, opcode)) return;
    if (address == smokeAddress_) smoking_ = true;
}

void AdvGame::callSystemPtr(int address) {
    callStack_.push(pc_);
    MK_LOG("# CALL $%08x", static_cast<unsigned>(address));
    jumpTo(address, op::CALL);
}

void AdvGame::opRET(std::uint8_t opcode) {
    MK_LOG("# RET");
    const int address = callStack_.pop();
    if (!jumpTo(address, opcode)) return;
    if (smoking_) smoking_ = false;
}

void AdvGame::opWAIT(std::uint8_t) {
    const int time = rawUByte();
    int mode = rawByte();
    if (time == 0 && mode == 0) mode = 3;
    waitCounter_ = 2 * time;
    waitMode_ = mode;
    phase_ = adv::GamePhase::WAIT;
    MK_LOG("# WAIT %d %d", time, mode);
}

void AdvGame::opEND(std::uint8_t) {
    phase_ = adv::GamePhase::END;
    MK_LOG("# END");
}

void AdvGame::opUndefined(std::uint8_t opcode) { MK_LOG("# 不明なコード: $%02x", opcode); }
