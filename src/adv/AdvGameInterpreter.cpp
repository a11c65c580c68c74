// AdvGame: the execution loop, the handler table, control flow, flags and timing.
#include "adv/AdvGame.h"
#include "adv/ExprOps.h"
#include "adv/OpcodeTable.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"

namespace {

namespace op = adv::opcode;

// Operand bytes every instance of an opcode has; the loop checks them once
// before the handler reads them unchecked.
constexpr std::array<int, 256> buildFixedBytes() {
    std::array<int, 256> sizes{};
    for (std::size_t i = 0; i < sizes.size(); ++i) sizes[i] = adv::fixedOperandBytes(adv::kOpcodeTable[i].operands);
    return sizes;
}
// Worked out at compile time with one entry for each byte value, so the loop can index it with
// whatever opcode it reads.
constexpr std::array<int, 256> kFixedBytes = buildFixedBytes();

// The handlers below read their operands by hand, in the order of these layouts.
static_assert(adv::kOpcodeTable[op::SET].operands == "f=" && adv::kOpcodeTable[op::ADD].operands == "f=");
// The "=" stands for a value popped from exprStack_, not for bytes in the script: opIF reads just
// the four address bytes, and opSET three bytes for "f".
static_assert(adv::kOpcodeTable[op::IF].operands == "=a" && adv::kOpcodeTable[op::GOTO].operands == "a" &&
              adv::kOpcodeTable[op::CALL].operands == "a");
static_assert(adv::kOpcodeTable[op::WAIT].operands == "ub");
static_assert(adv::kOpcodeTable[op::PUSH].operands == "i" && adv::kOpcodeTable[op::PUSHF].operands == "s" &&
              adv::kOpcodeTable[op::PUSHSF].operands == "s" && adv::kOpcodeTable[op::RANDOM].operands == "i" &&
              adv::kOpcodeTable[op::CALENDAR].operands == "b");
static_assert(adv::hasFixedLayout("f=") && adv::hasFixedLayout("=a") && adv::hasFixedLayout("ub"));

// The instructions that can load a picture or look a file up, after which the
// loop reads the per-frame counters: text, pictures, sound, menus, and the
// core ones that open or close an overlay (a CALL of the smoking subroutine, its
// RET, SET F[201] 0). Flag arithmetic, jumps and waits cannot.
constexpr std::array<bool, 256> buildTouchesFiles() {
    std::array<bool, 256> touches{};
    for (std::size_t i = 0; i < touches.size(); ++i) {
        const auto cls = adv::kOpcodeTable[i].cls;
        touches[i] = cls == adv::OpClass::Presentation || cls == adv::OpClass::Choice;
    }
    touches[op::CALL] = touches[op::RET] = touches[op::SET] = true;
    return touches;
}
constexpr std::array<bool, 256> kTouchesFiles = buildTouchesFiles();

}  // namespace

// Maps an opcode byte to the member function that runs it. Most handlers are bound by hand in
// kBindings; unary and binary operators are filled in from their class in kOpcodeTable, so a new
// operator needs no binding here, while a new opcode of another class does not compile without
// one.
struct AdvGame::Dispatch {
    struct Binding {
        std::uint8_t code;
        Handler handler;
    };

    // The handler of every opcode that is not a unary or binary operator.
    static constexpr Binding kBindings[] = {
        {op::NOP, &AdvGame::opNOP},           {op::SET, &AdvGame::opSET},
        {op::ADD, &AdvGame::opADD},           {op::TEXT, &AdvGame::opTEXT},
        {op::TEXT2, &AdvGame::opTEXT},        {op::PF, &AdvGame::opPF},
        {op::PF2, &AdvGame::opPF2},           {op::MSGWIN, &AdvGame::opMSGWIN},
        {op::NP, &AdvGame::opNP},             {op::BP, &AdvGame::opNP},
        {op::DRB, &AdvGame::opDRB},           {op::ERB, &AdvGame::opERB},
        {op::DRC, &AdvGame::opDRC},           {op::ERC, &AdvGame::opERC},
        {op::ANIM, &AdvGame::opANIM},         {op::GWAIT, &AdvGame::opGWAIT},
        {op::EXP, &AdvGame::opEXP},           {op::BI, &AdvGame::opFade},
        {op::BO, &AdvGame::opFade},           {op::WI, &AdvGame::opFade},
        {op::WO, &AdvGame::opFade},           {op::MVB, &AdvGame::opMVB},
        {op::SPOT, &AdvGame::opSPOT},         {op::BGMON, &AdvGame::opBGMON},
        {op::BGMOFF, &AdvGame::opBGMOFF},     {op::SEON, &AdvGame::opSEON},
        {op::SEOFF, &AdvGame::opSEOFF},       {op::IF, &AdvGame::opIF},
        {op::GOTO, &AdvGame::opGOTO},         {op::CALL, &AdvGame::opCALL},
        {op::RET, &AdvGame::opRET},           {op::WAIT, &AdvGame::opWAIT},
        {op::END, &AdvGame::opEND},           {op::END2, &AdvGame::opEND},
        {op::SHAKE, &AdvGame::opSHAKE},       {op::FLASH, &AdvGame::opFLASH},
        {op::VIB, &AdvGame::opVIB},           {op::EVENT, &AdvGame::opEVENT},
        {op::ENDING, &AdvGame::opENDING},     {op::CUTIN, &AdvGame::opCUTIN},
        {op::CLUE, &AdvGame::opCLUE},         {op::SAVE, &AdvGame::opSAVE},
        {op::BROWSE, &AdvGame::opBROWSE},     {op::SAVETAG, &AdvGame::opSAVETAG},
        {op::MENU, &AdvGame::opMENU},         {op::SELECT, &AdvGame::opMenuHead},
        {op::SELECT2, &AdvGame::opMenuHead},  {op::MAPSEL, &AdvGame::opMenuHead},
        {op::SELECT3, &AdvGame::opMenuHead},  {op::SELECT_SET, &AdvGame::opMenuItem},
        {op::SELECT2_SET, &AdvGame::opMenuItem}, {op::MAPSEL_SET, &AdvGame::opMenuItem},
        {op::SELECT3_SET, &AdvGame::opMenuItem}, {op::SELECT_EXEC, &AdvGame::opMenuExec},
        {op::SELECT2_EXEC, &AdvGame::opMenuExec}, {op::MAPSEL_EXEC, &AdvGame::opMenuExec},
        {op::SELECT3_EXEC, &AdvGame::opMenuExec}, {op::PUSH, &AdvGame::opPUSH},
        {op::PUSHF, &AdvGame::opPUSHF},       {op::PUSHSF, &AdvGame::opPUSHSF},
        {op::RANDOM, &AdvGame::opRANDOM},     {op::CALENDAR, &AdvGame::opCALENDAR},
        {op::PUSH0, &AdvGame::opPushConstant}, {op::PUSH1, &AdvGame::opPushConstant},
        {op::PUSHZ, &AdvGame::opPushConstant},
    };

    static constexpr std::array<Handler, 256> build() {
        std::array<Handler, 256> t{};
        // Filling the table first leaves no null entry, so the loop can call through it for an
        // unknown byte too; that byte is logged and skipped.
        for (auto& h : t) h = &AdvGame::opUndefined;
        for (const auto& b : kBindings) t[b.code] = b.handler;
        for (std::size_t code = 0; code < t.size(); ++code) {
            if (adv::kOpcodeTable[code].cls == adv::OpClass::Unary) t[code] = &AdvGame::opUnary;
            if (adv::kOpcodeTable[code].cls == adv::OpClass::Binary) t[code] = &AdvGame::opBinary;
        }
        return t;
    }

    // Every defined opcode has exactly one handler and no undefined byte has one.
    static constexpr bool matchesOpcodeTable() {
        // Counts bindings instead of marking them, so a code listed twice (2), a defined code left
        // out (0 where 1 is due) and an operator bound by hand (1 where 0 is due) each fail the
        // static_assert in script_exec.
        std::array<int, 256> bound{};
        for (const auto& b : kBindings) ++bound[b.code];
        for (std::size_t code = 0; code < bound.size(); ++code) {
            auto cls = adv::kOpcodeTable[code].cls;
            int expected = (cls == adv::OpClass::Undefined || cls == adv::OpClass::Unary || cls == adv::OpClass::Binary) ? 0 : 1;
            if (bound[code] != expected) return false;
        }
        return true;
    }

    // Only declared here: build() cannot be evaluated as a constant until the class is complete,
    // so the definition follows the struct.
    static const std::array<Handler, 256> kTable;
};

constexpr std::array<AdvGame::Handler, 256> AdvGame::Dispatch::kTable = AdvGame::Dispatch::build();

// Runs instructions until one changes the phase, asks for a pause or faults, or until a per-frame
// limit is reached. The limits return with the phase still SCRIPT and pc_ on the next instruction,
// so the following update carries on from there.
void AdvGame::script_exec() {
    static_assert(Dispatch::matchesOpcodeTable());
    if (data_.empty()) {  // a missing script was logged when it was loaded
        // Moves the phase to END, so update() does not come back here, and log the same problem,
        // every frame.
        stopScript();
        return;
    }
    const int size = static_cast<int>(data_.size());
    int budget = kInstructionBudgetPerFrame;
    savedThisFrame_ = false;
    const auto* textures = engine::TextureCache::getInstance();
    // The counters are running totals; remembering where they stood on entry lets the checks below
    // count just what this call caused.
    const std::uint64_t loadsBefore = textures->getLoadCount();
    const auto* files = engine::FileUtils::getInstance();
    const std::uint64_t missesBefore = files->getMissCount();
    while (phase_ == adv::GamePhase::SCRIPT) {
        // The compact form runs what it covers, and leaves the rest of the
        // frame's last instructions to the bytes so that the budget ends where
        // it always did.
        if (decodedPath_ && budget >= adv::DecodedScript::kMostFused) {
            // A negative entry means the compact form has nothing that starts at pc_, and the byte
            // path takes this instruction.
            const int entry = decodedScript_.entry(pc_);
            if (entry >= 0) {
                // The free slots on the expression stack are handed over along with the budget, as
                // both limit how far the run may go.
                const auto stop = decodedScript_.run(entry, budget, exprStack_.capacity() - exprStack_.size());
                // With no last address, pc_ and the budget stay as they were and control drops to
                // the byte path. Continuing here instead would try the same entry again without
                // any progress.
                if (stop.lastAddress >= 0) {
                    pc_ = stop.pc;
                    budget = stop.budget;
                    // Keeps fault messages pointing at the last instruction run, as the byte path
                    // does.
                    opAddress_ = stop.lastAddress;
                    continue;
                }
            }
        }
        // Tested before the fetch, so the instruction at pc_ has not run yet and is not lost. The
        // budget allows exactly kInstructionBudgetPerFrame instructions: a budget of 1 still runs
        // one, 0 stops.
        if (budget-- <= 0) {
            MK_WARN("# script: %d instructions without a wait in one frame, paused at $%08x until the next frame",
                   kInstructionBudgetPerFrame, static_cast<unsigned>(pc_));
            return;
        }
        // Also catches pc_ == size, which is where a script without a final END or jump arrives
        // after its last instruction.
        if (pc_ < 0 || pc_ >= size) {
            MK_WARN("# script fault at $%08x: execution runs past the end of \"%s\" (%d bytes); the script ends",
                   static_cast<unsigned>(pc_), scriptName_.c_str(), size);
            stopScript();
            return;
        }
        // Taken before pc_ moves on: faults report this address, and decodeOperands starts again
        // from it.
        opAddress_ = pc_;
        const std::uint8_t opcode = data_[static_cast<std::size_t>(pc_++)];
        // size - pc_ is what remains after the opcode byte. A PUSH at address 10 of a 14-byte
        // script needs 4 bytes but has 3 left (11..13), so it faults before its handler can read
        // outside data_. Operands of variable length are checked by the get...Param readers or
        // decodeOperands.
        if (kFixedBytes[opcode] > size - pc_) {
            faultPastEnd(opcode);
            return;
        }
        (this->*Dispatch::kTable[opcode])(opcode);
        // A handler sets this to give up the rest of the frame while the phase stays SCRIPT; it is
        // cleared here so that it holds for one frame only.
        if (pauseUntilNextFrame_) {
            pauseUntilNextFrame_ = false;
            return;
        }
        if (!kTouchesFiles[opcode]) continue;
        // Checked after the instruction has finished, so pc_ is already past it and it is not
        // repeated next frame. One instruction that loads several pictures can go over the limit.
        if (textures->getLoadCount() - loadsBefore >= static_cast<std::uint64_t>(kPictureLoadsPerFrame)) {
            MK_WARN("# script: %d pictures loaded without a wait in one frame, paused at $%08x until the next frame",
                   kPictureLoadsPerFrame, static_cast<unsigned>(pc_));
            return;
        }
        if (files->getMissCount() - missesBefore >= static_cast<std::uint64_t>(kMissingFilesPerFrame)) {
            MK_WARN("# script: %d files not found without a wait in one frame, paused at $%08x until the next frame",
                   kMissingFilesPerFrame, static_cast<unsigned>(pc_));
            return;
        }
    }
}

// Must run again whenever data_ is replaced, because script_exec looks up addresses of the current
// script in the result. Both loading paths end with it, even for an empty script.
void AdvGame::decodeScript() {
    decodedScript_.build(data_.data(), data_.size(), userFlags_.data(), systemFlags_.data());
}

// ---- faults ------------------------------------------------------------------------

void AdvGame::faultPastEnd(std::uint8_t opcode) {
    MK_WARN("# script fault at $%08x (opcode $%02x): operands run past the end of \"%s\" (%zu bytes); the script ends",
           static_cast<unsigned>(opAddress_), opcode, scriptName_.c_str(), data_.size());
    stopScript();
}

// The one gate for script jumps. A bad target leaves pc_ alone, ends the script and returns false,
// so that opCALL and opRET skip what they do after landing.
bool AdvGame::jumpTo(int address, std::uint8_t opcode) {
    if (!validTarget(address)) {
        MK_WARN("# script fault at $%08x (opcode $%02x): target $%08x lies outside \"%s\" (%zu bytes); the script ends",
               static_cast<unsigned>(opAddress_), opcode, static_cast<unsigned>(address), scriptName_.c_str(),
               data_.size());
        stopScript();
        return false;
    }
    pc_ = address;
    return true;
}

// The end of a script through an error. The phase change stops the loop in script_exec, and
// faulted_ tells this end from a plain END, which does not set it; resetExecution clears it.
void AdvGame::stopScript() {
    phase_ = adv::GamePhase::END;
    faulted_ = true;
}

// ---- flags ---------------------------------------------------------------------------

void AdvGame::storeFlag(std::uint8_t opcode, int kind, int index, std::int32_t value) {
    const bool add = opcode == op::ADD;
    const char* verb = add ? "ADD" : "SET";
    // Kind 0 is a user flag and kind 1 a system flag. Other kinds store nothing, and kind 3 is at
    // least logged.
    if (kind == 0 || kind == 1) {
        const bool system = kind == 1;
        const int count = system ? kSystemFlagCount : kUserFlagCount;
        // The write is dropped but the script goes on. The handler has already popped the value,
        // so the stack stays balanced.
        if (index < 0 || index >= count) {
            MK_WARN("# %s %s%d %d: flag index outside 0..%d, not written ($%08x)", verb, system ? "SF" : "F", index,
                   value, count - 1, static_cast<unsigned>(opAddress_));
            return;
        }
        std::int32_t& flag = system ? systemFlags_[static_cast<std::size_t>(index)] : userFlags_[static_cast<std::size_t>(index)];
        flag = add ? adv::arith::add(flag, value) : value;
        // The logged number is the operand, not the resulting flag: adding 2 to a flag of 5 logs
        // 2.
        MK_LOG(system ? (add ? "# ADD SF%d %d" : "# SET SF%d %d") : (add ? "# ADD F%d %d" : "# SET F%d %d"), index, value);
        // Only a SET to 0 closes a screen; an ADD that brings the flag down to 0 does not.
        if (!add && !system && value == 0) {
            // Writing 0 to these closes the screen they stand for.
            if (index == 201 && belongingsOpen_) {
                belongingsOpen_ = false;
                fadeOutOverlay();
                notebookOpen_ = false;
                // Closing the belongings takes the notebook with it, so its flag is zeroed as
                // well; otherwise the script would still read F202 as open. F201 itself was
                // written above.
                userFlags_[202] = 0;
            } else if (index == 202 && notebookOpen_) {
                notebookOpen_ = false;
            }
        }
        return;
    }
    if (kind == 3) MK_LOG(add ? "# ADD PF%d %d" : "# SET PF%d %d", index, value);
}

// Unlike a bad jump, a bad index does not end the script: it is logged and reads as 0.
std::int32_t AdvGame::readFlag(std::uint8_t opcode, bool system, int index) {
    const int count = system ? kSystemFlagCount : kUserFlagCount;
    if (index < 0 || index >= count) {
        MK_WARN("# script fault at $%08x (opcode $%02x): %s%d is outside 0..%d, read as 0",
               static_cast<unsigned>(opAddress_), opcode, system ? "SF" : "F", index, count - 1);
        return 0;
    }
    return system ? systemFlags_[static_cast<std::size_t>(index)] : userFlags_[static_cast<std::size_t>(index)];
}

// The same range rule as readFlag but without a warning, as there may be no instruction to blame.
int AdvGame::getSystemFlag(int index) const {
    return index >= 0 && index < kSystemFlagCount ? systemFlags_[static_cast<std::size_t>(index)] : 0;
}

// ---- core handlers ---------------------------------------------------------------------

void AdvGame::opNOP(std::uint8_t) {}

void AdvGame::opSET(std::uint8_t opcode) {
    const int kind = rawByte();
    const int index = rawShort();
    // The value was computed by earlier instructions and waits on exprStack_; only the kind and
    // the index follow the opcode.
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
    // Read before the condition is tested, so pc_ is past the operand when the jump is not taken.
    // An IF at 100 holds its address in 101..104 and goes on at 105.
    const int address = rawInt();
    const std::int32_t condition = exprStack_.pop();
    // The jump is taken on zero; any other value, negative ones included, falls through to the
    // next instruction.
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
    // Pushed after rawInt has moved pc_ past the address, so RET lands on the next instruction: a
    // CALL at 100 returns to 105.
    callStack_.push(pc_);
    if (!jumpTo(address, opcode)) return;
    // Smoking is recognised by its address alone: resetExecution and changeScript look that up
    // from the save tag of the loaded script.
    if (address == smokeAddress_) startSmoking();
}

// A call made by the game instead of an instruction: the address comes from the caller and the
// script resumes at the current pc_ after RET. op::CALL is passed only for the fault message, and
// the smoking check of opCALL is not made.
void AdvGame::callSystemPtr(int address) {
    callStack_.push(pc_);
    MK_LOG("# CALL $%08x", static_cast<unsigned>(address));
    jumpTo(address, op::CALL);
}

void AdvGame::opRET(std::uint8_t opcode) {
    MK_LOG("# RET");
    const int address = callStack_.pop();
    // The popped address goes through the same check as any other target, so a bad one ends the
    // script and leaves the smoking state untouched.
    if (!jumpTo(address, opcode)) return;
    if (smoking_) endSmoking();
}

void AdvGame::opWAIT(std::uint8_t) {
    const int time = rawUByte();
    int mode = rawByte();
    // WAIT 0 0 would end at the next update in mode 0. Mode 3 instead waits for the text to be
    // typed out and then, as mode 2, for a tap.
    if (time == 0 && mode == 0) mode = 3;
    // wait_exec takes one off per update, so WAIT 30 0 sets 60 and ends on the 60th update after
    // this one. The time byte is unsigned and the counter is at most 510.
    waitCounter_ = 2 * time;
    waitMode_ = mode;
    phase_ = adv::GamePhase::WAIT;
    MK_LOG("# WAIT %d %d", time, mode);
}

void AdvGame::opEND(std::uint8_t) {
    phase_ = adv::GamePhase::END;
    MK_LOG("# END");
}

// Does not move pc_, so execution goes on with the byte that follows.
void AdvGame::opUndefined(std::uint8_t opcode) { MK_WARN("# 不明なコード: $%02x", opcode); }
