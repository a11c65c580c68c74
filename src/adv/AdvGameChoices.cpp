// AdvGame: the menu opcodes — heads that set the captions, items added when
// their condition holds, and the execution that waits for a choice. The menus
// themselves come with the stage; until then each menu keeps its item targets
// and the frame update picks the first, so a script's control flow runs on.
#include "adv/AdvGame.h"
#include "adv/OpcodeTable.h"
#include "app/MoCommonUtil.h"
#include "engine/base/Log.h"

namespace op = adv::opcode;

namespace {

struct Family {
    std::uint8_t head, item, exec;
    int menu;
    int phase;
    const char* headLog;
    const char* itemLog;
    const char* execLog;
};

constexpr std::array<Family, 4> kFamilies = {{
    {op::SELECT, op::SELECT_SET, op::SELECT_EXEC, AdvGame::kCommandMenu, adv::GamePhase::SELECT, "# SELECT ...",
     "# SELECT_SET \"%s\"", "# SELECT_EXEC"},
    {op::SELECT2, op::SELECT2_SET, op::SELECT2_EXEC, AdvGame::kCommandMenu, adv::GamePhase::SELECT,
     "# SELECT2 ...", "# SELECT2_SET \"%s\"", "# SELECT2_EXEC"},
    {op::MAPSEL, op::MAPSEL_SET, op::MAPSEL_EXEC, AdvGame::kMapMenu, adv::GamePhase::MAPSEL, "# MAPSEL ...",
     "# MAPSEL_SET \"%s\"", "# MAPSEL_EXEC"},
    {op::SELECT3, op::SELECT3_SET, op::SELECT3_EXEC, AdvGame::kQuestionMenu, adv::GamePhase::SELECT3,
     "# SELECT3 ...", "# SELECT3_SET \"%s\"", "# SELECT3_EXEC"},
}};

constexpr const Family& familyOf(std::uint8_t opcode) {
    for (const auto& f : kFamilies)
        if (opcode == f.head || opcode == f.item || opcode == f.exec) return f;
    return kFamilies[0];
}

constexpr bool familiesMatchTable() {
    for (const auto& f : kFamilies) {
        if (adv::kOpcodeTable[f.head].operands != "n" || adv::kOpcodeTable[f.item].flow != adv::Flow::Item ||
            adv::kOpcodeTable[f.exec].flow != adv::Flow::Menu)
            return false;
        // Item layouts start with the continuation and then the condition.
        if (adv::kOpcodeTable[f.item].operands.substr(0, 3) != "c?a") return false;
    }
    return true;
}
static_assert(familiesMatchTable());

}  // namespace

void AdvGame::opMenuHead(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const Family& family = familyOf(opcode);
    menus_[static_cast<std::size_t>(family.menu)].targets.clear();
    menus_[static_cast<std::size_t>(family.menu)].full = false;
    MK_LOG("%s", family.headLog);
}

void AdvGame::opMenuItem(std::uint8_t opcode) {
    const Family& family = familyOf(opcode);
    const std::int32_t condition = exprStack_.pop();
    if (!decodeOperands(opcode, condition != 0)) return;
    const int continuation = decoded_.operands[0].value;
    MenuDraft& menu = menus_[static_cast<std::size_t>(family.menu)];
    if (condition != 0 && menu.targets.size() >= kMaxMenuItems) {
        // An item that loops back to itself would add items until memory runs out.
        if (!menu.full)
            MK_LOG("menu: more than %zu items; the rest are dropped", kMaxMenuItems);
        menu.full = true;
    } else if (condition != 0) {
        const int target = decoded_.operands[1].value;
        menu.targets.push_back(target);
        if (opcode == op::SELECT3_SET) {
            // Operands: continuation, target, ignored byte, line count, strings.
            const int lines = decoded_.operands[3].value;
            for (int i = 0; i < lines; ++i) {
                const std::string line = substituteName(decoded_.operands[4 + static_cast<std::size_t>(i)].text);
                MK_LOG(family.itemLog, line.c_str());
            }
        } else {
            const std::string text = substituteName(decoded_.operands.back().text);
            MK_LOG(family.itemLog, MoCommonUtil::sjisToUtf8(text).c_str());
        }
    }
    jumpTo(continuation, opcode);
}

void AdvGame::opMenuExec(std::uint8_t opcode) {
    const Family& family = familyOf(opcode);
    phase_ = family.phase;
    MK_LOG("%s", family.execLog);
}
