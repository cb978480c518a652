#include "report/ListingNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Kestrane::report {

namespace {

// Decimals the short path tries, and the exact powers of ten it scales by.
constexpr int kMaxDecimals = 6;
constexpr double kScale[kMaxDecimals + 1] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
// Below this magnitude a value with up to kMaxDecimals decimals scales to an
// integer of at most 15 digits, exact in a double.
constexpr double kShortLimit = 1e9;

// Whether text is one ASCII character, one code point in one byte.
bool OneAsciiChar(const std::string& text)
{
    return text.size() == 1 && static_cast<unsigned char>(text.front()) < 0x80u;
}

// The decimal digits of m, least significant first; returns
// their count.
int Digits(std::uint64_t m, char* digits)
{
    int length = 0;
    do {
        digits[length++] = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m != 0);
    return length;
}

}  // namespace

// Why the short path gives the general formatter's text: where m / 10^k
// rounds to v (the division of two exact doubles rounds correctly), the
// decimal D = m / 10^k has at most 15 significant digits and lies within
// half a unit in the last place of v, below 1.2e-16 |v|. Fifteen
// significant digits step by at least 1e-15 |v| in v's decade, so D is the
// one 15-digit decimal nearest v, the digits that rounding v to 15 places
// gives; with a decimal exponent from -4 to 9 the general form is the fixed
// one, trailing zeros dropped. Any other value, and every value in a locale
// whose minus sign or decimal point is more than one ASCII character, goes
// to the general formatter.
void AppendListingNumber(std::string& out, double v, std::size_t width, const cmmn::NumberLocale& loc)
{
    const double magnitude = std::fabs(v);
    if (!(magnitude >= 1e-4 && magnitude < kShortLimit) || !OneAsciiChar(loc.minusSign) ||
        !OneAsciiChar(loc.decimalPoint)) {
        cmmn::AppendGeneralPadded(out, v, width, loc);
        return;
    }
    for (int k = 0; k <= kMaxDecimals; ++k) {
        const double scaled = std::nearbyint(magnitude * kScale[k]);
        if (scaled / kScale[k] != magnitude)
            continue;
        // m / 10^k without its trailing zeros, and without the point where
        // no fraction is left.
        auto m = static_cast<std::uint64_t>(scaled);
        int decimals = k;
        while (decimals > 0 && m % 10 == 0) {
            m /= 10;
            --decimals;
        }
        char digits[24];
        const int length = Digits(m, digits);
        // At least one digit before the point: 0.25 has digits "25" and 2 decimals.
        const int top = std::max(length - 1, decimals);
        // One code point for the sign, each digit and the point.
        const auto codePoints = static_cast<std::size_t>((v < 0 ? 1 : 0) + (top - decimals + 1) +
                                                         (decimals > 0 ? 1 + decimals : 0));
        if (codePoints < width)
            out.append(width - codePoints, ' ');
        if (v < 0)
            out += loc.minusSign;
        for (int i = top; i >= decimals; --i)
            out += i < length ? digits[i] : '0';
        if (decimals > 0) {
            out += loc.decimalPoint;
            for (int i = decimals - 1; i >= 0; --i)
                out += i < length ? digits[i] : '0';
        }
        return;
    }
    cmmn::AppendGeneralPadded(out, v, width, loc);
}

}  // namespace Kestrane::report
