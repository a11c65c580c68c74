#pragma once
// The adventure interpreter: loads a chapter's bytecode script and runs it as
// a small stack machine, one frame at a time. One class, split across files by
// concern:
//   AdvGameLoader.cpp        the script file, operand readers, save-tag lookup
//   AdvGameInterpreter.cpp   the execution loop, control flow and flags
//   AdvGameExpression.cpp    value, unary and binary expression opcodes
//   AdvGamePresentation.cpp  text, pictures, sound and save-point opcodes, overlays
//   AdvGameChoices.cpp       the menu opcodes and the menus' results
//   AdvGamePhases.cpp        game phases and the per-frame update
//   AdvGamePreload.cpp       decoding the pictures of the instructions ahead
//   AdvGameStage.cpp         preparing the stage, touches, buttons, settings requests
//   AdvGameTextLog.cpp       the ring of recent pages
//   AdvGameSnapshot.cpp      the story's save snapshot
//
// Bytecode grammar, as the loop reads it:
//   instruction := opcode operand*            (layouts in adv/OpcodeTable.h)
//   expression  := value-op | expression unary-op | expression expression binary-op
//   SET/ADD/IF/*_SET pop the value an expression left on the expression stack.
//
// Script files are build assets, but a damaged one must not take the game
// down: every read is bounds-checked, and a read past the end, a jump outside
// the file or a missing file logs one line and ends the script (phase END).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "adv/DecodedScript.h"
#include "adv/GamePhase.h"
#include "adv/InstructionDecoder.h"
#include "adv/IntStack.h"
#include "adv/SnapshotFile.h"
#include "app/PlayProbe.h"
#include "engine/base/RefPtr.h"
#include "stage/AnimCtrl.h"
#include "stage/BgCtrl.h"
#include "stage/ChrCtrl.h"
#include "stage/ClueCtrl.h"
#include "stage/CutIn.h"
#include "stage/FadeCtrl.h"
#include "stage/MsgCtrl.h"
#include "stage/SpotCtrl.h"
#include "ui/Select1.h"
#include "ui/Select3.h"

namespace engine {
class EventListenerTouchOneByOne;
class Label;
class Node;
class Sprite;
class Touch;
}  // namespace engine
class BackLogLayer;
class ConfigLayer;

class AdvGame {
public:
    static constexpr int kUserFlagCount = 256;
    static constexpr int kSystemFlagCount = 100;
    static constexpr int kSmokeTag = 30000;
    static constexpr int kCodeStart = 8;
    /// Instructions one frame may execute before the loop yields; a script
    /// loop without a waiting instruction is cut off here and resumes in the
    /// next frame instead of freezing the game.
    static constexpr int kInstructionBudgetPerFrame = 100000;
    /// Pictures one frame's instructions may decode before the loop yields: a
    /// loop that shows and clears a picture would otherwise decode it on every
    /// round, each copy held until the frame ends.
    static constexpr int kPictureLoadsPerFrame = 32;
    /// Files one frame's instructions may look for in vain before the loop yields: each
    /// miss tries every search path, and a loop showing a missing picture would otherwise
    /// spend seconds a frame on the disk.
    static constexpr int kMissingFilesPerFrame = 64;

    /// How far preloadAhead looks: instructions walked, pictures preloaded.
    static constexpr int kLookAheadInstructions = 256;
    static constexpr int kLookAheadPictures = 6;

    AdvGame();
    ~AdvGame();
    AdvGame(const AdvGame&) = delete;
    AdvGame& operator=(const AdvGame&) = delete;

    // ---- script file and operands --------------------------------------------
    /// Reads "Assets/c%03d/scripts/%d.bin" for MoGlobalData's story number and
    /// script index. Returns the data, or null when the file is missing or
    /// unreadable (logged; the script then ends at once).
    const unsigned char* loadScriptData();
    /// The same from bytes already in memory (tests, tools, benchmarks).
    const unsigned char* loadScriptBytes(std::vector<unsigned char> bytes, std::string name);
    /// Address of the first save-tag entry with the tag; 0 when none matches.
    int getAddressBySaveTag(int tag) const;
    int getByteParam();
    int getShortParam();
    int getIntParam();
    /// A string operand (Shift_JIS) with "%%NM%%" replaced by the protagonist's name.
    std::string getStringParam();
    /// Back to the first instruction in phase SCRIPT.
    void restartScript();
    /// Records the number, loads the file named by MoGlobalData, looks up its
    /// smoke address and restarts.
    void changeScript(int number);

    /// The script half of preparing a chapter (prepare calls it): records the
    /// number, loads the script, and resets execution (program counter 8, smoke
    /// address, empty stacks, phase SCRIPT, cleared stage record).
    void prepareScript(int number);
    void prepareScript(std::vector<unsigned char> bytes, std::string name, int number = 0);

    // ---- interpreter ------------------------------------------------------------
    /// Executes instructions while the phase is SCRIPT, at most
    /// kInstructionBudgetPerFrame of them.
    void script_exec();
    /// Pops b, then a, and pushes a (op) b for the binary opcodes 160..179.
    void calcBinaryExpr(int opcode);
    /// A field of the local date and time (0 year .. 6 second, 7 tenths of a
    /// second since 1970 truncated to 32 bits); -1 for any other selector.
    int getCalendar(int selector) const;
    /// Whether the loop runs the script's compact form where it covers the code
    /// (the default) or every instruction from the bytes; the two do the same,
    /// which the differential tests check.
    void setDecodedPath(bool on) { decodedPath_ = on; }
    const adv::DecodedScript& decodedScript() const { return decodedScript_; }
    /// CALL without its smoking check: pushes the return address and jumps.
    void callSystemPtr(int address);
    int* getUFlag() { return userFlags_.data(); }
    void clearUFlag() { userFlags_.fill(0); }
    void clearSFlag() { systemFlags_.fill(0); }
    bool isScriptEnd() const { return phase_ == adv::GamePhase::END; }
    /// The script reached END (not a fault: a missing file, a read past the end,
    /// a jump outside the file); only such a chapter counts as cleared.
    bool endedNormally() const { return isScriptEnd() && !faulted_; }

    // ---- the stage ------------------------------------------------------------------
    /// Builds the stage in `layer` (every node the interpreter shows is its
    /// child) and loads chapter `number` of the story in MoGlobalData.
    void prepare(engine::Node* layer, int number);
    /// Where play stands, for observers that only look (the autopilot, the play record).
    PlayState describePlay() const;
    /// The same with the script's bytes in hand (tests, tools).
    void prepare(engine::Node* layer, std::vector<unsigned char> script, std::string name);
    engine::Node* getStageLayer() const { return stageLayer_; }
    /// Saves the portraits' numbers and clears them from the stage (belongings,
    /// notebook); popGraphics shows them again.
    void pushGraphics();
    void popGraphics();
    /// Loads the background and portrait lists (one number a line) for the controllers.
    void setImgListFile(const std::string& backgroundList, const std::string& characterList);

    static constexpr int kSlots = 3;  // portrait and animation positions
    MsgCtrl& msgCtrl() { return msg_; }
    BgCtrl& bgCtrl() { return bg_; }
    ChrCtrl& chrCtrl(int slot) { return chr_[static_cast<std::size_t>(slot)]; }
    AnimCtrl& animCtrl(int slot) { return anim_[static_cast<std::size_t>(slot)]; }
    FadeCtrl& fadeCtrl() { return fade_; }
    SpotCtrl& spotCtrl() { return spot_; }
    CutIn& cutIn() { return cutIn_; }
    ClueCtrl& clueCtrl() { return clue_; }
    Select1& commandMenu() { return commandMenu_; }
    Select1& mapMenu() { return mapMenu_; }
    Select3& select3() { return select3_; }
    BackLogLayer* backLog() const { return backLog_; }
    ConfigLayer* configLayer() const { return configLayer_; }
    engine::Node* getLayoutRoot() const { return layoutRoot_; }
    /// The first node of that name in the adventure layout, or null.
    engine::Node* layoutChild(const char* name) const;
    engine::Label* getNamePlate() const { return namePlate_; }
    engine::Label* getSecondPlate() const { return secondPlate_; }
    engine::Sprite* getOverlay() const { return overlay_; }
    bool isAutoPlay() const { return autoPlay_; }
    int getAutoPlayCountdown() const { return autoPlayCountdown_; }
    int getTextSpeed() const { return textSpeed_; }
    bool isBelongingsOpen() const { return belongingsOpen_; }
    bool isNotebookOpen() const { return notebookOpen_; }
    /// The settings panel's requests (code, value), as its buttons send them.
    void settingsRequest(int code, int value);

    // ---- save snapshots ---------------------------------------------------------------
    /// Writes the current story's snapshot at save tag `tag`; a failed write
    /// keeps the previous snapshot and logs one line.
    void makeSnapshot(int tag);
    /// The file makeSnapshot writes, as bytes.
    std::vector<unsigned char> snapshotBytes(int tag) const;
    /// Reads the current story's snapshot into the flags, the stage and the
    /// text log and resumes at its save tag; false (the chapter starts from
    /// its beginning) when there is none or it is refused.
    bool loadSnapshot();
    /// The packed chapter word of the current story's snapshot, read from its
    /// header alone; 0 when there is none, it is another story's, or its header
    /// is damaged (then logged and kept aside).
    static int checkSnapshot();
    /// A chapter start's reading of the chapter word (the adventure scene): the
    /// highest cleared chapter into MoGlobalData (on later starts never below
    /// what it holds) and, on the first start when continuing, the chapter to
    /// continue. Returns whether the chapter continues from the snapshot; when
    /// there is nothing to continue, says so in the log.
    static bool takeChapterWord(bool firstStart, bool continuing);
    /// Raises the snapshot's highest-cleared half to MoGlobalData's; returns
    /// the stored word (0 without a usable header).
    static int updateSnapshot();
    static void saveString(std::vector<unsigned char>& out, const std::string& text);
    static bool loadString(const std::vector<unsigned char>& in, std::size_t& pos, std::string& text);
    /// "data%d" of the current story in the user-data folder.
    static std::string snapshotPath();

    // ---- phases and the frame ----------------------------------------------------
    /// One frame: serves the current phase, logs a phase change.
    void update(float dt);
    /// One frame of the WAIT phase.
    void wait_exec();
    void pushGamePhase(int phase);
    void popGamePhase();
    void setPhaseScript() { phase_ = adv::GamePhase::SCRIPT; }
    /// Starts decoding (TextureCache::preload) the pictures that DRB, DRC and EXP
    /// show in the straight-line code from the program counter on, up to the
    /// first branch, call, return, menu or end, following GOTO. Only reads the
    /// script; looks at most kLookAheadInstructions ahead and as far as
    /// kLookAheadPictures pictures that are not cached. Returns how many preloads
    /// it started. Called when the script stops to wait and when a chapter's
    /// script is loaded.
    int preloadAhead();
    /// A touch began on the stage since the last frame (the touch listener's job).
    void touchBegan() { touchNow_ = 1; }
    void setAutoPlay(bool on) { autoPlay_ = on; }

    // ---- state, for the stage, snapshots and tests ----------------------------------
    int getGamePhase() const { return phase_; }
    int getProgramCounter() const { return pc_; }
    void setProgramCounter(int address) { pc_ = address; }
    int getSmokeAddress() const { return smokeAddress_; }
    int getScriptNumber() const { return scriptNumber_; }
    unsigned getSaveTagCount() const { return saveTagCount_; }
    int getSaveTagTableOffset() const { return saveTagTableOffset_; }
    int getSystemFlag(int index) const;
    int* getSFlag() { return systemFlags_.data(); }
    int getWaitCounter() const { return waitCounter_; }
    int getWaitMode() const { return waitMode_; }
    bool isSmoking() const { return smoking_; }
    IntStack& callStack() { return callStack_; }
    IntStack& expressionStack() { return exprStack_; }
    IntStack& phaseStack() { return phaseStack_; }

    // ---- live reload (mirokan --watch) ---------------------------------------------
    /// The stage being played now, or null.
    static AdvGame* running();
    /// A reload may replace the script now: no menu, question, panel or back log is open.
    bool canReload() const;
    /// The save point play passed last in this chapter (continuing from a
    /// snapshot counts as passing its save point); -1 when none yet.
    int lastSavePoint() const { return lastSaveTag_; }
    /// Replaces the chapter's script with `bytes` and restarts it at the save
    /// point play passed last (the one nearest before the page on show), its
    /// tag looked up in the new script, keeping the flags, the stage and the
    /// text log; from the beginning when none was passed or the new script
    /// lacks it. Returns the tag (-1 for the beginning).
    int reloadScript(std::vector<unsigned char> bytes, std::string name);

    /// What a save snapshot restores of the stage.
    struct StageRecord {
        int background = 0;
        std::array<int, 3> characterImages{};
        std::array<int, 3> characterExpressions{};
        int music = 0;
        int loopingSound = 0;
        int messageWindow = 0;
        std::string namePlate;    // UTF-8
        std::string secondPlate;  // UTF-8
    };
    const StageRecord& stage() const { return stage_; }

    enum Menu { kCommandMenu = 0, kMapMenu = 1, kQuestionMenu = 2 };

private:
    int describedChapter_ = 0;  // the chapter handed over when the stage was prepared (describePlay)
    using Handler = void (AdvGame::*)(std::uint8_t opcode);
    struct Dispatch;  // the handler table, built in AdvGameInterpreter.cpp

    // loader
    void resetExecution();
    void noteRunning(bool on);  // AdvGameReload.cpp
    int lastSaveTag_ = -1;      // the save point play passed last in this chapter (-1: none yet)
    /// Builds the compact form of the bytes just loaded (AdvGameInterpreter.cpp).
    void decodeScript();
    std::string substituteName(std::string_view sjis) const;
    bool has(int bytes) const { return bytes <= static_cast<int>(data_.size()) - pc_; }
    // Unchecked readers for operands the loop has already bounds-checked.
    std::int32_t rawByte() { return static_cast<std::int8_t>(data_[static_cast<std::size_t>(pc_++)]); }
    std::int32_t rawUByte() { return data_[static_cast<std::size_t>(pc_++)]; }
    std::int32_t rawShort();
    std::int32_t rawInt();
    /// Decodes the current instruction's operands by the opcode table into
    /// decoded_ and moves past them; false (script ended) when they run past
    /// the end of the data.
    bool decodeOperands(std::uint8_t opcode, bool conditionHolds = true);

    // faults
    void faultPastEnd(std::uint8_t opcode);
    std::uint8_t currentOpcode() const {
        return opAddress_ >= 0 && opAddress_ < static_cast<int>(data_.size()) ? data_[static_cast<std::size_t>(opAddress_)] : 0;
    }
    /// Moves the program counter; a target outside the code ends the script.
    bool jumpTo(int address, std::uint8_t opcode);
    bool validTarget(int address) const { return address >= kCodeStart && address < static_cast<int>(data_.size()); }
    void stopScript();

    // flags
    void storeFlag(std::uint8_t opcode, int kind, int index, std::int32_t value);
    std::int32_t readFlag(std::uint8_t opcode, bool system, int index);

    // core handlers
    void opNOP(std::uint8_t);
    void opSET(std::uint8_t);
    void opADD(std::uint8_t);
    void opIF(std::uint8_t);
    void opGOTO(std::uint8_t);
    void opCALL(std::uint8_t);
    void opRET(std::uint8_t);
    void opWAIT(std::uint8_t);
    void opEND(std::uint8_t);
    void opUndefined(std::uint8_t);
    // expression handlers
    void opPUSH(std::uint8_t);
    void opPUSHF(std::uint8_t);
    void opPUSHSF(std::uint8_t);
    void opRANDOM(std::uint8_t);
    void opCALENDAR(std::uint8_t);
    void opPushConstant(std::uint8_t);
    void opUnary(std::uint8_t);
    void opBinary(std::uint8_t);
    // presentation handlers
    void opTEXT(std::uint8_t);
    void opPF(std::uint8_t);
    void opPF2(std::uint8_t);
    void opMSGWIN(std::uint8_t);
    void opNP(std::uint8_t);
    void opDRB(std::uint8_t);
    void opERB(std::uint8_t);
    void opDRC(std::uint8_t);
    void opERC(std::uint8_t);
    void opANIM(std::uint8_t);
    void opGWAIT(std::uint8_t);
    void opEXP(std::uint8_t);
    void opFade(std::uint8_t);
    void opMVB(std::uint8_t);
    void opSPOT(std::uint8_t);
    void opBGMON(std::uint8_t);
    void opBGMOFF(std::uint8_t);
    void opSEON(std::uint8_t);
    void opSEOFF(std::uint8_t);
    void opSHAKE(std::uint8_t);
    void opFLASH(std::uint8_t);
    void opVIB(std::uint8_t);
    void opEVENT(std::uint8_t);
    void opENDING(std::uint8_t);
    void opCUTIN(std::uint8_t);
    void opCLUE(std::uint8_t);
    void opSAVE(std::uint8_t);
    void opBROWSE(std::uint8_t);
    void opSAVETAG(std::uint8_t);
    void opMENU(std::uint8_t);
    // choice handlers
    void opMenuHead(std::uint8_t);
    void opMenuItem(std::uint8_t);
    void opMenuExec(std::uint8_t);

    // snapshots
    adv::Snapshot takeSnapshot(int tag) const;
    void restoreStage(const adv::Snapshot& snapshot);
    void restoreTextLog(const std::vector<std::array<std::string, adv::Snapshot::kLogLines>>& entries);

    // stage (AdvGameStage.cpp)
    void prepareStage(engine::Node* layer, int number, std::vector<unsigned char>* script, std::string name);
    bool onTouchBegan(engine::Touch* touch);
    void showAutoPlayButtons();
    void setAutoPlayFromButton(bool on, bool store);
    void openSettings();
    void applyWindowOpacity(int value);
    bool anyEffectBusy() const;
    /// What waits for the player's tap now (a PlayerWaitKind), 0 for nothing.
    int playerWaitKind() const;
    void updateControllers(float dt);
    void showRestoredStage();

    // presentation helpers
    void endPage();
    void startPrompt();
    void startSmoking();
    void endSmoking();
    void openBelongings();
    void fadeOutOverlay();
    void replaceOverlay(const char* file, int z);
    void placePlate(engine::Label* plate, const std::string& text, float left, float top);
    /// Both plates with the texts the stage holds, and their cards with them.
    void placeNamePlates();
    void showPlateCards();

    // phases
    void serveMenuResult(int menu);
    void servePageEnd(bool tap);
    bool isNewTap() const { return autoPlay_ || (touchNow_ == 1 && touchBefore_ == 0); }

    // script file
    std::vector<unsigned char> data_;
    std::string scriptName_;       // for diagnostics
    int pc_ = 0;                   // byte offset of the next byte to read
    int opAddress_ = 0;            // offset of the instruction being executed
    unsigned saveTagCount_ = 0;    // header word 0
    int saveTagTableOffset_ = 0;   // header word 1
    int smokeAddress_ = 0;         // address of save tag 30000
    int scriptNumber_ = 0;         // recorded, not otherwise read

    // execution
    IntStack callStack_{16, "call"};
    IntStack exprStack_{32, "expression"};
    IntStack phaseStack_{10, "phase"};
    std::array<std::int32_t, kUserFlagCount> userFlags_{};
    std::array<std::int32_t, kSystemFlagCount> systemFlags_{};
    int phase_ = adv::GamePhase::SCRIPT;
    bool faulted_ = false;  // the script was stopped by a fault, not by END
    // A save point writes (and syncs) the snapshot file; a loop through one
    // without a wait would write it on every round of one frame's budget.
    bool savedThisFrame_ = false;    // a save point wrote the snapshot in this script_exec
    bool pauseUntilNextFrame_ = false;  // set by a handler to end this script_exec early
    bool waitModeWarned_ = false;
    int soundHandle_ = 0;  // of the last SEON, for SEOFF; not saved
    int waitCounter_ = 0;
    int waitMode_ = 0;
    adv::DecodedInstruction decoded_;  // reused, so decoding does not allocate per instruction
    adv::DecodedScript decodedScript_;  // the compact form of data_
    bool decodedPath_ = true;

    // stage: controllers are members; every node pointer below points into the
    // stage layer, is not owned and is set again by each prepare
    engine::Node* stageLayer_ = nullptr;
    MsgCtrl msg_;
    Select3 select3_;
    CutIn cutIn_;
    ClueCtrl clue_;
    BgCtrl bg_;
    std::array<ChrCtrl, kSlots> chr_;
    std::array<AnimCtrl, kSlots> anim_;
    FadeCtrl fade_;
    SpotCtrl spot_;
    Select1 commandMenu_;
    Select1 mapMenu_;
    engine::Node* layoutRoot_ = nullptr;
    engine::Label* namePlate_ = nullptr;
    engine::Label* secondPlate_ = nullptr;
    BackLogLayer* backLog_ = nullptr;
    ConfigLayer* configLayer_ = nullptr;
    engine::Sprite* overlay_ = nullptr;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;
    int textSpeed_ = 128;
    int autoPlayCountdown_ = 0;
    std::array<int, kSlots> savedImages_{};
    std::array<int, kSlots> savedExpressions_{};
    std::vector<int> bgList_;
    std::vector<int> chList_;

    // frame
    int previousPhase_ = adv::GamePhase::SCRIPT;
    int lastLoggedPhase_ = adv::GamePhase::SCRIPT;
    int touchNow_ = 0;
    int touchBefore_ = 0;
    bool autoPlay_ = false;
    int playerWaitKind_ = 0;  // as last seen; a change to another kind begins a wait

    // stage record and overlay marks
    StageRecord stage_;
    bool smoking_ = false;
    bool belongingsOpen_ = false;
    bool notebookOpen_ = false;

    // A menu holds at most this many items: an item that loops back to itself
    // would otherwise add items until memory runs out.
    static constexpr int kMaxMenuItems = 1000;  // far more than a screen shows
    bool menuFull_ = false;                     // items were dropped since the head (logged once)

    // ---- text log (AdvGameTextLog.cpp) ---------------------------------------------
    // A ring of 28 entries of 5 Shift_JIS lines: an entry is one page of the
    // message window or one name-plate line. The current entry, the one being
    // written, is at log count mod 28.
public:
    static constexpr int kLogEntries = 28;
    static constexpr int kLogLines = 5;
    /// Entry e, line l is element 5 * e + l.
    std::string* getLogBuf() { return textLog_.data(); }
    const std::string* getLogBuf() const { return textLog_.data(); }
    /// Entries completed since the chapter was prepared; never wraps.
    int getLogSize() const { return logCount_; }
    /// The 5 lines of the current entry become empty.
    void clearTextLog();
    /// An empty ring, count 0, no pending page (preparing a chapter).
    void resetTextLog();
    /// A snapshot restores the count; the lines go in through getLogBuf.
    void setLogSize(int count) { logCount_ = count < 0 ? 0 : count; }
    bool isLogPending() const { return logPending_; }
    void setLogPending(bool pending) { logPending_ = pending; }
    /// Index of the entry of the log count n in the ring.
    static int logEntryIndex(int n) { return ((n % kLogEntries) + kLogEntries) % kLogEntries; }
    const std::string& getLogLine(int entry, int line) const;
    /// TEXT / TEXT2: the line goes into line `line` of the current entry and
    /// sets (TEXT) or clears (TEXT2) the pending mark. A line past the fifth is
    /// dropped with a log line.
    void storeTextLogLine(int line, const std::string& sjis, bool pending);
    /// The log count moves on and the new current entry is emptied, overwriting
    /// the oldest entry once 28 exist.
    void completeTextLog();
    /// The end of a page (PF's wait with pageHasLines true, PF2 with the page's
    /// line count > 0): completes the entry when the page is to be kept.
    /// Returns whether it did.
    bool endTextLogPage(bool pageHasLines);
    /// NP: "【" + name + "】" (Shift_JIS in, Shift_JIS out) into line 0 of the
    /// current entry, completed at once. An empty name writes nothing.
    void writeNamePlateLog(const std::string& nameSjis);

private:
    std::array<std::string, kLogEntries * kLogLines> textLog_;
    int logCount_ = 0;
    bool logPending_ = false;
};

