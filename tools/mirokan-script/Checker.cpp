/*
 * Examines a story script, given as source text or compiled bytes, and returns findings about it.
 * checkSource() assembles the text first, checkBinary() takes the bytes as they are, and both end
 * in checkImage(), which splits the bytes into items and runs one Checker over them. The Checker
 * follows control flow, then tests labels, save tags, page lengths, operand values, menus, message
 * widths and, when a folder is given, asset files. Findings collect in a Reporter, which turns
 * byte addresses into source positions where it has a source. The label pass reads marks left by
 * the flow pass, so their order matters.
 */
#include "mirokan-script/Checker.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "adv/AdvGame.h"
#include "adv/OpcodeTable.h"
#include "adv/Protagonist.h"
#include "app/MoCommonUtil.h"
#include "app/TextEncoding.h"
#include "engine/io/ZipArchive.h"
#include "stage/AnimCtrl.h"
#include "mirokan-script/Assembler.h"
#include "mirokan-script/Lexer.h"
#include "mirokan-script/ScriptImage.h"

namespace mirokan_script {

namespace {

// checkValues() tests flag numbers against ScriptLimits, so a change of either count in AdvGame
// alone stops the build here instead of leaving the checker with stale ranges.
static_assert(ScriptLimits::kUserFlags == AdvGame::kUserFlagCount && ScriptLimits::kSystemFlags == AdvGame::kSystemFlagCount,
              "the checker's flag ranges are the interpreter's");

// True for regular files only: stat() follows symbolic links, and a directory of the same name
// does not count.
bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The names in a zip archive's directory; none when it is missing or cannot be read.
std::set<std::string> archiveNames(const std::string& path) {
    std::set<std::string> names;
    if (!fileExists(path)) return names;
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string problem;
    for (const auto& entry : engine::ZipArchive::list(bytes.data(), bytes.size(), problem)) names.insert(entry.name);
    return names;
}

// The pattern must take exactly two int arguments. A text longer than 127 characters is cut by
// snprintf rather than overrunning the buffer.
std::string format(const char* pattern, int a, int b) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// Where findings point: a source line and column, or an offset in a compiled file.
class Reporter {
public:
    // The map keeps pointers into source->placements, so the AssembleResult must outlive the
    // Reporter and its placements must not change meanwhile. A null source is a compiled file,
    // whose findings carry offsets only.
    Reporter(std::string file, const AssembleResult* source) : file_(std::move(file)), source_(source) {
        if (source_)
            for (const auto& p : source_->placements) byStart_[p.start] = &p;
    }

    /// At the instruction whose code holds the address: its opcode byte, or
    /// one of the value codes before it.
    void at(std::size_t address, std::string message) {
        Diagnostic d{file_, 0, 0, address, std::move(message)};
        if (source_) {
            // upper_bound gives the first placement that starts after the address, so the one
            // before it is the last that starts at or before it.
            auto it = byStart_.upper_bound(address);
            if (it != byStart_.begin()) {
                const auto& p = *std::prev(it)->second;
                if (address <= p.opcodeAddress) {
                    d.line = p.line;
                    d.column = p.column;
                }
            }
        }
        findings_.push_back(std::move(d));
    }

    // Offset 0 goes with a known line, so on one line these findings sort ahead of those made by
    // at().
    void atLine(int line, int column, std::string message) {
        findings_.push_back({file_, line, column, 0, std::move(message)});
    }

    void aboutFile(std::string message) { findings_.push_back({file_, 0, 0, 0, std::move(message), true}); }

    // Hands out the live list, which checkImage() sorts in place once the Checker has run.
    std::vector<Diagnostic>& findings() { return findings_; }

private:
    std::string file_;
    const AssembleResult* source_;
    std::map<std::size_t, const AssembleResult::Placement*> byStart_;
    std::vector<Diagnostic> findings_;
};

// Runs the passes over one image and sends what they find to the Reporter. It holds references and
// views rather than copies, so the image, options, source text and Reporter must all outlive it.
class Checker {
public:
    Checker(const ScriptImage& image, const AssembleResult* source, std::string_view sourceText, const CheckOptions& options,
            Reporter& report)
        : image_(image), source_(source), options_(options), report_(report) {
        // Line n of the source ends up at sourceLines_[n - 1]. A text that ends in a newline gives
        // one more, empty line: "a\n" becomes "a" and "". Without an AssembleResult the list stays
        // empty.
        for (std::size_t start = 0; source && start <= sourceText.size();) {
            std::size_t end = sourceText.find('\n', start);
            if (end == std::string_view::npos) end = sourceText.size();
            sourceLines_.push_back(sourceText.substr(start, end - start));
            start = end + 1;
        }
    }

    // followFlow() must run before checkLabels(), which reads reached_, endReached_ and
    // tableReached_. The summary may be null; the asset pass runs only when a folder was named.
    void run(CheckSummary* summary) {
        if (summary) summarise(*summary);
        followFlow();
        checkLabels();
        checkSaveTags();
        checkPages();
        checkValues();
        checkMenus();
        checkMessages();
        if (!options_.assetsDir.empty()) checkAssets();
    }

private:
    const CodeItem& item(std::size_t i) const { return image_.items[i]; }
    // The address just past the item: where control falls through to, and where a call returns to.
    std::size_t next(const CodeItem& it) const { return it.address + it.length; }

    // Finds the nth operand of a kind, counting from 0. nth drops only when the kind matches: for
    // kinds a, n, a and nth 1, the first a lowers it to 0, n is passed over and the second a is
    // returned. A missing operand gives 0, the same as a real 0.
    std::int64_t operand(const CodeItem& it, char kind, int nth = 0) const {
        for (const auto& op : it.instruction.operands)
            if (op.kind == kind && nth-- == 0) return op.value;
        return 0;
    }

    // Where control goes after an instruction.
    struct Successor {
        std::int64_t address;
        bool freshPage;  // a choice clears the message window
        bool jump;       // by an address operand rather than falling through
    };

    // Fills out with the places control may go next, replacing what it held, so one vector can
    // serve a whole loop. The addresses come straight from the operands and may be negative or
    // outside the file; the callers test them.
    void successors(const CodeItem& it, std::vector<Successor>& out) const {
        out.clear();
        const auto after = static_cast<std::int64_t>(next(it));
        // Raw bytes and the table have no flow of their own and simply lead to the address behind
        // them.
        if (it.kind != CodeItem::Kind::Instruction) {
            out.push_back({after, false, false});
            return;
        }
        switch (adv::kOpcodeTable[it.instruction.opcode].flow) {
        case adv::Flow::Next: out.push_back({after, false, false}); break;
        case adv::Flow::Branch:
            out.push_back({after, false, false});
            out.push_back({operand(it, 'a'), false, true});
            break;
        case adv::Flow::Jump: out.push_back({operand(it, 'a'), false, true}); break;
        // A call leads both into the subroutine and to the instruction after it, as if it came
        // back at once. That is enough to mark code as reached; checkPages() handles calls itself
        // because the lines shown inside have to be counted.
        case adv::Flow::Call:
            out.push_back({operand(it, 'a'), false, true});
            out.push_back({after, false, false});
            break;
        case adv::Flow::Item: {
            // The path on to the next item counts as a jump only when it differs from plain
            // falling through, which decides how followFlow() words a finding. The path to the
            // item's own target starts with an empty page.
            const std::int64_t continuation = operand(it, 'c');
            out.push_back({continuation, false, continuation != after});
            out.push_back({operand(it, 'a'), true, true});
            break;
        }
        // These end a path here. What follows a return was already added at the call, and the
        // targets a menu can choose were added at its items.
        case adv::Flow::Return:
        case adv::Flow::Stop:
        case adv::Flow::Menu: break;
        }
    }

    // Pads to six digits, so 26 gives 0x00001a. A negative address prints as its 64-bit two's
    // complement, 16 digits, which still fits the buffer.
    static std::string hex(std::int64_t address) {
        char text[24];
        std::snprintf(text, sizeof text, "0x%06llx", static_cast<unsigned long long>(address));
        return text;
    }

    // Where a save-tag entry's problem is reported: its source line, else the entry in the table.
    void atEntry(std::size_t entry, const std::string& message) {
        if (source_ && entry < source_->entryLines.size())
            report_.atLine(source_->entryLines[entry], 1, message);
        else
            report_.at(image_.tableOffset + 5 * entry, message);
    }

    // Marks reached instructions from the entry point and every save tag, and
    // reports every path that leaves the code: a jump outside it or into the
    // middle of an instruction, and any way into the save-tag table or past
    // the end of the file, which the interpreter would run as code or fault on.
    void followFlow() {
        reached_.assign(image_.items.size(), false);
        std::deque<std::size_t> work;
        // from: the instruction control comes from; nullptr for the entry point
        // (entry < 0) or a save-tag entry (its index).
        auto reach = [&](std::int64_t address, const CodeItem* from, bool jump, long entry) {
            // A reference to an undefined label arrives here as address 0. It is passed over only
            // while such errors exist; otherwise 0 falls under the address 8 limit below and is
            // reported as outside the code.
            if (source_ && source_->undefinedLabelErrors > 0 && address == 0) return;  // already reported
            // The end is tested before the item lookup because no item holds the address one past
            // the last byte. A script of exactly 8 bytes meets this at once through the entry
            // point, which gives the message about having no instructions.
            if (address == static_cast<std::int64_t>(image_.size())) {
                endReached_ = true;
                if (from)
                    report_.at(from->address, jump ? "jump to " + hex(address) + " runs past the end of the script"
                                                   : "execution runs past the end of the script");
                else if (entry >= 0)
                    atEntry(static_cast<std::size_t>(entry), "save tag " + std::to_string(image_.entries[static_cast<std::size_t>(entry)].tag) +
                                                                 " resumes past the end of the script");
                else
                    report_.aboutFile("the script has no instructions; execution runs past its end");
                return;
            }
            // A negative address must be caught before the cast, which would turn it into a huge
            // unsigned value. Code starts at address 8, so lower targets are refused even if an
            // item holds them.
            long i = address >= 0 ? image_.itemHolding(static_cast<std::size_t>(address)) : -1;
            if (i < 0 || address < 8) {
                if (from) report_.at(from->address, "jump to " + hex(address) + " lies outside the code");
                return;
            }
            const CodeItem& target = item(static_cast<std::size_t>(i));
            // Only instructions insist on being entered at their first byte; a jump into the
            // middle of raw bytes is let through and marks the whole run.
            if (target.kind == CodeItem::Kind::Instruction && target.address != static_cast<std::size_t>(address)) {
                if (from)
                    report_.at(from->address, "jump to " + hex(address) + " lands inside the instruction at " +
                                                  hex(static_cast<std::int64_t>(target.address)));
                return;
            }
            if (target.kind == CodeItem::Kind::Table) {
                if (target.address != static_cast<std::size_t>(address)) {
                    if (from) report_.at(from->address, "jump to " + hex(address) + " lands inside the save-tag table");
                    return;
                }
                // Set only for the table's first byte. checkLabels() then leaves a label there
                // alone, since the path that leads to it is reported here.
                tableReached_ = true;
                if (from)
                    report_.at(from->address, jump ? "jump to " + hex(address) + " runs the save-tag table as code"
                                                   : "execution falls through into the save-tag table at " + hex(address));
                else if (entry >= 0)
                    atEntry(static_cast<std::size_t>(entry), "save tag " + std::to_string(image_.entries[static_cast<std::size_t>(entry)].tag) +
                                                                 " resumes in the save-tag table, which would run as code");
                return;
            }
            if (target.kind == CodeItem::Kind::RawBytes) reachedRaw_.insert(static_cast<std::size_t>(address));
            // An item is queued the first time it is reached and not again, so loops in the script
            // end. The tests above come earlier, so two bad jumps to the same place are both
            // reported.
            if (!reached_[static_cast<std::size_t>(i)]) {
                reached_[static_cast<std::size_t>(i)] = true;
                work.push_back(static_cast<std::size_t>(i));
            }
        };
        // Flow starts at address 8. The save tags are further starting points, because a saved
        // game can resume at them without any jump leading there.
        reach(8, nullptr, false, -1);
        for (std::size_t e = 0; e < image_.entries.size(); ++e)
            reach(image_.entries[e].address, nullptr, false, static_cast<long>(e));
        std::vector<Successor> succ;
        while (!work.empty()) {
            std::size_t i = work.front();
            work.pop_front();
            // The item is taken from the queue by index, and succ is reused; reach() only adds to
            // the queue and the marks, so neither changes during the loop below.
            const CodeItem& it = item(i);
            successors(it, succ);
            for (const auto& s : succ) reach(s.address, &it, s.jump, -1);
        }
    }

    // Answers from the marks of followFlow(). An address inside a reached instruction counts as
    // reached too, not only its first byte.
    bool addressReached(std::size_t address) const {
        // Reached, if wrongly: such a path is reported where it starts.
        if (address == image_.size()) return endReached_;
        long i = image_.itemHolding(address);
        if (i < 0) return false;
        const CodeItem& it = item(static_cast<std::size_t>(i));
        if (it.kind == CodeItem::Kind::Table) return tableReached_ && address == it.address;
        if (it.kind == CodeItem::Kind::RawBytes) return reached_[static_cast<std::size_t>(i)] && address >= it.address;
        return reached_[static_cast<std::size_t>(i)];
    }

    void checkLabels() {
        // Label names and their positions exist only for a source, so a compiled file has nothing
        // to test here.
        if (!source_) return;
        for (const auto& label : source_->labels)
            if (!addressReached(label.address))
                report_.atLine(label.line, label.column, "label '" + label.name + "' is never reached");
    }

    void checkSaveTags() {
        std::map<std::uint32_t, std::size_t> first;
        for (std::size_t i = 0; i < image_.entries.size(); ++i) {
            // emplace leaves an existing key alone, so the map keeps the index of the first entry.
            // With tags 7, 9, 7 the third entry is reported, and so would be each later 7.
            auto [it, fresh] = first.emplace(image_.entries[i].tag, i);
            if (fresh) continue;
            std::string message = "save tag " + std::to_string(image_.entries[i].tag) +
                                  " is already in the table; the first entry wins";
            if (source_ && i < source_->entryLines.size())
                report_.atLine(source_->entryLines[i], 1, message);
            else
                report_.at(image_.tableOffset + 5 * i, message);
        }
    }

    // The most lines a page can hold when each instruction starts, over every
    // path; a TEXT that makes it six is reported once. A subroutine is
    // followed once per line count it is called with (0..6), and its caller
    // goes on with the count its RET leaves, so lines added inside it count on
    // the caller's page.
    void checkPages() {
        // Works as a queue of (context, item) pairs. Counts for an item only rise and are capped
        // one above the limit, and there is at most one context for each callee and count, so the
        // work ends even for loops and recursion.
        constexpr std::size_t kRoot = 0;  // the entry point and save tags: nothing to return to
        struct Context {
            int returnCount = -1;                                 // the most lines at a RET; -1: none yet
            std::set<std::pair<std::size_t, std::size_t>> callers;  // (context, address to return to)
            std::map<std::size_t, int> lines;                     // item -> most lines on entry
        };
        // Contexts are named by index and not by reference because call() appends to this vector,
        // which can move its elements. Index 0 is the root.
        std::vector<Context> contexts(1);
        std::map<std::pair<std::size_t, int>, std::size_t> contextOf;  // (callee item, count) -> context
        std::deque<std::pair<std::size_t, std::size_t>> work;          // (context, item)
        // Kept per item and not per context, so a TEXT in a subroutine called from many places
        // gives one finding.
        std::vector<bool> reported(image_.items.size(), false);

        // Gives the item that starts exactly at the address, or -1. Bad targets are dropped
        // silently, because followFlow() reports broken paths.
        auto itemAt = [&](std::int64_t address) -> long {
            if (address < 8) return -1;
            long i = image_.itemHolding(static_cast<std::size_t>(address));
            if (i < 0 || item(static_cast<std::size_t>(i)).address != static_cast<std::size_t>(address)) return -1;
            return i;
        };
        auto flowTo = [&](std::size_t context, std::int64_t address, int count) {
            long i = itemAt(address);
            if (i < 0) return;
            auto k = static_cast<std::size_t>(i);
            // An item is queued again only when it is entered with more lines than before. Coming
            // in with 2 lines and later with 4 runs it twice; coming in with 4 first makes the 2
            // superfluous.
            auto [it, fresh] = contexts[context].lines.emplace(k, count);
            if (!fresh && count <= it->second) return;
            it->second = count;
            work.push_back({context, k});
        };
        auto call = [&](std::size_t caller, std::size_t callee, int count, std::size_t returnTo) {
            // The same subroutine called with 1 line and with 3 gets two contexts, so lines from
            // one caller do not leak into the other's page.
            auto [it, fresh] = contextOf.emplace(std::make_pair(callee, count), contexts.size());
            std::size_t context = it->second;
            if (fresh) {
                contexts.emplace_back();
                flowTo(context, static_cast<std::int64_t>(item(callee).address), count);
            }
            // The caller is recorded before the return count is looked at. If a RET was already
            // met, the caller goes on at once; if not, the RET will find it in callers.
            contexts[context].callers.insert({caller, returnTo});
            if (contexts[context].returnCount >= 0)
                flowTo(caller, static_cast<std::int64_t>(returnTo), contexts[context].returnCount);
        };

        // A page starts empty at the entry point and at each save tag.
        flowTo(kRoot, 8, 0);
        for (const auto& entry : image_.entries) flowTo(kRoot, entry.address, 0);
        std::vector<Successor> succ;
        while (!work.empty()) {
            auto [context, k] = work.front();
            work.pop_front();
            const CodeItem& it = item(k);
            // The count is read when the pair is taken out, not when it was queued, so a pair that
            // was raised while waiting is worked with its highest count.
            int count = contexts[context].lines[k];
            if (it.kind == CodeItem::Kind::Instruction) {
                std::uint8_t op = it.instruction.opcode;
                if (op == adv::opcode::TEXT || op == adv::opcode::TEXT2) {
                    // Reported at the line that first goes past the limit, once a page.
                    const bool passes = count == pageLimit();
                    count = std::min(count + 1, pageLimit() + 1);
                    if (passes && !reported[k]) {
                        reported[k] = true;
                        report_.at(it.address, pageFinding());
                    }
                } else if (op == adv::opcode::PF || op == adv::opcode::PF2 || op == adv::opcode::SELECT ||
                           op == adv::opcode::SELECT2 || op == adv::opcode::MAPSEL || op == adv::opcode::SELECT3) {
                    // These instructions begin a new page, so the lines shown earlier no longer
                    // count against it.
                    count = 0;
                }
                const adv::Flow flow = adv::kOpcodeTable[op].flow;
                // Calls must not reach successors() below: its direct path past the call would
                // carry on without the lines the subroutine adds. With 3 lines before the call and
                // 2 inside, the caller goes on with 5. An unusable target ends the path.
                if (flow == adv::Flow::Call) {
                    long callee = itemAt(operand(it, 'a'));
                    if (callee >= 0) call(context, static_cast<std::size_t>(callee), count, next(it));
                    continue;
                }
                if (flow == adv::Flow::Return) {
                    Context& here = contexts[context];
                    // In the root there is no caller to go back to. A return with no more lines
                    // than an earlier one adds nothing new, so the callers are not run again.
                    if (context == kRoot || count <= here.returnCount) continue;
                    here.returnCount = count;
                    // flowTo() changes line counts and the queue but neither contexts nor callers,
                    // so the reference and this loop stay valid.
                    for (const auto& [caller, returnTo] : here.callers)
                        flowTo(caller, static_cast<std::int64_t>(returnTo), count);
                    continue;
                }
            }
            successors(it, succ);
            for (const auto& s : succ) flowTo(context, s.address, s.freshPage ? 0 : count);
        }
    }

    // Values the interpreter refuses at run time: a WAIT mode it does not
    // know, and flags outside F 0..255 and SF 0..99 (written or pushed).
    void checkValues() {
        // Valid indexes run from 0 to count - 1; the message names the last valid one and not the
        // count.
        auto flagFinding = [&](const CodeItem& it, bool system, std::int64_t index) {
            const int count = system ? ScriptLimits::kSystemFlags : ScriptLimits::kUserFlags;
            if (index >= 0 && index < count) return;
            const char* name = system ? "SF" : "F";
            report_.at(it.address, std::string(name) + "[" + std::to_string(index) + "] is outside the " +
                                       (system ? "system" : "user") + " flags " + name + " 0.." +
                                       std::to_string(count - 1));
        };
        // Goes over the items in file order, whether or not followFlow() reached them, so mistakes
        // in unused code are reported as well.
        for (const auto& it : image_.items) {
            if (it.kind != CodeItem::Kind::Instruction) continue;
            const auto& ops = it.instruction.operands;
            switch (it.instruction.opcode) {
            case adv::opcode::WAIT:
                if (ops[1].value < 0 || ops[1].value >= ScriptLimits::kWaitModes)
                    report_.at(it.address, "WAIT mode " + std::to_string(ops[1].value) + " is outside 0.." +
                                               std::to_string(ScriptLimits::kWaitModes - 1));
                break;
            case adv::opcode::SET:
            case adv::opcode::ADD:
                // The first operand picks the target, 0 for user flags and 1 for system flags, and
                // the second is the flag's index. With other first operands the index is not
                // tested.
                if (ops[0].value == 0 || ops[0].value == 1) flagFinding(it, ops[0].value == 1, ops[1].value);
                break;
            case adv::opcode::PUSHF: flagFinding(it, false, ops[0].value); break;
            case adv::opcode::PUSHSF: flagFinding(it, true, ops[0].value); break;
            default: break;
            }
        }
    }

    void checkMenus() {
        // Items are counted in file order, not along jumps. -1 means no question is open, so
        // answers that come before a head are not counted.
        int answers = -1;  // SELECT3_SET items since the last SELECT3 head
        for (const auto& it : image_.items) {
            if (it.kind != CodeItem::Kind::Instruction) continue;
            std::uint8_t op = it.instruction.opcode;
            const auto& info = adv::kOpcodeTable[op];
            // A head is recognised by its operand list being a single n, so the caption limit
            // covers each opcode of that shape without listing them.
            bool head = info.operands == "n";
            if (head) {
                int count = static_cast<int>(operand(it, 'n'));
                if (count > ScriptLimits::kCaptions)
                    report_.at(it.address, format("%d caption lines; the menu shows at most %d", count,
                                                  ScriptLimits::kCaptions));
            }
            if (op == adv::opcode::SELECT3) answers = 0;
            if (op == adv::opcode::SELECT3_SET) {
                int n = static_cast<int>(operand(it, 'n'));
                if (n > ScriptLimits::kAnswerLines)
                    report_.at(it.address, format("answer of %d lines; an answer shows at most %d", n,
                                                  ScriptLimits::kAnswerLines));
                if (answers >= 0) ++answers;
            }
            if (op == adv::opcode::SELECT3_EXEC) {
                // SELECT3, three SELECT3_SET and SELECT3_EXEC bring 3 to this test. If no head
                // came before, answers is still -1 and nothing is reported.
                if (answers > ScriptLimits::kAnswers)
                    report_.at(it.address, format("question with %d answers; at most %d fit", answers,
                                                  ScriptLimits::kAnswers));
                answers = -1;
            }
        }
    }

    // Lines that show whole on a page: what the screen shows, or the window's store.
    int pageLimit() const {
        // A screen that is absent or not ok() falls back on the fixed line count, so the page
        // check works without one.
        return options_.screen && options_.screen->ok() ? options_.screen->visibleLines() : ScriptLimits::kPageLines;
    }

    std::string pageFinding() const {
        const int limit = pageLimit();
        // A limit below kPageLines can only have come from a usable screen, which is why the
        // second text may use options_.screen without testing it.
        if (limit >= ScriptLimits::kPageLines)
            return "page has more than " + std::to_string(limit) + " lines; the message window holds " +
                   std::to_string(limit);
        return "page has more than " + std::to_string(limit) + " lines; the message window shows " +
               std::to_string(limit) + " whole, line " + std::to_string(limit + 1) + " is cut at " +
               options_.screen->bottomCut();
    }

    // The source column of the character that puts the line's stored bytes past
    // `byte`: the string operand is read again one character at a time.
    int columnOfByte(const CodeItem& it, int line, int byte) const {
        const int fallback = 0;
        if (line <= 0 || static_cast<std::size_t>(line) > sourceLines_.size()) return fallback;
        std::string_view text = sourceLines_[static_cast<std::size_t>(line - 1)];
        std::vector<Token> tokens;
        LexError error{};
        if (!lexLine(text, tokens, error)) return fallback;
        auto literal = std::find_if(tokens.begin(), tokens.end(), [](const Token& t) { return t.kind == Token::Kind::String; });
        // The literal's range includes both quotes, so one shorter than two characters cannot be
        // cut down to its body.
        if (literal == tokens.end() || literal->end < literal->begin + 2) return fallback;
        (void)it;
        const std::size_t bodyStart = literal->begin + 1;
        const std::string_view body = text.substr(bodyStart, literal->end - literal->begin - 2);
        std::vector<Token> prefixTokens;
        for (std::size_t j = 0; j < body.size();) {
            // UTF-8 continuation bytes have 10 as their top bits, so this steps over a whole
            // character and a prefix does not end inside one.
            std::size_t next = j + 1;
            while (next < body.size() && (static_cast<unsigned char>(body[next]) & 0xC0) == 0x80) ++next;
            // Longer and longer beginnings of the literal are put in quotes and read by the lexer,
            // so escapes are measured as they are stored. A beginning that ends halfway through an
            // escape does not lex and is skipped. The first one with more stored bytes than `byte`
            // ends in the wanted character.
            const std::string prefix = "\"" + std::string(body.substr(0, next)) + "\"";
            if (lexLine(prefix, prefixTokens, error) && prefixTokens[0].kind == Token::Kind::String &&
                messageLineBytes(prefixTokens[0].text) > byte)
                return columnOf(text, bodyStart + j);
            j = next;
        }
        return fallback;
    }

    // The character of a stored line at a byte, and its number in the line (from 1).
    static std::pair<std::string, int> characterAt(const std::string& sjis, int byte) {
        // A lead byte takes the byte behind it along, unless it is the last one. For stored bytes
        // 41 82 A0 both byte 1 and byte 2 give the second character, since p + length is 3 there.
        // A position past the end gives an empty text and the number after the last character.
        int number = 0;
        for (int p = 0; p < static_cast<int>(sjis.size());) {
            const int length = p + 1 < static_cast<int>(sjis.size()) &&
                                       MessageLayout::isLeadByte(static_cast<std::uint8_t>(sjis[static_cast<std::size_t>(p)]))
                                   ? 2
                                   : 1;
            ++number;
            if (p + length > byte)
                return {MoCommonUtil::sjisToUtf8C(sjis.data() + p, static_cast<unsigned>(length)), number};
            p += length;
        }
        return {"", number + 1};
    }

    void reportInLine(const CodeItem& it, int byte, const std::string& message) {
        int line = 0;
        // Matches on the opcode byte, where a message item's finding is placed. A compiled file
        // has no placements, so line stays 0 and the finding goes by address.
        if (source_)
            for (const auto& p : source_->placements)
                if (p.opcodeAddress == it.address) line = p.line;
        const int column = columnOfByte(it, line, byte);
        if (line > 0 && column > 0)
            report_.atLine(line, column, message);
        else
            report_.at(it.address, message);
    }

    // Each message line as the window draws it: bytes past its labels are not
    // drawn, and no character may end past the window's right edge.
    void checkMessages() {
        // An unusable screen is treated like none: the line is then tested only for what the
        // window stores, not for its width in pixels.
        const MessageScreen* screen = options_.screen && options_.screen->ok() ? options_.screen : nullptr;
        const MessageGeometry& window = MessageLayout::kStage;
        for (const auto& it : image_.items) {
            if (it.kind != CodeItem::Kind::Instruction) continue;
            std::uint8_t op = it.instruction.opcode;
            if (op != adv::opcode::TEXT && op != adv::opcode::TEXT2) continue;
            // The name is put in before measuring, because the line has to fit as it is shown and
            // not as it is written.
            const std::string line = withProtagonistName(it.instruction.operands[0].text);
            const MessageScreen::LineFit fit = screen ? screen->fit(line) : MessageScreen::stores(line);
            const std::string& stored = fit.bytes;
            // A negative position means the limit was not passed. An overrun counts only if it
            // lies in the drawn part: with firstUndrawn 40, one at 38 is reported as passing the
            // edge, while one at 42 leaves the cut to be reported instead.
            auto before = [&](int past) { return past >= 0 && (fit.firstUndrawn < 0 || past < fit.firstUndrawn); };
            if (before(fit.plainPast) || before(fit.faintPast)) {
                // The plain glyphs are what a player sees first; a faint window's outlined ones are wider.
                const bool plain = before(fit.plainPast);
                const int past = plain ? fit.plainPast : fit.faintPast;
                auto [character, number] = characterAt(stored, past);
                std::string message = "message line runs past the window's right edge" +
                                      std::string(plain ? "" : " when the window is faint (outlined glyphs)") + ": '" +
                                      character + "' (character " + std::to_string(number) + ") ends at x " +
                                      std::to_string(plain ? fit.plainRight : fit.faintRight) + ", the edge is at x " +
                                      std::to_string(screen->rightEdge());
                // Adds where the wider outlined glyphs already pass the edge. With plainPast 36
                // and faintPast 34 the message names both characters; when they are the same
                // position there is nothing to add.
                if (plain && before(fit.faintPast) && fit.faintPast < fit.plainPast) {
                    auto [faintCharacter, faintNumber] = characterAt(stored, fit.faintPast);
                    message += "; when the window is faint, from '" + faintCharacter + "' (character " +
                               std::to_string(faintNumber) + ")";
                }
                reportInLine(it, past, message);
            } else if (fit.firstUndrawn >= 0) {
                auto [character, number] = characterAt(stored, fit.firstUndrawn);
                reportInLine(it, fit.firstUndrawn,
                             "message line is cut: the window draws " + std::to_string(window.columns) + " bytes (" +
                                 std::to_string(window.columns / 2) + " full-width characters) of a line; '" +
                                 character + "' (character " + std::to_string(number) + ") and what follows are not shown");
            }
        }
    }

    void summarise(CheckSummary& summary) const {
        // Each pair is a kind and a number, so background 5 and portrait 5 count as two pictures,
        // while the same portrait in DRC and EXP counts once. The conditions below follow those in
        // checkAssets() and should be changed together with them.
        std::set<std::pair<int, int>> pictures, sounds;
        for (const auto& it : image_.items) {
            if (it.kind != CodeItem::Kind::Instruction) continue;
            const auto& ops = it.instruction.operands;
            switch (it.instruction.opcode) {
            case adv::opcode::PF:
            // pages, menus, questions and savePoints are added to what the caller's summary holds,
            // while pictures and sounds are overwritten at the end.
            case adv::opcode::PF2: ++summary.pages; break;
            case adv::opcode::SELECT_EXEC:
            case adv::opcode::SELECT2_EXEC:
            case adv::opcode::MAPSEL_EXEC: ++summary.menus; break;
            case adv::opcode::SELECT3_EXEC: ++summary.questions; break;
            case adv::opcode::SAVETAG:
                if (ops[0].value != AdvGame::kSmokeTag) ++summary.savePoints;
                break;
            case adv::opcode::DRB: pictures.insert({0, static_cast<int>(ops[0].value)}); break;
            case adv::opcode::DRC:
            case adv::opcode::EXP:
                if (ops[0].value > 0) pictures.insert({1, static_cast<int>(ops[0].value)});
                break;
            case adv::opcode::CUTIN:
                if (ops[0].value > 0) pictures.insert({2, static_cast<int>(ops[0].value)});
                break;
            case adv::opcode::ANIM:
                if (ops[0].value == 0 || ops[0].value == 2) pictures.insert({3, static_cast<int>(ops[1].value)});
                break;
            case adv::opcode::BGMON:
                if (ops[0].value >= 0 && ops[0].value <= 9) sounds.insert({0, static_cast<int>(ops[0].value)});
                break;
            case adv::opcode::SEON:
                if (ops[0].value >= 10) sounds.insert({1, static_cast<int>(ops[0].value)});
                break;
            default: break;
            }
        }
        summary.pictures = static_cast<int>(pictures.size());
        summary.sounds = static_cast<int>(sounds.size());
    }

    static bool isPictureKind(const std::string& what) { return what != "music" && what != "effect"; }

    void requireFile(const std::string& what, int number, const std::vector<std::string>& names) {
        auto key = std::make_pair(what, number);
        // Each kind and number is looked up once, so a missing file is reported at the first
        // instruction that uses it and not at each later one.
        if (!checkedAssets_.insert(key).second) return;
        // Recorded before the search, so checkAssets() can tell a script without pictures from one
        // whose pictures were not found.
        if (isPictureKind(what)) pictureNames_.push_back(names);
        // Cut-ins and animations are story data, installed into the cache folder from the
        // story's archive (DIR/data/cNNN.zip, as built and installed); in a source tree they
        // lie in storydata/cNNN/ beside assets/.
        char storyData[32];
        std::snprintf(storyData, sizeof storyData, "/../storydata/c%03d/", options_.story);
        const bool fromStoryData = what == "cut-in" || what == "animation";
        if (fromStoryData && !archiveRead_) {
            char archive[32];
            std::snprintf(archive, sizeof archive, "/data/c%03d.zip", options_.story);
            archiveNames_ = archiveNames(options_.assetsDir + archive);
            // Set even when the archive gave no names, so a missing one is not opened again for
            // each cut-in.
            archiveRead_ = true;
        }
        // One of the names is enough, for example a background as jpg or as png. Archive entries
        // are compared with the bare name, so they must carry the same images/ path as the files.
        for (const auto& name : names)
            if (fileExists(options_.assetsDir + "/" + name) ||
                (fromStoryData && (fileExists(options_.assetsDir + storyData + name) || archiveNames_.count(name)))) {
                if (isPictureKind(what)) ++picturesFound_;
                return;
            }
        std::string list = names[0];
        for (std::size_t i = 1; i < names.size(); ++i) list += " or " + names[i];
        missingAssets_.push_back({what + " " + std::to_string(number) + " has no file (" + list + ")"});
    }

    void checkAssets() {
        char story[16];
        std::snprintf(story, sizeof story, "Assets/c%03d/", options_.story);
        auto named = [](const char* pattern, int n) {
            char text[64];
            std::snprintf(text, sizeof text, pattern, n);
            return std::string(text);
        };
        std::string root = story;
        // Missing files are held back here until the whole script has been read, because only then
        // is it known whether the folder itself is the likely cause.
        std::vector<std::pair<std::size_t, std::string>> pending;  // (address, finding)
        for (const auto& it : image_.items) {
            if (it.kind != CodeItem::Kind::Instruction) continue;
            std::size_t before = missingAssets_.size();
            const auto& ops = it.instruction.operands;
            switch (it.instruction.opcode) {
            case adv::opcode::DRB:
                requireFile("background", ops[0].value,
                            {root + named("images/bg/bg%02d.jpg", ops[0].value), root + named("images/bg/bg%02d.png", ops[0].value)});
                break;
            case adv::opcode::DRC:
                if (ops[0].value > 0) requireFile("portrait", ops[0].value, {root + named("images/ch/ch%02d.png", ops[0].value)});
                break;
            case adv::opcode::EXP:
                if (ops[0].value > 0) requireFile("portrait", ops[0].value, {root + named("images/ch/ch%02d.png", ops[0].value)});
                break;
            case adv::opcode::CUTIN:
                if (ops[0].value > 0) requireFile("cut-in", ops[0].value, {named("images/cutin/%04d.png", ops[0].value)});
                break;
            case adv::opcode::ANIM:
                if (ops[0].value == 0 || ops[0].value == 2) {
                    int n = ops[1].value;
                    // The controller decides which numbers are timelines and which are stills.
                    requireFile("animation", n,
                                {named(n <= AnimCtrl::kLastTimeline ? "images/anim/%03d.csb" : "images/anim/%03d.png", n)});
                }
                break;
            case adv::opcode::BGMON:
                if (ops[0].value >= 0 && ops[0].value <= 9)
                    requireFile("music", ops[0].value, {root + named("sound/bgm/sound%02d.mp3", ops[0].value)});
                break;
            case adv::opcode::SEON:
                if (ops[0].value >= 10)
                    requireFile("effect", ops[0].value, {root + named("sound/se/sound%02d.mp3", ops[0].value)});
                break;
            default: break;
            }
            // requireFile() does not know the instruction, so whatever it appended since `before`
            // is paired with this item's address.
            for (std::size_t i = before; i < missingAssets_.size(); ++i) pending.push_back({it.address, missingAssets_[i]});
        }
        // Not one picture, nor the folders pictures live in: most likely the wrong folder, one level off.
        if (!pictureNames_.empty() && picturesFound_ == 0 && !holdsPictureFolders(options_.assetsDir, story)) {
            const std::string better = folderWithPictures();
            std::string message = "no picture the script shows is under '" + options_.assetsDir + "' (looked for " +
                                  pictureNames_[0][0] +
                                  (pictureNames_.size() > 1 ? " and " + std::to_string(pictureNames_.size() - 1) + " more" : "") + ")";
            if (!better.empty()) {
                report_.aboutFile(message + "; '" + better + "' holds them: --assets " + better);
                // Leaves before the loop below, so missing sounds are held back along with the
                // pictures.
                return;  // every picture would be reported missing only because of the folder
            }
            report_.aboutFile(message + "; nor the folder above it or one below");
        }
        for (const auto& [address, message] : pending) report_.at(address, message);
    }

    static bool holdsPictureFolders(const std::string& dir, const std::string& story) {
        // The overloads with an error code return false for a missing folder instead of throwing.
        std::error_code ec;
        return std::filesystem::is_directory(dir + "/" + story + "images", ec) ||
               std::filesystem::is_directory(dir + "/images", ec);
    }

    // The folder one level above the assets folder, or one below it, that holds
    // a picture the script shows; "" when none does.
    std::string folderWithPictures() const {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path given(options_.assetsDir);
        std::vector<fs::path> candidates;
        const fs::path absolute = fs::absolute(given, ec);
        if (!ec && absolute.has_parent_path()) {
            // "foo/assets" normalises to "foo/", which has no file name and is trimmed to "foo".
            // "assets" gives "." and "/assets" gives "/", and both are kept as they are.
            fs::path above = (given / "..").lexically_normal();
            if (above.has_filename() || above.string().size() <= 1) candidates.push_back(above);
            else candidates.push_back(above.parent_path());  // without the trailing separator
        }
        // If the given folder cannot be opened, ec is set and the loop does not start, leaving
        // only the folder above as a candidate.
        for (fs::directory_iterator it(given, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_directory(ec)) candidates.push_back(it->path());
        // directory_iterator promises no order, so the subfolders are sorted to make the same one
        // win each time. The first element stays put, which keeps the folder above ahead of them.
        std::sort(candidates.begin() + (candidates.empty() ? 0 : 1), candidates.end());
        for (const auto& folder : candidates)
            for (const auto& names : pictureNames_)
                for (const auto& name : names)
                    if (fileExists((folder / name).string())) return folder.string();
        return "";
    }

    const ScriptImage& image_;
    const AssembleResult* source_;
    std::vector<std::string_view> sourceLines_;  // of a source, for columns inside strings
    const CheckOptions& options_;
    Reporter& report_;
    // One mark per element of image_.items, set by followFlow().
    std::vector<bool> reached_;
    std::set<std::size_t> reachedRaw_;
    bool endReached_ = false;
    bool tableReached_ = false;
    std::set<std::pair<std::string, int>> checkedAssets_;
    std::set<std::string> archiveNames_;  // the story archive's entries, read at its first use
    bool archiveRead_ = false;
    // Only grows: checkAssets() compares its size before and after an instruction to see what that
    // instruction added.
    std::vector<std::string> missingAssets_;
    std::vector<std::vector<std::string>> pictureNames_;  // the file names each required picture may have
    int picturesFound_ = 0;
};

std::vector<Diagnostic> checkImage(const std::vector<std::uint8_t>& bytes, const std::string& fileName,
                                   const AssembleResult* source, std::string_view sourceText, const CheckOptions& options,
                                   std::vector<Diagnostic> findings, CheckSummary* summary) {
    ScriptImage image;
    Diagnostic problem;
    // Bytes that cannot be split into items end the check here; the findings so far and this
    // problem are returned, and the summary stays untouched.
    if (!readScriptImage(bytes, fileName, image, problem)) {
        findings.push_back(problem);
        return findings;
    }
    Reporter report(fileName, source);
    Checker checker(image, source, sourceText, options, report);
    checker.run(summary);
    auto& more = report.findings();
    std::stable_sort(more.begin(), more.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return a.line != b.line ? a.line < b.line : a.offset < b.offset;
    });
    findings.insert(findings.end(), more.begin(), more.end());
    return findings;
}

}  // namespace

std::vector<Diagnostic> checkSource(std::string_view source, const std::string& fileName, const CheckOptions& options,
                                    CheckSummary* summary) {
    AssembleResult assembled = assemble(source, fileName);
    std::vector<Diagnostic> findings = assembled.errors;
    // Goes on only if every error is an undefined label. With 3 errors of which 2 are such, the
    // bytes are not fit to check and the assembler's errors are returned alone.
    if (assembled.errors.size() != assembled.undefinedLabelErrors) return findings;
    return checkImage(assembled.bytes, fileName, &assembled, source, options, std::move(findings), summary);
}

std::vector<Diagnostic> checkBinary(const std::vector<std::uint8_t>& bytes, const std::string& fileName,
                                    const CheckOptions& options, CheckSummary* summary) {
    // With no source, findings are placed by offset, and the label check does nothing.
    return checkImage(bytes, fileName, nullptr, {}, options, {}, summary);
}

std::string CheckSummary::format() const {
    // Only 1 takes the singular, so the text can read "1 page, 0 menus, 2 questions".
    auto counted = [](int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); };
    return counted(pages, "page", "pages") + ", " + counted(menus, "menu", "menus") + ", " +
           counted(questions, "question", "questions") + ", " + counted(savePoints, "save point", "save points") + ", " +
           counted(pictures, "picture", "pictures") + " and " + counted(sounds, "sound", "sounds") + " used";
}

}  // namespace mirokan_script
