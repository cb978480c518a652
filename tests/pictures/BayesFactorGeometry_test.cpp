/*
 * Lays out the two Bayes factor pictures from small made-up series and checks the result item by
 * item. The helpers pick lines out of a chart by ink and direction, and map a value to its pixel
 * with the axis range and frame the picture reports, so the tests compare positions without
 * knowing the margins. The series hold natural logs while the axis is in log10, which is why
 * conversions appear in the expectations. The last test follows the titles as the room changes.
 */
#include "pictures/BayesFactorGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "tests/pictures/ChartTestSupport.h"

namespace Kestrane {
namespace {

using testing::HalfEm;
using testing::ItemsOf;

// Stands for a width or count without a figure; the curve must break there and not be drawn across
// it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The pixel y of a horizontal line, the pixel x of a vertical one.
std::vector<double> Horizontals(const Chart& chart, Ink ink)
{
    // Direction is told by exact equality of the two end points, which holds when both come from
    // the same mapped value. A curve of more than two points is passed over even if it is flat.
    std::vector<double> ys;
    for (const ChartLine& line : ItemsOf<ChartLine>(chart))
        if (line.ink == ink && line.points.size() == 2 && line.points[0].y == line.points[1].y)
            ys.push_back(line.points[0].y);
    return ys;
}

std::vector<double> Verticals(const Chart& chart, Ink ink)
{
    std::vector<double> xs;
    for (const ChartLine& line : ItemsOf<ChartLine>(chart))
        if (line.ink == ink && line.points.size() == 2 && line.points[0].x == line.points[1].x)
            xs.push_back(line.points[0].x);
    return xs;
}

// The picture's own lines, before the axes' frame and ticks.
std::vector<ChartLine> ContentLines(const Chart& chart)
{
    // The walk stops at the first ChartFrame, so it relies on the layout adding its own lines
    // before the frame. The tests take the last of these lines as the curve.
    std::vector<ChartLine> lines;
    for (const ChartItem& item : chart.items) {
        if (std::holds_alternative<ChartFrame>(item))
            break;
        if (const auto* line = std::get_if<ChartLine>(&item))
            lines.push_back(*line);
    }
    return lines;
}

// The pixel of a value on an axis whose ticks and frame the picture holds.
double PixelX(const BayesFactorPicture& p, double v)
{
    return AxisMap{p.x.lo, p.x.hi, p.frame.left, p.frame.right}(v);
}
double PixelY(const BayesFactorPicture& p, double v)
{
    // Bottom comes before top because pixel y grows downward: the axis's low end must land on the
    // larger pixel value.
    return AxisMap{p.y.lo, p.y.hi, p.frame.bottom, p.frame.top}(v);
}

TEST(RobustnessLayout, MarksTheChosenAndTheLargestWidth)
{
    // The last number but one is the width whose log is largest: 12 at 0.5, then -0.01 at 0.01,
    // then 5 at 1. In the third case the missing figure at 0.1 leaves one piece over 0.01 and 0.05
    // and another over 1 and 2.
    const struct {
        const char* name;
        std::vector<double> widths, logs;
        double chosen, widest;
        std::size_t pieces;
    } cases[] = {
        {"evidence for", {0.01, 0.1, 0.5, 1, 2}, {2, 9, 12, 11.5, 10}, 1, 0.5, 1},
        {"evidence against", {0.01, 0.25, 1, 2}, {-0.01, -0.5, -1.2, -1.6}, 0.25, 0.01, 1},
        {"a width without a figure", {0.01, 0.05, 0.1, 1, 2}, {3, 3.5, kNaN, 5, 4}, 2, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BayesFactorPicture p =
            LayoutRobustnessPicture(400, 300, c.widths, c.logs, c.chosen, c.widest, HalfEm);
        EXPECT_EQ(p.curvePieces, c.pieces);
        // BF10 = 1 always in range, drawn across the frame.
        ASSERT_EQ(Horizontals(p.chart, Ink::Envelope).size(), 1u);
        // The log of a factor of 1 is 0 in any base, so no conversion is needed here.
        EXPECT_DOUBLE_EQ(Horizontals(p.chart, Ink::Envelope)[0], PixelY(p, 0));
        ASSERT_EQ(Verticals(p.chart, Ink::Vermillion).size(), 1u);
        // The width axis is in log10 as well: a width of 0.1 sits at -1 and a width of 1 at 0.
        EXPECT_DOUBLE_EQ(Verticals(p.chart, Ink::Vermillion)[0], PixelX(p, std::log10(c.chosen)));
        ASSERT_EQ(Verticals(p.chart, Ink::Blue).size(), 1u);
        EXPECT_DOUBLE_EQ(Verticals(p.chart, Ink::Blue)[0], PixelX(p, std::log10(c.widest)));
        // The curve last, over the marks, every point inside the frame.
        const std::vector<ChartLine> lines = ContentLines(p.chart);
        EXPECT_EQ(lines.back().ink, Ink::Black);
        EXPECT_LE(p.y.lo, 0);
        EXPECT_GE(p.y.hi, 0);
        // The frame is widened by a billionth of a pixel so that rounding in the axis map cannot
        // fail a point lying on the edge.
        const BoxF frame{p.frame.left - 1e-9, p.frame.top - 1e-9, p.frame.right + 1e-9,
                         p.frame.bottom + 1e-9};
        for (const ChartLine& line : lines)
            for (const PointF& pt : line.points)
                EXPECT_TRUE(frame.Contains(BoxF{pt.x, pt.y, pt.x, pt.y}));
    }
}

TEST(SequentialLayout, DrawsTheEvidenceLinesAndTheCurve)
{
    // The missing figure at 5 splits the last curve into 3 to 4 and 6 to 7, while the one at 8
    // merely ends it. The second case stretches the axis to 8e6 / ln 10, about 3.5 million.
    const struct {
        const char* name;
        std::vector<double> counts, logs;
        std::size_t pieces;
    } cases[] = {
        {"weak evidence inside the lines", {3, 4, 5, 6}, {0.1, -0.2, 0.3, 0.2}, 1},
        {"overwhelming evidence", {3, 100, 1000, 10000000}, {0.5, 20, 300, 8e6}, 1},
        {"a count without a figure", {3, 4, 5, 6, 7, 8}, {0.1, 0.15, kNaN, 0.3, 0.2, kNaN}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BayesFactorPicture p = LayoutSequentialPicture(500, 300, c.counts, c.logs, HalfEm);
        EXPECT_EQ(p.curvePieces, c.pieces);
        const std::vector<double> lines = Horizontals(p.chart, Ink::Envelope);
        ASSERT_EQ(lines.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(lines[i], PixelY(p, std::log10(kEvidenceLines[i])), 1e-9);
        // Every line inside the frame: 1/10 and 10 are in range whatever
        // the figures.
        EXPECT_LE(p.y.lo, -1);
        EXPECT_GE(p.y.hi, 1);
        EXPECT_LE(p.x.lo, c.counts.front());
        EXPECT_GE(p.x.hi, c.counts.back());
        // log10 of the natural log's factor at the last point.
        const ChartLine& curve = ContentLines(p.chart).back();
        // Without a figure at the last count the curve ends earlier, so its last point cannot be
        // compared with that count.
        if (std::isfinite(c.logs.back())) {
            EXPECT_NEAR(curve.points.back().y, PixelY(p, c.logs.back() / std::numbers::ln10), 1e-6);
            EXPECT_NEAR(curve.points.back().x, PixelX(p, c.counts.back()), 1e-6);
        }
    }
}

TEST(BayesFactorTitles, NameTheWidthsAndTheCount)
{
    // At 10 pixels an em, for example, HalfEm gives the 87 characters of the long title 435
    // pixels, more than a picture of 400 has. The 37 of the middle one take 185, more than 120,
    // which leaves the bare BF10.
    const BayesFactorPicture wide = LayoutRobustnessPicture(4000, 300, {0.01, 0.5, 2}, {1, 2, 1.5}, 0.5, 0.5,
                                                            HalfEm, cmmn::NumberLocale{});
    EXPECT_EQ(wide.title,
              "BF10 against the prior width of rho: K = 0.5 chosen (vermillion), largest at 0.5 (blue)");
    const BayesFactorPicture shorter = LayoutRobustnessPicture(400, 300, {0.01, 0.5, 2}, {1, 2, 1.5}, 0.5,
                                                               0.5, HalfEm, cmmn::NumberLocale{});
    EXPECT_EQ(shorter.title, "BF10 against the prior width, K = 0.5");
    const BayesFactorPicture narrow = LayoutRobustnessPicture(120, 300, {0.01, 0.5, 2}, {1, 2, 1.5}, 0.5, 0.5,
                                                              HalfEm, cmmn::NumberLocale{});
    EXPECT_EQ(narrow.title, "BF10");
    const BayesFactorPicture grown =
        LayoutSequentialPicture(4000, 300, {3, 4, 250}, {0, 0.1, 2}, HalfEm, cmmn::NumberLocale{});
    EXPECT_EQ(grown.title, "BF10 as the pairs accumulate in file order, up to 250 pairs");
}

}  // namespace
}  // namespace Kestrane
