/*
 * Checks how numbers are turned into text and read back, with the decimal point and the minus sign
 * taken from a NumberLocale that is passed in or set as the user's. Most tests walk a table of
 * inputs and expected results and name the row in a trace; one compares random doubles with
 * printf's "%.15G" instead. The user locale and the C library's locale are state of the whole
 * process, so the tests that change them set them back to the full-stop ones at their end.
 */
#include "cmmn/NumberFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

using cmmn::FormatFixed;
using cmmn::FormatGeneral;
using cmmn::FormatInt;
using cmmn::NumberLocale;
using cmmn::PadLeft;
using cmmn::ParseNumber;

// Built from NumberLocale's default members, which the tests expect to give a full stop and an
// ASCII minus.
const NumberLocale kC{};
// The members are, in order, the name used in traces, the decimal point and the minus sign.
const NumberLocale kComma{"de_DE.UTF-8", ",", "-"};
// A locale whose minus sign is U+2212.
const NumberLocale kMinus2212{"sv_SE.UTF-8", ",", "\u2212"};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A row for FormatFixed: v written with the given number of digits after the decimal point.
struct FixedCase {
    const char* name;
    double v;
    int decimals;
    const char* expected;
};

// The doubles nearest to 1.000005, 2.675, 1.005, 0.2345 and 0.123455 all lie
// a little below the decimal tie, so printf's "%.5f" / "%.2f" rounds them
// down; rounding to 15 significant digits first makes them exact ties, which
// go away from zero.
const FixedCase kFixedCases[] = {
    {"rate", 0.2345, 5, "0.23450"},
    {"rate from counts", 2345.0 / 10000.0, 5, "0.23450"},
    {"whole", 2.0, 5, "2.00000"},
    {"zero", 0.0, 5, "0.00000"},
    {"negative zero", -0.0, 5, "0.00000"},
    {"tiny negative is zero", -0.000001, 5, "0.00000"},
    {"below half a unit", 2.5e-6, 5, "0.00000"},
    {"tie up", 0.000025, 5, "0.00003"},
    {"tie away from zero", -0.000005, 5, "-0.00001"},
    {"binary below tie", 1.000005, 5, "1.00001"},
    {"negative binary below tie", -1.000005, 5, "-1.00001"},
    {"nearest double to 0.123455", 0.123455, 5, "0.12346"},
    {"three ulps below 0.123455", 0.12345499999999995, 5, "0.12346"},
    {"decided before the 15th digit", 0.1234549999999, 5, "0.12345"},
    {"carry into a new digit", 9.999995, 5, "10.00000"},
    {"carry from all nines", 99999.999995, 5, "100000.00000"},
    {"negative", -1234.56789, 5, "-1234.56789"},
    {"only 15 digits kept", 123456789012345678.0, 5, "123456789012346000.00000"},
    {"large", 1e20, 5, "100000000000000000000.00000"},
    {"subnormal", 5e-324, 5, "0.00000"},
    {"F3 tie", 0.2345, 3, "0.235"},
    {"F3 binary below tie", 1.0005, 3, "1.001"},
    {"F3 binary above tie", 0.0125, 3, "0.013"},
    {"F3 down", 123.4564999, 3, "123.456"},
    {"F3 default width", 0.12, 3, "0.120"},
    {"F2 tie", 2.675, 2, "2.68"},
    {"F2 negative tie", -1.005, 2, "-1.01"},
    {"F2 negative to zero", -0.004, 2, "0.00"},
    {"F2 one", 0.995, 2, "1.00"},
    {"F0", 2.5, 0, "3"},
    {"NaN", kNaN, 5, "NaN"},
    {"infinity", kInf, 5, "Infinity"},
    {"minus infinity", -kInf, 5, "-Infinity"},
};

TEST(NumberFormat, FormatFixedTable)
{
    for (const FixedCase& c : kFixedCases) {
        SCOPED_TRACE(c.name);
        // The rounding runs in two steps. 0.12345499999999995 becomes 0.123455000000000 at 15
        // digits, a tie, and so 0.12346; 0.1234549999999 has only 13 digits, stays below the tie
        // and gives 0.12345. The minus goes when no digit but zero is left: -0.000001 gives
        // 0.00000, while -0.000005 keeps it as -0.00001.
        EXPECT_EQ(FormatFixed(c.v, c.decimals, kC), c.expected);
    }
}

// A row for FormatGeneral, which has no column for decimals because it keeps up to 15 significant
// digits and drops trailing zeros.
struct GeneralCase {
    const char* name;
    double v;
    const char* expected;
};

const GeneralCase kGeneralCases[] = {
    {"small exponent", 0.00001, "1E-05"},
    {"small exponent with fraction", 1.5e-5, "1.5E-05"},
    {"last fixed below one", 0.0001, "0.0001"},
    {"rounds up into fixed", 0.000099999999999999995, "0.0001"},
    {"whole", 123456, "123456"},
    {"fraction", 1.5, "1.5"},
    {"negative whole", -2, "-2"},
    {"tenth", 0.1, "0.1"},
    {"third", 1.0 / 3.0, "0.333333333333333"},
    {"fifteen nines", 999999999999999.0, "999999999999999"},
    {"exponent 15", 1e15, "1E+15"},
    {"two times 10^15", 2e15, "2E+15"},
    {"exact tie goes to even", 1000000000000005.0, "1E+15"},
    {"exact tie goes to even, up", 1000000000000015.0, "1.00000000000002E+15"},
    {"rounds up into exponent", 999999999999999.5, "1E+15"},
    {"seventeen digits", 123456789012345678.0, "1.23456789012346E+17"},
    {"three-digit exponent", 1e100, "1E+100"},
    {"smallest subnormal", 5e-324, "4.94065645841247E-324"},
    {"largest", 1.7976931348623157e308, "1.79769313486232E+308"},
    {"negative small", -2.5e-7, "-2.5E-07"},
    {"zero", 0.0, "0"},
    {"negative zero", -0.0, "0"},
    {"NaN", kNaN, "NaN"},
    {"infinity", kInf, "Infinity"},
    {"minus infinity", -kInf, "-Infinity"},
};

TEST(NumberFormat, FormatGeneralTable)
{
    for (const GeneralCase& c : kGeneralCases) {
        SCOPED_TRACE(c.name);
        // The rounding to 15 digits comes before the choice of form. 999999999999999.5 rounds to
        // 10^15, whose exponent is no longer below 15, so it is written 1E+15;
        // 0.000099999999999999995 rounds to 0.0001, whose exponent -4 is the lowest still written
        // in fixed form. An exact tie goes to the even digit here, not away from zero as in
        // FormatFixed.
        EXPECT_EQ(FormatGeneral(c.v, kC), c.expected);
    }
}

// Gives the reference text from the C library. It takes its decimal point from the global C
// locale, so the caller must have set "C" first.
std::string Printf15G(double v)
{
    // The longest text has 22 characters, such as -4.94065645841247E-324, so nothing is cut.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    return buf;
}

// Random bit patterns cover every exponent; random short decimals hit the
// values people type, where the 15-digit rounding and the switch between
// fixed and exponent form are decided.
TEST(NumberFormat, FormatGeneralMatchesPrintf)
{
    // Under a comma-decimal locale printf would write "1,5" and nearly every comparison below
    // would fail for the wrong reason, hence an ASSERT.
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    // The fixed seed repeats the same bit patterns on every run. The distributions further down
    // may map them to other values under another standard library.
    std::mt19937_64 gen(20240611u);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = gen();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        // Here the two differ by design: "%G" writes INF, NAN and -0 where FormatGeneral gives
        // Infinity, NaN and 0.
        if (!std::isfinite(v) || v == 0)
            continue;
        // ASSERT stops at the first mismatch instead of printing up to 200000 of them. The bits
        // identify v exactly, which a rounded decimal in the message might not.
        ASSERT_EQ(FormatGeneral(v, kC), Printf15G(v)) << "bits " << bits;
    }
    std::uniform_int_distribution<long long> mantissa(-99999999, 99999999);
    // With mantissas of up to eight digits the magnitudes run from 1e-25 to about 1e33, across
    // both switches of form, at 1e-4 and at 1e15.
    std::uniform_int_distribution<int> exponent(-25, 25);
    for (int i = 0; i < 200000; ++i) {
        const long long m = mantissa(gen);
        if (m == 0)
            continue;
        // A rounding error in pow or in the product does no harm, since both sides format the same
        // v.
        const double v = static_cast<double>(m) * std::pow(10.0, exponent(gen));
        ASSERT_EQ(FormatGeneral(v, kC), Printf15G(v)) << "mantissa " << m;
    }
}

TEST(NumberFormat, FormatInt)
{
    EXPECT_EQ(FormatInt(0, kC), "0");
    EXPECT_EQ(FormatInt(100000, kC), "100000");
    EXPECT_EQ(FormatInt(-5, kC), "-5");
    // The sign comes from the locale for integers too.
    EXPECT_EQ(FormatInt(-5, kMinus2212), "\u22125");
    // The magnitude of the smallest long long does not fit in a long long, so an implementation
    // that simply negates the value would overflow.
    EXPECT_EQ(FormatInt(std::numeric_limits<long long>::min(), kC), "-9223372036854775808");
}

TEST(NumberFormat, CommaLocale)
{
    EXPECT_EQ(FormatFixed(-1234.56789, 5, kComma), "-1234,56789");
    EXPECT_EQ(FormatFixed(2.675, 2, kComma), "2,68");
    // The rule that a result of zero has no minus holds whatever the locale.
    EXPECT_EQ(FormatFixed(-0.000001, 5, kComma), "0,00000");
    EXPECT_EQ(FormatFixed(-1.5, 3, kMinus2212), "\u22121,500");
    EXPECT_EQ(FormatFixed(-kInf, 5, kMinus2212), "\u2212Infinity");
    EXPECT_EQ(FormatGeneral(1.5e-5, kComma), "1,5E-05");
    EXPECT_EQ(FormatGeneral(0.0001, kComma), "0,0001");
    EXPECT_EQ(FormatGeneral(123456, kComma), "123456");
    EXPECT_EQ(FormatGeneral(-2.5, kMinus2212), "\u22122,5");
    // Only the leading minus and the decimal point follow the locale; the exponent keeps its ASCII
    // minus.
    EXPECT_EQ(FormatGeneral(-2.5e-7, kMinus2212), "\u22122,5E-07");
}

TEST(NumberFormat, UserLocaleIsCUntilSet)
{
    // Holds only as long as nothing run earlier in the same process has left another user locale
    // set.
    EXPECT_EQ(cmmn::UserNumberLocale().decimalPoint, ".");
    EXPECT_EQ(FormatFixed(1.5, 5), "1.50000");
    cmmn::SetUserNumberLocale(kComma);
    // Calls without a locale argument use the one set last, here for writing and below for
    // reading.
    EXPECT_EQ(FormatFixed(1.5, 5), "1,50000");
    EXPECT_EQ(ParseNumber("1,5"), 1.5);
    // The setting outlasts this test, so it goes back to kC. The checks above are EXPECTs, which
    // carry on after a failure and so still reach this line.
    cmmn::SetUserNumberLocale(kC);
    EXPECT_EQ(FormatGeneral(1.5), "1.5");
}

TEST(NumberFormat, PadLeft)
{
    EXPECT_EQ(PadLeft("123456", 10), "    123456");
    EXPECT_EQ(PadLeft("", 3), "   ");
    // Text longer than the width comes back whole: 20 characters in a field of 10 are not cut.
    EXPECT_EQ(PadLeft("1.23456789012346E+17", 10), "1.23456789012346E+17");
    EXPECT_EQ(PadLeft("1234567890", 10), "1234567890");
    // Counted in characters, not bytes: U+2212 and kanji are three bytes each.
    EXPECT_EQ(PadLeft("\u22121", 4), "  \u22121");
    // Each kanji counts as one character, however wide it is drawn: two of them in a field of 4
    // leave two spaces.
    EXPECT_EQ(PadLeft("日本", 4), "  日本");
}

// A row for ParseNumber; an expected nullopt means that the text is refused.
struct ParseCase {
    const NumberLocale* loc;
    const char* text;
    std::optional<double> expected;
};

const ParseCase kParseCases[] = {
    {&kC, "1.5", 1.5},
    {&kC, "-2", -2.0},
    {&kC, "+3", 3.0},
    {&kC, "3.0E-2", 0.03},
    {&kC, "3.0e-2", 0.03},
    {&kC, "1e+2", 100.0},
    {&kC, "5.", 5.0},
    {&kC, ".5", 0.5},
    {&kC, "-.5e1", -5.0},
    {&kC, "007", 7.0},
    {&kC, "2e1", 20.0},
    {&kC, "0.1234549999999999999", 0.1234549999999999999},
    {&kC, "172.3", 172.3},
    {&kC, "1e-320", 1e-320},
    {&kC, "1e308", 1e308},
    {&kC, "1e-400", 0.0},
    {&kC, "0e999999999999999999999", 0.0},
    {&kC, "1e-99999999999999999999", 0.0},
    {&kC, "1e400", std::nullopt},
    {&kC, "-1e400", std::nullopt},
    {&kC, "1e99999999999999999999", std::nullopt},
    {&kC, "", std::nullopt},
    {&kC, ".", std::nullopt},
    {&kC, "+", std::nullopt},
    {&kC, "-", std::nullopt},
    {&kC, "-.", std::nullopt},
    {&kC, "e5", std::nullopt},
    {&kC, ".e5", std::nullopt},
    {&kC, "1e", std::nullopt},
    {&kC, "1e+", std::nullopt},
    {&kC, "1e1.5", std::nullopt},
    {&kC, "nan", std::nullopt},
    {&kC, "NaN", std::nullopt},
    {&kC, "inf", std::nullopt},
    {&kC, "-Infinity", std::nullopt},
    {&kC, "0x10", std::nullopt},
    {&kC, "1,000", std::nullopt},
    {&kC, "1,5", std::nullopt},
    {&kC, " 1", std::nullopt},
    {&kC, "1 ", std::nullopt},
    {&kC, "1..2", std::nullopt},
    {&kC, "1.2.3", std::nullopt},
    {&kC, "--1", std::nullopt},
    {&kC, "+-1", std::nullopt},
    {&kC, "1_000", std::nullopt},
    {&kC, "1.5f", std::nullopt},
    {&kC, "\uFF11", std::nullopt},
    {&kC, "\u22121", std::nullopt},
    {&kComma, "172,3", 172.3},
    {&kComma, "-2,5e-1", -0.25},
    {&kComma, ",5", 0.5},
    {&kComma, "5,", 5.0},
    {&kComma, "3", 3.0},
    {&kComma, "172.3", std::nullopt},
    {&kComma, "1.000,5", std::nullopt},
    {&kComma, ",", std::nullopt},
    {&kMinus2212, "\u22122,5", -2.5},
    {&kMinus2212, "-2,5", -2.5},
    {&kMinus2212, "1e\u22122", 0.01},
};

TEST(NumberFormat, ParseNumberTable)
{
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.loc->name + " " + c.text);
        // The whole text must be a number, with at least one digit before any exponent: "5." and
        // ".5" pass, "." and "1 " do not. Overflow is refused but underflow gives zero, and a zero
        // mantissa stays zero under any exponent. The comparison is exact, so the parser has to
        // find the same double as the compiler does for the literal.
        EXPECT_EQ(ParseNumber(c.text, *c.loc), c.expected);
    }
}

TEST(NumberFormat, ParseNumberLongDigitStrings)
{
    // Out of range by its digits alone, with no exponent: this is 10^400.
    const std::string huge = "1" + std::string(400, '0');
    EXPECT_EQ(ParseNumber(huge, kC), std::nullopt);
    EXPECT_EQ(ParseNumber("0." + std::string(400, '0') + "1", kC), 0.0);
    // Leading zeros add nothing to the magnitude, so a limit on the number of digits must not
    // count them.
    EXPECT_EQ(ParseNumber(std::string(400, '0') + "1.5", kC), 1.5);
}

// Why a text is not a number: a value beyond the double range, full-width
// characters that are a number once typed half-width, anything else.
TEST(NumberFormat, WhyNotANumberTable)
{
    using cmmn::NumberFault;
    const struct {
        const NumberLocale* loc;
        // A std::string, not a pointer as in ParseCase, because one row builds its text from 400
        // zeros.
        std::string text;
        NumberFault expected;
    } cases[] = {
        {&kC, "1e309", NumberFault::TooLarge},
        {&kC, "-1e400", NumberFault::TooLarge},
        {&kC, "1" + std::string(400, '0'), NumberFault::TooLarge},
        {&kC, "1e99999999999999999999", NumberFault::TooLarge},
        {&kComma, "2,5e309", NumberFault::TooLarge},
        {&kC, "\uFF11\uFF16\uFF15.\uFF12", NumberFault::FullWidth},  // １６５.２
        {&kC, "\uFF0D\uFF13\uFF0E\uFF15", NumberFault::FullWidth},   // －３．５
        {&kC, "165\uFF0E2", NumberFault::FullWidth},                 // a full-width full stop only
        {&kComma, "\uFF11\uFF0C\uFF15", NumberFault::FullWidth},     // １，５
        {&kC, "\uFF11\uFF16\uFF15kg", NumberFault::Malformed},       // not a number half-width either
        {&kC, "\uFF11\uFF0C\uFF15", NumberFault::Malformed},         // a comma in a full-stop locale
        {&kC, "\uFF4E\uFF41\uFF4E", NumberFault::Malformed},         // ｎａｎ
        {&kC, "1e308x", NumberFault::Malformed},
        {&kC, "five", NumberFault::Malformed},
        {&kC, "", NumberFault::Malformed},
        {&kC, "1e-400", NumberFault::Malformed},  // a number: zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loc->name + " " + c.text);
        // FullWidth is the answer only if the half-width text would parse in the same locale: a
        // full-width comma passes with kComma but not with kC. Malformed is also what comes back
        // for a text that does parse, as the last row shows.
        EXPECT_EQ(cmmn::WhyNotANumber(c.text, *c.loc), c.expected);
    }
}

TEST(NumberFormat, HalfWidth)
{
    // Full-width forms lie 0xFEE0 above their ASCII characters: U+FF11 less 0xFEE0 is 0x31, the
    // digit 1.
    EXPECT_EQ(cmmn::HalfWidth("\uFF11\uFF16\uFF15\uFF0E\uFF12"), "165.2");
    EXPECT_EQ(cmmn::HalfWidth("\uFF01\uFF5E"), "!~");  // the first and the last full-width form
    // U+FF00, U+FF5F, the ideographic space and kanji are not full-width
    // forms of ASCII; a cut sequence stays as it is.
    EXPECT_EQ(cmmn::HalfWidth("\uFF00\uFF5F\u3000身長"), "\uFF00\uFF5F\u3000身長");
    // EF BC are the first two bytes of a three-byte form, so the conversion must notice that the
    // text ends before the third.
    EXPECT_EQ(cmmn::HalfWidth("1\xEF\xBC"), "1\xEF\xBC");
    EXPECT_EQ(cmmn::HalfWidth("plain 1.5"), "plain 1.5");
}

TEST(NumberFormat, ParseNumberUnderflowKeepsSign)
{
    const std::optional<double> v = ParseNumber("-1e-400", kC);
    // ASSERT, because reading *v from an empty optional is undefined.
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, 0.0);
    // The comparison above cannot tell -0.0 from 0.0, which are equal, so the sign bit is looked
    // at directly.
    EXPECT_TRUE(std::signbit(*v));
}

// The formatting and parsing never consult the C library's locale: with the
// global locale set to a comma-decimal one, as the toolkit's application
// object does, the full-stop locale object still gets full stops. Skipped
// where no such locale is installed.
TEST(NumberFormat, IndependentOfGlobalLocale)
{
    const char* const candidates[] = {"de_DE.UTF-8", "de_DE.utf8",  "fr_FR.UTF-8",
                                      "fr_FR.utf8",  "nl_NL.UTF-8", "ru_RU.UTF-8"};
    const char* active = nullptr;
    for (const char* name : candidates) {
        // A failed setlocale returns null and leaves the locale as it was, so the loop can go on,
        // and the skip below has nothing to undo.
        if (std::setlocale(LC_ALL, name) != nullptr) {
            active = name;
            break;
        }
    }
    if (active == nullptr)
        GTEST_SKIP() << "no comma-decimal locale installed";
    SCOPED_TRACE(active);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    // Shows that the locale found does write a comma; without that the checks below would prove
    // nothing.
    EXPECT_STREQ(buf, "1,5");

    EXPECT_EQ(FormatFixed(-1234.56789, 5, kC), "-1234.56789");
    EXPECT_EQ(FormatGeneral(1.5e-5, kC), "1.5E-05");
    EXPECT_EQ(FormatGeneral(1.0 / 3.0, kC), "0.333333333333333");
    EXPECT_EQ(FormatInt(1000000, kC), "1000000");
    EXPECT_EQ(ParseNumber("1.5", kC), 1.5);
    EXPECT_EQ(ParseNumber("1,5", kC), std::nullopt);
    EXPECT_EQ(ParseNumber("1,5", kComma), 1.5);
    // The global locale outlives the test, and later code in the same process would otherwise
    // print commas.
    std::setlocale(LC_ALL, "C");
}

}  // namespace
