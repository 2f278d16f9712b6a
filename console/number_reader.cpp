// SPDX-License-Identifier: MIT
// Reading a number from the console's text.
#include "console/number_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace sjoslag {

double ReadNumber(std::string_view text) {
    std::string digits;        // every digit read, the point left out: the number is digits × 10^-decimals
    size_t decimals = 0;       // digits after the point
    bool wholeWeighs = false;  // a digit other than 0 before the point
    bool signSeen = false, negative = false, pointSeen = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n') continue;
        if ((c == '+' || c == '-') && !signSeen && !pointSeen && digits.empty()) {
            signSeen = true;
            negative = c == '-';
            continue;
        }
        if (c == '.' && !pointSeen) {
            pointSeen = true;
        } else if (c >= '0' && c <= '9') {
            digits.push_back(c);
            decimals += pointSeen;
            wholeWeighs = wholeWeighs || (!pointSeen && c != '0');
        } else {
            break;
        }
    }
    if (digits.empty()) return 0;
    // Plain decimal notation with a full stop, whatever the system's settings: the digits go to strtod as a whole
    // number with an exponent, which has no decimal point for the locale to read differently. strtod rounds
    // exactly to the nearest double, however many digits there are.
    const std::string scientific = digits + "e-" + std::to_string(decimals);
    errno = 0;
    double value = std::strtod(scientific.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(value)) {
        // Too many digits for a double: the largest one if the whole part has any weight. Never infinity: every
        // position in the record stays a number.
        value = wholeWeighs ? std::numeric_limits<double>::max() : 0.0;
    }
    return negative ? -value : value;
}

}  // namespace sjoslag
