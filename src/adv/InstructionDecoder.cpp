/*
 * Turns the bytes of one script instruction into an opcode, a length and a list of operands.
 * decodeInstruction takes the opcode's layout from kOpcodeTable and walks its letters in order,
 * while a Reader carries the position from one letter to the next. Each read follows a has()
 * check, so a short buffer ends in Truncated. String operands are views into the caller's bytes,
 * which must outlive the decoded result.
 */
#include "adv/InstructionDecoder.h"

#include "adv/OpcodeTable.h"

namespace adv {

namespace {

// The read methods do no bounds checks of their own; has(n) must have succeeded for the bytes they
// take.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t limit, std::size_t pos) : data_(data), limit_(limit), pos_(pos) {}

    // Subtracts instead of adding n to pos_, which could overflow; pos_ is tested first because
    // limit_ - pos_ would wrap for a start past the limit.
    bool has(std::size_t n) const { return pos_ <= limit_ && limit_ - pos_ >= n; }
    std::size_t pos() const { return pos_; }

    std::int32_t byte() { return static_cast<std::int8_t>(data_[pos_++]); }
    std::int32_t ubyte() { return data_[pos_++]; }
    std::int32_t shortValue() {
        // The bytes FE FF give -2 here and 65534 in ushortValue().
        auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>(data_[pos_] | data_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    std::int32_t ushortValue() {
        std::int32_t v = data_[pos_] | data_[pos_ + 1] << 8;
        pos_ += 2;
        return v;
    }
    std::int32_t intValue() {
        // Widened to unsigned before shifting, so a top byte of 128 or more does not reach the
        // sign bit of an int.
        std::uint32_t v = static_cast<std::uint32_t>(data_[pos_]) | static_cast<std::uint32_t>(data_[pos_ + 1]) << 8 |
                          static_cast<std::uint32_t>(data_[pos_ + 2]) << 16 |
                          static_cast<std::uint32_t>(data_[pos_ + 3]) << 24;
        pos_ += 4;
        return static_cast<std::int32_t>(v);
    }
    std::string_view bytes(std::size_t n) {
        std::string_view v(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return v;
    }

private:
    const std::uint8_t* data_;
    std::size_t limit_;
    std::size_t pos_;
};

DecodeStatus readString(Reader& in, const DecodeOptions& options, std::vector<Operand>& out) {
    if (!in.has(1)) return DecodeStatus::Truncated;
    std::int32_t length = in.ubyte();
    // Tested before the bounds check, so strict mode reports LongString even when the string would
    // also run past the limit.
    if (length >= 128 && options.strictStrings) return DecodeStatus::LongString;
    if (!in.has(static_cast<std::size_t>(length))) return DecodeStatus::Truncated;
    out.push_back({'z', length, in.bytes(static_cast<std::size_t>(length))});
    return DecodeStatus::Ok;
}

}  // namespace

DecodeStatus decodeInstruction(const std::uint8_t* data, std::size_t limit, std::size_t address,
                               const DecodeOptions& options, DecodedInstruction& out) {
    out.operands.clear();
    out.address = address;
    // Stays 0 when decoding ends in Truncated or LongString; operands read before that point
    // remain in the list.
    out.length = 0;
    out.conditional = false;
    Reader in(data, limit, address);
    if (!in.has(1)) return DecodeStatus::Truncated;
    out.opcode = static_cast<std::uint8_t>(in.ubyte());
    const OpcodeInfo& info = kOpcodeTable[out.opcode];
    if (info.cls == OpClass::Undefined) {
        out.length = 1;
        return DecodeStatus::Undefined;
    }
    std::int32_t lastByte = 0;
    for (char letter : info.operands) {
        switch (letter) {
        case 'b':
        case 'u':
            if (!in.has(1)) return DecodeStatus::Truncated;
            lastByte = letter == 'b' ? in.byte() : in.ubyte();
            out.operands.push_back({letter, lastByte, {}});
            break;
        case 's':
        case 'w':
            if (!in.has(2)) return DecodeStatus::Truncated;
            out.operands.push_back({letter, letter == 's' ? in.shortValue() : in.ushortValue(), {}});
            break;
        case 'i':
        case 'a':
        case 'c':
            if (!in.has(4)) return DecodeStatus::Truncated;
            out.operands.push_back({letter, in.intValue(), {}});
            break;
        case 'f':
            if (!in.has(3)) return DecodeStatus::Truncated;
            out.operands.push_back({'k', in.byte(), {}});
            out.operands.push_back({'x', in.shortValue(), {}});
            break;
        case 'z':
            if (auto status = readString(in, options, out.operands); status != DecodeStatus::Ok) return status;
            break;
        case 'n': {
            if (!in.has(1)) return DecodeStatus::Truncated;
            std::int32_t count = in.byte();
            out.operands.push_back({'n', count, {}});
            // At least four strings are read whatever the count: 2 or -1 reads four, 6 reads six.
            std::int32_t strings = count > 4 ? count : 4;
            for (std::int32_t i = 0; i < strings; ++i)
                if (auto status = readString(in, options, out.operands); status != DecodeStatus::Ok) return status;
            break;
        }
        case '=':
            break;
        case '?':
            // Without the condition no further bytes follow: a SELECT_SET ends after its c operand
            // with length 5, and conditional stays false.
            if (!options.conditionHolds) {
                out.length = in.pos() - address;
                return DecodeStatus::Ok;
            }
            out.conditional = true;
            break;
        case '1':
            // EVENT, laid out b1biiii, is 2 bytes long when its first operand is not 1, and 19
            // when it is.
            if (lastByte != 1) {
                out.length = in.pos() - address;
                return DecodeStatus::Ok;
            }
            break;
        default:
            break;
        }
    }
    out.length = in.pos() - address;
    return DecodeStatus::Ok;
}

}  // namespace adv
