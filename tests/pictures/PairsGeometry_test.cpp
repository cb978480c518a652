/*
 * Checks the layout of the picture that plots five sampled parameters against each other: scatters
 * below the diagonal, densities on it. Made-up wave chains and bump-shaped curves go into
 * LayoutPairsPicture, and the tests read back the panels, the ticks and the flat list of chart
 * items. Items carry no panel index, so a test tells them apart by type, point count, order or
 * position. The inputs are computed without random numbers, so each run sees the same picture.
 */
#include "pictures/PairsGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "tests/pictures/ChartTestSupport.h"

using namespace Kestrane;
using namespace Kestrane::testing;

namespace {

const std::array<std::string, 5> kNames = {"mu1", "mu2", "sigma1", "sigma2", "rho"};

// Draws along a slow wave, each parameter on its own scale.
ParamChains Waves(std::size_t draws)
{
    // Each draw is centre + spread * sin(0.001 * i * (p + 1)). Over 100000 draws mu1 goes through
    // about 16 waves and rho through about 80, so the chains fill their ranges, such as 163 to 167
    // for mu1, and no two move in step.
    ParamChains chains;
    const double centre[] = {165, 60, 8, 12, 0.75};
    const double spread[] = {2, 2.5, 1, 1.5, 0.1};
    for (std::size_t p = 0; p < 5; ++p)
        for (std::size_t i = 0; i < draws; ++i)
            chains[kParams[p]].push_back(centre[p] +
                                         spread[p] * std::sin(0.001 * static_cast<double>(i * (p + 1))));
    return chains;
}

DensityCurve Bump(double lo, double hi)
{
    DensityCurve curve;
    curve.lo = lo;
    curve.hi = hi;
    curve.range = hi - lo;
    // The loop includes its upper bound, so the grid has kGridIntervals + 1 points; the layout
    // test recognises density curves by that count.
    for (int i = 0; i <= kGridIntervals; ++i)
        curve.grid.push_back(1 + std::cos(3.14159 * (i - 500) / 500.0));
    // The curve's highest value is 2, at i = 500, so a top of 2.2 leaves a tenth of headroom.
    curve.top = 2.2;
    return curve;
}

// A bump over each parameter's draws.
std::array<DensityCurve, 5> Bumps(const ParamChains& chains)
{
    std::array<DensityCurve, 5> curves;
    for (std::size_t p = 0; p < 5; ++p) {
        // minmax_element returns iterators that are dereferenced below, so each chain needs at
        // least one draw.
        const auto [lo, hi] = std::minmax_element(chains[kParams[p]].begin(), chains[kParams[p]].end());
        curves[p] = Bump(*lo, *hi);
    }
    return curves;
}

TEST(PairsPictureSize, FivePanelsOfTheSmallestPictureAtLeast)
{
    // The minimum of 500 is applied to width and height separately: 2000 by 100 becomes 2000 by
    // 500, with the width kept.
    EXPECT_EQ(PairsPictureSize(100, 100), (std::array<int, 2>{500, 500}));
    EXPECT_EQ(PairsPictureSize(718, 800), (std::array<int, 2>{718, 800}));
    EXPECT_EQ(PairsPictureSize(2000, 100), (std::array<int, 2>{2000, 500}));
}

TEST(PairsLayout, ThinnedScatterUnderTheDensities)
{
    const ParamChains chains = Waves(100000);
    const std::array<DensityCurve, 5> curves = Bumps(chains);
    // These are pointers into curves, which must outlive the layout call; a null entry means a
    // parameter has no curve.
    std::array<const DensityCurve*, 5> shown{};
    for (std::size_t p = 0; p < 5; ++p)
        shown[p] = &curves[p];
    shown[3] = nullptr;  // sigma2's draws without a curve
    const PairsPicture picture = LayoutPairsPicture(718, 800, chains, shown, kNames, HalfEm);
    EXPECT_EQ(picture.thinned, kPairsDraws);
    // The title, or its start where the picture is too narrow for it.
    EXPECT_EQ(PairsTitle(kPairsDraws, 100000).rfind(picture.title, 0), 0u);
    // rfind with position 0 can match just at the start, so this is a prefix test.
    EXPECT_EQ(picture.title.rfind("2000 of 100000 draws", 0), 0u);

    std::vector<ChartDots> scatters;
    std::vector<ChartLine> curvesDrawn;
    for (const ChartItem& item : picture.chart.items) {
        if (const auto* d = std::get_if<ChartDots>(&item))
            scatters.push_back(*d);
        // Axis lines and ticks are ChartLine items too, so the point count picks out the
        // densities.
        if (const auto* l = std::get_if<ChartLine>(&item); l && l->points.size() == kGridIntervals + 1u)
            curvesDrawn.push_back(*l);
    }
    // Rows 1 to 4 below the diagonal hold 1 + 2 + 3 + 4 = 10 scatters. Four curves remain of five
    // because sigma2's pointer is null.
    ASSERT_EQ(scatters.size(), 10u);
    EXPECT_EQ(curvesDrawn.size(), 4u);
    // Panel by panel below the diagonal, row by row.
    std::size_t k = 0;
    for (int r = 1; r < 5; ++r) {
        // k advances with the panels, so scatter 0 belongs to row 1, column 0, scatter 1 to row 2,
        // column 0 and scatter 2 to row 2, column 1. A layout that emits them in another order
        // fails here.
        for (int c = 0; c < r; ++c, ++k) {
            SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
            const BoxF& panel = picture.panels[r][c];
            EXPECT_GT(scatters[k].centres.size(), 100u);
            EXPECT_LE(scatters[k].centres.size(), kPairsDraws);
            // A dot's centre is tested as a box of no width and height.
            for (const PointF& p : scatters[k].centres)
                EXPECT_TRUE(panel.Contains({p.x, p.y, p.x, p.y}));
        }
    }
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            if (c > r)
                continue;
            for (int r2 = 0; r2 < 5; ++r2)
                for (int c2 = 0; c2 <= r2; ++c2)
                    if (r2 != r || c2 != c) {
                        EXPECT_FALSE(picture.panels[r][c].Overlaps(picture.panels[r2][c2]));
                    }
        }
    }
    for (int p = 0; p < 5; ++p) {
        EXPECT_GE(picture.columnTicks[p].values.size(), 2u);
        // Row 0 holds nothing but a density panel, so no parameter values are expected along its
        // side.
        if (p > 0) {
            EXPECT_GE(picture.rowTicks[p].values.size(), 2u);
        }
    }
}

// Each diagonal panel but the last (whose values are the bottom row's)
// has an x axis: two values at least over its top edge, inside its column,
// and the parameter's name over them.
TEST(PairsLayout, DiagonalDensitiesWithAnXAxis)
{
    const ParamChains chains = Waves(100000);
    const std::array<DensityCurve, 5> curves = Bumps(chains);
    std::array<const DensityCurve*, 5> shown{};
    for (std::size_t p = 0; p < 5; ++p)
        shown[p] = &curves[p];
    for (const auto& [width, height] : {std::pair{718, 800}, std::pair{500, 500}, std::pair{1600, 1200}}) {
        const PairsPicture picture = LayoutPairsPicture(width, height, chains, shown, kNames, HalfEm);
        for (int p = 0; p < 4; ++p) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " " + kNames[p]);
            const BoxF& panel = picture.panels[p][p];
            int values = 0;
            // Stays at -1 when the name is not found, which the check after the loop catches.
            double nameBottom = -1;
            for (const ChartItem& item : picture.chart.items) {
                const auto* t = std::get_if<ChartText>(&item);
                if (t == nullptr)
                    continue;
                const BoxF box = t->Box();
                // Pixel y grows downwards, so above the panel means a smaller y. The text must end
                // within three of its own heights of the top edge, which shuts out labels of
                // panels further up.
                const bool above = box.bottom <= panel.top && box.bottom > panel.top - 3 * t->pixels;
                // The name is tested before the values because "mu1" contains a digit and would
                // otherwise count as one.
                if (t->text == kNames[p] && box.bottom <= panel.top && box.left >= panel.left - 1)
                    nameBottom = box.bottom;
                else if (above && box.left >= panel.left - t->pixels &&
                         box.right <= panel.right + t->pixels &&
                         t->text.find_first_of("0123456789") != std::string::npos)
                    ++values;
            }
            EXPECT_GE(values, 2);
            EXPECT_GE(nameBottom, 0);
        }
    }
}

}  // namespace
