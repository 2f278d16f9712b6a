// SPDX-License-Identifier: MIT
// Number conversions every layer may use: rounding half to even, and saturating stores into 32-, 16- and 8-bit fields.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace sjoslag {

// Rounds to the nearest whole number; a value exactly halfway goes to the even neighbour (2.5 → 2, 3.5 → 4).
inline double RoundHalfEven(double v) { return std::nearbyint(v); }  // the default rounding mode is to-nearest-even

namespace detail {
template <typename T>
T Saturate(double v) {
    if (std::isnan(v)) return 0;
    const double r = RoundHalfEven(v);
    if (r <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}
}  // namespace detail

// A real value rounded into an integer field. Beyond the field's bounds the value stops at the bound.
inline int16_t ToInt16(double v) { return detail::Saturate<int16_t>(v); }
inline int32_t ToInt32(double v) { return detail::Saturate<int32_t>(v); }
inline uint8_t ToByte(double v) { return detail::Saturate<uint8_t>(v); }

}  // namespace sjoslag
