/*
 * Checks how the overview divides its picture into cells and fits a density picture into each. The
 * panel layout is compared with the density window's own layout where there is room, and then
 * tried in a narrow cell where title, font and tick values have to give way.
 */
#include "pictures/OverviewGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/pictures/ChartTestSupport.h"

using namespace Kestrane;
using namespace Kestrane::testing;

namespace {

DensityCurve Curve(double lo, double hi, double lower, double mode, double upper)
{
    // The bell always peaks at index 500, whatever mode and limits are passed, so a test can place
    // the ticks freely without changing the curve.
    DensityCurve curve;
    curve.lo = lo;
    curve.hi = hi;
    curve.range = hi - lo;
    for (int i = 0; i <= kGridIntervals; ++i)
        curve.grid.push_back(std::exp(-0.5 * std::pow((i - 500) / 150.0, 2)));
    curve.top = 1.1;
    curve.modeIndex = 500;
    curve.mode = mode;
    curve.lower = lower;
    curve.upper = upper;
    return curve;
}

TEST(OverviewCellSize, HalfThePictureButNeverBelowTheSmallest)
{
    EXPECT_EQ(OverviewCellSize(718, 800), (std::array<int, 2>{359, 400}));
    EXPECT_EQ(OverviewCellSize(100, 100), (std::array<int, 2>{100, 100}));
    // Each side has its own floor: 150 / 2 = 75 is raised to 100 while 3000 / 2 = 1500 stands.
    EXPECT_EQ(OverviewCellSize(150, 3000), (std::array<int, 2>{100, 1500}));
}

// Where everything fits, the panel is the density window's picture.
TEST(DensityPanel, AsTheWindowWhereItFits)
{
    const DensityCurve curve = Curve(160, 171, 162.841, 165.288, 167.844);
    const int pixels = TextFontPixels(MakePlotFrame(800, 400));
    // The window's measurer takes only a text, so the font size is bound in beforehand; the
    // panel's also takes the size, because the panel may try smaller ones.
    const DensityPicture window = LayoutDensityPicture(
        800, 400, curve, "Mod(mu1) = ", [&](const std::string& t) { return HalfEm(t, pixels).width; });
    const DensityPicture panel = LayoutDensityPanel(800, 400, curve, "Mod(mu1) = ", HalfEm);
    EXPECT_EQ(panel.fontPixels, window.fontPixels);
    EXPECT_EQ(panel.title.text, window.title.text);
    EXPECT_EQ(panel.title.left, window.title.left);
    EXPECT_EQ(panel.curve, window.curve);
    for (std::size_t i = 0; i < panel.ticks.size(); ++i) {
        EXPECT_EQ(panel.ticks[i].label.text, window.ticks[i].label.text);
        EXPECT_EQ(panel.ticks[i].label.left, window.ticks[i].label.left);
    }
}

// A narrow cell: the title loses its interval and shrinks, the tick values
// stay inside, and the mode's value, crowded by the upper limit's, goes.
TEST(DensityPanel, FittedIntoANarrowCell)
{
    // The mode lies at 0.64 / 0.72 = 0.889 of the frame and the upper limit at 0.924, about three
    // pixels apart in a cell 100 wide, so their values cannot both be shown.
    const DensityCurve curve = Curve(0.2, 0.92, 0.586, 0.84, 0.865);
    const int pw = 100, ph = 400;
    const DensityPicture panel = LayoutDensityPanel(pw, ph, curve, "Mod(rho) = ", HalfEm);
    EXPECT_EQ(panel.title.text, "Mod(rho) = 0.840");
    const double titleWidth = HalfEm(panel.title.text, panel.fontPixels).width;
    EXPECT_GE(panel.title.left, 1);
    // A pixel stays free on either side. The 16 characters take 8 ems, so the font can be 12
    // pixels at most.
    EXPECT_LE(panel.title.left + titleWidth, pw - 1);
    EXPECT_LT(panel.fontPixels, TextFontPixels(MakePlotFrame(pw, ph)));
    std::vector<std::string> shown;
    for (const TickMark& tick : panel.ticks) {
        // A dropped value leaves its tick in place with an empty text.
        if (tick.label.text.empty())
            continue;
        shown.push_back(tick.label.text);
        EXPECT_GE(tick.label.left, 1);
        EXPECT_LE(tick.label.left + HalfEm(tick.label.text, panel.fontPixels).width, pw - 1);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"0.59", "0.87"}));
}

}  // namespace
