// The general form and the parser over millions of values, held against the
// digit-string implementation the general form had before it formatted
// through to_chars' precision form, against the C library's "%.15G", and
// (for parsing) against strtod: all magnitudes, subnormals, ties at the
// 15th significant digit, both signs and both decimal separators.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "cmmn/NumberFormat.h"

namespace {

using cmmn::NumberLocale;

const NumberLocale kC{};
const NumberLocale kComma{"de_DE.UTF-8", ",", "-"};
const NumberLocale kMinus2212{"sv_SE.UTF-8", ",", "\u2212"};

// The general form as it was built from the 15 significant digits: the
// reference the to_chars form must equal byte for byte.
std::string ReferenceGeneral(double v, const NumberLocale& loc)
{
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v < 0 ? loc.minusSign + "Infinity" : "Infinity";
    if (v == 0)
        return "0";
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    const std::string text(buf, res.ptr);
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            digits.push_back(text[i]);
    const int x = std::atoi(text.c_str() + e + 1);
    digits.erase(digits.find_last_not_of('0') + 1);

    std::string out = v < 0 ? loc.minusSign : "";
    if (x < -4 || x >= 15) {
        out += digits[0];
        if (digits.size() > 1)
            out += loc.decimalPoint + digits.substr(1);
        out += x < 0 ? "E-" : "E+";
        const int magnitude = x < 0 ? -x : x;
        if (magnitude < 10)
            out += '0';
        out += std::to_string(magnitude);
    } else if (x >= 0) {
        const std::size_t intDigits = static_cast<std::size_t>(x) + 1;
        if (digits.size() <= intDigits)
            out += digits + std::string(intDigits - digits.size(), '0');
        else
            out += digits.substr(0, intDigits) + loc.decimalPoint + digits.substr(intDigits);
    } else {
        out += "0" + loc.decimalPoint + std::string(static_cast<std::size_t>(-x - 1), '0') + digits;
    }
    return out;
}

std::string Printf15G(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    return buf;
}

// The C-locale text with the separators of loc put in.
std::string InLocale(const std::string& c, const NumberLocale& loc)
{
    std::string out;
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (c[i] == '.')
            out += loc.decimalPoint;
        else if (c[i] == '-' && i == 0)
            out += loc.minusSign;
        else
            out += c[i];
    }
    return out;
}

// Doubles of every kind a data file or a report can hold.
std::vector<double> Values(std::size_t count)
{
    std::mt19937_64 gen(915);
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_int_distribution<int> exponent(-320, 308);
    std::uniform_int_distribution<std::uint64_t> mantissa(1000000000000000ull, 9999999999999999ull);
    std::vector<double> values;
    values.reserve(count);
    for (double edge :
         {1e15, 1e-4, 1e-5, 999999999999999.0, 999999999999999.5, 0.0001, 0.00009999999999999995,
          std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
          std::numeric_limits<double>::max(), 5e-324, 0.5, 1.0, 174.9823, 0.1 + 0.2}) {
        values.push_back(edge);
        values.push_back(-edge);
        values.push_back(std::nextafter(edge, 0.0));
        values.push_back(std::nextafter(edge, 2 * edge + 1));
    }
    while (values.size() < count) {
        double v = 0;
        switch (kind(gen)) {
        case 0: {
            // Any bit pattern: every binade, subnormals included.
            const std::uint64_t bits = gen();
            std::memcpy(&v, &bits, sizeof v);
            if (!std::isfinite(v))
                continue;
            break;
        }
        case 1: {
            // 16 significant digits ending in 5: the nearest double lies a
            // hair above or below the tie at the 15th digit.
            const std::string text =
                std::to_string(mantissa(gen) / 10 * 10 + 5) + "e" + std::to_string(exponent(gen));
            v = std::strtod(text.c_str(), nullptr);
            break;
        }
        case 2:
            // Data-like values with few decimals.
            v = static_cast<double>(static_cast<std::int64_t>(gen() % 2000000) - 1000000) / 10000.0;
            break;
        case 3:
            // Subnormals.
            v = std::numeric_limits<double>::denorm_min() * static_cast<double>(gen() % (1ull << 52));
            break;
        case 4:
            v = std::ldexp(static_cast<double>(gen() >> 11), exponent(gen) / 4 - 53);
            break;
        default:
            // Exactly 15 significant digits.
            v = std::strtod(
                (std::to_string(mantissa(gen) / 10) + "e" + std::to_string(exponent(gen) / 10)).c_str(),
                nullptr);
            break;
        }
        if (std::isfinite(v))
            values.push_back((gen() & 1) != 0 ? -v : v);
    }
    return values;
}

TEST(NumberFormatBulk, GeneralFormEqualsTheDigitStringFormAndPrintf)
{
    const std::vector<double> values = Values(1000000);
    std::size_t differing = 0, differingPrintf = 0;
    std::string first;
    for (std::size_t k = 0; k < values.size(); ++k) {
        const double v = values[k];
        const std::string text = cmmn::FormatGeneral(v, kC);
        if (text != ReferenceGeneral(v, kC)) {
            if (differing++ == 0)
                first = text + " for " + ReferenceGeneral(v, kC);
        }
        // printf writes -0 for a negative zero; the report writes 0.
        if (k % 4 == 0 && v != 0 && text != Printf15G(v))
            ++differingPrintf;
    }
    EXPECT_EQ(differing, 0u) << first;
    EXPECT_EQ(differingPrintf, 0u);
}

TEST(NumberFormatBulk, GeneralFormInOtherLocalesAndPadded)
{
    const std::vector<double> values = Values(300000);
    for (const NumberLocale* loc : {&kComma, &kMinus2212}) {
        SCOPED_TRACE(loc->name);
        std::size_t differing = 0;
        for (const double v : values) {
            const std::string reference = ReferenceGeneral(v, *loc);
            std::string padded = "x";
            cmmn::AppendGeneralPadded(padded, v, 10, *loc);
            if (cmmn::FormatGeneral(v, *loc) != reference || padded != "x" + cmmn::PadLeft(reference, 10))
                ++differing;
        }
        EXPECT_EQ(differing, 0u);
    }
}

// Every value read back from its shortest exact text and from its 15-digit
// report text, in both separators, as strtod reads the C-locale text.
TEST(NumberFormatBulk, ParseNumberEqualsStrtod)
{
    const std::vector<double> values = Values(500000);
    for (const NumberLocale* loc : {&kC, &kMinus2212}) {
        SCOPED_TRACE(loc->name);
        std::size_t differing = 0;
        for (const double v : values) {
            char buf[64];
            const auto res = std::to_chars(buf, buf + sizeof buf, v);
            for (const std::string& c : {std::string(buf, res.ptr), Printf15G(v)}) {
                const auto parsed = cmmn::ParseNumber(InLocale(c, *loc), *loc);
                const double expected = std::strtod(c.c_str(), nullptr);
                // Text beyond the largest double (the 15-digit form of a
                // value next to it rounds up) is not a number.
                const bool same = std::isinf(expected)
                                      ? !parsed
                                      : parsed && std::memcmp(&*parsed, &expected, sizeof expected) == 0;
                if (!same)
                    ++differing;
            }
        }
        EXPECT_EQ(differing, 0u);
    }
}

// Plain decimals without an exponent, the form of nearly every number in a
// data file, which ParseNumber reads by a short way up to 15 digits: for
// every count of digits up to 17 and every place of the point, random digits
// (some with leading zeros, some all nines), signed and unsigned, read as
// strtod reads them, bit for bit.
TEST(NumberFormatBulk, PlainDecimalsEqualStrtod)
{
    std::mt19937_64 gen(20261220);
    for (const NumberLocale* loc : {&kC, &kComma}) {
        SCOPED_TRACE(loc->name);
        std::size_t differing = 0;
        std::string first;
        for (int count = 1; count <= 17; ++count) {
            for (int point = 0; point <= count; ++point) {
                for (int trial = 0; trial < 3000; ++trial) {
                    std::string digits;
                    for (int k = 0; k < count; ++k) {
                        const int digit = trial % 7 == 1 ? 9 : static_cast<int>(gen() % 10);
                        digits += static_cast<char>('0' + (trial % 5 == 2 && k < count / 2 ? 0 : digit));
                    }
                    std::string c = digits.substr(0, static_cast<std::size_t>(point));
                    if (point < count)
                        c += "." + digits.substr(static_cast<std::size_t>(point));
                    if (trial % 2 == 1)
                        c.insert(0, "-");
                    const auto parsed = cmmn::ParseNumber(InLocale(c, *loc), *loc);
                    const double expected = std::strtod(c.c_str(), nullptr);
                    if (!parsed || std::memcmp(&*parsed, &expected, sizeof expected) != 0) {
                        if (differing++ == 0)
                            first = c;
                    }
                }
            }
        }
        EXPECT_EQ(differing, 0u) << first;
    }
}

}  // namespace
