// SPDX-License-Identifier: MIT
// Windows-1252 conversions: the code page's table, a UTF-8 decoder and encoder, and lower-casing.
#include "platform/codepage.h"

#include <array>

namespace sjoslag {

namespace {

// Codes 128-159, the only ones where Windows-1252 differs from Latin-1. An unassigned code keeps its C1 control.
constexpr std::array<char32_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 128-135
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 136-143
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 144-151
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 152-159
};

// The character that stands for each malformed byte in DecodeUtf8.
constexpr char32_t Replacement = 0xFFFD;

// Continuation bytes have the form 10xxxxxx.
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Takes one to four bytes, chosen by the size of c. For example, U+00E9 gives 0xC0|3 = C3, then
// 0x80|0x29 = A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

int CodeFromUnicode(char32_t c) {
    // Below 128 and from 160 up, the code page and Unicode share numbers. Only 128 to 159 need the
    // table, searched in order, and the table's index plus 128 is the code.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int i = 0; i < static_cast<int>(HighControls.size()); ++i) {
        if (HighControls[i] == c) return 0x80 + i;
    }
    return -1;
}

char32_t UnicodeFromCode(unsigned char code) {
    // Every code outside 128 to 159 is its own character.
    if (code >= 0x80 && code < 0xA0) return HighControls[code - 0x80];
    return code;
}

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        int length = 0;
        char32_t c = 0, smallest = 0;
        // Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF leave length at 0 and so are invalid. 0xC0 and
        // 0xC1 could only begin overlong two-byte forms.
        if (lead < 0x80) {
            length = 1, c = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, c = lead & 0x1F, smallest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, c = lead & 0x0F, smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, c = lead & 0x07, smallest = 0x10000;
        }
        bool valid = length > 0 && i + length <= utf8.size();
        // The loop stops at the first byte that is not a continuation. It does not stop at the end
        // of the text, because a sequence that would run past the end was already marked invalid.
        for (int k = 1; valid && k < length; ++k) {
            const unsigned char byte = static_cast<unsigned char>(utf8[i + k]);
            valid = IsContinuation(byte);
            c = (c << 6) | (byte & 0x3F);
        }
        // smallest rejects overlong forms: E0 80 80 gives c = 0, below 0x800. F4 90 80 80 gives a
        // value past 0x10FFFF.
        valid = valid && c >= smallest && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        if (valid) {
            out += c;
            i += length;
        } else {
            out += Replacement;
            ++i;
        }
    }
    return out;
}

std::vector<int16_t> TypedCodes(std::string_view utf8) {
    std::vector<int16_t> codes;
    for (const char32_t c : DecodeUtf8(utf8)) {
        // C0 controls, DEL and the C1 range count as controls. So the C1 characters that do have a
        // code here (such as 129) are still dropped. U+FFFD has no code and is dropped through
        // code < 0.
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        const int code = CodeFromUnicode(c);
        if (!control && code >= 0) codes.push_back(static_cast<int16_t>(code));
    }
    return codes;
}

std::string Cp1252ToUtf8(std::string_view cp1252) {
    std::string out;
    // The reservation assumes most characters need two bytes or fewer; a character from the table
    // needs three.
    out.reserve(cp1252.size() * 2);
    for (const char byte : cp1252) AppendUtf8(out, UnicodeFromCode(static_cast<unsigned char>(byte)));
    return out;
}

unsigned char Cp1252ToLower(unsigned char code) {
    if (code >= 'A' && code <= 'Z') return static_cast<unsigned char>(code + 32);
    // 223 lies outside the range, so it stays as it is.
    if (code >= 192 && code <= 222 && code != 215) return static_cast<unsigned char>(code + 32);
    switch (code) {
        case 138: return 154;  // Š
        case 140: return 156;  // Œ
        case 142: return 158;  // Ž
        case 159: return 255;  // Ÿ
        default: return code;
    }
}

}  // namespace sjoslag
