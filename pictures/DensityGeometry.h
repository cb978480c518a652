// Where each part of a density picture goes, as plain pixel numbers: the plot
// frame, the curve, the title, the three ticks and their labels. A pure
// function of the picture size, the density of the sorted draws and a text
// measure, so it is tested without a display; the window's painting only
// walks the result. Pixel x grows to the right and pixel y downward.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/Density.h"
#include "cmmn/NumberFormat.h"
#include "pictures/Pixels.h"

namespace Kestrane {

// Pixel edges of the plot frame inside a pw x ph picture: x0 left, x1 right,
// y0 bottom, y1 top (y0 > y1). Normalised plot coordinates run from (0, 0) at
// the frame's lower left corner to (1, 1) at its upper right corner.
struct PlotFrame {
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;

    // Both cut toward zero, so a point just left of the picture lands on 0.
    int xpos(double x) const;
    int ypos(double y) const;
};

// x0 = 0.1 pw, x1 = 0.9 pw, y0 = 0.85 ph, y1 = 0.1 ph.
PlotFrame MakePlotFrame(int pw, int ph);

// A text whose left top corner is (left, top); left is fractional because it
// centres a measured width.
struct TextPlacement {
    std::string text;
    double left = 0;
    int top = 0;
};

// A 3-pixel line from the frame's bottom edge downward, and its F2 label
// (more decimals where the interval's limits would read alike in F2).
struct TickMark {
    PixelPoint from, to;
    TextPlacement label;
};

// Width in pixels of the pen that draws the kernel curve.
inline constexpr int kDensityCurvePen = 5;

// Width in pixels of a text in the picture's text font.
using TextWidth = std::function<double(const std::string&)>;

struct DensityPicture {
    PlotFrame frame;
    PixelRect frameRect;
    int fontPixels = 0;             // em size of the text font
    std::vector<PixelPoint> curve;  // one point per grid point, in grid order
    TextPlacement title;
    std::array<TickMark, 3> ticks;  // lower limit, upper limit, mode
};

PixelRect FrameRect(const PlotFrame& frame);

// ypos(0) - ypos(0.05): about 0.0375 ph.
int TextFontPixels(const PlotFrame& frame);

// prefix + mode (F3) + "   95%CI = [" + lower (F3) + ", " + upper (F3) + "]",
// each with more decimals where the limits would read alike in F3.
std::string DensityTitle(std::string_view prefix, const DensityCurve& curve,
                         const cmmn::NumberLocale& loc = cmmn::UserNumberLocale());

// The whole picture for a curve of positive range whose grid has
// kGridIntervals + 1 values and a positive top.
DensityPicture LayoutDensityPicture(int pw, int ph, const DensityCurve& curve, std::string_view titlePrefix,
                                    const TextWidth& width,
                                    const cmmn::NumberLocale& loc = cmmn::UserNumberLocale());

// A text centred in the picture, for what is shown in place of a curve.
TextPlacement CentredText(int pw, int ph, std::string text, double textWidth, int textHeight);

}  // namespace Kestrane
