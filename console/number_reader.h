// SPDX-License-Identifier: MIT
// Reading a number from the console's text: blanks anywhere, a sign, digits and one decimal point.
#pragma once

#include <string_view>

namespace sjoslag {

// Blanks, tabs and line feeds are skipped wherever they stand; then an optional sign and decimal digits with at
// most one full stop are read, up to the first character that cannot continue the number (a carriage return, a
// letter, an "e": there is no exponent, hexadecimal or octal). No digit at all reads as 0.
double ReadNumber(std::string_view text);

}  // namespace sjoslag
