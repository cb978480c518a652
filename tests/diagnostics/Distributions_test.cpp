#include "diagnostics/Distributions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Kestrane;

namespace {

// Expected values from R 4.2 (qnorm, qbeta), printed with 17 digits.
struct NormalCase {
    double p, z;
};

const NormalCase kNormal[] = {
    {1e-300, -37.047096299361201},   {1e-10, -6.3613409024040557},
    {0.001, -3.0902323061678132},    {0.025, -1.9599639845400538},
    {0.075, -1.4395314709384557},  // just beyond the central region
    {0.3, -0.52440051270804067},     {0.5, 0},
    {0.9, 1.2815515655446008},       {0.975, 1.9599639845400536},
    {1 - 1e-12, 7.0344869100478356},
};

struct BetaCase {
    double p, a, b, x;
};

// Shapes like those of the Monte Carlo error of a quantile: ESS p + 1 and
// ESS (1 - p) + 1, from a few to thousands.
const BetaCase kBeta[] = {
    {0.1586553, 2, 3, 0.18530113734156406},
    {0.8413447, 151.2, 5849.1, 0.027219991634741647},
    {0.1586553, 3000.5, 3000.5, 0.49354556685460049},
    {0.5, 0.5, 0.5, 0.49999999999999989},
    {0.99, 1, 40, 0.10874906186625444},
};

}  // namespace

TEST(NormalQuantile, AgreesWithR)
{
    for (const NormalCase& c : kNormal) {
        SCOPED_TRACE(c.p);
        EXPECT_NEAR(NormalQuantile(c.p), c.z, 4 * std::numeric_limits<double>::epsilon() * std::fabs(c.z));
    }
}

TEST(NormalQuantile, EndsAndOutside)
{
    EXPECT_EQ(NormalQuantile(0), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(NormalQuantile(1), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(NormalQuantile(-0.1)));
    EXPECT_TRUE(std::isnan(NormalQuantile(1.5)));
    EXPECT_TRUE(std::isnan(NormalQuantile(std::numeric_limits<double>::quiet_NaN())));
}

TEST(BetaQuantile, AgreesWithR)
{
    for (const BetaCase& c : kBeta) {
        SCOPED_TRACE(testing::Message() << "p " << c.p << " a " << c.a << " b " << c.b);
        EXPECT_NEAR(BetaQuantile(c.p, c.a, c.b), c.x, 1e-12 * c.x);
        // The log-gamma terms of a + b near 6000 cancel to about 1e-12.
        EXPECT_NEAR(BetaCdf(c.x, c.a, c.b), c.p, 1e-11);
    }
}
