#include "analysis/Density.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/Posterior.h"
#include "cmmn/cmmn.h"
#include "cmmn/qSort.h"
#include "tests/support/LinesSink.h"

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

// Draws of each parameter in a chain order of their own, with many equal
// values; with `zero`, a zero in mu1 and sigma2 sends those two through
// quicksort instead of the radix sort.
ChainDraws WaveDraws(int n, bool zero)
{
    ChainDraws draws;
    for (Param p : kParams) {
        const auto k = static_cast<double>(ChainDraws::Index(p));
        for (int i = 0; i < n; ++i)
            draws[p].push_back(std::floor(std::sin(i * 0.01 * (k + 1)) * 40) / 10 + 10 + k);
    }
    if (zero)
        draws[Param::Mu1][7] = draws[Param::Sgm2][7] = 0;
    return draws;
}

std::vector<double> QSorted(std::vector<double> v)
{
    cmmn::qSort(v.data(), 0, static_cast<int>(v.size()) - 1);
    return v;
}

// A posterior holds each parameter's draws as qSort sorts them, bit for bit,
// beside their chain order (unless told to drop it), and its mu1 curve at
// the default bandwidth is the one ComputeDensity gives.
TEST(Posterior, SortsAsQSortAndPreparesTheMu1Curve)
{
    for (const bool zero : {false, true}) {
        SCOPED_TRACE(zero ? "with a zero" : "without a zero");
        const ChainDraws draws = WaveDraws(5000, zero);
        const Posterior posterior(draws, true);
        const Posterior sortedOnly(draws, true, false);
        EXPECT_EQ(posterior.Draws(), 5000);
        for (Param p : kParams) {
            SCOPED_TRACE(std::string(ShortName(p)));
            const std::vector<double> sorted = QSorted(draws[p]);
            EXPECT_EQ(posterior.Sorted(p), sorted);
            EXPECT_EQ(posterior.Chain(p), draws[p]);
            EXPECT_EQ(sortedOnly.Sorted(p), sorted);
            EXPECT_TRUE(sortedOnly.Chain(p).empty());
        }
        const double h = *DefaultBandwidth(posterior, Param::Mu1);
        const std::vector<double>& mu1 = posterior.Sorted(Param::Mu1);
        ASSERT_NE(posterior.PreparedMu1(h), nullptr);
        EXPECT_EQ(CurveBits(*posterior.PreparedMu1(h)), CurveBits(ComputeDensity(mu1.data(), 5000, h)));
        EXPECT_EQ(posterior.PreparedMu1(h * 2), nullptr);
        EXPECT_EQ(Posterior(draws, false).PreparedMu1(h), nullptr);
    }
}

// Every drawing over a posterior is the curve computed afresh from its
// sorted draws, at the default bandwidth (mu1's the prepared one) and at
// another; the block without the curve is the block of the drawing.
TEST(Posterior, DrawDensityIsTheCurveOfTheSortedDraws)
{
    const Posterior posterior(WaveDraws(5000, false), true);
    for (Param p : kParams) {
        SCOPED_TRACE(std::string(ShortName(p)));
        const double h = *DefaultBandwidth(posterior, p);
        EXPECT_EQ(DrawRange(posterior, p), posterior.Sorted(p).back() - posterior.Sorted(p).front());
        for (const double width : {h, h * 2}) {
            const DensityCurve fresh = ComputeDensity(posterior.Sorted(p).data(), posterior.Draws(), width);
            testing::LinesSink drawn, written;
            EXPECT_EQ(CurveBits(DrawDensity(&drawn, posterior, p, width)), CurveBits(fresh));
            WriteDensityBlockOf(written, posterior, p, width);
            EXPECT_EQ(written.lines, drawn.lines);
            ASSERT_EQ(drawn.lines.size(), 3u);
        }
    }
}

// The desktop program's one fill of the sample store: the sorted draws.
TEST(Posterior, FillsTheSampleStoreWithTheSortedDraws)
{
    const Posterior posterior(WaveDraws(3000, true), false);
    FillSampleStore(posterior);
    EXPECT_EQ(cmmn::n_data, 3000);
    for (Param p : kParams)
        EXPECT_EQ(cmmn::SampleStore(p), posterior.Sorted(p)) << ShortName(p);
}

}  // namespace
}  // namespace Kestrane
