#include "report/ListingNumber.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "cmmn/NumberFormat.h"

namespace {

namespace report = Kestrane::report;

const cmmn::NumberLocale kLocales[] = {
    cmmn::NumberLocale{},
    cmmn::NumberLocale{"de_DE.UTF-8", ",", "-"},
    cmmn::NumberLocale{"fa_IR.UTF-8", "\u066B", "\u2212"},
};

// Every value at every width in every locale: the listing's text is the
// general formatter's, appended after text already there.
void ExpectSameText(const std::vector<double>& values)
{
    for (const cmmn::NumberLocale& loc : kLocales) {
        for (const std::size_t width : {0u, 10u, 24u}) {
            int mismatches = 0;
            for (const double v : values) {
                std::string plain = "x";
                std::string fast = "x";
                cmmn::AppendGeneralPadded(plain, v, width, loc);
                report::AppendListingNumber(fast, v, width, loc);
                if (fast != plain && ++mismatches <= 5)
                    ADD_FAILURE() << "locale " << loc.name << ", width " << width << ", value "
                                  << std::bit_cast<std::uint64_t>(v) << " (" << plain << "): " << fast;
            }
            EXPECT_EQ(mismatches, 0) << "locale " << loc.name << ", width " << width;
        }
    }
}

// The edges of the short path and of the general form: zero and its sign,
// the bounds 1e-4 and 1e9 and their neighbours, values that do not round
// trip in a few decimals (0.1 + 0.2), halves that round either way at the
// 15th digit, 15, 16 and 17 significant digits, powers of ten, subnormals,
// the extremes and the non-finite values.
TEST(ListingNumber, EdgeValuesAsTheGeneralFormatter)
{
    std::vector<double> values = {
        0.0,
        -0.0,
        1.0,
        -1.0,
        0.5,
        0.25,
        0.1,
        0.3,
        0.1 + 0.2,
        2.675,
        1.005,
        194.38,
        -114.06,
        99.995,
        1e-4,
        1e-5,
        9.9999e-5,
        0.00012,
        0.000123456,
        0.0001234567,
        1e9,
        999999999.0,
        999999999.5,
        999999999.999999,
        123456789.123456,
        123456789.1234567,
        12345678.9012345,
        1234567.8901234567,
        0.123456789012345,
        0.1234567890123456,
        9.99999999999999,
        9.999999999999999,
        99999999.9999999,
        1e15,
        1e16,
        1e17,
        1e21,
        1e22,
        1e23,
        1e100,
        1e-100,
        1e-300,
        4.9e-324,
        2.2250738585072014e-308,
        std::numeric_limits<double>::max(),
        std::numeric_limits<double>::lowest(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
        123456.789012,
        0.000999999,
        0.00099999999999999995,
        5e-5,
        1.5e-4,
        3.0000000000000004,
        1234567890123456.0,
        150.5,
        -150.05,
        40.000001,
        40.0000001,
    };
    for (int e = -8; e <= 16; ++e) {
        const double p = std::pow(10.0, e);
        values.push_back(p);
        values.push_back(std::nextafter(p, 0.0));
        values.push_back(std::nextafter(p, 1e300));
        values.push_back(-std::nextafter(p, 1e300));
    }
    ExpectSameText(values);
}

// Values as data files hold them: decimals of 0 to 8 places and up to 17
// digits, read as the reader reads them, of both signs, and random bit
// patterns of every magnitude.
TEST(ListingNumber, ManyValuesAsTheGeneralFormatter)
{
    std::mt19937_64 g(20261221);
    std::vector<double> values;
    char text[64];
    for (int i = 0; i < 150000; ++i) {
        const int digits = 1 + static_cast<int>(g() % 17);
        const int places = static_cast<int>(g() % 9);
        std::uint64_t m = g() % 100000000000000000ull;
        for (int d = digits; d < 17; ++d)
            m /= 10;
        std::snprintf(text, sizeof text, "%s%llu.e-%d", g() % 3 == 0 ? "-" : "",
                      static_cast<unsigned long long>(m), places);
        values.push_back(std::strtod(text, nullptr));
    }
    for (int i = 0; i < 50000; ++i)
        values.push_back(std::bit_cast<double>(g()));
    std::uniform_real_distribution<double> wide(-2e9, 2e9);
    for (int i = 0; i < 50000; ++i)
        values.push_back(wide(g));
    ExpectSameText(values);
}

}  // namespace
