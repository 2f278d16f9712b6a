// SPDX-License-Identifier: MIT
// Tests of the number conversions: rounding half to even, and stores that stop at a field's bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/numbers.h"

namespace sjoslag {
namespace {

// One input of RoundHalfEven and its expected result; both are doubles compared exactly, so each
// expected result is a whole number.
struct RoundCase {
    double in;
    double out;
};

TEST(Numbers, RoundsToNearestAndHalvesToEven) {
    // Exact halves check that ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and -0.5
    // gives -0, which EXPECT_EQ counts equal to 0. The values 2.4999 and 2.5001 check that only an
    // exact half counts as a tie.
    const RoundCase cases[] = {
        {2.5, 2},     {3.5, 4},     {-10.5, -10}, {19.5, 20},  {18.5, 18}, {0.5, 0},  {1.5, 2},
        {-0.5, 0},    {-1.5, -2},   {-2.5, -2},   {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {65.5, 66},
    };
    for (const RoundCase& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.in), c.out) << "rounding " << c.in;
    }
}

TEST(Numbers, ConversionsRoundHalfEvenInsideTheBounds) {
    // -10.5 + 65 is exactly 54.5, so halving to even stores 54, not 55.
    EXPECT_EQ(ToInt16(-10.5 + 65), 54);  // a bomb dropped at PlaneX -10.5: 54.5 goes to 54
    EXPECT_EQ(ToInt16(19.5), 20);
    EXPECT_EQ(ToInt16(18.5), 18);
    EXPECT_EQ(ToInt32(-2.5), -2);
    EXPECT_EQ(ToByte(2.5), 2);
    EXPECT_EQ(ToByte(3.5), 4);
}

// Templated on the field's integer type so each expected value is written in the type the store
// returns.
template <typename T>
struct SaturationCase {
    double in;
    T out;
};

TEST(Numbers, SixteenBitStoresStopAtTheBounds) {
    // The top is passed by rounding rather than by the input: 32767.5 ties to the even 32768, one
    // too many, and is held at 32767. -32768.5 ties to -32768 and fits as it is.
    const SaturationCase<int16_t> cases[] = {
        {32767.0, 32767},   {32767.4, 32767},   {32767.5, 32767},  // 32767.5 rounds to 32768: one past the top
        {32768.0, 32767},   {1e9, 32767},       {1e300, 32767},
        {-32768.0, -32768}, {-32768.5, -32768}, {-32769.0, -32768}, {-1e9, -32768},
        {std::numeric_limits<double>::infinity(), 32767},
        {-std::numeric_limits<double>::infinity(), -32768},
    };
    for (const auto& c : cases) EXPECT_EQ(ToInt16(c.in), c.out) << "storing " << c.in;
}

TEST(Numbers, ThirtyTwoBitStoresStopAtTheBounds) {
    // -2147483647 - 1 spells the lowest int32 with int arithmetic only.
    const SaturationCase<int32_t> cases[] = {
        {2147483647.0, 2147483647},   {2147483647.5, 2147483647},   {3e9, 2147483647},
        {-2147483648.0, -2147483647 - 1}, {-2147483648.5, -2147483647 - 1}, {-3e9, -2147483647 - 1},
    };
    for (const auto& c : cases) EXPECT_EQ(ToInt32(c.in), c.out) << "storing " << c.in;
}

TEST(Numbers, ByteStoresStopAtZeroAnd255) {
    // -0.5 ties to -0 and stores 0 without clamping, while -0.6 rounds to -1 and is held at 0.
    const SaturationCase<uint8_t> cases[] = {
        {255.0, 255}, {255.4, 255}, {255.5, 255}, {256.0, 255}, {1000.0, 255},
        {0.0, 0},     {-0.5, 0},    {-0.6, 0},    {-1.0, 0},    {-1000.0, 0},
        {std::numeric_limits<double>::infinity(), 255},
        {-std::numeric_limits<double>::infinity(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ToByte(c.in), c.out) << "storing " << c.in;
}

// NaN has no nearest integer: every store gives 0, while RoundHalfEven hands the NaN back.
TEST(Numbers, NotANumberStoresZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ToInt16(nan), 0);
    EXPECT_EQ(ToInt32(nan), 0);
    EXPECT_EQ(ToByte(nan), 0);
    EXPECT_TRUE(std::isnan(RoundHalfEven(nan)));
}

}  // namespace
}  // namespace sjoslag
