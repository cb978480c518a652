#include "report/ListingNumber.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Kestrane::report {

namespace {

// The short path's decimals and their scale, an exact power of ten.
constexpr int kDecimals = 6;
constexpr double kScale = 1e6;
// Below this magnitude the scaled value is an integer of at most 15 digits,
// exact in a double.
constexpr double kShortLimit = 1e9;
// 2^52: adding and subtracting it rounds a double in [0, 2^52) to the
// nearest integer (ties to even), in two exact-by-definition operations.
constexpr double kTwo52 = 4503599627370496.0;

// "00" to "99", two characters each.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Whether text is one ASCII character, one code point in one byte.
bool OneAsciiChar(const std::string& text)
{
    return text.size() == 1 && static_cast<unsigned char>(text.front()) < 0x80u;
}

}  // namespace

// Why the short path gives the general formatter's text: where m / 10^6
// rounds to v (the division of two exact doubles rounds correctly), the
// decimal D = m / 10^6 has at most 15 significant digits and lies within
// half a unit in the last place of v, below 1.2e-16 |v|. Fifteen
// significant digits step by at least 1e-15 |v| in v's decade, so D is the
// one 15-digit decimal nearest v, the digits that rounding v to 15 places
// gives; with a decimal exponent from -4 to 9 the general form is the fixed
// one, trailing zeros dropped. Every value of up to six decimals below 10^9
// passes: |v * 10^6 - D * 10^6| stays far below one half, so the rounding
// gives D's m. Any other value, and every value in a locale whose minus
// sign or decimal point is more than one ASCII character, goes to the
// general formatter.
void AppendListingNumber(std::string& out, double v, std::size_t width, const cmmn::NumberLocale& loc)
{
    const double magnitude = std::fabs(v);
    if (!(magnitude >= 1e-4 && magnitude < kShortLimit) || !OneAsciiChar(loc.minusSign) ||
        !OneAsciiChar(loc.decimalPoint)) {
        cmmn::AppendGeneralPadded(out, v, width, loc);
        return;
    }
    const double scaled = (magnitude * kScale + kTwo52) - kTwo52;
    if (scaled / kScale != magnitude) {
        cmmn::AppendGeneralPadded(out, v, width, loc);
        return;
    }
    // m / 10^6 without its trailing zeros, and without the point where no
    // fraction is left.
    auto m = static_cast<std::uint64_t>(scaled);
    int decimals = kDecimals;
    while (decimals > 0 && m % 10 == 0) {
        m /= 10;
        --decimals;
    }
    // The text from its end backwards: fraction, point, integer part (at
    // least one digit: 0.25 is "0.25"), sign, then the padding, written with
    // it where it fits.
    char text[64];
    char* const end = text + sizeof text;
    char* p = end;
    for (int i = 0; i < decimals; ++i) {
        *--p = static_cast<char>('0' + m % 10);
        m /= 10;
    }
    if (decimals > 0)
        *--p = loc.decimalPoint.front();
    while (m >= 100) {
        const char* const pair = kDigitPairs + 2 * (m % 100);
        m /= 100;
        *--p = pair[1];
        *--p = pair[0];
    }
    if (m >= 10) {
        *--p = kDigitPairs[2 * m + 1];
        *--p = kDigitPairs[2 * m];
    } else {
        *--p = static_cast<char>('0' + m);
    }
    if (v < 0)
        *--p = loc.minusSign.front();
    // One code point for each character.
    const auto length = static_cast<std::size_t>(end - p);
    if (length < width && width <= sizeof text) {
        const std::size_t pad = width - length;
        p -= pad;
        std::memset(p, ' ', pad);
    } else if (length < width) {
        out.append(width - length, ' ');
    }
    out.append(p, static_cast<std::size_t>(end - p));
}

}  // namespace Kestrane::report
