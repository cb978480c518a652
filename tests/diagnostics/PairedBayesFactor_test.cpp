#include "diagnostics/PairedBayesFactor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Kestrane {
namespace {

// log BF10, log BF+0 and log BF-0 as mpmath integrates them over the
// standardised effect itself at 30 digits, with no inverse-gamma mixture
// (make-reference-paired.py): n differences of t statistic t, prior scale R.
const struct {
    long long n;
    double t, scale, log10, logPlus0, logMinus0;
} kReference[] = {
    {10, 2.5, 0.70710678118654752, 0.86440475837186045, 1.5322639935871052, -2.1324928542598433},
    {30, -1.2, 0.70710678118654752, -0.98517135453522927, -2.3409735421816308, -0.42998849483337132},
    {5, 0.4, 1.0, -1.0989900077070494, -0.84593099018112686, -1.4386101953983075},
    {50, 3.7, 0.5, 3.9666513148480204, 4.6593199028305369, -2.9851016828714321},
    {200, 0.0161, 0.70710678118654752, -2.5380101979490513, -2.5253526773672407, -2.5508299874748593},
    {3, 6.0, 0.70710678118654752, 1.3067813820082834, 1.9671487247718458, -1.4343582390854207},
};

// Each factor to 1e-6 relative: its logarithm to 1e-6 absolute.
TEST(PairedBayesFactor, AgreesWithAnIntegralOverTheEffect)
{
    for (const auto& c : kReference) {
        SCOPED_TRACE("n " + std::to_string(c.n) + ", t " + std::to_string(c.t));
        const PairedFactors f = PairedBayesFactors(c.n, c.t, c.scale);
        EXPECT_NEAR(f.log10, c.log10, 1e-6);
        EXPECT_NEAR(f.logPlus0, c.logPlus0, 1e-6);
        EXPECT_NEAR(f.logMinus0, c.logMinus0, 1e-6);
    }
}

// The one-sided factors average to the two-sided one, and turning t round
// swaps them.
TEST(PairedBayesFactor, OneSidedFactorsAverageToTheTwoSided)
{
    const PairedFactors up = PairedBayesFactors(25, 1.7, 0.7), down = PairedBayesFactors(25, -1.7, 0.7);
    EXPECT_NEAR((std::exp(up.logPlus0) + std::exp(up.logMinus0)) / 2, std::exp(up.log10), 1e-12);
    EXPECT_NEAR(up.logPlus0, down.logMinus0, 1e-12);
    EXPECT_NEAR(up.log10, down.log10, 1e-12);
}

TEST(PairedBayesFactor, StudentCdf)
{
    // Cauchy at nu = 1; SciPy's t.cdf(-2.5, 7); symmetric.
    EXPECT_NEAR(StudentCdf(1, 1), 0.75, 1e-14);
    EXPECT_NEAR(StudentCdf(-2.5, 7), 0.020496109292876437, 1e-12);
    EXPECT_NEAR(StudentCdf(0.3, 4) + StudentCdf(-0.3, 4), 1, 1e-15);
}

}  // namespace
}  // namespace Kestrane
