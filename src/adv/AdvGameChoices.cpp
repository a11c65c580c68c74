// AdvGame: the menu opcodes — heads that set the captions, items added when
// their condition holds, and the execution that shows the menu and waits for
// a choice. The result is the chosen item's target address; the frame update
// moves the program counter there when the menu closes.
#include "adv/AdvGame.h"
#include "adv/OpcodeTable.h"
#include "app/MoCommonUtil.h"
#include "engine/base/Log.h"
#include "engine/nodes/Node.h"

namespace op = adv::opcode;

namespace {

// Ties the three opcodes of a menu to the widget that shows it and the phase that waits for it, so
// one set of handlers serves all menus. itemLog is a format taking one string.
struct Family {
    std::uint8_t head, item, exec;
    int menu;
    int phase;
    const char* headLog;
    const char* itemLog;
    const char* execLog;
};

// SELECT and SELECT2 share the command menu and its phase; beyond their log texts they differ in
// the type that opMenuHead sets.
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

// An opcode outside the table falls back to the SELECT row, so a new menu opcode needs its row
// here before its handler is used.
constexpr const Family& familyOf(std::uint8_t opcode) {
    for (const auto& f : kFamilies)
        if (opcode == f.head || opcode == f.item || opcode == f.exec) return f;
    return kFamilies[0];
}

// Checked at compile time because the handlers index operands by position: a head's operand 0 is
// its count, an item's operand 0 its continuation and operand 1 its target.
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

// Starts a menu afresh: the message text and the old items go before the captions are set, and the
// items that follow add to this cleared menu.
void AdvGame::opMenuHead(std::uint8_t opcode) {
    if (!decodeOperands(opcode)) return;
    const Family& family = familyOf(opcode);
    const int count = decoded_.operands[0].value;
    engine::Node* window = layoutChild("window_message");
    msg_.clear();
    if (family.menu == kQuestionMenu) {
        select3_.clear();
    } else {
        Select1& menu = family.menu == kMapMenu ? mapMenu_ : commandMenu_;
        menu.clear();
        // The outline is for a message window that is nearly transparent: on at opacity 49, off at
        // 50, and off when the layout has no such window.
        menu.setOutline(window && window->getOpacity() < 50);
        if (opcode == op::SELECT2) menu.setType(1);
        if (opcode == op::MAPSEL) menu.setType(2);
    }
    for (int i = 0; i < count; ++i) {
        // Captions follow the count, so with a count of 2 they are operands 1 and 2.
        const std::string caption = substituteName(decoded_.operands[1 + static_cast<std::size_t>(i)].text);
        if (family.menu == kQuestionMenu)
            select3_.setCaption(i, caption);
        else
            (family.menu == kMapMenu ? mapMenu_ : commandMenu_).setCaption(i, caption);
        // Inside the loop, so a head without captions leaves the window's visibility as it was.
        if (opcode != op::MAPSEL && window) window->setVisible(true);
    }
    menuFull_ = false;
    MK_LOG("%s", family.headLog);
}

void AdvGame::opMenuItem(std::uint8_t opcode) {
    const Family& family = familyOf(opcode);
    // The condition is popped before decoding because it decides which operands are there to
    // decode. When it is zero, only the continuation is used below.
    const std::int32_t condition = exprStack_.pop();
    if (!decodeOperands(opcode, condition != 0)) return;
    const int continuation = decoded_.operands[0].value;
    const int items = family.menu == kQuestionMenu ? select3_.getItemCount()
                                                   : (family.menu == kMapMenu ? mapMenu_ : commandMenu_).getItemCount();
    // With 1000 items present the next one is dropped, yet control still reaches the jump below,
    // so the script carries on. menuFull_ limits the warning to one per menu head.
    if (condition != 0 && items >= kMaxMenuItems) {
        if (!menuFull_) MK_WARN("menu: more than %d items; the rest are dropped", kMaxMenuItems);
        menuFull_ = true;
    } else if (condition != 0) {
        // The target is only stored here; serveMenuResult checks it if the item is chosen.
        const int target = decoded_.operands[1].value;
        if (opcode == op::SELECT3_SET) {
            // Operands: continuation, target, ignored byte, line count, strings.
            const int lines = decoded_.operands[3].value;
            std::vector<std::string> text;
            for (int i = 0; i < lines; ++i) {
                text.push_back(substituteName(decoded_.operands[4 + static_cast<std::size_t>(i)].text));
                MK_LOG(family.itemLog, text.back().c_str());
            }
            select3_.setItem(target, text);
        } else {
            // SELECT_SET: continuation, target, second value, text; MAPSEL_SET has
            // the background number before the second value.
            const bool map = opcode == op::MAPSEL_SET;
            const int background = map ? decoded_.operands[2].value : 0;
            const int second = decoded_.operands[map ? 3 : 2].value;
            // The text is the last operand in both layouts, so it needs no index of its own.
            const std::string text = substituteName(decoded_.operands.back().text);
            (map ? mapMenu_ : commandMenu_).setItem(target, second, text, background);
            MK_LOG(family.itemLog, MoCommonUtil::sjisToUtf8(text).c_str());
        }
    }
    // Taken whether the item was added, dropped or had a false condition; a continuation outside
    // the code ends the script.
    jumpTo(continuation, opcode);
}

// Leaving phase SCRIPT is what stops the execution loop. The program counter stays just past this
// instruction, where serveMenuResult resumes if nothing was chosen.
void AdvGame::opMenuExec(std::uint8_t opcode) {
    const Family& family = familyOf(opcode);
    phase_ = family.phase;
    if (family.menu == kQuestionMenu)
        select3_.start();
    else
        (family.menu == kMapMenu ? mapMenu_ : commandMenu_).start();
    MK_LOG("%s", family.execLog);
}

void AdvGame::serveMenuResult(int menu) {
    // A menu that closed without a choice (it had nothing to offer) goes on
    // after its execute instruction.
    int result = pc_;
    if (menu == kQuestionMenu) {
        if (select3_.hasResult()) result = select3_.getResult();
        select3_.clear();
    } else {
        Select1& select = menu == kMapMenu ? mapMenu_ : commandMenu_;
        // The result and the item's text have to be read before clear() below empties the menu.
        if (select.hasResult()) result = select.getResult();
        if (menu == kCommandMenu) {
            const std::string item = select.getResultItem();
            // These two command items do more than jump: they open the belongings or mark the
            // notebook open, and take the portraits off the stage until popGraphics. The script
            // still continues at the item's target.
            if (item == "持ち物") {
                openBelongings();
                pushGraphics();
            } else if (item == "手帳") {
                notebookOpen_ = true;
                userFlags_[202] = 1;
                pushGraphics();
            }
        }
        select.clear();
    }
    msg_.clear();
    // Set before the target check, since stopScript ends the script and a later assignment would
    // put it back into phase SCRIPT.
    phase_ = adv::GamePhase::SCRIPT;
    // Valid targets run from 8 to the last byte, so 8 to 99 in a 100-byte script. The fall-through
    // address is checked too: a menu closed without a choice at the very end of the data ends the
    // script.
    if (!validTarget(result)) {
        MK_WARN("# script fault: menu result $%08x lies outside \"%s\"; the script ends", static_cast<unsigned>(result),
               scriptName_.c_str());
        stopScript();
        return;
    }
    pc_ = result;
}
