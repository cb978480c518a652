#include "graphs/DataGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "tests/graphs/ChartTestSupport.h"

using namespace Kestrane;
using namespace Kestrane::testing;

namespace {

ParamChains Constant(const ParamValues& v, std::size_t draws)
{
    return {std::vector<double>(draws, v[Param::Mu1]), std::vector<double>(draws, v[Param::Mu2]),
            std::vector<double>(draws, v[Param::Sgm1]), std::vector<double>(draws, v[Param::Sgm2]),
            std::vector<double>(draws, v[Param::Rho])};
}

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
        ASSERT_EQ(points.size(), static_cast<std::size_t>(kEllipsePoints + 1));
        EXPECT_EQ(points.front(), points.back());
        for (const PointF& q : points) {
            const double u = (q.x - b[Param::Mu1]) / b[Param::Sgm1],
                         v = (q.y - b[Param::Mu2]) / b[Param::Sgm2];
            const double d2 =
                (u * u - 2 * b[Param::Rho] * u * v + v * v) / (1 - b[Param::Rho] * b[Param::Rho]);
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
    EXPECT_EQ(EvenlySpaced(10, 4), (std::vector<std::size_t>{0, 2, 5, 7}));
}

TEST(PosteriorMeans, EveryDrawInChainOrder)
{
    ParamChains chains = Constant({1, 2, 3, 4, 0.5}, 4);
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
    // Draws that agree: 100 faint ellipses, each whole inside the frame.
    EXPECT_EQ(picture.faintLines, kFaintEllipses);
    // The repeated pair is one dot.
    EXPECT_EQ(picture.dots, 4u);
    std::vector<ChartLine> means;
    for (const ChartLine& l : ItemsOf<ChartLine>(picture.chart))
        if (l.ink == Ink::Ellipse)
            means.push_back(l);
    ASSERT_EQ(means.size(), 2u);
    const AxisMap x{picture.x.lo, picture.x.hi, picture.frame.left, picture.frame.right};
    const AxisMap y{picture.y.lo, picture.y.hi, picture.frame.bottom, picture.frame.top};
    EXPECT_EQ(means[0].points.front(),
              (PointF{x(EllipsePoints(mean, 0.95)[0].x), y(EllipsePoints(mean, 0.95)[0].y)}));
    EXPECT_EQ(means[1].points.front(),
              (PointF{x(EllipsePoints(mean, 0.5)[0].x), y(EllipsePoints(mean, 0.5)[0].y)}));

    bool height = false, weight = false;
    for (const ChartText& t : ItemsOf<ChartText>(picture.chart)) {
        height |= t.text == "height" && !t.upward;
        weight |= t.text == "weight" && t.upward;
    }
    EXPECT_TRUE(height && weight);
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
    const int pixels = LayoutDataPicture(800, 600, data, chains, "x", "y", HalfEm).pixels;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DataPicture picture = LayoutDataPicture(800, 600, data, chains, c.x, c.y, HalfEm);
        EXPECT_EQ(picture.pixels, pixels);
        const BoxF whole{0, 0, 800, 600};
        int cut = 0;
        for (const ChartText& t : ItemsOf<ChartText>(picture.chart)) {
            EXPECT_TRUE(whole.Contains(t.Box())) << t.text.substr(0, 20);
            if (t.text.size() > 3 && t.text.compare(t.text.size() - 3, 3, "\u2026") == 0) {
                ++cut;
                EXPECT_GT(t.text.size(), 10u);
                EXPECT_LE(t.extent.width, t.upward ? picture.frame.height() : 800);
            }
        }
        EXPECT_EQ(cut, (c.x == longName) + (c.y == longName));
    }
}

// An uncertain posterior's ellipses reach far beyond the data: they are cut
// at the frame, and the axes keep to the data and the mean's ellipse.
TEST(DataLayout, FaintEllipsesAreCutAtTheFrame)
{
    // Every other draw, the faint ellipses' among them, spreads x a thousand
    // times wider than the rest: each of those crosses the frame twice.
    ParamChains chains = Constant({0, 0, 1, 1, 0}, 200);
    for (std::size_t i = 0; i < 200; i += 2)
        chains[Param::Sgm1][i] = 1000;
    const DataPicture picture =
        LayoutDataPicture(600, 600, Pairs({-1, -1, 1, 1, 0, 0.5}), chains, "", "", HalfEm);
    EXPECT_LT(picture.x.hi, 2000);  // the mean's ellipse reaches about 1230
    EXPECT_LT(picture.y.hi, 3);
    std::size_t faint = 0;
    for (const ChartLine& l : ItemsOf<ChartLine>(picture.chart)) {
        if (l.ink != Ink::Faint)
            continue;
        ++faint;
        for (const PointF& p : l.points) {
            EXPECT_GE(p.x, picture.frame.left);
            EXPECT_LE(p.x, picture.frame.right);
            EXPECT_GE(p.y, picture.frame.top);
            EXPECT_LE(p.y, picture.frame.bottom);
        }
    }
    EXPECT_EQ(faint, picture.faintLines);
    EXPECT_EQ(faint, 2 * kFaintEllipses);
}

}  // namespace
