#include "pictures/DensityOverlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Kestrane {
namespace {

const cmmn::NumberLocale kC;

// Half an em per byte, ascent 0.75 em and descent 0.25 em.
TextExtent HalfEmPerByte(const std::string& text, int pixels)
{
    return {0.5 * pixels * static_cast<double>(text.size()), 0.75 * pixels, 0.25 * pixels};
}

double TenPerByte(const std::string& text)
{
    return 10.0 * static_cast<double>(text.size());
}

// The kernel grid's x values, formed as the grid forms them.
std::vector<double> GridX(const DensityCurve& curve)
{
    std::vector<double> x;
    for (int i = 0; i <= kGridIntervals; ++i)
        x.push_back((i * curve.range) / kGridIntervals + curve.lo);
    return x;
}

// A normal-shaped curve over rho in [-0.9, 0.9] whose peak, of height 1,
// lies at the fraction `centre` of the grid, `width` of it wide; the top
// 1.1 as a curve's is.
DensityCurve Bump(double centre, double width)
{
    DensityCurve curve;
    curve.lo = -0.9;
    curve.hi = 0.9;
    curve.range = 1.8;
    for (int i = 0; i <= kGridIntervals; ++i) {
        const double z = (static_cast<double>(i) / kGridIntervals - centre) / width;
        curve.grid.push_back(std::exp(-0.5 * z * z));
    }
    curve.top = 1.1;
    curve.modeIndex = static_cast<int>(centre * kGridIntervals);
    curve.mode = curve.lo + centre * curve.range;
    curve.lower = curve.lo + 0.1 * curve.range;
    curve.upper = curve.lo + 0.9 * curve.range;
    return curve;
}

std::vector<double> Scaled(const std::vector<double>& grid, double factor)
{
    std::vector<double> d;
    for (double g : grid)
        d.push_back(factor * g);
    return d;
}

DensityPicture Picture(const DensityCurve& curve)
{
    return LayoutDensityPicture(1000, 800, curve, "Mod(rho) = ", TenPerByte, kC);
}

DensityOverlay Overlay(const DensityPicture& picture, const DensityCurve& curve,
                       const std::vector<double>& at, const std::vector<double>& density)
{
    return LayoutDensityOverlay(picture, curve, at, density, PictureWords::English(), HalfEmPerByte);
}

bool Inside(PixelPoint p, const PixelRect& r)
{
    return p.x >= r.left && p.x <= r.left + r.width && p.y >= r.top && p.y <= r.top + r.height;
}

TEST(TabulatedDensityTest, LinearBetweenNeighboursAndZeroOutside)
{
    // Two equal abscissae, as tanh gives where it rounds to 1.
    const std::vector<double> at{-0.5, 0, 0, 0.5};
    const std::vector<double> density{1, 2, 4, 8};
    const struct {
        double x, expected;
    } cases[] = {
        {-0.6, 0},    {-0.5, 1}, {-0.25, 1.5},
        {0, 4},       {0.25, 6}, {0.5, 8},
        {0.50001, 0}, {-1, 0},   {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(TabulatedDensityAt(at, density, c.x), c.expected);
    }
    EXPECT_EQ(TabulatedDensityAt({}, {}, 0), 0);
}

// The kernel grid itself as the table: the exact curve is the kernel
// curve, point for point, so the two share x positions and mapping.
TEST(DensityOverlayTest, KernelGridAsTheTableGivesTheKernelCurve)
{
    for (const double centre : {0.2, 0.5, 0.8}) {
        SCOPED_TRACE(centre);
        const DensityCurve curve = Bump(centre, 0.1);
        const DensityPicture picture = Picture(curve);
        const DensityOverlay overlay = Overlay(picture, curve, GridX(curve), curve.grid);
        ASSERT_EQ(overlay.exact.size(), 1u);
        EXPECT_EQ(overlay.exact.front(), picture.curve);
    }
}

// A third higher than the kernel curve, the exact curve rises above the
// frame top around the peak: two pieces, each inside the frame, cut on the
// top edge between the grid points where it crosses; the frame top stays
// the kernel curve's.
TEST(DensityOverlayTest, CutWhereItRisesAboveTheFrameTop)
{
    const DensityCurve curve = Bump(0.5, 0.1);
    const DensityPicture picture = Picture(curve);
    const DensityOverlay overlay = Overlay(picture, curve, GridX(curve), Scaled(curve.grid, 4.0 / 3));
    ASSERT_EQ(overlay.exact.size(), 2u);
    const int top = picture.frame.ypos(1);
    EXPECT_EQ(top, picture.frameRect.top);
    for (const std::vector<PixelPoint>& piece : overlay.exact)
        for (const PixelPoint& p : piece)
            EXPECT_TRUE(Inside(p, picture.frameRect)) << p.x << ", " << p.y;
    const std::vector<PixelPoint>& left = overlay.exact[0];
    const std::vector<PixelPoint>& right = overlay.exact[1];
    EXPECT_EQ(left.front(), picture.curve.front());
    EXPECT_EQ(right.back(), picture.curve.back());
    EXPECT_EQ(left.back().y, top);
    EXPECT_EQ(right.front().y, top);
    // 4/3 g / 1.1 = 1 at g = 0.825, |z| = 0.6203: the grid points 438 to
    // 562 lie above the top, 437 and 563 are the last and first inside.
    ASSERT_EQ(left.size(), 438u + 1);
    ASSERT_EQ(right.size(), 1 + (1000u - 563 + 1));
    EXPECT_EQ(left[437].x, picture.frame.xpos(0.437));
    EXPECT_GE(left.back().x, picture.frame.xpos(0.437));
    EXPECT_LE(left.back().x, picture.frame.xpos(0.438));
    EXPECT_GE(right.front().x, picture.frame.xpos(0.562));
    EXPECT_LE(right.front().x, picture.frame.xpos(0.563));
    EXPECT_EQ(left[100],
              (PixelPoint{picture.frame.xpos(0.1), picture.frame.ypos(4.0 / 3 * curve.grid[100] / 1.1)}));
}

// A table that ends inside the grid: nothing beyond it, where the density
// is taken as zero, on the frame's bottom edge.
TEST(DensityOverlayTest, BeyondTheTableOnTheBottomEdge)
{
    const DensityCurve curve = Bump(0.5, 0.1);
    const DensityPicture picture = Picture(curve);
    const std::vector<double> at{-0.3, 0.3};
    const DensityOverlay overlay = Overlay(picture, curve, at, {0.5, 0.5});
    ASSERT_EQ(overlay.exact.size(), 1u);
    const std::vector<PixelPoint>& exact = overlay.exact.front();
    ASSERT_EQ(exact.size(), 1001u);
    EXPECT_EQ(exact[0].y, picture.frame.ypos(0));
    EXPECT_EQ(exact[500].y, picture.frame.ypos(0.5 / 1.1));
    EXPECT_EQ(exact[1000].y, picture.frame.ypos(0));
}

struct LegendCase {
    const char* name;
    double centre, width;  // of the kernel curve
    double exactShift;     // the exact curve's peak, from the kernel's, in grid fractions
    double exactFactor;
    int pixels;  // 0: no legend
    int left;    // of the legend's box
};

// 1000 x 800: a text font of 30 pixels and the frame {100, 80, 800, 600}.
// The legend at 24 pixels is 282 wide (three pads of 12, caps of 3, a
// sample of 60 and "exact posterior" at 12 a byte) and 80 high.
const LegendCase kLegendCases[] = {
    {"peak on the right: left corner", 0.75, 0.08, 0, 1.02, 24, 102},
    {"peak on the left: right corner", 0.25, 0.08, 0, 1.02, 24, 900 - 2 - 282},
    {"peak in the middle: left corner", 0.5, 0.08, 0, 1.02, 24, 102},
    {"exact curve under the left corner: right", 0.5, 0.08, -0.3, 1, 24, 900 - 2 - 282},
    // The kernel peak just right of the left box at 24 pixels, the exact
    // one in the right box: at 23 the box is 270 wide and clears the peak.
    {"both corners taken at 24: a smaller legend", 0.36, 0.03, 0.35, 1, 23, 102},
    {"a flat curve near the top: none", 0.5, 10, 0, 1, 0, 0},
};

TEST(DensityOverlayTest, LegendInAnUpperCornerNoCurveCrosses)
{
    for (const LegendCase& c : kLegendCases) {
        SCOPED_TRACE(c.name);
        const DensityCurve curve = Bump(c.centre, c.width);
        const DensityPicture picture = Picture(curve);
        std::vector<double> at = GridX(curve);
        for (double& x : at)
            x += c.exactShift * curve.range;
        const DensityOverlay overlay = Overlay(picture, curve, at, Scaled(curve.grid, c.exactFactor));
        EXPECT_EQ(overlay.legendPixels, c.pixels);
        if (c.pixels == 0)
            continue;
        const PixelRect& box = overlay.legendBox;
        EXPECT_EQ(box.left, c.left);
        EXPECT_EQ(box.top, 82);
        // Half the kernel pen and a pixel of clearance.
        const PixelRect reach{box.left - 3, box.top - 3, box.width + 6, box.height + 6};
        for (const PixelPoint& p : picture.curve)
            ASSERT_FALSE(Inside(p, reach)) << p.x << ", " << p.y;
        for (const std::vector<PixelPoint>& piece : overlay.exact)
            for (const PixelPoint& p : piece)
                ASSERT_FALSE(Inside(p, reach)) << p.x << ", " << p.y;
        // Each row's sample and name in the box, the kernel's above.
        for (const OverlayLegendRow* row : {&overlay.kernelRow, &overlay.exactRow}) {
            EXPECT_TRUE(Inside(row->from, box) && Inside(row->to, box));
            EXPECT_LT(row->to.x, row->label.left);
            EXPECT_LE(row->label.left + HalfEmPerByte(row->label.text, c.pixels).width, box.left + box.width);
            EXPECT_LE(row->label.top + c.pixels, box.top + box.height);
        }
        EXPECT_EQ(overlay.kernelRow.label.text, PictureWords::English().kernelCurve);
        EXPECT_EQ(overlay.exactRow.label.text, PictureWords::English().exactCurve);
        EXPECT_LT(overlay.kernelRow.from.y, overlay.exactRow.from.y);
    }
}

// The rows at 24 pixels, exactly: a row 28 high (24 of text and a fifth of
// an em) after a pad of 12.
TEST(DensityOverlayTest, LegendRowsAtTheirPixels)
{
    const DensityCurve curve = Bump(0.75, 0.08);
    const DensityPicture picture = Picture(curve);
    const DensityOverlay overlay = Overlay(picture, curve, GridX(curve), curve.grid);
    EXPECT_EQ(overlay.legendBox, (PixelRect{102, 82, 282, 80}));
    EXPECT_EQ(overlay.kernelRow.from, (PixelPoint{117, 106}));
    EXPECT_EQ(overlay.kernelRow.to, (PixelPoint{177, 106}));
    EXPECT_EQ(overlay.kernelRow.label.left, 192);
    EXPECT_EQ(overlay.kernelRow.label.top, 94);
    EXPECT_EQ(overlay.exactRow.from, (PixelPoint{117, 134}));
    EXPECT_EQ(overlay.exactRow.label.top, 122);
}

// A picture too small for a legend of 6 pixels has none, and still its curve.
TEST(DensityOverlayTest, NoLegendInATinyPicture)
{
    const DensityCurve curve = Bump(0.75, 0.08);
    const DensityPicture picture = LayoutDensityPicture(120, 90, curve, "Mod(rho) = ", TenPerByte, kC);
    const DensityOverlay overlay = Overlay(picture, curve, GridX(curve), curve.grid);
    EXPECT_EQ(overlay.legendPixels, 0);
    ASSERT_EQ(overlay.exact.size(), 1u);
    EXPECT_EQ(overlay.exact.front(), picture.curve);
}

}  // namespace
}  // namespace Kestrane
