#include "cmmn/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <system_error>

namespace cmmn {

namespace {

// Significant digits kept before any further rounding, and the widest
// to_chars output for them: "-d.ddddddddddddddde-308" fits easily.
constexpr int kSignificant = 15;
constexpr std::size_t kCharsBuffer = 64;

// Exponents beyond this bound are far outside the double range, so clamping
// the parsed exponent to it keeps the arithmetic in int without changing
// whether a value overflows or underflows.
constexpr long kExponentClamp = 100000;

NumberLocale& MutableUserLocale()
{
    static NumberLocale loc;
    return loc;
}

// The program's locale where this code runs in a module of it.
const NumberLocale*& ProgramLocale()
{
    static const NumberLocale* program = nullptr;
    return program;
}

// |v| rounded to 15 significant digits, as the 15 digits d0..d14 and the
// decimal exponent of d0 (|v| ~ d0.d1...d14 * 10^exponent). v is finite and
// non-zero. to_chars rounds the exact binary value correctly, so this is the
// same decimal that printf's "%.14E" gives.
struct Decimal15 {
    std::string digits;
    int exponent = 0;
};

Decimal15 ToDecimal15(double v)
{
    char buf[kCharsBuffer];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, kSignificant - 1);
    const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    Decimal15 d;
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.')
            d.digits.push_back(text[i]);
    }
    int exponent = 0;
    const char* expBegin = text.data() + e + 1;
    if (*expBegin == '+')
        ++expBegin;
    std::from_chars(expBegin, text.data() + text.size(), exponent);
    d.exponent = exponent;
    return d;
}

std::string NonFinite(double v, const NumberLocale& loc)
{
    if (std::isnan(v))
        return "NaN";
    return v < 0 ? loc.minusSign + "Infinity" : "Infinity";
}

// Adds one to a string of decimal digits, growing it on a carry out of the
// first digit ("999" -> "1000").
void IncrementDigits(std::string& digits)
{
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

const NumberLocale& UserNumberLocale()
{
    const NumberLocale* program = ProgramLocale();
    return program != nullptr ? *program : MutableUserLocale();
}

void SetUserNumberLocale(const NumberLocale& loc)
{
    MutableUserLocale() = loc;
}

void UseProgramNumberLocale(const NumberLocale* program)
{
    ProgramLocale() = program;
}

std::string FormatFixed(double v, int decimals, const NumberLocale& loc)
{
    if (!std::isfinite(v))
        return NonFinite(v, loc);
    if (decimals < 0)
        decimals = 0;

    // `scaled` is |v| * 10^decimals rounded to an integer, as decimal digits.
    std::string scaled = "0";
    if (v != 0) {
        Decimal15 d = ToDecimal15(v);
        // The last of the 15 digits has weight 10^(exponent - 14); after
        // scaling, 10^shift.
        const int shift = d.exponent - (kSignificant - 1) + decimals;
        if (shift >= 0) {
            scaled = d.digits + std::string(static_cast<std::size_t>(shift), '0');
        } else if (-shift <= kSignificant) {
            // Cut the digits below the unit and round on the first cut digit:
            // on an exact decimal a '5' there is a tie or more, and both go
            // away from zero.
            const std::size_t keep = static_cast<std::size_t>(kSignificant + shift);
            const bool up = d.digits[keep] >= '5';
            scaled = d.digits.substr(0, keep);
            if (scaled.empty())
                scaled = "0";
            if (up)
                IncrementDigits(scaled);
        }
        // Otherwise |v| < 10^-(decimals+1) and the result is zero.
        const std::size_t firstNonZero = scaled.find_first_not_of('0');
        scaled.erase(0, firstNonZero == std::string::npos ? scaled.size() - 1 : firstNonZero);
    }

    const std::size_t places = static_cast<std::size_t>(decimals);
    if (scaled.size() <= places)
        scaled.insert(0, places + 1 - scaled.size(), '0');
    const bool isZero = scaled.find_first_not_of('0') == std::string::npos;

    std::string out;
    if (v < 0 && !isZero)
        out = loc.minusSign;
    out.append(scaled, 0, scaled.size() - places);
    if (places > 0) {
        out += loc.decimalPoint;
        out.append(scaled, scaled.size() - places, places);
    }
    return out;
}

// to_chars with a precision formats exactly as printf's "%.15g": the value
// correctly rounded to 15 significant digits, trailing zeros dropped, the
// exponent form for a decimal exponent below -4 or from 15 on, with a sign
// and at least two exponent digits. Only the letter, the decimal separator
// and the minus sign differ from our form.
void AppendGeneral(std::string& out, double v, const NumberLocale& loc)
{
    if (!std::isfinite(v)) {
        out += NonFinite(v, loc);
        return;
    }
    if (v == 0) {
        out += '0';
        return;
    }
    char buf[kCharsBuffer];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, kSignificant);
    for (const char* p = buf; p != res.ptr; ++p) {
        switch (*p) {
        case '-':
            // Only the leading sign: the exponent's sign stays '-'.
            if (p == buf)
                out += loc.minusSign;
            else
                out += '-';
            break;
        case '.':
            out += loc.decimalPoint;
            break;
        case 'e':
            out += 'E';
            break;
        default:
            out += *p;
        }
    }
}

std::string FormatGeneral(double v, const NumberLocale& loc)
{
    std::string out;
    AppendGeneral(out, v, loc);
    return out;
}

std::string FormatInt(long long v, const NumberLocale& loc)
{
    char buf[kCharsBuffer];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    std::string out;
    if (!text.empty() && text.front() == '-') {
        out = loc.minusSign;
        text.remove_prefix(1);
    }
    out += text;
    return out;
}

namespace {

std::size_t CodePoints(std::string_view text)
{
    std::size_t codePoints = 0;
    for (const char c : text) {
        // UTF-8 continuation bytes are 10xxxxxx; every other byte starts a
        // code point.
        if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u)
            ++codePoints;
    }
    return codePoints;
}

}  // namespace

std::string PadLeft(std::string_view text, std::size_t width)
{
    std::string out;
    const std::size_t codePoints = CodePoints(text);
    if (codePoints < width)
        out.assign(width - codePoints, ' ');
    out += text;
    return out;
}

void AppendGeneralPadded(std::string& out, double v, std::size_t width, const NumberLocale& loc)
{
    const std::size_t start = out.size();
    AppendGeneral(out, v, loc);
    const std::size_t codePoints = CodePoints(std::string_view(out).substr(start));
    if (codePoints < width)
        out.insert(start, width - codePoints, ' ');
}

namespace {

// Digits of a decimal whose integer value a double holds exactly (10^15 is
// below 2^53), and the powers of ten a double holds exactly.
constexpr std::size_t kExactDigits = 15;
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The number grammar of ParseNumber. With kTellWhy, *tooLarge is set where
// the text is in the grammar but its value lies beyond the double range.
// Inlined where it is called, so that ParseNumber, which reads every number
// of a data file, pays for no call of its own.
template <bool kTellWhy>
[[gnu::always_inline]] inline std::optional<double> ParseDecimal(std::string_view text,
                                                                 const NumberLocale& loc, bool* tooLarge)
{
    std::string_view rest = text;
    // An optional sign: '+', '-' or the locale's minus sign (which may be
    // several bytes, U+2212 for one). Consumes it and returns whether it was
    // negative.
    auto takeSign = [&] {
        if (!rest.empty() && rest.front() == '+') {
            rest.remove_prefix(1);
            return false;
        }
        if (!rest.empty() && rest.front() == '-') {
            rest.remove_prefix(1);
            return true;
        }
        if (!loc.minusSign.empty() && !rest.empty() && rest.front() == loc.minusSign.front() &&
            rest.substr(0, loc.minusSign.size()) == loc.minusSign) {
            rest.remove_prefix(loc.minusSign.size());
            return true;
        }
        return false;
    };
    auto takeDigits = [&] {
        std::size_t n = 0;
        while (n < rest.size() && IsDigit(rest[n]))
            ++n;
        const std::string_view digits = rest.substr(0, n);
        rest.remove_prefix(n);
        return digits;
    };

    const bool negative = takeSign();
    const std::string_view intPart = takeDigits();
    std::string_view fracPart;
    if (!loc.decimalPoint.empty() && !rest.empty() && rest.front() == loc.decimalPoint.front() &&
        rest.substr(0, loc.decimalPoint.size()) == loc.decimalPoint) {
        rest.remove_prefix(loc.decimalPoint.size());
        fracPart = takeDigits();
    }
    if (intPart.empty() && fracPart.empty())
        return std::nullopt;

    bool expNegative = false;
    std::string_view expPart;
    if (!rest.empty() && (rest.front() == 'e' || rest.front() == 'E')) {
        rest.remove_prefix(1);
        expNegative = takeSign();
        expPart = takeDigits();
        if (expPart.empty())
            return std::nullopt;
    }
    if (!rest.empty())
        return std::nullopt;

    // At most 15 digits and no exponent: the digits are an integer below
    // 2^53 and the power of ten that divides it is exact up to 10^22, so the
    // one division is correctly rounded, the very double from_chars gives
    // (the classic exact fast path); most numbers of a data file take it.
    static_assert(kExactDigits < std::size(kExactPowersOfTen));
    if (expPart.empty() && intPart.size() + fracPart.size() <= kExactDigits) {
        std::uint64_t digits = 0;
        for (const char c : intPart)
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        for (const char c : fracPart)
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        const double magnitude = static_cast<double>(digits) / kExactPowersOfTen[fracPart.size()];
        return negative ? -magnitude : magnitude;
    }

    // The number again in the one form from_chars reads whatever the global
    // locale: digits, '.', digits, 'e', exponent; in a buffer on the stack
    // where it fits, as every number of a data file does.
    const std::size_t length =
        (intPart.empty() ? 1 : intPart.size()) + 1 + fracPart.size() + 2 + expPart.size();
    char small[kCharsBuffer];
    std::string large;
    char* first = small;
    if (length > sizeof small) {
        large.resize(length);
        first = large.data();
    }
    char* last = first;
    const auto put = [&](std::string_view part) {
        part.copy(last, part.size());
        last += part.size();
    };
    put(intPart.empty() ? std::string_view("0") : intPart);
    if (!fracPart.empty()) {
        *last++ = '.';
        put(fracPart);
    }
    if (!expPart.empty()) {
        put(expNegative ? "e-" : "e");
        put(expPart);
    }

    double magnitude = 0;
    const auto res = std::from_chars(first, last, magnitude, std::chars_format::general);
    if (res.ptr != last)
        return std::nullopt;
    if (res.ec == std::errc::result_out_of_range) {
        // Out of range either way: decide by the decimal exponent of the first
        // non-zero digit whether it is too large (not a number) or too small
        // (zero).
        long exponent = 0;
        for (const char c : expPart) {
            exponent = exponent * 10 + (c - '0');
            if (exponent > kExponentClamp) {
                exponent = kExponentClamp;
                break;
            }
        }
        if (expNegative)
            exponent = -exponent;
        const std::size_t intLead = intPart.find_first_not_of('0');
        long lead;
        if (intLead != std::string_view::npos) {
            lead = static_cast<long>(intPart.size() - intLead) - 1;
        } else {
            const std::size_t fracLead = fracPart.find_first_not_of('0');
            if (fracLead == std::string_view::npos)
                return negative ? -0.0 : 0.0;
            lead = -static_cast<long>(fracLead) - 1;
        }
        if (exponent + lead >= 0) {
            if constexpr (kTellWhy)
                *tooLarge = true;
            return std::nullopt;
        }
        magnitude = 0;
    } else if (res.ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -magnitude : magnitude;
}

// UTF-8 of the full-width forms U+FF01 to U+FF5E: EF BC 81 to EF BC BF, then
// EF BD 80 to EF BD 9E; each lies 0xFEE0 above its ASCII character.
constexpr char kFullWidthLead = '\xEF';
constexpr unsigned kFullWidthOffset = 0xFEE0;
constexpr unsigned kFullWidthFirst = 0xFF01;
constexpr unsigned kFullWidthLast = 0xFF5E;

}  // namespace

std::optional<double> ParseNumber(std::string_view text, const NumberLocale& loc)
{
    return ParseDecimal<false>(text, loc, nullptr);
}

std::string HalfWidth(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == kFullWidthLead && i + 2 < text.size()) {
            const unsigned codePoint = (0xFu << 12) |
                                       ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                                       (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            const bool continuation = (static_cast<unsigned char>(text[i + 1]) & 0xC0u) == 0x80u &&
                                      (static_cast<unsigned char>(text[i + 2]) & 0xC0u) == 0x80u;
            if (continuation && codePoint >= kFullWidthFirst && codePoint <= kFullWidthLast) {
                out += static_cast<char>(codePoint - kFullWidthOffset);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

NumberFault WhyNotANumber(std::string_view text, const NumberLocale& loc)
{
    bool tooLarge = false;
    if (ParseDecimal<true>(text, loc, &tooLarge) || tooLarge)
        return tooLarge ? NumberFault::TooLarge : NumberFault::Malformed;
    const std::string half = HalfWidth(text);
    if (half != text && ParseDecimal<true>(half, loc, &tooLarge))
        return NumberFault::FullWidth;
    return NumberFault::Malformed;
}

}  // namespace cmmn
