// SPDX-License-Identifier: MIT
// Reading a number from the console's text.
#include "console/number_reader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace sjoslag {

double ReadNumber(std::string_view text) {
    std::string kept;  // the digits and the point, blanks left out
    bool signSeen = false, negative = false, pointSeen = false, digitSeen = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n') continue;
        if ((c == '+' || c == '-') && !signSeen && !pointSeen && !digitSeen) {
            signSeen = true;
            negative = c == '-';
            continue;
        }
        if (c == '.' && !pointSeen) {
            pointSeen = true;
        } else if (c >= '0' && c <= '9') {
            digitSeen = true;
        } else {
            break;
        }
        kept.push_back(c);
    }
    if (!digitSeen) return 0;
    // Plain decimal notation with a full stop, whatever the system's settings.
    double value = 0;
    const auto [end, error] = std::from_chars(kept.data(), kept.data() + kept.size(), value, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        // Too many digits for a double: the largest one if the whole part has any weight, else too small to tell
        // from 0. Never infinity: every position in the record stays a number.
        const std::string whole = kept.substr(0, kept.find('.'));
        value = whole.find_first_not_of('0') != std::string::npos ? std::numeric_limits<double>::max() : 0.0;
    }
    return negative ? -value : value;
}

}  // namespace sjoslag
