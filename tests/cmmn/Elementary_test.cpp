// Each elementary function held against MPFR at 200 bits on arguments from
// the ranges the program gives it: within 1 ulp of the exact value, and the
// same bits on a second call. The arguments come from std::mt19937_64, whose
// sequence the C++ standard fixes.
#include "cmmn/Elementary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <mpfr.h>

namespace {

constexpr mpfr_prec_t kPrecision = 200;
constexpr int kDraws = 20000;

// An MPFR number that frees itself.
struct Big {
    mpfr_t v;
    Big() { mpfr_init2(v, kPrecision); }
    explicit Big(double x) : Big() { mpfr_set_d(v, x, MPFR_RNDN); }
    ~Big() { mpfr_clear(v); }
    Big(const Big&) = delete;
    Big& operator=(const Big&) = delete;
};

// |got - exact| in units of the last place of the exact value's binade,
// with the subnormal spacing 2^-1074 below the normal range.
double UlpError(double got, const Big& exact)
{
    const double nearest = mpfr_get_d(exact.v, MPFR_RNDN);
    if (std::isinf(nearest) || mpfr_zero_p(exact.v))
        return got == nearest ? 0 : std::numeric_limits<double>::infinity();
    if (!std::isfinite(got))
        return std::numeric_limits<double>::infinity();
    const long exponent = mpfr_get_exp(exact.v);  // exact = f 2^exponent, f in [1/2, 1)
    Big diff(got);
    mpfr_sub(diff.v, diff.v, exact.v, MPFR_RNDN);
    mpfr_abs(diff.v, diff.v, MPFR_RNDN);
    mpfr_mul_2si(diff.v, diff.v, -std::max(exponent - 53, -1074L), MPFR_RNDN);
    return mpfr_get_d(diff.v, MPFR_RNDN);
}

enum class Spread { Linear, Logarithmic };

struct Range {
    const char* name;
    double lo, hi;
    Spread spread;
    double y = 0;  // pow's exponent when fixed; 0 draws it from [yLo, yHi]
    double yLo = 0, yHi = 0;
};

struct Function {
    const char* name;
    double (*ours)(double);
    int (*exact)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
    std::vector<Range> ranges;
};

// A row shows its name where GoogleTest prints the parameter (ctest's names,
// --gtest_list_tests, failures) instead of a dump of its bytes.
void PrintTo(const Function& row, std::ostream* os)
{
    *os << row.name;
}

int ExactLgamma(mpfr_ptr rop, mpfr_srcptr op, mpfr_rnd_t rnd)
{
    int sign = 0;
    return mpfr_lgamma(rop, &sign, op, rnd);
}

double Draw(std::mt19937_64& g, double lo, double hi, Spread spread)
{
    const double u = static_cast<double>(g() >> 11) * 0x1p-53;
    if (spread == Spread::Linear)
        return lo + (hi - lo) * u;
    return std::exp2(std::log2(lo) + (std::log2(hi) - std::log2(lo)) * u);
}

const std::vector<Function>& Functions()
{
    static const std::vector<Function> table = {
        {"log",
         cmmn::log,
         mpfr_log,
         {{"the polar method's s", 0x1p-60, 1, Spread::Logarithmic},
          {"standard deviations", 1e-8, 1e8, Spread::Logarithmic},
          {"1 - r^2 near 1", 0.999, 1, Spread::Linear},
          {"near 1 from above", 1, 1.01, Spread::Linear},
          {"the whole normal range", 0x1p-1022, 0x1p1023, Spread::Logarithmic},
          {"subnormals", 0x1p-1074, 0x1p-1022, Spread::Logarithmic}}},
        {"exp",
         cmmn::exp,
         mpfr_exp,
         {{"acceptance log ratios", -746, 0, Spread::Linear},
          {"near 0", -0x1p-20, 0x1p-20, Spread::Linear},
          {"densities and Bayes factors", -50, 50, Spread::Linear},
          {"subnormal results", -745.2, -708, Spread::Linear},
          {"the normal results scaled after the sum", -708.5, -660, Spread::Linear},
          {"near overflow", 700, 709.78, Spread::Linear}}},
        {"log1p",
         cmmn::log1p,
         mpfr_log1p,
         {{"-x for x in (0, 1)", -0.999999, 0, Spread::Linear},
          {"small", 1e-12, 1, Spread::Logarithmic},
          {"b (1 - cos u)", 0, 10, Spread::Linear}}},
        {"log10",
         cmmn::log10,
         mpfr_log10,
         {{"bandwidths and deviations", 1e-300, 1e300, Spread::Logarithmic},
          {"draw counts", 1, 1e9, Spread::Linear}}},
        {"tanh",
         cmmn::tanh,
         mpfr_tanh,
         {{"Fisher's z", -18, 18, Spread::Linear}, {"small z", 1e-10, 1, Spread::Logarithmic}}},
        {"atanh",
         cmmn::atanh,
         mpfr_atanh,
         {{"correlations", -0.999999999, 0.999999999, Spread::Linear},
          {"small correlations", 1e-10, 0.5, Spread::Logarithmic}}},
        {"lgamma",
         cmmn::lgamma,
         ExactLgamma,
         {{"half degrees of freedom", 0.5, 1e7, Spread::Logarithmic},
          {"small shapes", 0.01, 0.5, Spread::Linear}}},
        {"sin",
         cmmn::sin,
         mpfr_sin,
         {{"angles", 0, 6.2832, Spread::Linear}, {"half angles", 0, 0.7854, Spread::Linear}}},
        {"cos",
         cmmn::cos,
         mpfr_cos,
         {{"angles", 0, 6.2832, Spread::Linear}, {"quadrature nodes", 0, 3.1416, Spread::Linear}}},
        {"atan", cmmn::atan, mpfr_atan, {{"slopes", -10, 10, Spread::Linear}}},
    };
    return table;
}

class ElementaryAgainstMpfr : public testing::TestWithParam<Function> {};

TEST_P(ElementaryAgainstMpfr, WithinOneUlpAndTheSameOnEveryCall)
{
    const Function& f = GetParam();
    std::mt19937_64 g(20270104);
    for (const Range& range : f.ranges) {
        SCOPED_TRACE(range.name);
        double worst = 0, worstAt = 0;
        for (int i = 0; i < kDraws; ++i) {
            const double x = Draw(g, range.lo, range.hi, range.spread);
            const double got = f.ours(x);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(f.ours(x))) << x;
            Big exact, arg(x);
            f.exact(exact.v, arg.v, MPFR_RNDN);
            const double error = UlpError(got, exact);
            if (!(error <= worst)) {
                worst = error;
                worstAt = x;
            }
        }
        EXPECT_LE(worst, 1.0) << f.name << " at " << std::hexfloat << worstAt;
    }
}

INSTANTIATE_TEST_SUITE_P(Functions, ElementaryAgainstMpfr, testing::ValuesIn(Functions()),
                         [](const testing::TestParamInfo<Function>& row) {
                             return std::string(row.param.name);
                         });

// pow as the gamma variates call it, p^(1 / a) and z^(a - 1), and as the
// charts call it, 10^k.
TEST(ElementaryPow, WithinOneUlpAndTheSameOnEveryCall)
{
    struct Row {
        const char* name;
        double xLo, xHi, yLo, yHi;
    };
    const Row rows[] = {
        {"p^(1 / a)", 1e-12, 1, 0.02, 20},
        {"z^(a - 1)", 1e-12, 1, -0.95, 50},
        {"bases above 1", 1, 1e6, -20, 20},
    };
    std::mt19937_64 g(20270105);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        double worst = 0;
        for (int i = 0; i < kDraws; ++i) {
            const double x = Draw(g, row.xLo, row.xHi, Spread::Logarithmic);
            const double y = Draw(g, row.yLo, row.yHi, Spread::Linear);
            const double got = cmmn::pow(x, y);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(cmmn::pow(x, y)));
            Big exact, bx(x), by(y);
            mpfr_pow(exact.v, bx.v, by.v, MPFR_RNDN);
            worst = std::max(worst, UlpError(got, exact));
        }
        EXPECT_LE(worst, 1.0);
    }
}

// Values the program relies on exactly: the charts build their steps from
// 10^k, k = 0 .. 22, which are doubles; log and exp at their edges.
TEST(ElementaryExactValues, AreExact)
{
    for (int k = 0; k <= 22; ++k) {
        SCOPED_TRACE(k);
        double power = 1;
        for (int i = 0; i < k; ++i)
            power *= 10;
        EXPECT_EQ(cmmn::pow(10.0, k), power);
    }
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* name;
        double got, expected;
    };
    const Row rows[] = {
        {"log 1", cmmn::log(1), 0},
        {"log 0", cmmn::log(0), -inf},
        {"log -0", cmmn::log(-0.0), -inf},
        {"log inf", cmmn::log(inf), inf},
        {"log 2", cmmn::log(2), 0x1.62e42fefa39efp-1},
        {"log of the smallest subnormal", cmmn::log(0x1p-1074), -0x1.74385446d71c3p+9},
        {"exp 0", cmmn::exp(0), 1},
        {"exp -inf", cmmn::exp(-inf), 0},
        {"exp inf", cmmn::exp(inf), inf},
        {"exp 710", cmmn::exp(710), inf},
        {"exp -746", cmmn::exp(-746), 0},
        {"exp -745.1", cmmn::exp(-745.1), 0x1p-1074},
        {"exp 1", cmmn::exp(1), 0x1.5bf0a8b145769p+1},
        {"log10 1000", cmmn::log10(1000), 3},
        {"atan 1 times 4", 4 * cmmn::atan(1), 0x1.921fb54442d18p+1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.got, row.expected);
    }
    EXPECT_TRUE(std::isnan(cmmn::log(-1)));
    EXPECT_TRUE(std::isnan(cmmn::log(std::nan(""))));
    EXPECT_TRUE(std::isnan(cmmn::exp(std::nan(""))));
}

}  // namespace

// The functions over many arguments give, argument for argument, the bits of
// the one-argument functions, whatever the count (a tail of one to three
// after the four- and two-lane forms) and wherever the arguments lie: the
// ranges the rho quadrature gives them, wide ones, the edges and the
// non-finite values.
TEST(ElementaryArrays, GiveTheBitsOfEachArgumentAlone)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Range {
        const char* name;
        double lo, hi;
    };
    const Range ranges[] = {
        {"the quadrature's log1p below", -1, 0},
        {"the quadrature's log1p above", 0, 1e6},
        {"the quadrature's sines", 0, 0.7854},
        {"near zero", -1e-300, 1e-300},
        {"wide", -1e15, 1e15},
        {"near -1", -1, -0.999999999},
    };
    const double edges[] = {0, -0.0, -1, 1, 0x1p-1074, -0x1p-1074, 1e308, -1e308, inf, -inf, std::nan("")};
    std::mt19937_64 bits(7);
    for (const Range& range : ranges) {
        SCOPED_TRACE(range.name);
        std::uniform_real_distribution<double> pick(range.lo, range.hi);
        for (std::size_t count : {1u, 2u, 3u, 5u, 20u, 1001u}) {
            std::vector<double> x(count);
            for (double& v : x)
                v = pick(bits);
            for (std::size_t i = 0; i < std::size(edges) && i < count; ++i)
                x[(i * 7) % count] = count > 20 ? edges[i] : x[(i * 7) % count];
            std::vector<double> logs(count), sines(count);
            cmmn::log1p(x.data(), logs.data(), count);
            cmmn::sin(x.data(), sines.data(), count);
            for (std::size_t i = 0; i < count; ++i) {
                ASSERT_EQ(std::bit_cast<std::uint64_t>(logs[i]),
                          std::bit_cast<std::uint64_t>(cmmn::log1p(x[i])))
                    << "log1p of " << x[i] << ", count " << count;
                ASSERT_EQ(std::bit_cast<std::uint64_t>(sines[i]),
                          std::bit_cast<std::uint64_t>(cmmn::sin(x[i])))
                    << "sin of " << x[i] << ", count " << count;
            }
        }
    }
}
