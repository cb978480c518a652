/*
 * Lays out whole figures for normal densities of very different place and scale and checks rules
 * that hold at any size, rather than exact pixels. Each case builds a curve, and for rho an exact
 * table and a prior as well, fills one request and lays it out at three sizes. The checks then
 * sort the chart's items by type, ink and shape, and compare them with positions computed from the
 * axis the picture itself reports. A last test pins the conversion from points to pixels.
 */
#include "pictures/FigureGeometry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/pictures/ChartTestSupport.h"

using namespace Kestrane;
using namespace Kestrane::testing;

namespace {

// A normal density of mean m and spread s on [m - 4 s, m + 4 s], its
// interval and mode where a normal's are.
DensityCurve Normal(double m, double s)
{
    DensityCurve c;
    c.lo = m - 4 * s;
    c.hi = m + 4 * s;
    c.range = c.hi - c.lo;
    double largest = 0;
    for (int i = 0; i <= kGridIntervals; ++i) {
        const double z = (c.lo + i * c.range / kGridIntervals - m) / s;
        // A true density, not a bell of height 1: its peak is about 0.4 / s, so 0.13 for a spread
        // of 3 and 1.3 million for 3e-7. The cases thereby try the height scale as well as the x
        // axis.
        c.grid.push_back(std::exp(-z * z / 2) / (s * std::sqrt(2 * std::numbers::pi)));
        largest = std::max(largest, c.grid.back());
    }
    c.top = 1.1 * largest;
    c.modeIndex = kGridIntervals / 2;
    c.mode = m;
    c.lower = m - 1.96 * s;
    c.upper = m + 1.96 * s;
    return c;
}

struct FigureCase {
    const char* name;
    double mean, spread;
    bool zeroTick;  // 0 lies in the axis's range
    bool rho;
    // Asks for a line at 0, which is drawn only if the axis reaches 0. The case "difference above
    // 0" asks for it with a curve from 6 to 18 and must get none.
    bool markZero;
};

// A row shows its name where GoogleTest prints the parameter (ctest's names,
// --gtest_list_tests, failures) instead of a dump of its bytes.
void PrintTo(const FigureCase& row, std::ostream* os)
{
    *os << row.name;
}

// The spreads near 1 and -1 are small enough to keep four of them inside rho's bounds: 0.9 + 4 *
// 0.02 = 0.98 and -0.95 - 4 * 0.012 = -0.998.
const FigureCase kCases[] = {
    {"rho about 0", 0.1, 0.2, true, true, false},
    {"rho near 1", 0.9, 0.02, false, true, false},
    {"rho near -1", -0.95, 0.012, false, true, false},
    {"difference across 0", -1.8, 2.4, true, false, true},
    {"difference above 0", 12, 1.5, false, false, true},
    {"large mean", 165000, 3, false, false, false},
    {"tiny spread", 1e-5, 3e-7, false, false, false},
};

class FigureLayoutTest : public ::testing::TestWithParam<FigureCase> {};

// Every text inside the picture, none over another; ticks round with 0
// among them wherever the axis covers it; the interval's shade between its
// limits, under the curve; the median's line at the median; the legend of
// rho's three curves clear of them.
TEST_P(FigureLayoutTest, TextsApartAndInsideZeroAmongTheTicks)
{
    const FigureCase& c = GetParam();
    const DensityCurve curve = Normal(c.mean, c.spread);
    // These live outside the rho branch because the request holds their addresses, which must stay
    // valid through the layout calls in the loop below.
    std::vector<double> at, exact;
    for (int k = 0; k <= 200; ++k) {
        at.push_back(curve.lo + k * curve.range / 200);
        const double z = (at.back() - c.mean) / c.spread;
        exact.push_back(std::exp(-z * z / 2) / (c.spread * std::sqrt(2 * std::numbers::pi)));
    }
    FigureRequest r;
    r.curve = &curve;
    r.median = c.mean;
    r.xTitle = "rho (anxiety score, depression score)";
    r.yTitle = "posterior density";
    r.medianForm = "median %1";
    r.markZero = c.markZero;
    if (c.rho) {
        r.exactAt = &at;
        r.exact = &exact;
        r.prior = 0.5;
        r.priorLo = -1;
        r.priorHi = 1;
        r.kernelName = "draws (kernel)";
        r.exactName = "exact posterior";
        r.priorName = "prior";
    }
    // The second size doubles the first in pixels and in resolution, so both are the same figure
    // on paper; the third is a screen size, higher than it is wide.
    for (const auto& [pw, ph, dpi] :
         {std::tuple{1004, 709, 300}, std::tuple{2008, 1418, 600}, std::tuple{718, 800, 96}}) {
        SCOPED_TRACE(std::to_string(pw) + "x" + std::to_string(ph));
        r.dpi = dpi;
        const FigurePicture picture = LayoutFigure(pw, ph, r, HalfEm);
        EXPECT_TRUE(picture.title.empty());
        EXPECT_GE(picture.pixels, FigurePixels(kFigureLeastPoints, dpi));
        EXPECT_LE(picture.pixels, FigurePixels(kFigureMostPoints, dpi));
        const BoxF whole{0, 0, static_cast<double>(pw), static_cast<double>(ph)};
        const std::vector<ChartText> texts = ItemsOf<ChartText>(picture.chart);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_TRUE(whole.Contains(texts[i].Box())) << texts[i].text;
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(texts[i].Box().Overlaps(texts[j].Box()))
                    << texts[i].text << " / " << texts[j].text;
            // A text may lie wholly in the legend, as its own names do, or wholly outside it; one
            // that straddles its edge fails.
            if (c.rho) {
                EXPECT_FALSE(picture.legend.Overlaps(texts[i].Box()) &&
                             !picture.legend.Contains(texts[i].Box()))
                    << texts[i].text;
            }
        }
        EXPECT_GE(picture.x.values.size(), 3u);
        bool zero = false;
        for (double v : picture.x.values) {
            // A tick is round when it is a whole multiple of the step. The quotient is compared
            // with a tolerance because a step such as 0.1 has no exact double.
            EXPECT_NEAR(v / picture.x.step, std::round(v / picture.x.step), 1e-9);
            // Compared exactly: a tick that summing steps had left at 1e-17 would not count as
            // zero.
            zero |= v == 0;
        }
        EXPECT_EQ(zero, c.zeroTick);
        EXPECT_EQ(picture.x.lo <= 0 && picture.x.hi >= 0, c.zeroTick);
        const AxisMap x{picture.x.lo, picture.x.hi, picture.frame.left, picture.frame.right};
        const std::vector<ChartArea> areas = ItemsOf<ChartArea>(picture.chart);
        ASSERT_EQ(areas.size(), 1u);
        EXPECT_EQ(areas[0].ink, Ink::Shade);
        // Both start at the opposite side of the picture, so the outline's points replace them.
        double left = pw, right = 0;
        for (const PointF& p : areas[0].outline) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
        }
        EXPECT_NEAR(left, x(curve.lower), 1e-6);
        EXPECT_NEAR(right, x(curve.upper), 1e-6);
        int medians = 0, zeros = 0, dashed = 0;
        // Lines carry no role, so ink, direction and position have to identify them. Pixel y grows
        // downward, hence the smaller y is the upper end, and an end more than a pixel above the
        // frame's bottom tells the median's line from a tick at the same x.
        for (const ChartLine& l : ItemsOf<ChartLine>(picture.chart)) {
            // The median's line rises from the axis into the frame; a tick
            // hangs under it.
            if (l.points.size() == 2 && l.points[0].x == l.points[1].x && l.ink == Ink::Black &&
                std::min(l.points[0].y, l.points[1].y) < picture.frame.bottom - 1)
                medians += std::abs(l.points[0].x - x(c.mean)) < 1e-6;
            // The vertical test keeps a level line in the prior's ink from being taken for the
            // zero line.
            if (l.points.size() == 2 && l.points[0].x == l.points[1].x && l.ink == Ink::Prior)
                zeros += std::abs(l.points[0].x - x(0)) < 1e-6;
            dashed += l.dashed && l.ink == Ink::Vermillion;
        }
        EXPECT_EQ(medians, 1);
        EXPECT_EQ(zeros, c.markZero && c.zeroTick ? 1 : 0);
        EXPECT_EQ(dashed > 0, c.rho);
        EXPECT_EQ(picture.legend.width() > 0, c.rho);
        // The limits written with the decimals that tell them apart.
        EXPECT_NE(picture.lower.text, picture.upper.text);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(picture.median.text.rfind("median ", 0), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Figures, FigureLayoutTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FigureCase>& row) {
                             // GoogleTest takes only letters, digits and underscores here and
                             // needs the names to be unique. "rho near 1" becomes rho_near_1 and
                             // "rho near -1" becomes rho_near__1, so a new case must still differ
                             // after the replacement.
                             std::string name = row.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(FigurePixels, PointsAtTheResolution)
{
    // A point is 1/72 inch: 10 * 300 / 72 = 41.67 rounds up to 42, and 8 * 300 / 72 = 33.33 down
    // to 33.
    EXPECT_EQ(FigurePixels(10, 300), 42);
    EXPECT_EQ(FigurePixels(8, 300), 33);
    EXPECT_EQ(FigurePixels(9, 72), 9);
    EXPECT_EQ(FigurePixels(10, 96), 13);
}

}  // namespace
