/*
 * Checks the forest picture, a table of estimates with an interval drawn for each line, from the
 * row grid to the marks on the axis. Most tests lay out the same four sites through one helper and
 * read the result twice: from the geometry the picture reports, such as row centres and plot box,
 * and from the items in its chart. The two must agree, since the expected marks are computed from
 * the reported axis. The last tests cover the steps that prepare the input, the sorting of the
 * lines and the choice of decimals.
 */
#include "pictures/ForestGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/pictures/ChartTestSupport.h"

namespace Kestrane {
namespace {

using testing::HalfEm;
using testing::ItemsOf;

const cmmn::NumberLocale kC{};

// The median comes before the limits, unlike the order in which an interval is read. A pooled line
// is given n = 0, which the picture leaves blank.
ForestLine Line(std::string name, long long n, double median, double lower, double upper, bool pooled = false)
{
    return {std::move(name), n, median, lower, upper, pooled};
}

const std::vector<ForestLine> kSites{
    Line("Leiden", 40, 0.34, 0.03, 0.59), Line("Tokyo", 25, 0.50, 0.13, 0.74),
    Line("Kyoto", 12, -0.17, -0.66, 0.42), Line("common rho", 0, 0.24, 0.10, 0.37, true)};

ForestPicture Layout(int pw, int ph, const std::vector<ForestLine>& lines)
{
    // The 2 is the number of decimals in the written figures, and the pair bounds the axis: rho
    // cannot leave -1 to 1, so neither may the ticks.
    return LayoutForestPicture(pw, ph, "title", "rho", lines, 2, std::array<double, 2>{-1, 1}, HalfEm, kC);
}

bool HasText(const ForestPicture& f, const std::string& text)
{
    // Compares whole texts, so a search for "0" is not satisfied by "40".
    for (const ChartText& t : ItemsOf<ChartText>(f.chart))
        if (t.text == text)
            return true;
    return false;
}

// Texts of 18 pixels (0.0375 of 480) half an em a character: rows of 29
// pixels (1.6 text heights of 18, rounded up), the groups' from the header's
// end, the rule between the groups and the pooled line.
TEST(ForestGeometry, RowsFollowTheLinesWithTheRuleBeforeThePooled)
{
    const ForestPicture f = Layout(640, 480, kSites);
    EXPECT_EQ(f.pixels, 18);
    ASSERT_EQ(f.centres.size(), 4u);
    const double row = 29;
    EXPECT_DOUBLE_EQ(f.centres[1] - f.centres[0], row);
    EXPECT_DOUBLE_EQ(f.centres[2] - f.centres[1], row);
    // The rule takes two gaps of 4.5 pixels.
    EXPECT_DOUBLE_EQ(f.centres[3] - f.centres[2], row + 9);
    // Half a row below the last group's centre, 14.5, and then the first gap of 4.5; the second
    // gap follows the rule, which makes 9 between the rows.
    EXPECT_DOUBLE_EQ(f.rule, f.centres[2] + row / 2 + 4.5);
    EXPECT_EQ(f.width, 640);
    EXPECT_DOUBLE_EQ(f.plot.top, f.centres[0] - row / 2);
    EXPECT_DOUBLE_EQ(f.plot.bottom, f.centres[3] + row / 2);
    EXPECT_TRUE(HasText(f, "-0.17 [-0.66, 0.42]"));
    EXPECT_TRUE(HasText(f, "40") && !HasText(f, "0"));
}

// A picture too narrow for its names or figures grows to hold them whole;
// more lines make it higher, never squeezed into the height asked for.
TEST(ForestGeometry, PictureGrowsForNamesAndLines)
{
    // At 18 pixels, half an em is 9, so the name alone takes 120 * 9 = 1080 pixels, more than the
    // 640 asked for.
    const std::string longName(120, 'x');  // 60 ems
    const struct {
        const char* name;
        int pw, ph;
        std::vector<ForestLine> lines;
        int leastWidth;
    } cases[] = {
        {"fits", 640, 480, kSites, 640},
        {"long name", 640, 480, {Line(longName, 10, 0.1, -0.2, 0.4)}, 60 * 18},
        {"small picture", 100, 100, kSites, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ForestPicture f = Layout(c.pw, c.ph, c.lines);
        EXPECT_GE(f.width, c.leastWidth);
        const BoxF picture{0, 0, static_cast<double>(f.width), static_cast<double>(f.height)};
        // Covers lines and areas as well as texts, by the box of their ink, so a stroke or mark
        // that runs off the edge fails too.
        for (const ChartItem& item : f.chart.items)
            EXPECT_TRUE(picture.Contains(InkBox(item)));
        const std::vector<ChartText> texts = ItemsOf<ChartText>(f.chart);
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(texts[i].Box().Overlaps(texts[j].Box()))
                    << texts[i].text << " / " << texts[j].text;
    }
    std::vector<ForestLine> forty;
    for (int k = 0; k < 40; ++k)
        forty.push_back(Line("site " + std::to_string(k), 20 + k, 0.3, 0.1, 0.5));
    // Forty rows of 29 pixels need 1160, well over the 480 asked for.
    EXPECT_GT(Layout(640, 480, forty).height, 40 * 29);
}

// Each interval from its lower to its upper limit on the axis, the median
// a square on it for a group and the tip of a diamond for a pooled line.
TEST(ForestGeometry, IntervalsAndMarksLieOnTheAxis)
{
    const ForestPicture f = Layout(640, 480, kSites);
    const AxisMap x{f.ticks.lo, f.ticks.hi, f.plot.left, f.plot.right};
    std::vector<ChartLine> intervals;
    // Picks the intervals out by shape: level black lines of two points that stay strictly inside
    // the plot, which leaves out lines reaching its sides. It expects the left point first. The
    // pooled line has a diamond in place of an interval, hence three and not four.
    for (const ChartLine& line : ItemsOf<ChartLine>(f.chart))
        if (line.points.size() == 2 && line.points[0].y == line.points[1].y && line.ink == Ink::Black &&
            line.points[0].x > f.plot.left && line.points[1].x < f.plot.right)
            intervals.push_back(line);
    ASSERT_EQ(intervals.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(kSites[i].name);
        EXPECT_DOUBLE_EQ(intervals[i].points[0].x, x(kSites[i].lower));
        EXPECT_DOUBLE_EQ(intervals[i].points[1].x, x(kSites[i].upper));
        EXPECT_DOUBLE_EQ(intervals[i].points[0].y, f.centres[i]);
    }
    const std::vector<ChartArea> marks = ItemsOf<ChartArea>(f.chart);
    ASSERT_EQ(marks.size(), 4u);
    EXPECT_EQ(marks[0].outline.size(), 4u);
    // The outline's order matters here: it starts at the left tip, the lower limit, then goes to
    // the tip at the median and on to the right tip, the upper limit.
    const ChartArea& diamond = marks[3];
    EXPECT_DOUBLE_EQ(diamond.outline[0].x, x(0.10));
    EXPECT_DOUBLE_EQ(diamond.outline[1].x, x(0.24));
    EXPECT_DOUBLE_EQ(diamond.outline[2].x, x(0.37));
    EXPECT_LE(f.ticks.lo, -0.66);
    EXPECT_GE(f.ticks.hi, 0.74);
    EXPECT_GE(f.ticks.lo, -1);
    EXPECT_LE(f.ticks.hi, 1);
}

TEST(ForestGeometry, ByEstimateSortsTheGroupsAndKeepsThePooledLast)
{
    std::vector<ForestLine> lines = kSites;
    // Ties with Tokyo at 0.50 and stands before it in the input, so the result also shows that
    // equal medians keep their order. The pooled 0.24 would come second if it were sorted with the
    // groups.
    lines.insert(lines.begin(), Line("Utrecht", 30, 0.50, 0.2, 0.7));
    std::vector<std::string> names;
    for (const ForestLine& line : ByEstimate(lines))
        names.push_back(line.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Kyoto", "Leiden", "Utrecht", "Tokyo", "common rho"}));
}

TEST(ForestGeometry, DecimalsShowTheNarrowestIntervalToTwoDigits)
{
    // A width of 0.05 needs three decimals to show two digits, 0.050, and 0.004 needs four. The
    // least wins for 12, which needs none, and six is the ceiling reached at 1e-9. The second
    // line, 100 wide, must not matter.
    const struct {
        double width;
        int least, decimals;
    } cases[] = {{0.5, 2, 2}, {0.05, 2, 3}, {0.004, 2, 4}, {12, 1, 1}, {1e-9, 1, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(ForestDecimals({Line("a", 5, 0, 0, c.width), Line("b", 5, 0, 0, 100)}, c.least),
                  c.decimals);
    }
}

}  // namespace
}  // namespace Kestrane
