// SPDX-License-Identifier: MIT
// Reading a number from the console's text.
#include "console/number_reader.h"

#include <cerrno>
#include <charconv>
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
    // Plain decimal notation with a full stop, whatever the system's settings: the digits go to an exact reader as a
    // whole number with an exponent, which has no decimal point for the locale to read differently, and are rounded
    // to the nearest double, however many there are. Too many digits for a double give the largest one if the whole
    // part has any weight, else 0; never infinity: every position in the record stays a number.
    const std::string scientific = digits + "e-" + std::to_string(decimals);
    const double saturated = wholeWeighs ? std::numeric_limits<double>::max() : 0.0;
    double value = 0;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    // The C++ library's own exact reader, where it has one for floating point (libstdc++ on Linux and Windows; the
    // C library's strtod on Windows rounds some of the smallest numbers wrongly).
    const auto [end, error] = std::from_chars(scientific.data(), scientific.data() + scientific.size(), value,
                                              std::chars_format::scientific);
    if (error == std::errc::result_out_of_range) value = saturated;
#else
    // The browser's C++ library has none for floating point; its C library's strtod (musl's) rounds exactly.
    errno = 0;
    value = std::strtod(scientific.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(value)) value = saturated;
#endif
    return negative ? -value : value;
}

}  // namespace sjoslag
