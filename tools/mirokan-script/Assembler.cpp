/*
 * Turns the text of a script into the bytes of a script file, in two stages. The first stage reads
 * the source line by line, lexes each line into tokens, and appends code bytes, while every
 * address operand is left as four zero bytes with a note of what belongs there. The second stage,
 * link(), runs after the last line, because the size of the save-tag table, and so the address of
 * code behind it, depends on how many entries the whole source makes. It then fills in the
 * addresses, builds the table and puts header, code and table together. Errors are collected in
 * the result instead of stopping at the first one.
 */
#include "mirokan-script/Assembler.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "adv/OpcodeTable.h"
#include "mirokan-script/ExpressionCompiler.h"
#include "mirokan-script/Lexer.h"
#include "mirokan-script/Suggest.h"
#include "mirokan-script/OperandNames.h"

namespace mirokan_script {

namespace {

// Two little-endian 32-bit values: the number of table entries and the file offset of the table.
constexpr std::size_t kHeaderSize = 8;
// A 16-bit tag followed by a 24-bit address, both high byte first.
constexpr std::size_t kEntrySize = 5;
constexpr std::size_t kMaxErrors = 100;
constexpr std::size_t kMaxTableAddress = 0xFFFFFF;  // entries hold 24-bit addresses

// A place in the code: an offset into the code bytes, and whether the table
// comes before it (a label right after ".table" lies behind the table).
struct Position {
    std::size_t codeOffset = 0;
    bool afterTable = false;
};

// A reference to a label or a fixed address.
struct Target {
    // resolve() tells the two kinds of target apart by this being empty, so a number must leave it
    // cleared.
    std::string label;  // empty for a number
    std::int64_t number = 0;
    // Kept because an undefined label is found in link(), when the current line number no longer
    // belongs to the reference.
    int line = 0;
    int column = 0;
};

// Four bytes in the code that hold zero until link() writes the resolved target over them.
struct Fixup {
    std::size_t codeOffset;  // where the 4-byte address goes
    Target target;
};

// One row of the save-tag table. When position is set it gives the address and target is ignored;
// otherwise target is resolved like any other reference. Rows keep the order in which the source
// makes them, whichever of the two forms they come from.
struct Entry {
    std::int64_t tag;
    std::optional<Position> position;  // SAVETAG: right after the instruction
    Target target;                     // .tag: its operand
    int line;
    int column;
};

// Good for one source: run() moves the result out and does not reset the labels, code or entries.
class Assembler {
public:
    explicit Assembler(std::string fileName) : file_(std::move(fileName)) {}

    AssembleResult run(std::string_view source) {
        // Editors may start a UTF-8 file with a byte-order mark.
        if (source.substr(0, 3) == "\xEF\xBB\xBF") source.remove_prefix(3);
        // Room for what a typical source makes, so that the code is not copied as it grows.
        code_.reserve(source.size() / 2);
        placements_.reserve(source.size() / 24);
        int lineNo = 0;
        std::size_t start = 0;
        // The comparison is <= so that an empty source still counts as one empty line. After the
        // last line end equals source.size(), which makes start one larger and ends the loop.
        while (start <= source.size()) {
            std::size_t end = source.find('\n', start);
            if (end == std::string_view::npos) end = source.size();
            ++lineNo;
            line_ = source.substr(start, end - start);
            lineNo_ = lineNo;
            assembleLine();
            // A line can add more than one error only up to the limit, since error() checks it
            // too; reading on would add nothing to the list.
            if (result_.errors.size() >= kMaxErrors) break;
            start = end + 1;
        }
        link();
        return std::move(result_);
    }

private:
    // ---- diagnostics -------------------------------------------------------
    bool error(int column, std::string message) {
        if (result_.errors.size() < kMaxErrors) result_.errors.push_back({file_, lineNo_, column, 0, std::move(message)});
        return false;
    }
    bool error(const Token& at, std::string message) { return error(at.column, std::move(message)); }

    // Looking past the last token gives the last token again, so callers may look ahead without
    // checking the length. This needs tokens_ to be non-empty, which is why nothing peeks after a
    // failed lexLine().
    const Token& peek(std::size_t ahead = 0) const {
        std::size_t i = pos_ + ahead;
        return i < tokens_.size() ? tokens_[i] : tokens_.back();
    }

    // `before`: what comes after the punctuation, for the message ("the effect operand of DRB").
    bool expect(std::string_view punct, const std::string& before = "") {
        if (!peek().is(punct))
            return error(peek(), "expected '" + std::string(punct) + "'" + (before.empty() ? "" : " before " + before) +
                                     ", found " + describeToken(peek()));
        ++pos_;
        return true;
    }

    // The position of the next byte to be appended. It is not yet an address, because entries that
    // come later can still move it.
    Position here() const { return {code_.size(), tableSeen_}; }

    // ---- one line ----------------------------------------------------------
    void assembleLine() {
        LexError lexError{};
        if (!lexLine(line_, tokens_, lexError)) {
            error(lexError.column, lexError.message);
            return;
        }
        pos_ = 0;
        // A name that begins with '.' is left for directive(), so it cannot define a label. The
        // rest of the line is still read, so a label may share its line with an instruction.
        if (peek().kind == Token::Kind::Ident && peek(1).is(":") && peek().text[0] != '.') {
            defineLabel(peek());
            // The label is skipped even when it was a duplicate, so the instruction behind it is
            // still assembled.
            pos_ += 2;
        }
        const Token& head = peek();
        if (head.kind == Token::Kind::End) return;
        if (head.kind != Token::Kind::Ident) {
            error(head, "expected an instruction, a directive or a label");
            return;
        }
        if (head.text[0] == '.') {
            directive(head);
            return;
        }
        instruction(head);
    }

    // The first definition wins; a duplicate is reported and leaves both lists alone. The map
    // value indexes result_.labels and labelPositions_ alike, so the two must grow together. The
    // address is stored as 0 until link() sets it.
    void defineLabel(const Token& name) {
        if (labels_.count(name.text)) {
            const LabelInfo& first = result_.labels[labels_[name.text]];
            error(name, "label '" + name.text + "' is already defined on line " + std::to_string(first.line));
            return;
        }
        labels_[name.text] = result_.labels.size();
        labelPositions_.push_back(here());
        result_.labels.push_back({name.text, 0, lineNo_, name.column});
    }

    bool atEnd() {
        if (peek().kind == Token::Kind::End) return true;
        return error(peek(), "unexpected '" + peek().text + "' after the operands");
    }

    // A literal integer operand, with an optional '-' directly before it.
    bool integer(std::int64_t low, std::int64_t high, std::int64_t& value) {
        const Token& first = peek();
        bool negative = false;
        if (first.is("-") && peek(1).kind == Token::Kind::Number) {
            negative = true;
            ++pos_;
        }
        const Token& number = peek();
        if (number.kind != Token::Kind::Number) return error(number, "expected a number");
        value = negative ? -number.number : number.number;
        ++pos_;
        if (value < low || value > high)
            return error(first, "number out of range " + std::to_string(low) + ".." + std::to_string(high));
        return true;
    }

    // Accepts a label name, defined or not, or a signed 32-bit number. Whether the label exists is
    // checked in link(), which is what allows references to labels further down.
    bool target(Target& out) {
        const Token& token = peek();
        out.line = lineNo_;
        out.column = token.column;
        if (token.kind == Token::Kind::Ident && token.text[0] != '.') {
            out.label = token.text;
            ++pos_;
            return true;
        }
        out.label.clear();
        return integer(INT32_MIN, INT32_MAX, out.number);
    }

    void putByte(std::int64_t v) { code_.push_back(static_cast<std::uint8_t>(v)); }
    void putShort(std::int64_t v) {
        putByte(v);
        putByte(v >> 8);
    }
    void putInt(std::int64_t v) {
        auto bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
        for (int shift = 0; shift < 32; shift += 8) putByte(bits >> shift);
    }
    void putTarget(const Target& t) {
        fixups_.push_back({code_.size(), t});
        putInt(0);
    }
    void putString(const std::string& bytes) {
        putByte(static_cast<std::int64_t>(bytes.size()));
        code_.insert(code_.end(), bytes.begin(), bytes.end());
    }

    // ---- directives ----------------------------------------------------------
    void directive(const Token& head) {
        ++pos_;
        if (head.text == ".table") {
            if (tableSeen_) {
                error(head, "the save-tag table is already placed");
                return;
            }
            if (!atEnd()) return;
            // From here on here() marks positions as behind the table. The table itself takes no
            // room in code_; only the split point is remembered.
            tableSeen_ = true;
            tableOffset_ = code_.size();
            return;
        }
        if (head.text == ".tag") {
            std::int64_t tag = 0;
            Target t;
            // The checks run from left to right and each consumes its tokens, so the order of the
            // calls is the syntax: tag, comma, target, end of line.
            if (!integer(0, 65535, tag) || !expect(",") || !target(t) || !atEnd()) return;
            entries_.push_back({tag, std::nullopt, t, lineNo_, head.column});
            return;
        }
        if (head.text == ".byte") {
            // Collected apart from code_ so that a mistake in the middle of the list leaves no
            // part of the line in the code.
            std::vector<std::uint8_t> bytes;
            while (true) {
                std::int64_t v = 0;
                // The range covers both signed and unsigned spellings of a byte: -1 and 255 both
                // give 0xFF.
                if (!integer(-128, 255, v)) return;
                bytes.push_back(static_cast<std::uint8_t>(v));
                if (peek().kind == Token::Kind::End) break;
                if (!expect(",")) return;
            }
            // Placed like an instruction, so findings about bytes that run as code name this line.
            Position first = here();
            code_.insert(code_.end(), bytes.begin(), bytes.end());
            // The second position is that of the last byte, where an instruction would have its
            // opcode. The list holds at least one byte here, because the loop reads a number
            // before it can end.
            placements_.push_back({first, {code_.size() - 1, tableSeen_}, lineNo_, head.column});
            return;
        }
        error(head, "unknown directive '" + head.text + "'");
    }

    // ---- instructions ----------------------------------------------------------
    struct Pending {
        std::vector<std::uint8_t> expression;  // code that goes before the opcode
        bool hasContinuation = false;
    };

    // No comma is wanted before the first operand. Passing it clears the flag, so the call for the
    // next operand demands one.
    bool separator(bool& first, const std::string& before = "") {
        if (first) {
            first = false;
            return true;
        }
        return expect(",", before);
    }

    // The same before an operand of an instruction: the message naming the operand is made
    // only when the ',' is missing (made for every operand, it was a quarter of the assembly).
    bool operandSeparator(bool& first, int code, int index) {
        if (first || peek().is(",")) return separator(first);
        return expect(",", operandBefore(code, index));
    }

    // An expression operand, or the word "stack" for a value already pushed.
    bool expressionOperand(std::vector<std::uint8_t>& out) {
        if (peek().kind == Token::Kind::Ident && peek().text == "stack") {
            ++pos_;
            return true;
        }
        ExprError exprError{};
        if (!compileExpression(tokens_, pos_, out, exprError)) return error(exprError.column, exprError.message);
        return true;
    }

    // Encodes a flag as three bytes: the kind, then the index with its low byte first. SF[300]
    // becomes 01 2C 01, as 300 is 0x012C. Kn names the kind by number, so K3[i] gives the same
    // bytes as PF[i].
    bool flagReference(std::vector<std::uint8_t>& operands) {
        const Token& name = peek();
        std::int64_t kind = -1;
        if (name.kind == Token::Kind::Ident) {
            if (name.text == "F") kind = 0;
            else if (name.text == "SF") kind = 1;
            else if (name.text == "PF") kind = 3;
            else if (name.text.size() > 1 && name.text[0] == 'K' &&
                     std::all_of(name.text.begin() + 1, name.text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) &&
                     name.text.size() <= 4) {
                kind = std::stoi(name.text.substr(1));
                if (kind > 255) kind = -1;
            }
        }
        if (kind < 0) return error(name, "expected a flag: F[i], SF[i], PF[i] or Kn[i]");
        ++pos_;
        std::int64_t index = 0;
        if (!expect("[") || !integer(INT16_MIN, INT16_MAX, index) || !expect("]")) return false;
        operands.push_back(static_cast<std::uint8_t>(kind));
        operands.push_back(static_cast<std::uint8_t>(index));
        operands.push_back(static_cast<std::uint8_t>(index >> 8));
        return true;
    }

    bool stringOperand(std::string& bytes) {
        const Token& token = peek();
        if (token.kind != Token::Kind::String) return error(token, "expected a string");
        bytes = token.text;
        ++pos_;
        return true;
    }

    // The '=' is part of the test, so the bare word "next" is not taken for a continuation.
    bool isNext(std::size_t ahead) const {
        return peek(ahead).kind == Token::Kind::Ident && peek(ahead).text == "next" && peek(ahead + 1).is("=");
    }

    // Captions: "#count" and exactly max(count, 4) strings, or just the
    // strings (the count is their number; empty strings pad to four).
    bool captions(bool& first, std::vector<std::string>& strings, std::int64_t& count) {
        strings.clear();
        bool explicitCount = false;
        // Neither the comma nor "next" is consumed here, since instruction() reads the
        // continuation itself.
        if (peek().kind == Token::Kind::End || isNext(0) || (peek().is(",") && isNext(1))) {
            // No captions: the end of the line, or the item's own continuation.
            count = 0;
        } else {
            if (!separator(first)) return false;
            if (peek().is("#")) {
                ++pos_;
                if (!integer(-128, 127, count)) return false;
                explicitCount = true;
            } else {
                std::string s;
                if (!stringOperand(s)) return false;
                strings.push_back(std::move(s));
            }
            // A comma that is not followed by a string is left in place, so that ", next = label"
            // after the captions can still be read.
            while (peek().is(",") && peek(1).kind == Token::Kind::String) {
                ++pos_;
                std::string s;
                stringOperand(s);
                strings.push_back(std::move(s));
            }
        }
        if (explicitCount) {
            // Counts below four, negative ones included, still need four strings: #2 and #-1 need
            // four, #6 needs six.
            std::size_t needed = static_cast<std::size_t>(std::max<std::int64_t>(count, 4));
            if (strings.size() != needed)
                return error(peek(), "a count of " + std::to_string(count) + " needs exactly " + std::to_string(needed) +
                                         " strings, found " + std::to_string(strings.size()));
            return true;
        }
        if (strings.size() > 127) return error(peek(), "at most 127 strings fit one instruction");
        // The count is taken before the padding, so two captions give a count of 2 followed by
        // four strings, the last two of them empty.
        count = static_cast<std::int64_t>(strings.size());
        while (strings.size() < 4) strings.emplace_back();
        return true;
    }

    // Walks the letters of the opcode's operand layout and parses one operand for each letter that
    // is written out. Bytes gather in buffers and reach code_ only after the whole line has been
    // accepted, so a faulty line adds no code, fixup or entry. A label in front of it stays
    // defined.
    void instruction(const Token& head) {
        std::string mnemonic = head.text;
        for (char& c : mnemonic) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        int code = adv::findOpcode(mnemonic);
        if (code < 0) {
            std::vector<std::string_view> names;
            // Entries without a name are skipped so that they are not offered as suggestions.
            for (const auto& info : adv::kOpcodeTable)
                if (!info.name.empty()) names.push_back(info.name);
            error(head, "unknown instruction '" + head.text + "'" + didYouMean(head.text, names, true));
            return;
        }
        ++pos_;
        const adv::OpcodeInfo& info = adv::kOpcodeTable[static_cast<std::size_t>(code)];
        // Buffers kept from one instruction to the next: nothing allocated per instruction.
        std::vector<std::uint8_t>& expression = expressionBuffer_;
        std::vector<std::uint8_t>& operands = operandBuffer_;
        std::vector<LocalFixup>& localFixups = fixupBuffer_;
        expression.clear();
        operands.clear();
        localFixups.clear();
        // Offset within the operand bytes of the slot for the continuation address; empty when the
        // layout has none or parsing stopped before it.
        std::optional<std::size_t> continuationAt;
        std::int64_t lastByte = 0;
        bool first = true;
        // Writes the low byte first. Negative values come out in two's complement: -2 in two bytes
        // is FE FF.
        auto put = [&](std::int64_t v, int size) {
            for (int i = 0; i < size; ++i) operands.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        int given = 0;
        bool tail = false;  // the operands after a '1' marker are there
        bool stopped = false;
        for (char letter : info.operands) {
            if (stopped) break;
            // These three letters demand no written operand: 'c' is an optional "next =", '1' is a
            // condition, and 'n' may have no captions at all.
            if (letter != 'c' && letter != '1' && letter != 'n') {
                // At this point given is both the number of operands already read and the index of
                // the one about to be read, which is how operandSeparator() finds its name.
                if (!first) ++given;
                const bool lineEnds = peek().kind == Token::Kind::End;
                // A comma with nothing behind it counts as a missing operand too, so both cases
                // get the message that lists the operands.
                if (lineEnds || (!first && peek().is(",") && peek(1).kind == Token::Kind::End)) {
                    missingOperands(code, tail, given, lineEnds ? peek() : peek(1));
                    return;
                }
            }
            switch (letter) {
            case 'b':
            case 'u':
            case 's':
            case 'w':
            case 'i': {
                std::int64_t low = 0, high = 0;
                int size = 1;
                switch (letter) {
                case 'b': low = -128; high = 127; break;
                case 'u': low = 0; high = 255; break;
                case 's': low = INT16_MIN; high = INT16_MAX; size = 2; break;
                case 'w': low = 0; high = 65535; size = 2; break;
                default: low = INT32_MIN; high = INT32_MAX; size = 4; break;
                }
                std::int64_t v = 0;
                if (!operandSeparator(first, code, given) || !integer(low, high, v)) return;
                put(v, size);
                // Remembered for a '1' further on in the layout, which tests the latest numeric
                // operand.
                lastByte = v;
                break;
            }
            case 'a': {
                Target t;
                if (!operandSeparator(first, code, given) || !target(t)) return;
                // The offset is relative to the operands, because the length of the expression
                // code in front of them is not final until every operand has been read.
                localFixups.push_back({operands.size(), t});
                put(0, 4);
                break;
            }
            case 'c':
                // Only the room is reserved here. A "next =" is written at the end of the line,
                // wherever the slot lies among the operands.
                continuationAt = operands.size();
                put(0, 4);
                break;
            case 'f':
                if (!operandSeparator(first, code, given) || !flagReference(operands)) return;
                break;
            // All expression operands of an instruction share one buffer, as their code runs ahead
            // of the single opcode.
            case '=':
            case '?':
                if (!operandSeparator(first, code, given) || !expressionOperand(expression)) return;
                break;
            case 'z': {
                std::string s;
                if (!operandSeparator(first, code, given) || !stringOperand(s)) return;
                // Strings are stored as a length byte followed by their bytes, without a
                // terminator.
                put(static_cast<std::int64_t>(s.size()), 1);
                operands.insert(operands.end(), s.begin(), s.end());
                break;
            }
            case 'n': {
                std::vector<std::string> strings;
                std::int64_t count = 0;
                if (!captions(first, strings, count)) return;
                put(count, 1);
                for (const auto& s : strings) {
                    put(static_cast<std::int64_t>(s.size()), 1);
                    operands.insert(operands.end(), s.begin(), s.end());
                }
                break;
            }
            case '1':
                // The rest of the layout exists only when the number before it is 1. With any
                // other value the operands end here, and the check below reports extra ones.
                if (lastByte != 1) stopped = true;
                tail = !stopped;
                break;
            default:
                break;
            }
        }
        // Reports surplus operands with the count the form takes, which says more than the plain
        // message of atEnd(). Layouts with captions are left out because their number of operands
        // varies.
        if (peek().is(",") && info.operands.find('n') == std::string_view::npos && !first) {
            const bool hasContinuation = continuationAt && isNext(1);
            if (!hasContinuation) {
                error(peek(), "unexpected ',' after the operands: " + formName(code, tail) + " takes " +
                                  std::to_string(requiredOperands(info.operands, tail)) + " (" +
                                  shownNames(code, tail) + ")");
                return;
            }
        }
        std::optional<Target> continuation;
        if (continuationAt && peek().is(",") && peek(1).kind == Token::Kind::Ident && peek(1).text == "next") {
            pos_ += 2;
            Target t;
            if (!expect("=") || !target(t)) return;
            continuation = t;
        }
        if (!atEnd()) return;

        // The order in the code is expression, opcode, operands. With 20 bytes of code and a
        // 3-byte expression, start is 20, the opcode is at 23 and the operands begin at 24, so a
        // local fixup at offset 2 lands at 26.
        std::size_t start = code_.size();
        code_.insert(code_.end(), expression.begin(), expression.end());
        std::size_t opcodeAt = code_.size();
        code_.push_back(static_cast<std::uint8_t>(code));
        std::size_t operandsAt = code_.size();
        code_.insert(code_.end(), operands.begin(), operands.end());
        for (auto& f : localFixups) fixups_.push_back({operandsAt + f.offset, f.target});
        if (continuationAt) {
            if (continuation) {
                fixups_.push_back({operandsAt + *continuationAt, *continuation});
            } else {
                // Without a "next =" the instruction continues at the byte after its operands. The
                // operands have to be in code_ already for here() to give that place.
                continuations_.push_back({operandsAt + *continuationAt, here()});
            }
        }
        placements_.push_back({{start, tableSeen_}, {opcodeAt, tableSeen_}, lineNo_, head.column});
        if (code == adv::opcode::SAVETAG) {
            // The tag is read back from the encoded operand, low byte first, so the table holds
            // the same 16 bits as the code: the bytes 02 01 give 2 + 256 = 258.
            std::int64_t tag = operands[0] | operands[1] << 8;
            entries_.push_back({tag, here(), {}, lineNo_, head.column});
        }
    }

    // "the effect operand of DRB", for a missing separator before it.
    static std::string operandBefore(int code, int index) {
        auto names = operandNames(code);
        const std::string name = adv::kOpcodeTable[static_cast<std::size_t>(code)].name.data() != nullptr
                                     ? std::string(adv::kOpcodeTable[static_cast<std::size_t>(code)].name)
                                     : std::string();
        // An index without a name gets a general wording instead of reading past the end of the
        // list.
        if (index < 0 || static_cast<std::size_t>(index) >= names.size()) return "the next operand of " + name;
        return "the " + std::string(names[static_cast<std::size_t>(index)]) + " operand of " + name;
    }

    std::vector<std::string_view> labelNames() const {
        std::vector<std::string_view> names;
        for (const auto& label : result_.labels) names.push_back(label.name);
        return names;
    }

    // ---- operand counts in messages ------------------------------------------------
    // Written operands the instruction must have: those before optional
    // captions, and the conditional tail when it is there.
    static int requiredOperands(std::string_view layout, bool tail) {
        int n = 0;
        for (char letter : layout) {
            if (letter == 'n' || (letter == '1' && !tail)) break;
            if (letter != 'c' && letter != '1') ++n;
        }
        return n;
    }

    // Splits the opcode's list of names at ", ". The results are views into kOperandNames, not
    // copies. Their order has to match the written operands, since callers index them by operand
    // number.
    static std::vector<std::string_view> operandNames(int code) {
        std::vector<std::string_view> names;
        std::string_view all = kOperandNames[static_cast<std::size_t>(code)];
        while (!all.empty()) {
            std::size_t comma = all.find(", ");
            names.push_back(all.substr(0, comma));
            all = comma == std::string_view::npos ? std::string_view{} : all.substr(comma + 2);
        }
        return names;
    }

    // The names of the form used: the required ones, and optional captions.
    static std::string shownNames(int code, bool tail) {
        const adv::OpcodeInfo& info = adv::kOpcodeTable[static_cast<std::size_t>(code)];
        auto names = operandNames(code);
        std::size_t shown = static_cast<std::size_t>(requiredOperands(info.operands, tail));
        // Captions are not among the required operands, so their name is added as one more.
        if (shown < names.size() && info.operands.find('n') != std::string_view::npos) ++shown;
        std::string text;
        for (std::size_t i = 0; i < shown && i < names.size(); ++i) {
            if (i) text += ", ";
            text += names[i];
        }
        return text;
    }

    // "EVENT 1" for the form whose kind byte brings the tail.
    static std::string formName(int code, bool tail) {
        return std::string(adv::kOpcodeTable[static_cast<std::size_t>(code)].name) + (tail ? " 1" : "");
    }

    void missingOperands(int code, bool tail, int given, const Token& at) {
        // Without the tail the count leaves out the operands behind a '1', so a line that breaks
        // off earlier is told about the short form.
        int needed = requiredOperands(adv::kOpcodeTable[static_cast<std::size_t>(code)].operands, tail);
        error(at, formName(code, tail) + " needs " + std::to_string(needed) + (needed == 1 ? " operand (" : " operands (") +
                      shownNames(code, tail) + "); " + (given == 0 ? std::string("none") : std::to_string(given)) +
                      " given");
    }

    // ---- layout and linking --------------------------------------------------------
    std::size_t addressOf(const Position& p) const {
        std::size_t address = kHeaderSize + p.codeOffset;
        if (p.afterTable) address += kEntrySize * entries_.size();
        return address;
    }

    // A number is taken as a finished address and is not shifted by the header or the table. For
    // an undefined label the error is built from the target's own line and column, since lineNo_
    // stays at the last line read.
    std::optional<std::int64_t> resolve(const Target& t) {
        if (t.label.empty()) return t.number;
        auto it = labels_.find(t.label);
        if (it == labels_.end()) {
            if (result_.errors.size() < kMaxErrors)
                result_.errors.push_back(
                    {file_, t.line, t.column, 0, "undefined label '" + t.label + "'" + didYouMean(t.label, labelNames(), false)});
            // Counted even when the list is full and the message was dropped.
            ++result_.undefinedLabelErrors;
            return std::nullopt;
        }
        return static_cast<std::int64_t>(addressOf(labelPositions_[it->second]));
    }

    void writeInt(std::size_t codeOffset, std::int64_t v) {
        auto bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
        for (int i = 0; i < 4; ++i) code_[codeOffset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    }

    // Runs even after errors, so the result can hold bytes and errors together. The addresses have
    // to be written into code_ before its two parts are copied to the output at the end.
    void link() {
        // Without a ".table" the table goes behind all the code. No position is marked as behind
        // it then, so no address shifts.
        if (!tableSeen_) tableOffset_ = code_.size();
        for (std::size_t i = 0; i < result_.labels.size(); ++i) result_.labels[i].address = addressOf(labelPositions_[i]);
        for (const auto& f : fixups_) {
            auto address = resolve(f.target);
            // A label that could not be resolved leaves 0 in its slot.
            writeInt(f.codeOffset, address.value_or(0));
        }
        for (const auto& c : continuations_) writeInt(c.codeOffset, static_cast<std::int64_t>(addressOf(c.next)));
        result_.placements.reserve(placements_.size());
        result_.entryLines.reserve(entries_.size());
        for (const auto& p : placements_)
            result_.placements.push_back({addressOf(p.start), addressOf(p.opcode), p.line, p.column});

        std::vector<std::uint8_t> table;
        for (const auto& e : entries_) {
            result_.entryLines.push_back(e.line);
            std::int64_t address = 0;
            // A SAVETAG entry points at the byte after its instruction and needs no lookup. A
            // ".tag" whose label is undefined keeps address 0, which passes the range check, so it
            // is reported once.
            if (e.position) {
                address = static_cast<std::int64_t>(addressOf(*e.position));
            } else if (auto resolved = resolve(e.target)) {
                address = *resolved;
            }
            if (address < 0 || static_cast<std::size_t>(address) > kMaxTableAddress) {
                if (result_.errors.size() < kMaxErrors)
                    result_.errors.push_back({file_, e.line, e.column, 0,
                                              "address " + std::to_string(address) +
                                                  " does not fit a save-tag entry (24 bits)"});
                // The entry is still written, as the addresses worked out above count five bytes
                // for each one.
                address = 0;
            }
            // High byte first, unlike the operands and the header: tag 258 with address 0x1234
            // becomes 01 02 00 12 34.
            table.push_back(static_cast<std::uint8_t>(e.tag >> 8));
            table.push_back(static_cast<std::uint8_t>(e.tag));
            table.push_back(static_cast<std::uint8_t>(address >> 16));
            table.push_back(static_cast<std::uint8_t>(address >> 8));
            table.push_back(static_cast<std::uint8_t>(address));
        }
        auto& out = result_.bytes;
        out.reserve(kHeaderSize + code_.size() + table.size());
        auto put32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        put32(static_cast<std::uint32_t>(entries_.size()));
        // A file offset, so the header is included: a table after 10 bytes of code is at 18.
        put32(static_cast<std::uint32_t>(kHeaderSize + tableOffset_));
        // The code is cut at the table offset and the table goes in between, which is the layout
        // addressOf() assumes.
        out.insert(out.end(), code_.begin(), code_.begin() + static_cast<std::ptrdiff_t>(tableOffset_));
        out.insert(out.end(), table.begin(), table.end());
        out.insert(out.end(), code_.begin() + static_cast<std::ptrdiff_t>(tableOffset_), code_.end());
    }

    // An address slot for an instruction that continues at the one after it. The place is known
    // when the instruction is read, but its address is not.
    struct Continuation {
        std::size_t codeOffset;
        Position next;
    };
    struct LocalFixup {
        std::size_t offset;
        Target target;
    };
    // Positions of an instruction's first byte and of its opcode, which differ when expression
    // code comes first. link() turns them into addresses.
    struct PendingPlacement {
        Position start;
        Position opcode;
        int line;
        int column;
    };

    std::string file_;
    std::string_view line_;
    int lineNo_ = 0;
    std::vector<Token> tokens_;
    // Index in tokens_ of the next token to read; set back to 0 for each line.
    std::size_t pos_ = 0;

    // Code bytes alone, without header or table, so offsets into it stay valid when entries are
    // added.
    std::vector<std::uint8_t> code_;
    bool tableSeen_ = false;
    std::size_t tableOffset_ = 0;
    // From a label's name to its index in result_.labels.
    std::map<std::string, std::size_t> labels_;
    std::vector<Position> labelPositions_;
    std::vector<Fixup> fixups_;
    std::vector<Continuation> continuations_;
    // Its size takes part in every address behind the table, so link() must not add to it or
    // remove from it.
    std::vector<Entry> entries_;
    std::vector<PendingPlacement> placements_;
    AssembleResult result_;
    std::vector<std::uint8_t> expressionBuffer_;
    std::vector<std::uint8_t> operandBuffer_;
    std::vector<LocalFixup> fixupBuffer_;
};

}  // namespace

// A new Assembler for each call, so no labels or code carry over from one source to the next.
// Callers need to look at the errors in the result, because bytes are filled in either way.
AssembleResult assemble(std::string_view source, const std::string& fileName) {
    Assembler assembler(fileName);
    return assembler.run(source);
}

}  // namespace mirokan_script
