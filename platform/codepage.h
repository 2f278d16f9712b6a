// SPDX-License-Identifier: MIT
// Windows-1252, the code page of typed characters and of the console's text: conversion to and from Unicode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sjoslag {

// The Windows-1252 code of a Unicode character, or -1 when the code page has none for it.
// The five codes the code page leaves unassigned (129, 141, 143, 144, 157) stand for the C1 controls of the
// same number.
int CodeFromUnicode(char32_t c);

// The Unicode character a Windows-1252 code stands for; the inverse of CodeFromUnicode.
char32_t UnicodeFromCode(unsigned char code);

// The characters of UTF-8 text. A malformed sequence (a stray or missing continuation byte, an overlong form,
// a surrogate, a value past U+10FFFF) gives U+FFFD for its first byte, and decoding goes on with the next.
std::u32string DecodeUtf8(std::string_view utf8);

// The Windows-1252 codes of typed UTF-8 text, one per character, in order. Characters the code page lacks are
// dropped, not turned into '?': a console command with a stray '?' in it would be just as wrong and less visible.
// Control characters are dropped as well; Enter, Backspace and Escape arrive as keys, not as text.
std::vector<int16_t> TypedCodes(std::string_view utf8);

// Windows-1252 text as UTF-8, for drawing it.
std::string Cp1252ToUtf8(std::string_view cp1252);

// The lower-case form of a Windows-1252 code: A-Z, the accented capitals 192-222 (but not 215, the
// multiplication sign), and Š, Œ, Ž, Ÿ. Every other code is returned as it is.
unsigned char Cp1252ToLower(unsigned char code);

}  // namespace sjoslag
