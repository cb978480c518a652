#include "analysis/Density.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Kestrane {
namespace {

const cmmn::NumberLocale kC{};

TEST(DefaultBandwidthText, ThreeDecimalsOrThreeSignificantDigits)
{
    const struct {
        double range;
        const char* text;
    } cases[] = {
        {0.06, "0.001"},  // 0.0012 shown and used with three decimals
        {1.0, "0.020"},       {123.4, "2.468"},        {0.025, "0.001"},  // 0.0005 rounds away from zero
        {0.02, "0.000400"},                                               // would read back as zero
        {0.0123, "0.000246"}, {1e-7, "0.00000000200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        EXPECT_EQ(DefaultBandwidthText(c.range, kC), c.text);
    }
    EXPECT_EQ(DefaultBandwidthText(0.02, cmmn::NumberLocale{"de_DE", ",", "-"}), "0,000400");
}

TEST(ComputeDensity, GridScaleModeAndLimits)
{
    // Two samples far apart: equal peaks at both ends of the grid.
    const double s[] = {0.0, 1.0};
    const DensityCurve c = ComputeDensity(s, 2, 0.01);
    ASSERT_EQ(c.grid.size(), 1001u);
    EXPECT_EQ(c.lo, 0.0);
    EXPECT_EQ(c.range, 1.0);
    // 1 / (sqrt(2 pi) * (2 * 0.01)) at each sample, nothing between them.
    EXPECT_EQ(c.grid[0], 19.947114020071638);
    EXPECT_EQ(c.grid[1000], 19.947114020071638);
    EXPECT_EQ(c.grid[250], 0.0);
    EXPECT_EQ(c.grid[500], 0.0);
    EXPECT_EQ(c.modeIndex, 0);  // the lowest of equal maxima
    EXPECT_EQ(c.mode, 0.0);
    EXPECT_EQ(c.top, 21.941825422078804);
    EXPECT_EQ(c.lower, 0.0);  // s[trunc(0.05)]
    EXPECT_EQ(c.upper, 1.0);  // s[trunc(1.95)]
}

TEST(ComputeDensity, ModeLiesOnTheGrid)
{
    std::vector<double> s;
    for (int i = 0; i < 4000; ++i)
        s.push_back(2.0 + 3.0 * std::sin(i * 0.001) * std::sin(i * 0.001));
    std::sort(s.begin(), s.end());
    const DensityCurve c = ComputeDensity(s.data(), 4000, 0.05);
    EXPECT_EQ(c.modeIndex, 13);
    EXPECT_EQ(c.mode, 2.0389999983821716);  // (13 / 1000) * range + lo
    EXPECT_EQ(c.top, 1.0954439405187817);
    for (double g : c.grid)
        EXPECT_LE(g, c.grid[static_cast<std::size_t>(c.modeIndex)]);
    EXPECT_EQ(c.lower, s[100]);
    EXPECT_EQ(c.upper, s[3900]);
}

}  // namespace
}  // namespace Kestrane
