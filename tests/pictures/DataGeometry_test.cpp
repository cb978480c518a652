/*
 * Checks the scatter picture of the data with its ellipses, from the geometry up to the whole
 * layout. Constant builds chains of equal draws, which a test may then vary, and PosteriorMeans
 * and EllipsePoints supply the expected values. The layout tests map those values to pixels
 * through the picture's own axes and frame, and sort the chart's items by kind and ink. The last
 * test builds the band itself with DrawsBand, measures how many ellipse points it holds, and then
 * checks that the frame takes in what is drawn.
 */
#include "pictures/DataGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "tests/pictures/ChartTestSupport.h"

using namespace Kestrane;
using namespace Kestrane::testing;

namespace {

// Each chain repeats one value, so the posterior means are that draw again and the draws' ellipses
// coincide. The chains stand in the order mu1, mu2, sigma1, sigma2, rho, which the initializer
// must keep.
ParamChains Constant(const ParamValues& v, std::size_t draws)
{
    return {std::vector<double>(draws, v[Param::Mu1]), std::vector<double>(draws, v[Param::Mu2]),
            std::vector<double>(draws, v[Param::Sgm1]), std::vector<double>(draws, v[Param::Sgm2]),
            std::vector<double>(draws, v[Param::Rho])};
}

// The values alternate, x then y, so each pair takes two entries of the vector.
DataSet Pairs(const std::vector<double>& xy)
{
    return DataSet(xy);
}

TEST(EllipsePoints, AtTheMahalanobisDistanceOfTheirShare)
{
    const ParamValues b{1, -2, 3, 0.5, -0.6};
    for (double p : {0.5, 0.95}) {
        SCOPED_TRACE(p);
        const std::vector<PointF> points = EllipsePoints(b, p);
        // There is one point more than kEllipsePoints because the first is repeated at the end to
        // close the curve.
        ASSERT_EQ(points.size(), static_cast<std::size_t>(kEllipsePoints + 1));
        EXPECT_EQ(points.front(), points.back());
        for (const PointF& q : points) {
            const double u = (q.x - b[Param::Mu1]) / b[Param::Sgm1],
                         v = (q.y - b[Param::Mu2]) / b[Param::Sgm2];
            const double d2 =
                (u * u - 2 * b[Param::Rho] * u * v + v * v) / (1 - b[Param::Rho] * b[Param::Rho]);
            // For two normal variables the squared Mahalanobis distance is chi-square with 2
            // degrees of freedom, whose share below q is 1 - exp(-q / 2). Solved for q, a share of
            // 0.95 gives about 5.99 and a share of 0.5 about 1.39.
            EXPECT_NEAR(d2, -2 * std::log(1 - p), 1e-12);
        }
    }
}

TEST(EvenlySpaced, AtMostTheCountAskedFor)
{
    const std::vector<std::size_t> hundred = EvenlySpaced(100000, kFaintEllipses);
    ASSERT_EQ(hundred.size(), 100u);
    for (std::size_t k = 0; k < hundred.size(); ++k)
        EXPECT_EQ(hundred[k], 1000 * k);
    EXPECT_EQ(EvenlySpaced(3, 100), (std::vector<std::size_t>{0, 1, 2}));
    // 10 over 4 is a step of 2.5 and each index is rounded down: 0, 2.5, 5 and 7.5 become 0, 2, 5
    // and 7. With fewer items than asked for, as in the line above, each is taken once.
    EXPECT_EQ(EvenlySpaced(10, 4), (std::vector<std::size_t>{0, 2, 5, 7}));
}

TEST(PosteriorMeans, EveryDrawInChainOrder)
{
    ParamChains chains = Constant({1, 2, 3, 4, 0.5}, 4);
    // The uneven last value tells a mean from a median: 16 / 4 is 4, while the middle of these
    // draws is 2.5.
    chains[Param::Mu1] = {1, 2, 3, 10};
    chains[Param::Rho] = {0.1, 0.2, 0.3, 0.4};
    const ParamValues m = PosteriorMeans(chains);
    EXPECT_EQ(m[Param::Mu1], 4);
    EXPECT_EQ(m[Param::Mu2], 2);
    EXPECT_DOUBLE_EQ(m[Param::Rho], 0.25);
}

TEST(DataLayout, DotsEllipsesAndNames)
{
    const DataSet data = Pairs({160, 50, 170, 60, 165, 58, 165, 58, 180, 90});
    const ParamChains chains = Constant({168, 63, 7, 14, 0.8}, 1000);
    const ParamValues mean = PosteriorMeans(chains);
    const DataPicture picture = LayoutDataPicture(1000, 800, data, chains, "height", "weight", HalfEm);
    // Draws that agree: their ellipses' band, outer edge and inner.
    EXPECT_EQ(picture.band.size(), 2u * (kBandRays + 1));
    // The repeated pair is one dot.
    EXPECT_EQ(picture.dots, 4u);
    // The mean's two ellipses are found by their ink. They come in a fixed order, the 95% one
    // first and the 50% one second.
    std::vector<ChartLine> means;
    for (const ChartLine& l : ItemsOf<ChartLine>(picture.chart))
        if (l.ink == Ink::Ellipse)
            means.push_back(l);
    ASSERT_EQ(means.size(), 2u);
    const AxisMap x{picture.x.lo, picture.x.hi, picture.frame.left, picture.frame.right};
    const AxisMap y{picture.y.lo, picture.y.hi, picture.frame.bottom, picture.frame.top};
    // The points are compared exactly, so the layout has to map the same EllipsePoints through the
    // same axes and keep the first point first.
    EXPECT_EQ(means[0].points.front(),
              (PointF{x(EllipsePoints(mean, 0.95)[0].x), y(EllipsePoints(mean, 0.95)[0].y)}));
    EXPECT_EQ(means[1].points.front(),
              (PointF{x(EllipsePoints(mean, 0.5)[0].x), y(EllipsePoints(mean, 0.5)[0].y)}));

    bool height = false, weight = false;
    // The chart also holds tick labels and a title, so the names are searched for among the texts.
    // Direction tells the axes apart: the y name reads upward.
    for (const ChartText& t : ItemsOf<ChartText>(picture.chart)) {
        height |= t.text == "height" && !t.upward;
        weight |= t.text == "weight" && t.upward;
    }
    EXPECT_TRUE(height && weight);
    // The title counts the pairs, 5, and not the dots, which are 4 because one pair is repeated.
    EXPECT_EQ(picture.title, DataTitle(5));
}

TEST(DataLayout, WithoutNamesTheAxesReadXAndY)
{
    const DataPicture picture = LayoutDataPicture(400, 400, Pairs({1, 2, 2, 3, 3, 5}),
                                                  Constant({2, 3, 1, 1.5, 0.9}, 10), "", "", HalfEm);
    bool x = false, y = false;
    for (const ChartText& t : ItemsOf<ChartText>(picture.chart)) {
        x |= t.text == "x";
        y |= t.text == "y" && t.upward;
    }
    EXPECT_TRUE(x && y);
}

// A header of thousands of characters keeps the texts at the size short
// names get: each name is cut with an ellipsis to the room of its axis.
TEST(DataLayout, LongNamesAreCutNotTheTextsShrunk)
{
    const DataSet data = Pairs({1, 2, 2, 3, 3, 5});
    const ParamChains chains = Constant({2, 3, 1, 1.5, 0.9}, 10);
    const std::string longName(5000, 'n');
    const struct {
        const char* name;
        std::string x, y;
    } cases[] = {{"long x", longName, "y"}, {"long y", "x", longName}, {"both long", longName, longName}};
    // The size that one-letter names get is the measure for each long case below.
    const int pixels = LayoutDataPicture(800, 600, data, chains, "x", "y", HalfEm).pixels;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DataPicture picture = LayoutDataPicture(800, 600, data, chains, c.x, c.y, HalfEm);
        EXPECT_EQ(picture.pixels, pixels);
        const BoxF whole{0, 0, 800, 600};
        int cut = 0;
        for (const ChartText& t : ItemsOf<ChartText>(picture.chart)) {
            EXPECT_TRUE(whole.Contains(t.Box())) << t.text.substr(0, 20);
            // The ellipsis is three bytes of UTF-8. The length is tested first because size() - 3
            // is unsigned and would wrap round for a shorter text.
            if (t.text.size() > 3 && t.text.compare(t.text.size() - 3, 3, "\u2026") == 0) {
                ++cut;
                // More than 10 bytes with the ellipsis means that at least 8 of the name were
                // kept, so a name cut down to almost nothing fails.
                EXPECT_GT(t.text.size(), 10u);
                // The width of an upward text runs along the picture's height, so the y name is
                // held to the frame's height and the x name to the picture's 800.
                EXPECT_LE(t.extent.width, t.upward ? picture.frame.height() : 800);
            }
        }
        // Each comparison counts as 0 or 1, so both long names call for two cut texts, and a cut
        // title or tick label would make the count too high.
        EXPECT_EQ(cut, (c.x == longName) + (c.y == longName));
    }
}

// The band of the draws' 95% ellipses holds the middle of them (in each
// direction all but about 2.5% of the ellipses' points beyond either edge),
// and the frame takes in the
// band, the data and the mean's ellipses whole: for draws that agree, for
// draws of which every other one spreads x a thousand times wider, and for
// rho near 1.
TEST(DataLayout, BandOfTheDrawsEllipsesInsideTheFrame)
{
    const struct {
        const char* name;
        ParamValues base;
        double wideSgm1;  // every other draw's sigma1, 0 for none
    } cases[] = {{"draws that agree", {168, 63, 7, 14, 0.8}, 0},
                 {"every other draw wide", {0, 0, 1, 1, 0}, 1000},
                 {"rho near 1", {10, 20, 2, 3, 0.9995}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParamChains chains = Constant(c.base, 200);
        for (std::size_t i = 0; i < 200; ++i) {
            // The centre moves by at most a hundredth of sigma1, so the draws differ slightly
            // without spreading.
            chains[Param::Mu1][i] += 0.01 * c.base[Param::Sgm1] * std::sin(static_cast<double>(i));
            if (c.wideSgm1 > 0 && i % 2 == 0)
                chains[Param::Sgm1][i] = c.wideSgm1;
        }
        // The means are taken after the chains were changed: with every other sigma1 at 1000 and
        // the rest at 1, the mean sigma1 is 500.5.
        const ParamValues mean = PosteriorMeans(chains);
        const EllipseBand band = DrawsBand(chains, mean, 0.95);
        ASSERT_EQ(band.outer.size(), static_cast<std::size_t>(kBandRays + 1));
        // Angle and distance are taken from the mean's centre in data units, so the band's rays
        // and the ellipses' points share one origin.
        const auto polar = [&](PointF q) {
            return std::pair{std::atan2(q.y - mean[Param::Mu2], q.x - mean[Param::Mu1]),
                             std::hypot(q.x - mean[Param::Mu1], q.y - mean[Param::Mu2])};
        };
        // Of the ellipses' points, the middle 95% in every direction lie in
        // the band: all but about 2.5% beyond each edge.
        std::size_t points = 0, inside = 0;
        for (std::size_t i : EvenlySpaced(200, kFaintEllipses)) {
            ParamValues b = DrawAt(chains, i);
            for (const PointF& q : EllipsePoints(b, 0.95)) {
                const auto [angle, radius] = polar(q);
                // atan2 gives angles from -pi to pi; the negative ones are moved up by a full
                // turn. An angle of -pi / 2 becomes 3 pi / 2, a share of 0.75. The remainder after
                // kBandRays brings a share that rounds to 1 back to the first sector.
                const double share =
                    (angle < 0 ? angle + 2 * std::numbers::pi : angle) / (2 * std::numbers::pi);
                const auto k = static_cast<std::size_t>(std::floor(share * kBandRays)) % kBandRays;
                // Between two rays the farther outer point and the nearer inner one count, and 2%
                // is added on either side, because the edge within a sector is not known exactly.
                // Index k + 1 is in range since k is below kBandRays and the edge has kBandRays +
                // 1 points.
                const double outer = std::max(polar(band.outer[k]).second, polar(band.outer[k + 1]).second);
                const double inner = std::min(polar(band.inner[k]).second, polar(band.inner[k + 1]).second);
                ++points;
                if (radius <= 1.02 * outer && radius >= 0.98 * inner)
                    ++inside;
            }
        }
        // The band is meant to hold about 95% of the points; 93% leaves some room for the sampling
        // and the sectors.
        EXPECT_GE(static_cast<double>(inside), 0.93 * static_cast<double>(points));
        // The two data points lie just 1 from the mean's centre. With a sigma1 of 1000 they say
        // almost nothing about the range, so the frame has to come from the ellipses.
        const DataPicture picture = LayoutDataPicture(600, 600,
                                                      Pairs({c.base[Param::Mu1] - 1, c.base[Param::Mu2] - 1,
                                                             c.base[Param::Mu1] + 1, c.base[Param::Mu2] + 1}),
                                                      chains, "", "", HalfEm);
        ASSERT_EQ(picture.band.size(), 2 * band.outer.size());
        // The band, the dots and the mean's ellipses; the axes' ticks lie
        // outside the frame.
        for (const ChartItem& item : picture.chart.items) {
            // Dots and other items that are not lines give a null pointer here and are checked; of
            // the lines, just those in the ellipse ink are.
            const auto* line = std::get_if<ChartLine>(&item);
            if (std::holds_alternative<ChartText>(item) || std::holds_alternative<ChartFrame>(item) ||
                (line != nullptr && line->ink != Ink::Ellipse))
                continue;
            // The ink box includes pen width and dot radius, so one pixel of overlap with the
            // frame is allowed.
            const BoxF ink = InkBox(item);
            EXPECT_TRUE((BoxF{picture.frame.left - 1, picture.frame.top - 1, picture.frame.right + 1,
                              picture.frame.bottom + 1})
                            .Contains(ink));
        }
    }
}

}  // namespace
