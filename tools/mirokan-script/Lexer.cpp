/*
 * Splits one line of script source into tokens, ending at a ';' or the end of the line. lexLine()
 * walks the bytes once, picks the kind of token from the first character and hands strings and
 * numbers to lexString() and lexNumber(), which move the shared position past what they read.
 * String text is converted from UTF-8 to Shift_JIS on the way, through a table of characters
 * shared by all threads. Each token keeps byte offsets into the line as well as a column counted
 * in characters. The first error stops the line.
 */
#include "mirokan-script/Lexer.h"

#include <array>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdio>

#include "app/TextEncoding.h"

namespace mirokan_script {

namespace {

// Tried before the single characters, so that "<=" does not split into '<' and '='.
constexpr std::array<std::string_view, 8> kTwoCharPunct = {"<<", ">>", "==", "!=", ">=", "<=", "&&", "||"};
constexpr std::string_view kOneCharPunct = ",[]():=+-*/%<>&|^!~#";

// The cast is needed because the character functions are undefined for negative char values, which
// UTF-8 bytes can be.
bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code point of the well-formed UTF-8 character at the start of text, or
// -1 for bytes that are not UTF-8.
long codePointAt(std::string_view text) {
    if (text.empty()) return -1;
    const auto lead = static_cast<unsigned char>(text[0]);
    // Length from the lead byte, 0 for one that cannot start a character: 80 to BF are
    // continuation bytes, C0 and C1 could only begin overlong forms, and F5 upwards lies beyond
    // U+10FFFF.
    std::size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0 || length > text.size()) return -1;
    // The mask keeps the lead byte's payload: 1F, 0F or 07 for lengths 2, 3 and 4. For 婦, E5 A9
    // A6, the value goes 5, 169, 5A66 in hexadecimal.
    long value = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80) return -1;
        value = value << 6 | (b & 0x3F);
    }
    // Smallest value allowed per length, which refuses overlong forms: E0 80 80 decodes to 0,
    // below 0x800. Surrogates are refused as well.
    constexpr long kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return -1;
    return value;
}

// What each character of the Basic Multilingual Plane is stored as, found on first use:
// 0 not looked at yet; otherwise bit 31 set, bit 30 set when it converts, bits 16-17 the
// Shift_JIS length and bits 0-15 its bytes (the first in the low byte). The conversion is
// one character at a time, so a run converts as its characters do.
constexpr std::uint32_t kLookedAt = 1u << 31;
constexpr std::uint32_t kConverts = 1u << 30;

// Relaxed access is enough, as an entry is a single word that refers to no other memory; two
// threads meeting a new character together merely convert it twice.
std::array<std::atomic<std::uint32_t>, 0x10000>& storedCharacters() {
    static std::array<std::atomic<std::uint32_t>, 0x10000> table{};
    return table;
}

// Appends a well-formed character's Shift_JIS bytes; false when it has none.
bool appendCharacter(std::string_view character, long code, std::string& out) {
    // Characters beyond the table read as 0, so they are converted each time.
    std::uint32_t entry = code < 0x10000 ? storedCharacters()[static_cast<std::size_t>(code)].load(std::memory_order_relaxed) : 0;
    if (entry == 0) {
        thread_local std::string sjis;
        std::size_t bad = 0;
        // Set even when the conversion fails, so that a failure is remembered too and not mistaken
        // for an empty entry.
        entry = kLookedAt;
        const bool converts = TextEncoding::utf8ToSjisStrict(character, sjis, bad);
        if (converts && (sjis.empty() || sjis.size() > 2)) {
            // Converts, but not to what an entry holds: not kept.
            out += sjis;
            return true;
        }
        // For example, the bytes 82 A0 are packed as 0xC002A082.
        if (converts)
            entry |= kConverts | static_cast<std::uint32_t>(sjis.size()) << 16 | static_cast<unsigned char>(sjis[0]) |
                     (sjis.size() > 1 ? static_cast<std::uint32_t>(static_cast<unsigned char>(sjis[1])) << 8 : 0);
        if (code < 0x10000) storedCharacters()[static_cast<std::size_t>(code)].store(entry, std::memory_order_relaxed);
    }
    if (!(entry & kConverts)) return false;
    out += static_cast<char>(entry & 0xFF);
    if (((entry >> 16) & 3) > 1) out += static_cast<char>((entry >> 8) & 0xFF);
    return true;
}

// Converts the UTF-8 run [from, to) of the line and appends it.
bool appendConverted(std::string_view line, std::size_t from, std::size_t to, std::string& out, LexError& error) {
    if (from == to) return true;
    // Character by character through the table; the first that does not convert (or is not
    // UTF-8) sends the rest to the whole-run conversion below, which says where and why.
    const std::size_t start = out.size();
    std::size_t at = from;
    while (at < to) {
        const long code = codePointAt(line.substr(at, to - at));
        if (code < 0) break;
        // The length can be told from the value because codePointAt() accepts the shortest form
        // only.
        const std::size_t length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (!appendCharacter(line.substr(at, length), code, out)) break;
        at += length;
    }
    if (at == to) return true;
    // Drops what the loop appended; the conversion below covers the whole run again and would
    // otherwise double its beginning.
    out.resize(start);
    std::string sjis;
    std::size_t bad = 0;
    std::string_view run = line.substr(from, to - from);
    if (!TextEncoding::utf8ToSjisStrict(run, sjis, bad)) {
        long code = codePointAt(run.substr(bad));
        char message[80];
        if (code < 0)
            std::snprintf(message, sizeof message, "bytes that are not UTF-8 cannot be stored in Shift_JIS");
        else
            std::snprintf(message, sizeof message, "character U+%04lX cannot be stored in Shift_JIS", code);
        // bad counts from the start of the run, so from is added to get the place in the line.
        error = {columnOf(line, from + bad), message};
        return false;
    }
    out += sjis;
    return true;
}

// What an author most likely meant by a character no token starts with: text
// outside quotes (NP 婦人) is told how to write it.
std::string unexpectedCharacter(std::string_view line, std::size_t pos) {
    // Takes in the continuation bytes, so the message quotes a whole character and not a broken
    // one.
    std::size_t end = pos + 1;
    while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) ++end;
    std::string message = "unexpected character '" + std::string(line.substr(pos, end - pos)) + "'";
    if (static_cast<unsigned char>(line[pos]) < 0x80) return message;
    // The suggestion quotes everything up to the next comma, semicolon or blank, so 婦人 is shown as
    // one text.
    std::size_t stop = pos;
    while (stop < line.size() && line[stop] != ',' && line[stop] != ';' && line[stop] != ' ' && line[stop] != '\t')
        ++stop;
    return message + "; text is written in double quotes: \"" + std::string(line.substr(pos, stop - pos)) + "\"";
}

// Expects pos on the opening quote and leaves it after the closing one. Plain text is gathered
// into runs that are converted to Shift_JIS, while escapes add their bytes directly, so \x82\xA0
// stores exactly those two bytes.
bool lexString(std::string_view line, std::size_t& pos, Token& token, LexError& error) {
    std::size_t start = pos;
    ++pos;  // opening quote
    std::size_t runStart = pos;
    std::string bytes;
    while (true) {
        if (pos >= line.size()) {
            error = {columnOf(line, start), "string literal is not closed"};
            return false;
        }
        // Quote and backslash can be looked for byte by byte, since all bytes of a multi-byte
        // UTF-8 character are 0x80 or above. That would not hold after conversion: a Shift_JIS
        // second byte can equal a backslash.
        char c = line[pos];
        if (c == '"') {
            if (!appendConverted(line, runStart, pos, bytes, error)) return false;
            ++pos;
            break;
        }
        if (c != '\\') {
            ++pos;
            continue;
        }
        // The run before the escape has to go out first to keep the bytes in order.
        if (!appendConverted(line, runStart, pos, bytes, error)) return false;
        std::size_t escape = pos;
        if (pos + 1 >= line.size()) {
            error = {columnOf(line, escape), "string literal is not closed"};
            return false;
        }
        char e = line[pos + 1];
        pos += 2;
        switch (e) {
        case '"': bytes += '"'; break;
        case '\\': bytes += '\\'; break;
        case 'n': bytes += '\n'; break;
        case 't': bytes += '\t'; break;
        case 'x': {
            int hi = pos < line.size() ? hexValue(line[pos]) : -1;
            int lo = pos + 1 < line.size() ? hexValue(line[pos + 1]) : -1;
            if (hi < 0 || lo < 0) {
                error = {columnOf(line, escape), "\\x needs two hexadecimal digits"};
                return false;
            }
            bytes += static_cast<char>(hi << 4 | lo);
            pos += 2;
            break;
        }
        default:
            error = {columnOf(line, escape), std::string("unknown escape \\") + e};
            return false;
        }
        // The next run begins after the escape, which must not be converted as text.
        runStart = pos;
    }
    // Measured after conversion and escapes: 63 two-byte characters take 126 bytes and fit, 64
    // take 128 and do not.
    if (bytes.size() > 127) {
        error = {columnOf(line, start),
                 "string is " + std::to_string(bytes.size()) + " bytes in Shift_JIS; at most 127 fit"};
        return false;
    }
    token.kind = Token::Kind::String;
    token.text = std::move(bytes);
    return true;
}

// Reads an unsigned decimal or 0x number; a '-' is a separate token that the expression compiler
// joins on.
bool lexNumber(std::string_view line, std::size_t& pos, Token& token, LexError& error) {
    std::size_t start = pos;
    std::int64_t value = 0;
    bool hex = line[pos] == '0' && pos + 1 < line.size() && (line[pos + 1] == 'x' || line[pos + 1] == 'X');
    if (hex) {
        pos += 2;
        std::size_t digits = pos;
        while (pos < line.size() && hexValue(line[pos]) >= 0) {
            // Checked before each digit is added, so value stays below about 2^45 and can neither
            // overflow nor be unsafe to negate; the range an operand allows is checked by the
            // parser.
            if (value > (std::int64_t{1} << 40)) {
                error = {columnOf(line, start), "number is too large"};
                return false;
            }
            value = value * 16 + hexValue(line[pos++]);
        }
        if (pos == digits) {
            error = {columnOf(line, start), "0x needs hexadecimal digits"};
            return false;
        }
    } else {
        while (pos < line.size() && std::isdigit(static_cast<unsigned char>(line[pos]))) {
            if (value > (std::int64_t{1} << 40)) {
                error = {columnOf(line, start), "number is too large"};
                return false;
            }
            value = value * 10 + (line[pos++] - '0');
        }
    }
    // Refuses "12ab" as a whole instead of reading it as 12 followed by a name.
    if (pos < line.size() && isIdentChar(line[pos])) {
        error = {columnOf(line, start), "malformed number"};
        return false;
    }
    token.kind = Token::Kind::Number;
    token.number = value;
    token.text = std::string(line.substr(start, pos - start));
    return true;
}

}  // namespace

// Counts from 1 and skips continuation bytes, so a three-byte character takes one column: in 婦A,
// byte offset 3 is column 2.
int columnOf(std::string_view line, std::size_t byteOffset) {
    int column = 1;
    for (std::size_t i = 0; i < byteOffset && i < line.size(); ++i)
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
    return column;
}

// On success the list ends with an End token, even for an empty line. On failure it holds the
// tokens before the error and no End.
bool lexLine(std::string_view line, std::vector<Token>& tokens, LexError& error) {
    tokens.clear();
    std::size_t pos = 0;
    // Columns counted incrementally: tokens come in order along the line.
    std::size_t countedTo = 0;
    int column = 1;
    while (true) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r')) ++pos;
        Token token;
        token.begin = pos;
        // Resumes where the last token's count stopped, so a long line is not recounted from its
        // start for each token.
        for (; countedTo < pos; ++countedTo)
            if ((static_cast<unsigned char>(line[countedTo]) & 0xC0) != 0x80) ++column;
        token.column = column;
        if (pos >= line.size() || line[pos] == ';') {
            token.kind = Token::Kind::End;
            token.end = pos;
            tokens.push_back(std::move(token));
            return true;
        }
        char c = line[pos];
        if (c == '"') {
            if (!lexString(line, pos, token, error)) return false;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            if (!lexNumber(line, pos, token, error)) return false;
        } else if (isIdentStart(c) || (c == '.' && pos + 1 < line.size() && isIdentStart(line[pos + 1]))) {
            // A leading '.' stays in the text, but a later one starts a new token: ".a.b" gives
            // ".a" and ".b".
            std::size_t start = pos++;
            while (pos < line.size() && isIdentChar(line[pos])) ++pos;
            token.kind = Token::Kind::Ident;
            token.text = std::string(line.substr(start, pos - start));
        } else {
            bool matched = false;
            // At the end of the line the '\0' matches no pair, leaving the single characters to be
            // tried.
            char second = pos + 1 < line.size() ? line[pos + 1] : '\0';
            for (auto punct : kTwoCharPunct) {
                if (punct[0] == c && punct[1] == second) {
                    token.kind = Token::Kind::Punct;
                    token.text = std::string(punct);
                    pos += 2;
                    matched = true;
                    break;
                }
            }
            if (!matched && kOneCharPunct.find(c) != std::string_view::npos) {
                token.kind = Token::Kind::Punct;
                token.text = std::string(1, c);
                ++pos;
                matched = true;
            }
            if (!matched) {
                error = {token.column, unexpectedCharacter(line, pos)};
                return false;
            }
        }
        // With begin, this lets the parser see whether two tokens touch, as in "-5" against "- 5".
        token.end = pos;
        tokens.push_back(std::move(token));
    }
}

std::string describeToken(const Token& token) {
    switch (token.kind) {
    case Token::Kind::End: return "the end of the line";
    // The text is not quoted, as it holds converted Shift_JIS bytes and not what was written in
    // the source.
    case Token::Kind::String: return "a string";
    default: return "'" + token.text + "'";
    }
}

}  // namespace mirokan_script
