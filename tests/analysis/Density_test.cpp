#include "analysis/Density.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "cmmn/cmmn.h"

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

namespace Kestrane {
namespace {

std::uint64_t CurveBits(const DensityCurve& c)
{
    // A digest of every grid value's bits and the mode.
    std::uint64_t h = std::bit_cast<std::uint64_t>(c.mode);
    for (double g : c.grid)
        h = h * 1099511628211ull ^ std::bit_cast<std::uint64_t>(g);
    return h;
}

// A prepared curve is the one DrawDensity computes; a store filled anew in
// place (same address, same count) or another bandwidth is computed afresh.
TEST(PrepareDensity, IsTakenOnlyForTheSameDrawsAndBandwidth)
{
    std::vector<double> draws;
    for (int i = 0; i < 5000; ++i)
        draws.push_back(std::floor(std::sin(i * 0.01) * 40) / 10);
    std::sort(draws.begin(), draws.end());
    cmmn::smpl_mu1 = draws;
    cmmn::n_data = static_cast<int>(draws.size());
    const double h = *DefaultBandwidth(Param::Mu1);
    const DensityCurve fresh = ComputeDensity(draws.data(), cmmn::n_data, h);

    PrepareDensity(Param::Mu1);
    EXPECT_EQ(CurveBits(DrawDensity(nullptr, Param::Mu1, h)), CurveBits(fresh));

    PrepareDensity(Param::Mu1);
    EXPECT_EQ(CurveBits(DrawDensity(nullptr, Param::Mu1, h * 2)),
              CurveBits(ComputeDensity(draws.data(), cmmn::n_data, h * 2)));

    PrepareDensity(Param::Mu1);
    for (double& d : cmmn::smpl_mu1)
        d = d * 0.5;
    const DensityCurve halved = ComputeDensity(cmmn::smpl_mu1.data(), cmmn::n_data, h);
    EXPECT_EQ(CurveBits(DrawDensity(nullptr, Param::Mu1, h)), CurveBits(halved));
    EXPECT_NE(CurveBits(halved), CurveBits(fresh));
}

}  // namespace
}  // namespace Kestrane
