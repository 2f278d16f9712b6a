// SPDX-License-Identifier: MIT
// The console's number reader against the C++ library's own exact decimal reader, std::from_chars, on many texts.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/number_reader.h"

namespace sjoslag::testing {
namespace {

// What the reader is to give: the text's sign, digits and point, converted by std::from_chars and saturated at the
// largest double. Texts here are a sign, digits and at most one point, with nothing to skip or stop at.
double Expected(const std::string& text) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string kept = text.substr(!text.empty() && (text[0] == '-' || text[0] == '+'));
    if (kept.find_first_of("0123456789") == std::string::npos) return 0;
    double value = 0;
    const auto [end, error] = std::from_chars(kept.data(), kept.data() + kept.size(), value, std::chars_format::fixed);
    EXPECT_EQ(end, kept.data() + kept.size()) << "the reference stopped early in \"" << text << "\"";
    if (error == std::errc::result_out_of_range) {
        const std::string whole = kept.substr(0, kept.find('.'));
        value = whole.find_first_not_of('0') != std::string::npos ? std::numeric_limits<double>::max() : 0.0;
    }
    return negative ? -value : value;
}

// The double's exact decimal expansion, the text that lies exactly halfway to its upper neighbour being the
// hardest to round: both are fixed-notation texts of up to 1100 digits.
std::string Exact(double value) {
    // The largest doubles have 309 digits before the point.
    std::string text(1500, '\0');
    const auto [end, error] =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 1100);
    if (error != std::errc{}) {
        ADD_FAILURE() << "no room for the exact expansion of " << value;
        return "0";
    }
    text.resize(end - text.data());
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

std::string Halfway(double value) {
    // Halfway between value and the next double is their exact mean, which a long double holds on x86 only for
    // normal numbers; the decimal expansion of the two exact values' sum, halved digit by digit, serves everywhere.
    const std::string a = Exact(value), b = Exact(std::nextafter(value, DBL_MAX));
    auto split = [](const std::string& s, size_t decimals) {
        const size_t point = s.find('.');
        std::string whole = point == std::string::npos ? s : s.substr(0, point);
        std::string fraction = point == std::string::npos ? "" : s.substr(point + 1);
        fraction.resize(decimals, '0');
        return whole + fraction;
    };
    const size_t decimals = 1100;
    std::string x = split(a, decimals), y = split(b, decimals);
    const size_t width = std::max(x.size(), y.size()) + 1;
    x.insert(0, width - x.size(), '0');
    y.insert(0, width - y.size(), '0');
    std::string sum(width, '0');
    int carry = 0;
    for (size_t i = width; i-- > 0;) {
        const int digit = (x[i] - '0') + (y[i] - '0') + carry;
        sum[i] = static_cast<char>('0' + digit % 10);
        carry = digit / 10;
    }
    std::string half;
    int rest = 0;
    for (char c : sum) {
        const int digit = rest * 10 + (c - '0');
        half.push_back(static_cast<char>('0' + digit / 2));
        rest = digit % 2;
    }
    half.push_back(rest ? '5' : '0');  // one more decimal for an odd sum
    half.insert(half.size() - decimals - 1, 1, '.');
    return half;
}

// The parts appended one after the other: a literal put before a string with + has GCC 12's Release build warn of
// an overlapping copy that cannot happen (-Wrestrict).
std::string Joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) text.append(part);
    return text;
}

std::vector<std::string> Texts() {
    std::vector<std::string> texts = {
        "0",
        "-0",
        "1",
        "0.1",
        "0.2",
        "0.3",
        ".1",
        "1.",
        "9007199254740993",
        "9007199254740992.5",
        "123456789012345678901234567890",
        "0.000000000000000000000000000000000000000000001",
        Joined({std::string(400, '0'), "5"}),
        Joined({"0.", std::string(400, '0'), "1"}),
        Joined({"1", std::string(308, '0')}),
        Joined({"1", std::string(309, '0')}),
        Joined({"17976931348623157", std::string(292, '0')}),
        Joined({"17976931348623158", std::string(292, '0')}),
        Joined({"17976931348623159", std::string(292, '0')}),
    };
    // Boundaries where rounding is hardest: the smallest subnormal, the largest subnormal, the smallest normal,
    // 1, the largest exact integer and the largest double, each exactly and exactly halfway to its neighbour.
    for (double value : {std::numeric_limits<double>::denorm_min(), DBL_MIN - std::numeric_limits<double>::denorm_min(),
                         DBL_MIN, 0.1, 1.0, 9007199254740992.0, 1e22, 1e23, DBL_MAX / 2}) {
        texts.push_back(Exact(value));
        texts.push_back(Halfway(value));
        texts.push_back(Joined({"-", Halfway(value)}));
    }
    texts.push_back(Exact(DBL_MAX));

    // Random texts: every length from a digit to several hundred, the point anywhere or nowhere.
    std::mt19937_64 random(20240601);
    for (int i = 0; i < 20000; ++i) {
        const int length = 1 + static_cast<int>(random() % (i % 10 == 0 ? 420 : 25));
        std::string text = random() % 4 == 0 ? "-" : "";
        for (int d = 0; d < length; ++d) text.push_back(static_cast<char>('0' + random() % 10));
        if (random() % 3 != 0) text.insert(text.size() - random() % (length + 1), 1, '.');
        texts.push_back(text);
    }
    // Random doubles of every exponent, written exactly and as their shortest text.
    for (int i = 0; i < 2000; ++i) {
        const double value = std::bit_cast<double>(random() & 0x7fefffffffffffffull);
        texts.push_back(Exact(value));
        char shortest[32];
        const auto [end, error] = std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::fixed);
        if (error == std::errc{}) texts.emplace_back(shortest, end);
    }
    return texts;
}

TEST(ConsoleNumber, ReadsEveryTextAsTheLibrarysExactReaderDoes) {
    int differing = 0;
    for (const std::string& text : Texts()) {
        const double expected = Expected(text), read = ReadNumber(text);
        if (std::bit_cast<uint64_t>(read) != std::bit_cast<uint64_t>(expected) && ++differing <= 10) {
            ADD_FAILURE() << "reading \"" << text.substr(0, 80) << (text.size() > 80 ? "...\"" : "\"") << " gives "
                          << read << ", the library's reader " << expected;
        }
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace sjoslag::testing
