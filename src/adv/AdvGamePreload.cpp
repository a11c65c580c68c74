// AdvGame: the look-ahead that has the pictures of the coming instructions
// decoded while the stage waits, so that the frame showing them (three
// portraits at once, a new background) does not decode them itself.
//
// It reads the script and never changes what the interpreter does: it walks
// straight-line code from the program counter and stops where the way on
// depends on the run (a branch, a call, a menu, the end of the code).
#include "adv/AdvGame.h"

#include <bit>

#include "adv/OpcodeTable.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Director.h"
#include "engine/render/RenderContext.h"
#include "engine/render/TextureCache.h"

namespace op = adv::opcode;

namespace {

/// What the walk does with an instruction's way on.
enum class Step { Next, Follow, Stop };

constexpr Step stepFor(adv::Flow flow) {
    switch (flow) {
    case adv::Flow::Next: return Step::Next;
    case adv::Flow::Jump: return Step::Follow;
    default: return Step::Stop;
    }
}

bool isSlot(int position) { return position >= 0 && position < AdvGame::kSlots; }

}  // namespace

int AdvGame::preloadAhead() {
    const std::size_t size = data_.size();
    if (pc_ < kCodeStart || static_cast<std::size_t>(pc_) >= size) return 0;
    auto* cache = engine::TextureCache::getInstance();
    auto* files = engine::FileUtils::getInstance();
    // The horizon counts the pictures ahead that are not cached, started now or
    // before, so that looking again from the same place reaches no further.
    int started = 0;
    const auto preload = [&](const std::string& file) {
        if (cache->getTextureForKey(file)) return false;
        if (cache->isPreloading(file)) return true;
        cache->preload(file);
        if (!cache->isPreloading(file)) return false;  // missing, unreadable, or no room
        ++started;
        return true;
    };

    adv::DecodedInstruction ins;  // its own: decoded_ belongs to the instruction being executed
    std::size_t address = static_cast<std::size_t>(pc_);
    int pictures = 0;
    unsigned newPortraits = 0;  // positions a coming DRC shows a portrait at where none is now
    for (int n = 0; n < kLookAheadInstructions && pictures < kLookAheadPictures; ++n) {
        if (adv::decodeInstruction(data_.data(), size, address, adv::DecodeOptions{}, ins) != adv::DecodeStatus::Ok)
            break;
        const adv::OpcodeInfo& info = adv::kOpcodeTable[ins.opcode];
        if (info.cls == adv::OpClass::Choice || ins.opcode == op::MENU) break;
        const Step step = stepFor(info.flow);
        if (step == Step::Stop) break;
        if (step == Step::Follow) {
            const int target = ins.operands.empty() ? -1 : ins.operands[0].value;
            if (!validTarget(target)) break;
            address = static_cast<std::size_t>(target);
            continue;
        }
        if (ins.opcode == op::DRB && !ins.operands.empty()) {
            // The file BgCtrl picks: the JPEG when there is one, else the PNG.
            const int number = ins.operands[0].value;
            std::string file = bg_.getBgFileName(number, "jpg");
            if (!files->isFileExist(file)) file = bg_.getBgFileName(number, "png");
            if (preload(file)) ++pictures;
        } else if (ins.opcode == op::DRC && ins.operands.size() >= 2 && isSlot(ins.operands[1].value)) {
            // A new portrait is drawn with the blank expression over it.
            const int position = ins.operands[1].value;
            if (!chr_[static_cast<std::size_t>(position)].getRenderTexture()) newPortraits |= 1u << position;
            if (preload(chr_[0].getChFileName(ins.operands[0].value))) ++pictures;
            if (pictures < kLookAheadPictures && preload(ChrCtrl::kNoExpressionFile)) ++pictures;
        } else if (ins.opcode == op::EXP && ins.operands.size() >= 2 && isSlot(ins.operands[1].value)) {
            const int expression = ins.operands[0].value;
            if (preload(expression != 0 ? chr_[0].getChFileName(expression) : ChrCtrl::kNoExpressionFile))
                ++pictures;
        }
        address += ins.length;
    }
    // A portrait where there was none needs a render texture of the visible size; one made
    // now, in a waiting frame, spares the frame that shows it (one per look).
    if (newPortraits != 0) {
        if (engine::RenderContext* ctx = engine::RenderContext::current()) {
            const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
            ctx->prepareSpareTarget(static_cast<int>(visible.width), static_cast<int>(visible.height),
                                    static_cast<std::size_t>(std::popcount(newPortraits)));
        }
    }
    return started;
}
