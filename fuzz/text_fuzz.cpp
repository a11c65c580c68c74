// Any bytes through the text converters and the string utilities. The first
// bytes choose the numbers (positions, counts, bases); the rest is the text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzEnvironment.h"
#include "app/MoCommonUtil.h"
#include "app/TextEncoding.h"

// Every number is drawn before the text is taken, so inserting, removing or reordering a draw
// changes what an existing input exercises.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::ByteReader reader(data, size);
    const int first = reader.intIn(-4, 60);
    const unsigned count = static_cast<unsigned>(reader.intIn(0, 60));
    const int base = reader.intIn(-2, 40);
    const int run = reader.intIn(0, 5);
    const std::size_t cut = static_cast<std::size_t>(reader.intIn(0, 3));
    const std::string text(reader.rest());

    TextEncoding::sjisToUtf8(text);
    TextEncoding::utf8ToSjis(text);
    std::string out;
    std::size_t bad = 0;
    // A refusal must report an offset inside the text. Empty text has no such offset, so refusing
    // it aborts: both strict converters have to accept it.
    if (!TextEncoding::utf8ToSjisStrict(text, out, bad) && bad >= text.size()) std::abort();
    if (!TextEncoding::sjisToUtf8Strict(text, out, bad) && bad >= text.size()) std::abort();
    // What converts strictly converts back: Shift_JIS -> UTF-8 -> Shift_JIS.
    std::string utf8;
    if (TextEncoding::sjisToUtf8Strict(text, utf8, bad)) {
        std::string sjis;
        // Only success is demanded of the way back; the bytes in sjis are not compared with the
        // text.
        if (!TextEncoding::utf8ToSjisStrict(utf8, sjis, bad)) std::abort();
    }

    MoCommonUtil::sjisToUtf8(text);
    MoCommonUtil::sjisToUtf8C(text.data(), static_cast<unsigned>(text.size()));
    MoCommonUtil::utf8ToSjis(text);
    const int length = MoCommonUtil::utf8Strlen(text);
    if (length < 0 || static_cast<std::size_t>(length) > text.size()) std::abort();
    if (MoCommonUtil::utf8SubStr(text, first, count).size() > text.size()) std::abort();
    // The separator is a prefix of the text, so a non-empty one occurs at least once, at the
    // start. A cut of 0 or an empty text gives an empty separator.
    const std::string separator = text.substr(0, cut);
    MoCommonUtil::splitString(text, separator, run);
    MoCommonUtil::urlencode(text);
    MoCommonUtil::isEmoji(text);
    MoCommonUtil::isBlankOnly(text);
    char buffer[MoCommonUtil::kItoaBufferSize];
    std::int32_t value = 0;
    // Little-endian: bytes 01 02 give 0x0201, 513, and absent bytes stay zero. Without the
    // unsigned char cast, a byte from 0x80 up could sign-extend over the higher ones.
    for (std::size_t i = 0; i < 4 && i < text.size(); ++i) value |= static_cast<std::int32_t>(static_cast<unsigned char>(text[i])) << (8 * i);
    MoCommonUtil::itoa(value, buffer, base);
    return 0;
}
