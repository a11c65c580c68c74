/*
 * Turns a Snapshot into the bytes of a save file and back. encodeSnapshot and decodeSnapshot pass
 * a Writer or a Reader through walkFixed, where the overloads of field() pick the direction; the
 * text log follows, behind its own count, and each side handles it itself. A Reader remembers its
 * first failure and ignores later reads, so decodeSnapshot can walk many fields and check once
 * afterwards. The two header functions use the same Reader but stop after the first two words.
 */
#include "adv/SnapshotFile.h"

#include "app/MoGlobalData.h"

#include <algorithm>
#include <cstring>

namespace adv {
namespace {

// Walks the file layout once for writing and once for reading. Each field is
// named once, in file order, in walk() below.
class Writer {
public:
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void u32(std::uint32_t v) {
        // Lowest byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
    void str(const std::string& s) { saveString(out, s); }
    bool ok() const { return true; }
    std::vector<unsigned char> out;
};

class Reader {
public:
    explicit Reader(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}
    // Leaves v at 0 when it fails, so a caller that checks ok() later never works with an unset
    // number.
    void u32(std::uint32_t& v) {
        if (!need(4, "a number")) {
            v = 0;
            return;
        }
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes_[pos_ + static_cast<std::size_t>(i)]) << (8 * i);
        pos_ += 4;
    }
    // The sign travels in the bit pattern: FF FF FF FF is read as 0xFFFFFFFF and becomes -1.
    void i32(std::int32_t& v) {
        std::uint32_t u = 0;
        u32(u);
        v = static_cast<std::int32_t>(u);
    }
    void str(std::string& s) {
        if (failed_) return;
        const std::size_t at = pos_;
        if (!loadString(bytes_, pos_, s)) fail(at, "a text runs past the end of the file");
    }
    bool ok() const { return !failed_; }
    std::size_t pos() const { return pos_; }
    void fail(std::size_t at, std::string what) {
        // The first failure wins, so the reported offset is where the file went wrong and not
        // where a later read noticed it.
        if (failed_) return;
        failed_ = true;
        error_ = {at, std::move(what)};
    }
    const SnapshotError& error() const { return error_; }

private:
    bool need(std::size_t n, const char* what) {
        if (failed_) return false;
        // Compares by subtraction because pos_ never passes the size; the difference cannot wrap
        // below zero.
        if (bytes_.size() - pos_ < n) {
            fail(pos_, std::string("the file ends where ") + what + " was expected");
            return false;
        }
        return true;
    }
    // Held by reference: the byte vector must outlive the Reader.
    const std::vector<unsigned char>& bytes_;
    std::size_t pos_ = 0;
    bool failed_ = false;
    SnapshotError error_;
};

// The Writer overloads take const references, so walkFixed also accepts the const Snapshot that
// encodeSnapshot hands it.
void field(Writer& w, const std::int32_t& v) { w.i32(v); }
void field(Writer& w, const std::uint32_t& v) { w.u32(v); }
void field(Writer& w, const std::string& s) { w.str(s); }
void field(Reader& r, std::int32_t& v) { r.i32(v); }
void field(Reader& r, std::uint32_t& v) { r.u32(v); }
void field(Reader& r, std::string& s) { r.str(s); }

// The order of these calls is the file format. The numbers make 369 words, 1476 bytes, and
// chapterWord has to stay second to match kChapterWordOffset. Moving, adding or removing a field
// makes existing files read wrongly.
template <class Io, class S>
void walkFixed(Io& io, S& s) {
    field(io, s.storyNo);
    field(io, s.chapterWord);
    field(io, s.tag);
    for (auto& f : s.userFlags) field(io, f);
    for (auto& f : s.systemFlags) field(io, f);
    field(io, s.background);
    for (auto& v : s.characterImages) field(io, v);
    for (auto& v : s.characterExpressions) field(io, v);
    field(io, s.music);
    field(io, s.loopingSound);
    field(io, s.messageWindow);
    field(io, s.namePlate);
    field(io, s.secondPlate);
}

}  // namespace

void saveString(std::vector<unsigned char>& out, const std::string& text) {
    const auto n = static_cast<std::uint32_t>(text.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(n >> (8 * i)));
    out.insert(out.end(), text.begin(), text.end());
}

bool loadString(const std::vector<unsigned char>& in, std::size_t& pos, std::string& text) {
    if (pos > in.size() || in.size() - pos < 4) return false;
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(in[pos + static_cast<std::size_t>(i)]) << (8 * i);
    // The four count bytes are known to be there, so the subtraction cannot wrap, and even a count
    // near 2^32 is refused before anything is copied.
    if (n > in.size() - pos - 4) return false;
    text.assign(reinterpret_cast<const char*>(in.data() + pos + 4), n);
    // Texts are stored without a terminator and read back as NUL-terminated
    // strings, so an embedded zero ends the text.
    text.resize(std::strlen(text.c_str()));
    // Moves by the stored count, not by the shortened text, so the next field is still found. A
    // count of 5 with the bytes "ab", zero, "cd" gives "ab" and moves 9 bytes.
    pos += 4 + n;
    return true;
}

std::vector<unsigned char> encodeSnapshot(const Snapshot& snapshot) {
    Writer w;
    w.out.reserve(Snapshot::kMinimumSize + 64);
    walkFixed(w, snapshot);
    // The capped number is both written and looped over, so the count agrees with the entries
    // behind it and stays within what decodeSnapshot accepts.
    const std::size_t k = std::min<std::size_t>(snapshot.log.size(), Snapshot::kMaxLogEntries);
    w.u32(static_cast<std::uint32_t>(k));
    for (std::size_t e = 0; e < k; ++e)
        for (const auto& line : snapshot.log[e]) w.str(line);
    // A member of a local is not moved implicitly on return; without std::move the whole buffer
    // would be copied.
    return std::move(w.out);
}

std::optional<Snapshot> decodeSnapshot(const std::vector<unsigned char>& bytes, SnapshotError* error) {
    Snapshot s;
    Reader r(bytes);
    walkFixed(r, s);
    std::uint32_t k = 0;
    // Taken before the count is read, so that a refusal points at the count itself.
    const std::size_t countAt = r.pos();
    field(r, k);
    // This limit comes first because it also keeps the product in the next check small: at most 27
    // * 20 = 540, which cannot wrap in 32 bits.
    if (r.ok() && k > static_cast<std::uint32_t>(Snapshot::kMaxLogEntries))
        r.fail(countAt, "a text log of " + std::to_string(k) + " entries (at most 27 are kept)");
    // Each entry needs at least its five counts: refuse a count the file cannot hold
    // before reserving anything for it.
    if (r.ok() && k * 4u * Snapshot::kLogLines > bytes.size() - r.pos())
        r.fail(countAt, std::to_string(k) + " text-log entries do not fit in the rest of the file");
    if (r.ok()) {
        s.log.resize(k);
        for (auto& entry : s.log)
            for (auto& line : entry) field(r, line);
    }
    // Catches a failure from any step above, including a log line cut short; the partly filled
    // snapshot is dropped.
    if (!r.ok()) {
        if (error) *error = r.error();
        return std::nullopt;
    }
    return s;
}

bool peekSnapshotHeader(const std::vector<unsigned char>& bytes, std::int32_t* storyNo, std::uint32_t* chapterWord) {
    // With eight bytes present neither read below can fail, and on false the outputs are left
    // untouched. Either pointer may be null.
    if (bytes.size() < 8) return false;
    Reader r(bytes);
    std::int32_t story = 0;
    std::uint32_t word = 0;
    field(r, story);
    field(r, word);
    if (storyNo) *storyNo = story;
    if (chapterWord) *chapterWord = word;
    return true;
}

std::optional<SnapshotHeader> readSnapshotHeader(const std::vector<unsigned char>& bytes, SnapshotError* error) {
    SnapshotHeader header;
    auto refuse = [&](std::size_t offset, std::string what) -> std::optional<SnapshotHeader> {
        if (error) *error = {offset, std::move(what)};
        return std::nullopt;
    };
    if (!peekSnapshotHeader(bytes, &header.storyNo, &header.chapterWord))
        return refuse(bytes.size(), "the file ends within its header");
    // The word 0x00030002 means chapter 2 with 3 as the highest cleared. 0xFFFF0001 gives -1 for
    // the cleared half, which the range check below refuses.
    const int chapter = Snapshot::chapterOf(header.chapterWord);
    const int cleared = Snapshot::maxClearedOf(header.chapterWord);
    if (!isChapter(chapter))
        return refuse(Snapshot::kChapterWordOffset,
                      "chapter " + std::to_string(chapter) + ", where the chapters are " +
                          std::to_string(kFirstChapter) + " to " + std::to_string(kLastChapter));
    if (cleared < 0 || cleared > kLastChapter)
        return refuse(Snapshot::kChapterWordOffset,
                      "highest cleared chapter " + std::to_string(cleared) + ", where it is 0 to " +
                          std::to_string(kLastChapter));
    return header;
}

}  // namespace adv
