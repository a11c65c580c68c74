#pragma once
// Shift_JIS <-> UTF-8, the one conversion the game and the script tools share
// (the C library's iconv, "SJIS" and "UTF-8"). Two kinds:
//  - lenient, for what the player sees: a character that does not convert
//    becomes one "?" and conversion goes on;
//  - strict, for the script assembler and disassembler: conversion stops at
//    the first character that does not convert and says where it starts.
// UTF-8 -> Shift_JIS first turns the few characters a Japanese keyboard types
// in a form Shift_JIS holds at another code point into that one: "～" U+FF5E,
// "－" U+FF0D, "∥" U+2225 and "—" U+2014 become U+301C, U+2212, U+2016 and U+2015.
// Usable from any thread.
#include <cstddef>
#include <string>
#include <string_view>

class TextEncoding {
public:
    /// Lenient. A well-formed double-byte pair that the table does not map is
    /// one character and gives one "?"; a lead byte without a trail byte gives
    /// one "?" and the byte after it is read again.
    static std::string sjisToUtf8(std::string_view sjis);
    /// Lenient. A malformed sequence or a character Shift_JIS cannot hold
    /// becomes one "?".
    static std::string utf8ToSjis(std::string_view utf8);

    /// Strict. False at the first character that does not convert, with the
    /// byte offset where it starts in `badOffset`; `out` then holds the
    /// conversion of what came before it.
    static bool utf8ToSjisStrict(std::string_view utf8, std::string& out, std::size_t& badOffset);
    static bool sjisToUtf8Strict(std::string_view sjis, std::string& out, std::size_t& badOffset);

    /// The first byte of a double-byte Shift_JIS character.
    static constexpr bool isSjisLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
    /// A byte that may follow a lead byte.
    static constexpr bool isSjisTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
};
