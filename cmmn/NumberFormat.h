// The number forms of the report and the windows, in the user's locale but
// independent of the C library's global locale (which the toolkit may set):
// formatting goes through std::to_chars and parsing through our own grammar,
// with the locale's decimal separator and minus sign put in explicitly.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cmmn {

// Separators of the user's locale, as UTF-8 text.
struct NumberLocale {
    std::string name = "C";  // e.g. "de_DE.UTF-8", for messages
    std::string decimalPoint = ".";
    std::string minusSign = "-";
};

// The process-wide locale of the report and windows; "C" until a front end
// sets it at start-up.
const NumberLocale& UserNumberLocale();
void SetUserNumberLocale(const NumberLocale& loc);
// From now on UserNumberLocale() is `*program`, the object of the program
// that opened this module (kestrane-batch's picture module), which outlives
// every use: the module reads the program's locale, not a copy of its own.
void UseProgramNumberLocale(const NumberLocale* program);

// Fixed-point with `decimals` digits ("F5", "F3", "F2"): the value is first
// rounded to 15 significant digits, that decimal then to `decimals` places
// with ties away from zero. A zero result has no minus sign. No grouping.
std::string FormatFixed(double v, int decimals, const NumberLocale& loc = UserNumberLocale());

// General form as %.15G: at most 15 significant digits, no trailing zeros,
// exponent form (1.5E-05, 2E+15) below 1e-4 or from 1e15 on; -0 is "0".
std::string FormatGeneral(double v, const NumberLocale& loc = UserNumberLocale());
// FormatGeneral(v, loc) appended to out, for lines built in one buffer.
void AppendGeneral(std::string& out, double v, const NumberLocale& loc = UserNumberLocale());

// Plain decimal digits without grouping.
std::string FormatInt(long long v, const NumberLocale& loc = UserNumberLocale());

// Right-aligned in a field of `width` characters (code points); never cut.
std::string PadLeft(std::string_view text, std::size_t width);
// PadLeft(FormatGeneral(v, loc), width) appended to out.
void AppendGeneralPadded(std::string& out, double v, std::size_t width,
                         const NumberLocale& loc = UserNumberLocale());

// A decimal number in the locale's form: optional sign, digits with an
// optional fraction, optional exponent. "nan", "inf", hexadecimal and grouped
// digits are not numbers. Values beyond the double range are not numbers
// either; values below its smallest magnitude read as zero.
std::optional<double> ParseNumber(std::string_view text, const NumberLocale& loc = UserNumberLocale());

// Why ParseNumber refuses a text, so that a message can say how to mend it.
enum class NumberFault {
    Malformed,  // not in the number grammar
    TooLarge,   // in the grammar, but beyond the double range (1e309, a 400-digit integer)
    FullWidth,  // a number once its full-width characters are typed half-width ("１６５.２")
};
// For a text that ParseNumber refuses; Malformed for one it reads.
NumberFault WhyNotANumber(std::string_view text, const NumberLocale& loc = UserNumberLocale());

// The text with each full-width form of an ASCII character (U+FF01 to U+FF5E,
// as a Japanese input method types digits, signs and the full stop) replaced
// by that character; everything else stays as it is.
std::string HalfWidth(std::string_view text);

}  // namespace cmmn
