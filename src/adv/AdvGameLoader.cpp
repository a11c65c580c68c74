// AdvGame: the script file, its header and save-tag table, and the operand readers.
#include <cstdio>

#include "adv/AdvGame.h"
#include "adv/Protagonist.h"
#include "app/MoCommonUtil.h"
#include "app/MoGlobalData.h"
#include "engine/io/FileUtils.h"
#include "engine/base/Log.h"

namespace {

constexpr std::size_t kMaxScriptNameBytes = 64;

// Reads four bytes, lowest first; the caller must make sure that at + 3 is inside d. Each byte is
// widened before the shift because a byte of 128 or more shifted by 24 does not fit a signed int.
std::uint32_t le32(const std::vector<unsigned char>& d, std::size_t at) {
    return static_cast<std::uint32_t>(d[at]) | static_cast<std::uint32_t>(d[at + 1]) << 8 |
           static_cast<std::uint32_t>(d[at + 2]) << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

}  // namespace

AdvGame::AdvGame() = default;
AdvGame::~AdvGame() {
    PlayProbe::clearProvider(this);
    noteRunning(false);
}

// Picks the file from the story number and script index in MoGlobalData: story 1, script 12 gives
// Assets/c001/scripts/12.bin. Returns a pointer into data_, good until the next load, or null when
// there is no script to run.
const unsigned char* AdvGame::loadScriptData() {
    data_ = {};  // the old buffer goes before the new file is read
    // The compact form describes the buffer just dropped, so it goes too.
    decodedScript_.clear();
    char name[kMaxScriptNameBytes];
    int written = std::snprintf(name, sizeof name, "Assets/c%03d/scripts/%d.bin", MoGlobalData::getStoryNo(),
                                MoGlobalData::getScriptIndex());
    // snprintf returns the length it needed without the terminating zero, so a result of 64
    // already means a cut-off name.
    if (written < 0 || static_cast<std::size_t>(written) >= sizeof name) {
        MK_WARN("# script: the script name for story %d, chapter %d is too long; no script",
               MoGlobalData::getStoryNo(), MoGlobalData::getScriptIndex());
        return loadScriptBytes({}, "");
    }
    auto* files = engine::FileUtils::getInstance();
    std::string path = files->fullPathForFilename(name);
    std::vector<unsigned char> bytes;
    if (!path.empty()) bytes = files->getDataFromFile(path);
    // A missing file and an empty one end up the same here: both leave no bytes.
    if (bytes.empty()) {
        MK_WARN("# script: cannot read \"%s\"; the script ends", name);
        scriptName_ = name;
        data_ = {};
        // With no entries, getAddressBySaveTag answers 0 for every tag instead of searching with
        // the old script's table.
        saveTagCount_ = 0;
        saveTagTableOffset_ = 0;
        decodeScript();
        return nullptr;
    }
    return loadScriptBytes(std::move(bytes), name);
}

// Takes over the buffer, whether it was read from a file or handed in by prepareScript. On failure
// data_ is left empty, which script_exec turns into the end of the script.
const unsigned char* AdvGame::loadScriptBytes(std::vector<unsigned char> bytes, std::string name) {
    scriptName_ = std::move(name);
    data_ = std::move(bytes);
    // Offsets are ints in the file format; a larger buffer could not be addressed.
    if (data_.size() > static_cast<std::size_t>(INT32_MAX)) {
        MK_WARN("# script: \"%s\" is too large (%zu bytes); the script ends", scriptName_.c_str(), data_.size());
        data_ = {};
    }
    if (data_.empty()) {
        MK_WARN("# script: \"%s\" is empty; the script ends", scriptName_.c_str());
    }
    // The header holds the number of save tags in bytes 0..3 and the offset of their table in
    // bytes 4..7. A file too short for a field gets 0 for it.
    saveTagCount_ = data_.size() >= 4 ? le32(data_, 0) : 0;
    saveTagTableOffset_ = data_.size() >= 8 ? static_cast<std::int32_t>(le32(data_, 4)) : 0;
    decodeScript();
    return data_.empty() ? nullptr : data_.data();
}

// Searches the table from the start, so the first of two equal tags wins. 0 means that the tag was
// not found.
int AdvGame::getAddressBySaveTag(int tag) const {
    const std::size_t size = data_.size();
    for (unsigned i = 0; i < saveTagCount_; ++i) {
        // Entries are 5 bytes long. Worked out in 64 bits, because the count and offset come from
        // the file and could overflow an int.
        std::int64_t at = static_cast<std::int64_t>(saveTagTableOffset_) + 5 * static_cast<std::int64_t>(i);
        if (at < 0 || at + 5 > static_cast<std::int64_t>(size)) {
            MK_WARN("# script: save-tag table of \"%s\" (%u entries at $%08x) runs outside the file; searched %u",
                   scriptName_.c_str(), saveTagCount_, static_cast<unsigned>(saveTagTableOffset_), i);
            return 0;
        }
        auto p = static_cast<std::size_t>(at);
        // Table entries store the high byte first, unlike the header: tag 30000 is the bytes 117,
        // 48 (117 * 256 + 48), and address bytes 0, 1, 44 give 300.
        int entryTag = data_[p] * 256 + data_[p + 1];
        if (entryTag == tag) return data_[p + 2] * 65536 + data_[p + 3] * 256 + data_[p + 4];
    }
    return 0;
}

// Does no bounds check; the loop's kFixedBytes test or getShortParam must have made it. The result
// is signed, so the bytes 255, 255 read as -1.
std::int32_t AdvGame::rawShort() {
    auto p = static_cast<std::size_t>(pc_);
    pc_ += 2;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(data_[p] | data_[p + 1] << 8));
}

std::int32_t AdvGame::rawInt() {
    auto p = static_cast<std::size_t>(pc_);
    pc_ += 4;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(data_[p]) | static_cast<std::uint32_t>(data_[p + 1]) << 8 |
                                     static_cast<std::uint32_t>(data_[p + 2]) << 16 |
                                     static_cast<std::uint32_t>(data_[p + 3]) << 24);
}

// The checked reader, for operands the loop has not measured. On failure the script is stopped and
// 0 returned with pc_ unmoved, but the calling handler still runs to its end with that 0.
int AdvGame::getByteParam() {
    if (pc_ < 0 || !has(1)) {
        faultPastEnd(currentOpcode());
        return 0;
    }
    return rawByte();
}

int AdvGame::getShortParam() {
    if (pc_ < 0 || !has(2)) {
        faultPastEnd(currentOpcode());
        return 0;
    }
    return rawShort();
}

int AdvGame::getIntParam() {
    if (pc_ < 0 || !has(4)) {
        faultPastEnd(currentOpcode());
        return 0;
    }
    return rawInt();
}

std::string AdvGame::getStringParam() {
    if (pc_ < 0 || !has(1)) {
        faultPastEnd(currentOpcode());
        return {};
    }
    // A length byte of 128 or more is a length, not a negative number.
    int length = rawUByte();
    if (!has(length)) {
        faultPastEnd(currentOpcode());
        return {};
    }
    // Only a view into data_; substituteName copies it into a string of its own.
    std::string_view text(reinterpret_cast<const char*>(data_.data()) + pc_, static_cast<std::size_t>(length));
    pc_ += length;
    return substituteName(text);
}

std::string AdvGame::substituteName(std::string_view sjis) const {
    std::string text(sjis);
    std::size_t p = text.find(adv::kNameMarker);
    if (p == std::string::npos) return text;
    // The script text is Shift-JIS, so the name is converted before it goes in, and only when a
    // marker was found.
    const std::string name = MoCommonUtil::utf8ToSjis(std::string(adv::kProtagonistName));
    while (p != std::string::npos) {
        text.replace(p, adv::kNameMarker.size(), name);
        // The inserted name is never searched again.
        p = text.find(adv::kNameMarker, p + name.size());
    }
    return text;
}

bool AdvGame::decodeOperands(std::uint8_t opcode, bool conditionHolds) {
    adv::DecodeOptions options;
    options.conditionHolds = conditionHolds;
    // Decodes from the opcode at opAddress_, not from pc_, so it does not matter how much the
    // handler has already read.
    auto status = adv::decodeInstruction(data_.data(), data_.size(), static_cast<std::size_t>(opAddress_), options, decoded_);
    if (status != adv::DecodeStatus::Ok) {
        faultPastEnd(opcode);
        return false;
    }
    // Set from the whole instruction length, so it replaces earlier reads instead of adding to
    // them. On failure pc_ stays where it was.
    pc_ = opAddress_ + static_cast<int>(decoded_.length);
    return true;
}

// Puts execution back to the start of a fresh script. Call it after loading, because it looks up
// the smoking address in the table of the current data_.
void AdvGame::resetExecution() {
    pc_ = kCodeStart;
    opAddress_ = kCodeStart;
    faulted_ = false;
    smokeAddress_ = getAddressBySaveTag(kSmokeTag);
    callStack_.reset();
    exprStack_.reset();
    phaseStack_.reset();
    phase_ = adv::GamePhase::SCRIPT;
    previousPhase_ = lastLoggedPhase_ = adv::GamePhase::SCRIPT;
    touchNow_ = touchBefore_ = 0;
    waitCounter_ = waitMode_ = 0;
    stage_ = StageRecord{};
    smoking_ = false;
}

// The order matters: the reset needs the new tag table, and preloadAhead needs the new script with
// pc_ at its start. The number is only recorded here; loadScriptData chooses the file through
// MoGlobalData.
void AdvGame::prepareScript(int number) {
    scriptNumber_ = number;
    lastSaveTag_ = -1;
    loadScriptData();
    resetExecution();
    preloadAhead();
}

void AdvGame::prepareScript(std::vector<unsigned char> bytes, std::string name, int number) {
    scriptNumber_ = number;
    lastSaveTag_ = -1;
    loadScriptBytes(std::move(bytes), std::move(name));
    resetExecution();
    preloadAhead();
}

// Lighter than resetExecution: it goes back to the first instruction and clears the name plate,
// message window and fade, but keeps the stacks and the rest of the stage record.
void AdvGame::restartScript() {
    pc_ = kCodeStart;
    phase_ = adv::GamePhase::SCRIPT;
    stage_.namePlate.clear();
    stage_.messageWindow = 0;
    fade_.clear();
}

// Swaps the script while the stage stays up, which is why it goes through restartScript and not
// resetExecution.
void AdvGame::changeScript(int number) {
    scriptNumber_ = number;
    lastSaveTag_ = -1;
    loadScriptData();
    // The smoking subroutine is where the new file's tag 30000 says; the old
    // file's address would miss it, or start smoking on an unrelated CALL.
    smokeAddress_ = getAddressBySaveTag(kSmokeTag);
    restartScript();
    preloadAhead();
}
