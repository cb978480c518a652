/*
 * Pins the pixels and texts of the density picture with results worked out by hand. The first
 * tests check the plot frame alone, which maps fractions of the frame to pixels; the later ones
 * send one made-up curve, the tent, through the layout and read back its points, title and ticks.
 * Text widths come from a fake measurer of ten pixels a byte, so no expected position depends on a
 * font. Heights proved on the frame return in the layout tests: 20 for the title, 680, 692 and 698
 * for the ticks.
 */
#include "pictures/DensityGeometry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace Kestrane {
namespace {

// The expected texts below rely on a default NumberLocale writing a decimal point.
const cmmn::NumberLocale kC;

cmmn::NumberLocale CommaLocale()
{
    cmmn::NumberLocale loc;
    loc.name = "de_DE";
    // Only the decimal mark changes: the comma between the limits stays, so an interval reads
    // [10,500, 13,250].
    loc.decimalPoint = ",";
    return loc;
}

// x and y are fractions of the frame, and values outside 0 to 1 are legal because title and ticks
// lie outside it. y counts up while pixels count down: at 800 high, y = 1.1 gives 800 * (0.85 -
// 0.75 * 1.1) = 20.
struct FrameCase {
    const char* name;
    int pw, ph;
    double x;
    int xpos;
    double y;
    int ypos;
};

// Both mappings cut toward zero: -0.4 becomes 0, not -1, and -1.25 becomes -1.
const FrameCase kFrameCases[] = {
    {"left edge", 1000, 800, 0, 100, 0, 680},
    {"right and top edges", 1000, 800, 1, 900, 1, 80},
    {"centre", 1000, 800, 0.5, 500, 0.5, 380},
    {"title top", 1000, 800, 0.25, 300, 1.1, 20},
    {"tick end", 1000, 800, -0.13, -4, -0.02, 692},
    {"tick label top", 1000, 800, 0.5, 500, -0.03, 698},
    {"odd size, right edge", 333, 257, 1, 299, 1, 25},
    {"odd size, centre", 333, 257, 0.5, 166, 0.05, 208},
    {"odd size, title", 333, 257, 0.25, 99, 1.1, 6},
    {"cut toward zero", 100, 100, -0.13, 0, 1.15, -1},
    {"far outside", 100, 100, -0.5, -30, 1.2, -5},
    {"highest curve point", 1197, 777, 0.5, 598, 1 / 1.1, 130},
};

TEST(PlotFrameTest, MapsNormalisedToPixels)
{
    for (const FrameCase& c : kFrameCases) {
        SCOPED_TRACE(c.name);
        const PlotFrame frame = MakePlotFrame(c.pw, c.ph);
        EXPECT_EQ(frame.xpos(c.x), c.xpos);
        EXPECT_EQ(frame.ypos(c.y), c.ypos);
    }
}

struct FrameRectCase {
    int pw, ph;
    PixelRect rect;
    int fontPixels;
};

TEST(PlotFrameTest, FrameRectAndFontSize)
{
    // The rectangle's size is the difference of its cut edges, not a cut size: at 257 high the
    // edges 25.7 and 218.45 become 25 and 218, which gives 193, where 0.75 * 257 = 192.75 would be
    // cut to 192. The font, 0.0375 of the height here, goes to the nearest pixel instead: 9.6
    // becomes 10.
    const FrameRectCase cases[] = {
        {1000, 800, {100, 80, 800, 600}, 30},
        {333, 257, {33, 25, 266, 193}, 10},
        {1197, 777, {119, 77, 958, 583}, 29},
        {100, 100, {10, 10, 80, 75}, 4},
    };
    for (const FrameRectCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.pw) + " x " + std::to_string(c.ph));
        const PlotFrame frame = MakePlotFrame(c.pw, c.ph);
        EXPECT_EQ(FrameRect(frame), c.rect);
        EXPECT_EQ(TextFontPixels(frame), c.fontPixels);
    }
}

// A tent over [10, 14] with its peak at grid index 400, and limits 10.5 and
// 13.25: the mode is 0.4 * 4 + 10 = 11.6, whose tick position
// (11.6 - 10) / 4 is 0.3999999999999999 in doubles, so it is cut to pixel 419.
DensityCurve Tent()
{
    DensityCurve curve;
    curve.lo = 10;
    curve.hi = 14;
    curve.range = 4;
    for (int i = 0; i <= kGridIntervals; ++i)
        curve.grid.push_back(1 - std::abs(i - 400) / 1000.0);
    curve.top = 1.1;
    curve.modeIndex = 400;
    curve.mode = (400 / 1000.0) * 4 + 10;
    curve.lower = 10.5;
    curve.upper = 13.25;
    return curve;
}

// Ten pixels per byte of UTF-8.
double TenPerByte(const std::string& text)
{
    return 10.0 * static_cast<double>(text.size());
}

TEST(DensityPictureTest, CurvePoints)
{
    const DensityPicture picture = LayoutDensityPicture(1000, 800, Tent(), "Mod(mu1) = ", TenPerByte, kC);
    ASSERT_EQ(picture.curve.size(), 1001u);
    // A height is the grid value over the curve's top: index 0 gives 0.6 / 1.1 = 0.545 and 800 *
    // (0.85 - 0.75 * 0.545) = 352.7, cut to 352. Grid steps are 0.8 pixels wide, so indices 0 and
    // 1 share a column. The peak's x comes from its index and is 420, one more than the mode's
    // tick, which comes from the value.
    const struct {
        std::size_t i;
        PixelPoint point;
    } cases[] = {
        {0, {100, 352}}, {1, {100, 352}}, {400, {420, 134}}, {999, {899, 461}}, {1000, {900, 461}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.i);
        EXPECT_EQ(picture.curve[c.i], c.point);
    }
}

TEST(DensityPictureTest, TitleCentredOverTheFrame)
{
    const DensityPicture picture = LayoutDensityPicture(1000, 800, Tent(), "Mod(mu1) = ", TenPerByte, kC);
    EXPECT_EQ(picture.title.text, "Mod(mu1) = 11.600   95%CI = [10.500, 13.250]");
    EXPECT_EQ(picture.title.left, 500 - 44 * 10 / 2.0);
    EXPECT_EQ(picture.title.top, 20);
    EXPECT_EQ(picture.fontPixels, 30);
    EXPECT_EQ(picture.frameRect, (PixelRect{100, 80, 800, 600}));
}

TEST(DensityPictureTest, TicksLowerUpperMode)
{
    const DensityPicture picture = LayoutDensityPicture(1000, 800, Tent(), "Mod(mu1) = ", TenPerByte, kC);
    // The order lower, upper, mode is fixed, and other tests index the ticks by it. The lower
    // limit lies at (10.5 - 10) / 4 = 0.125 of the frame, pixel 200; 25 is half the width of a
    // five-byte label.
    const struct {
        int x;
        const char* label;
    } expected[] = {{200, "10.50"}, {750, "13.25"}, {419, "11.60"}};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const TickMark& tick = picture.ticks[k];
        EXPECT_EQ(tick.from, (PixelPoint{expected[k].x, 680}));
        EXPECT_EQ(tick.to, (PixelPoint{expected[k].x, 692}));
        EXPECT_EQ(tick.label.text, expected[k].label);
        EXPECT_EQ(tick.label.left, expected[k].x - 25.0);
        EXPECT_EQ(tick.label.top, 698);
    }
}

TEST(DensityPictureTest, TextsInTheUsersLocale)
{
    const cmmn::NumberLocale comma = CommaLocale();
    const DensityPicture picture = LayoutDensityPicture(1000, 800, Tent(), "Mod(rho) = ", TenPerByte, comma);
    EXPECT_EQ(picture.title.text, "Mod(rho) = 11,600   95%CI = [10,500, 13,250]");
    EXPECT_EQ(picture.ticks[2].label.text, "11,60");
}

TEST(DensityPictureTest, TitleRoundsToThreeDecimals)
{
    DensityCurve curve = Tent();
    // A negative value that rounds to zero has to lose its sign, or the title would read -0.000.
    curve.mode = -0.0004;
    curve.lower = 0.0125;
    curve.upper = 2.0005;
    EXPECT_EQ(DensityTitle("Mod(sgm2) = ", curve, kC), "Mod(sgm2) = 0.000   95%CI = [0.013, 2.001]");
}

// Limits that F2 and F3 would print alike get the decimals that tell them
// apart, ticks and title alike; any other interval keeps F2 and F3.
TEST(DensityPictureTest, LimitsThatReadAlikeGetMoreDecimals)
{
    // Only the limits have to differ; the mode may still read like one of them. Near -1, four
    // decimals print both limits as -1.0000 and the fifth parts them.
    const struct {
        const char* name;
        double lower, upper, mode;
        const char* ticks[3];
        const char* title;
    } cases[] = {
        {"ordinary", 0.41, 0.83, 0.62, {"0.41", "0.83", "0.62"}, "Mod(rho) = 0.620   95%CI = [0.410, 0.830]"},
        {"alike in F2",
         0.9951,
         0.9993,
         0.998,
         {"0.995", "0.999", "0.998"},
         "Mod(rho) = 0.998   95%CI = [0.995, 0.999]"},
        {"alike in F3",
         0.99951,
         0.99993,
         0.99982,
         {"0.9995", "0.9999", "0.9998"},
         "Mod(rho) = 0.9998   95%CI = [0.9995, 0.9999]"},
        {"near -1",
         -0.9999996,
         -0.9999931,
         -0.9999987,
         {"-1.00000", "-0.99999", "-1.00000"},
         "Mod(rho) = -1.00000   95%CI = [-1.00000, -0.99999]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DensityCurve curve = Tent();
        // Widens the range by a tenth of the interval on either side, so both limits fall inside
        // the frame.
        curve.lo = c.lower - 0.1 * (c.upper - c.lower);
        curve.range = 1.2 * (c.upper - c.lower);
        curve.lower = c.lower;
        curve.upper = c.upper;
        curve.mode = c.mode;
        const DensityPicture picture = LayoutDensityPicture(1000, 800, curve, "Mod(rho) = ", TenPerByte, kC);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(picture.ticks[k].label.text, c.ticks[k]) << k;
        EXPECT_EQ(picture.title.text, c.title);
    }
}

TEST(CentredTextTest, CentresAMeasuredText)
{
    const TextPlacement text = CentredText(1000, 800, "no spread", 301, 31);
    // The left edge keeps its half pixel, (1000 - 301) / 2 = 349.5, while the top, 384.5, is cut
    // to a whole one.
    EXPECT_EQ(text.left, 349.5);
    EXPECT_EQ(text.top, 384);
}

}  // namespace
}  // namespace Kestrane
