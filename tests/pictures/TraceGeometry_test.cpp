/*
 * Checks the layout of a trace picture, which plots one parameter's draws against the iteration.
 * Short runs are drawn draw by draw; long runs are summarised per pixel column as an envelope, a
 * middle band and a median line. The tests rebuild the axis maps from the finished picture and
 * compare pixel positions with the draws they should show. Further tests cover the axes, the
 * shortened title, the chain colours and a legend that has to fit inside the frame.
 */
#include "pictures/TraceGeometry.h"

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

std::vector<std::string> Texts(const Chart& chart)
{
    std::vector<std::string> texts;
    // Keeps the order of the items in the chart.
    for (const ChartText& t : ItemsOf<ChartText>(chart))
        texts.push_back(t.text);
    return texts;
}

AxisMap XMap(const TracePicture& p)
{
    // Takes the range and the frame from the picture itself, so expected points go through the
    // same mapping as the layout and can be compared exactly.
    return {p.x.lo, p.x.hi, p.frame.left, p.frame.right};
}

AxisMap YMap(const TracePicture& p)
{
    // The frame's bottom comes first because pixel y grows downwards: the lowest value belongs at
    // the largest y.
    return {p.y.lo, p.y.hi, p.frame.bottom, p.frame.top};
}

TEST(TraceLayout, ShortRunIsOneLineThroughEveryDraw)
{
    // Iterations count from 1, so draw i stands at x(i + 1): the three draws are at 1, 2 and 3,
    // and nothing is drawn at 0.
    const std::vector<double> chain{0, 1, 0.5};
    const TracePicture picture = LayoutTracePicture(300, 300, chain, "mu1", HalfEm);
    EXPECT_FALSE(picture.envelope);
    const std::vector<ChartLine> lines = ItemsOf<ChartLine>(picture.chart);
    ASSERT_FALSE(lines.empty());
    const AxisMap x = XMap(picture), y = YMap(picture);
    EXPECT_EQ(lines.front().points, (std::vector<PointF>{{x(1), y(0)}, {x(2), y(1)}, {x(3), y(0.5)}}));
    // Iterations 0 to 3 span the frame; the last draw stands on its right edge.
    EXPECT_EQ(x(3), picture.frame.right);
    EXPECT_EQ(picture.x.values, (std::vector<double>{0, 1, 2, 3}));
}

TEST(TraceLayout, NoSpreadRunsAlongTheMiddle)
{
    // Two equal draws have no range to scale by, yet the line must land halfway up the frame
    // instead of on an edge or at an undefined position.
    const TracePicture picture = LayoutTracePicture(300, 300, {2, 2}, "mu1", HalfEm);
    const std::vector<ChartLine> lines = ItemsOf<ChartLine>(picture.chart);
    ASSERT_FALSE(lines.empty());
    for (const PointF& p : lines.front().points)
        EXPECT_NEAR(p.y, (picture.frame.top + picture.frame.bottom) / 2, 1e-9);
}

// Per pixel column: every draw counts in the envelope, the middle half in
// the band, the median is the line; one point a column.
TEST(TraceLayout, LongRunShowsEachColumnsSpread)
{
    const int draws = 100000;
    // The first half swings between 0 and 1, the second stays at 0.5 but
    // for one draw of 10 in its middle.
    std::vector<double> chain(draws, 0.5);
    // Alternating 0 and 1 puts both values in every column of this half, since a column pools well
    // over a hundred draws.
    for (int i = 0; i < draws / 2; ++i)
        chain[i] = i % 2;
    chain[3 * draws / 4] = 10;
    const TracePicture picture = LayoutTracePicture(718, 800, chain, "sigma1", HalfEm);
    ASSERT_TRUE(picture.envelope);
    const std::vector<ChartArea> areas = ItemsOf<ChartArea>(picture.chart);
    // The envelope has to come before the band, or it would be painted over it. The count is
    // asserted because both areas are indexed below.
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0].ink, Ink::Envelope);
    EXPECT_EQ(areas[1].ink, Ink::Band);
    const ChartLine median = ItemsOf<ChartLine>(picture.chart).front();
    const std::size_t columns = median.points.size();
    // There is at most one point for each pixel column the frame touches, and at most about one
    // column may be missing.
    EXPECT_LE(static_cast<double>(columns), std::ceil(picture.frame.right) - std::floor(picture.frame.left));
    EXPECT_GE(static_cast<double>(columns), picture.frame.width() - 1);
    // An outline runs left to right along the upper edge and back along the lower one, so it has
    // two points per column.
    ASSERT_EQ(areas[0].outline.size(), 2 * columns);
    ASSERT_EQ(areas[1].outline.size(), 2 * columns);

    const AxisMap y = YMap(picture);
    for (std::size_t c = 0; c < columns; ++c) {
        SCOPED_TRACE(c);
        const double x = median.points[c].x;
        if (c > 0) {
            EXPECT_GT(x, median.points[c - 1].x);
        }
        // Column c's lower point is counted from the end: with 3 columns, column 0 has its upper
        // point at index 0 and its lower one at index 5.
        const PointF top = areas[0].outline[c], bottom = areas[0].outline[2 * columns - 1 - c];
        const PointF q3 = areas[1].outline[c], q1 = areas[1].outline[2 * columns - 1 - c];
        EXPECT_EQ(top.x, x);
        EXPECT_EQ(bottom.x, x);
        // Larger values have smaller y, so maximum, upper quartile, median, lower quartile and
        // minimum come in rising y.
        EXPECT_LE(top.y, q3.y);
        EXPECT_LE(q3.y, median.points[c].y);
        EXPECT_LE(median.points[c].y, q1.y);
        EXPECT_LE(q1.y, bottom.y);
        // The columns round the middle may mix both halves of the run and are left out. With 640
        // columns, 0 to 318 are checked as swinging and 322 onwards as steady.
        if (c < columns / 2 - 1) {
            EXPECT_EQ(top.y, y(1));
            EXPECT_EQ(bottom.y, y(0));
        } else if (c > columns / 2 + 1) {
            // The envelope is not compared here because one of these columns holds the draw of 10,
            // which moves its top but not its median.
            EXPECT_EQ(median.points[c].y, y(0.5));
        }
    }
    // The one draw of 10 reaches the envelope's top, not the median.
    double highest = picture.frame.bottom;
    for (const PointF& p : areas[0].outline)
        highest = std::min(highest, p.y);
    // The smallest y is the highest point on the picture, so the minimum found above marks the
    // envelope's peak.
    EXPECT_EQ(highest, y(10));
    for (const PointF& p : median.points)
        EXPECT_GT(p.y, y(10));
}

TEST(TraceLayout, AxesAroundTheFrame)
{
    const std::vector<double> chain{-1.5, 2.25, 0};
    const int pw = 400, ph = 300;
    const TracePicture picture = LayoutTracePicture(pw, ph, chain, "rho", HalfEm);
    EXPECT_EQ(picture.title, "rho: 3 iterations of the main run");
    const std::vector<std::string> texts = Texts(picture.chart);
    EXPECT_NE(std::find(texts.begin(), texts.end(), PictureWords::English().iteration), texts.end());
    // The title also contains "rho", so the axis name is recognised by its whole text and its
    // upward direction.
    bool upwardName = false;
    for (const ChartText& t : ItemsOf<ChartText>(picture.chart))
        upwardName |= t.upward && t.text == "rho";
    EXPECT_TRUE(upwardName);

    // Round y values inside the draws' range widened by 3% each way, each
    // with its label; whole iterations on x.
    EXPECT_DOUBLE_EQ(picture.y.lo, -1.5 - 0.03 * 3.75);
    // The draws span 2.25 - (-1.5) = 3.75, so the margin is 0.1125 and the axis runs from -1.6125
    // to 2.3625.
    EXPECT_DOUBLE_EQ(picture.y.hi, 2.25 + 0.03 * 3.75);
    ASSERT_GE(picture.y.values.size(), 3u);
    for (double v : picture.y.values) {
        SCOPED_TRACE(v);
        EXPECT_GE(v, picture.y.lo);
        EXPECT_LE(v, picture.y.hi);
        // Each tick is a whole multiple of the step; the tolerance allows for rounding in the
        // division.
        EXPECT_NEAR(v / picture.y.step, std::round(v / picture.y.step), 1e-9);
        EXPECT_NE(std::find(texts.begin(), texts.end(), TickLabel(v, picture.y, cmmn::NumberLocale())),
                  texts.end());
    }
    for (double v : picture.x.values)
        EXPECT_EQ(v, std::round(v));

    // Nothing may be cut off at the picture's edge, labels included.
    const BoxF whole{0, 0, pw, ph};
    for (const ChartItem& item : picture.chart.items)
        EXPECT_TRUE(whole.Contains(InkBox(item)));
}

// A picture width in pixels and the title expected at that width.
struct TitleCase {
    int pw;
    const char* title;
};

TEST(TraceLayout, TitleShortensToFit)
{
    // The title drops whole phrases instead of cutting letters: first "of the main run", then the
    // iteration count, until the name alone is left.
    const std::vector<double> chain(100000, 1.0);
    for (const TitleCase& c : {TitleCase{100, "mu1"}, TitleCase{150, "mu1: 100000 iterations"},
                               TitleCase{250, "mu1: 100000 iterations of the main run"}}) {
        SCOPED_TRACE(c.pw);
        EXPECT_EQ(LayoutTracePicture(c.pw, 100, chain, "mu1", HalfEm).title, c.title);
    }
}

// Black, then Okabe and Ito's seven colours, again from black after eight.
TEST(TraceLayout, ChainsTakeThePaletteInTurn)
{
    const Ink inks[] = {Ink::Black,  Ink::Orange, Ink::SkyBlue,    Ink::BluishGreen,
                        Ink::Yellow, Ink::Blue,   Ink::Vermillion, Ink::ReddishPurple};
    // Twenty chains pass the end of the palette twice: chains 8 and 16, counted from 0, are black
    // again.
    for (std::size_t c = 0; c < 20; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(ChainInk(c), inks[c % 8]);
    }
}

// Each chain's entry in the legend in its ink (each colour's, of more
// chains than colours), inside the frame on the white ground, no entry over
// another; none for one chain.
void ExpectLegend(const TracePicture& picture, std::size_t chains, std::size_t of = 0)
{
    // chains is the number of entries expected, and of is the number of chains in the picture.
    // Leaving of at 0 asks for the plain wording of one chain per entry.
    ASSERT_EQ(picture.legendEntries, chains);
    EXPECT_TRUE(picture.frame.Contains(picture.legend));
    std::vector<ChartText> entries;
    for (const ChartText& t : ItemsOf<ChartText>(picture.chart))
        if (t.text.starts_with("chain"))
            entries.push_back(t);
    ASSERT_EQ(entries.size(), chains);
    std::vector<ChartLine> samples;
    // A sample is a two-point line inside the legend. The point count alone would not do, since a
    // trace of two draws, as in the tests of many chains, has two points as well.
    for (const ChartLine& l : ItemsOf<ChartLine>(picture.chart))
        if (l.points.size() == 2 && picture.legend.Contains(InkBox(l)))
            samples.push_back(l);
    ASSERT_EQ(samples.size(), chains);
    // Entries and samples are paired by index, so the layout must emit both in chain order. With
    // of = 64 the first entry reads "chains 1, 9…", otherwise "chain 1".
    for (std::size_t k = 0; k < chains; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(entries[k].text,
                  of > kChainInks ? "chains " + ChainsOfInk(k, of) : "chain " + std::to_string(k + 1));
        EXPECT_TRUE(picture.legend.Contains(entries[k].Box()));
        EXPECT_EQ(samples[k].ink, ChainInk(k));
        // The sample stands left of its words, at their height.
        EXPECT_LT(samples[k].points[1].x, entries[k].at.x);
        EXPECT_GT(samples[k].points[0].y, entries[k].at.y);
        EXPECT_LT(samples[k].points[0].y, entries[k].Box().bottom);
        for (std::size_t j = 0; j < k; ++j)
            EXPECT_FALSE(entries[j].Box().Overlaps(entries[k].Box()));
    }
    bool ground = false;
    // The white ground is an area of its own, which keeps the words readable over the traces.
    for (const ChartArea& a : ItemsOf<ChartArea>(picture.chart))
        ground |= a.ink == Ink::Ground;
    EXPECT_TRUE(ground);
}

TEST(TraceLayout, ShortRunsAreOneLineAChainInItsColour)
{
    const std::vector<double> a{0, 1, 0.5}, b{2, 2, 2}, c{-1, 0, 0};
    const TracePicture picture = LayoutTracePicture(400, 300, TraceChains{&a, &b, &c}, "mu1", HalfEm);
    EXPECT_FALSE(picture.envelope);
    EXPECT_EQ(picture.title, "mu1: 3 iterations of the main run");
    // The y axis spans every chain's draws.
    EXPECT_LT(picture.y.lo, -1);
    // The lowest draw, -1, comes from c and the highest, 2, from b, so an axis fitted to a alone
    // would fail both checks.
    EXPECT_GT(picture.y.hi, 2);
    const std::vector<ChartLine> lines = ItemsOf<ChartLine>(picture.chart);
    // The traces must be the first lines of the chart, in chain order; legend samples and other
    // lines may follow.
    ASSERT_GE(lines.size(), 3u);
    const AxisMap x = XMap(picture), y = YMap(picture);
    const std::vector<double>* chains[] = {&a, &b, &c};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(lines[k].ink, ChainInk(k));
        const std::vector<double>& chain = *chains[k];
        EXPECT_EQ(lines[k].points,
                  (std::vector<PointF>{{x(1), y(chain[0])}, {x(2), y(chain[1])}, {x(3), y(chain[2])}}));
    }
    ExpectLegend(picture, 3);
}

TEST(TraceLayout, OneChainHasNoLegend)
{
    const std::vector<double> chain{0, 1, 0.5};
    const TracePicture one = LayoutTracePicture(400, 300, chain, "mu1", HalfEm);
    // The legend box keeps no width when there are no entries.
    EXPECT_EQ(one.legendEntries, 0u);
    EXPECT_EQ(one.legend.width(), 0);
    for (const std::string& text : Texts(one.chart))
        EXPECT_FALSE(text.starts_with("chain"));
}

// Long runs: the envelope and band of all chains' draws pooled per column,
// one median line per chain in its colour over them.
TEST(TraceLayout, LongRunsPoolTheEnvelopeUnderEachChainsMedian)
{
    const int draws = 100000;
    // Chain 1 at 0, chain 2 at 1, chain 3 swings between 3 and 5.
    const std::vector<double> low(draws, 0), high(draws, 1);
    std::vector<double> swing(draws);
    for (int i = 0; i < draws; ++i)
        swing[i] = i % 2 == 0 ? 3 : 5;
    const TracePicture picture =
        LayoutTracePicture(718, 800, TraceChains{&low, &high, &swing}, "sigma1", HalfEm);
    ASSERT_TRUE(picture.envelope);
    // The legend's ground is an area too and is left out, so that what remains is the envelope and
    // the band.
    std::vector<ChartArea> areas;
    for (const ChartArea& a : ItemsOf<ChartArea>(picture.chart))
        if (a.ink != Ink::Ground)
            areas.push_back(a);
    ASSERT_EQ(areas.size(), 2u);
    const std::vector<ChartLine> lines = ItemsOf<ChartLine>(picture.chart);
    ASSERT_GE(lines.size(), 3u);
    const std::size_t columns = lines[0].points.size();
    ASSERT_EQ(areas[0].outline.size(), 2 * columns);
    const AxisMap y = YMap(picture);
    const double medians[] = {0, 1, 5};  // element floor(m / 2) of the sorted draws
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(lines[k].ink, ChainInk(k));
        ASSERT_EQ(lines[k].points.size(), columns);
        for (std::size_t c = 1; c + 1 < columns; ++c) {
            // The third chain's median depends on the column's draw count m. With m = 140 there
            // are 70 threes and element 70 is a 5; with m = 141 starting on a 3 there are 71
            // threes and element 70 is a 3. So the test asks for 3 or more, which is y(3) or less
            // in pixels.
            if (k < 2) {
                EXPECT_EQ(lines[k].points[c].y, y(medians[k]));
            } else {
                EXPECT_LE(lines[k].points[c].y, y(3));
            }
        }
    }
    // The envelope is pooled: its top, 5, comes from the third chain and its bottom, 0, from the
    // first, in every column.
    for (std::size_t c = 0; c < columns; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(areas[0].outline[c].y, y(5));
        EXPECT_EQ(areas[0].outline[2 * columns - 1 - c].y, y(0));
    }
    ExpectLegend(picture, 3);
}

TEST(ChainsOfInk, TheFirstTwoOfTheInkThenAnEllipsis)
{
    // Inks count from 0 and chains from 1, so ink k stands for chains k + 1, k + 9, k + 17 and so
    // on. Ink 0 of 17 chains has 1, 9 and 17, hence the ellipsis; ink 7 of 16 has just 8 and 16
    // and needs none.
    const struct {
        std::size_t ink, chains;
        const char* list;
    } cases[] = {{0, 9, "1, 9"},   {1, 9, "2"},           {0, 17, "1, 9\u2026"},
                 {7, 16, "8, 16"}, {0, 64, "1, 9\u2026"}, {7, 64, "8, 16\u2026"},
                 {3, 12, "4, 12"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ink) + " of " + std::to_string(c.chains));
        EXPECT_EQ(ChainsOfInk(c.ink, c.chains), c.list);
    }
}

// More chains than colours: one entry a colour, naming its chains, so that
// the legend of 64 chains is no larger than the widest entry of 8 rows
// needs, and covers a small corner of the traces.
TEST(TraceLayout, LegendOfMoreChainsThanColoursHasAnEntryAColour)
{
    // 9 is the first count that reuses a colour and 17 the first that gives a colour three chains.
    for (std::size_t count : {9u, 17u, 64u}) {
        SCOPED_TRACE(count);
        // TraceChains holds pointers to these vectors, so draws must stay alive and must not be
        // resized while chains is in use.
        std::vector<std::vector<double>> draws(count, std::vector<double>{0, 1});
        TraceChains chains;
        for (const std::vector<double>& d : draws)
            chains.push_back(&d);
        const TracePicture picture = LayoutTracePicture(800, 800, chains, "rho", HalfEm);
        ASSERT_EQ(picture.legendEntries, kChainInks);
        EXPECT_TRUE(picture.frame.Contains(picture.legend));
        std::vector<std::string> entries;
        for (const ChartText& t : ItemsOf<ChartText>(picture.chart))
            if (picture.legend.Contains(t.Box()))
                entries.push_back(t.text);
        ASSERT_EQ(entries.size(), kChainInks);
        for (std::size_t k = 0; k < kChainInks; ++k)
            EXPECT_EQ(entries[k], "chains " + ChainsOfInk(k, count));
        EXPECT_LE(picture.legend.width() * picture.legend.height(),
                  0.25 * picture.frame.width() * picture.frame.height());
    }
}

// Where the frame holds fewer entries than chains: the first ones, in
// columns, all inside the frame and no wider than half of it where a
// column fits there.
TEST(TraceLayout, LegendOfManyChainsKeepsToTheFrame)
{
    std::vector<std::vector<double>> draws(64, std::vector<double>{0, 1});
    TraceChains chains;
    for (const std::vector<double>& d : draws)
        chains.push_back(&d);
    // The sizes go from ample room to a frame so small that a legend without entries is accepted.
    for (const auto& [pw, ph] : {std::pair{2000, 2000}, std::pair{400, 300}, std::pair{100, 100}}) {
        SCOPED_TRACE(std::to_string(pw) + "x" + std::to_string(ph));
        const TracePicture picture = LayoutTracePicture(pw, ph, chains, "rho", HalfEm);
        EXPECT_LE(picture.legendEntries, 64u);
        if (pw >= 400) {
            EXPECT_GE(picture.legendEntries, 8u);
        }
        if (picture.legendEntries > 0) {
            EXPECT_TRUE(picture.frame.Contains(picture.legend));
            if (pw >= 400) {
                EXPECT_LE(picture.legend.width(), picture.frame.width() / 2);
            }
            // The total of 64 is passed on so that entries are expected to name all chains of
            // their colour.
            ExpectLegend(picture, picture.legendEntries, 64);
        }
    }
}

}  // namespace
