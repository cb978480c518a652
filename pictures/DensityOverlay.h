// A density known exactly, drawn over a density picture's kernel curve: the
// rho picture of kestrane-batch --plots carries the exact posterior of rho
// over the kernel density of the chain's draws. Both are densities of the
// same variable, so the exact one shares the kernel curve's vertical scale
// (the frame top stays 1.1 times the kernel grid's largest value) and its
// points sit at the kernel grid's x positions, mapped as the kernel curve's
// are. Where the exact curve rises above the frame top it is cut off there:
// the picture keeps the window's frame, ticks and kernel curve, and a curve
// that leaves through the top shows a chain that disagrees with it. A small
// legend names the two curves in an upper corner of the frame that neither
// curve crosses, or is left out where no corner is free. A pure function of
// plain numbers and a text measure, tested without a display.
#pragma once

#include <string>
#include <vector>

#include "analysis/Density.h"
#include "pictures/ChartGeometry.h"
#include "pictures/DensityGeometry.h"
#include "pictures/PictureWords.h"
#include "pictures/Pixels.h"

namespace Kestrane {

// Width in pixels of the dashed pen of the exact curve, thinner than the
// kernel curve's so that each shows where they coincide.
inline constexpr int kExactCurvePen = 2;

// The density tabulated as density[k] at at[k] (at ascending, equal values
// allowed, both of one length) at x, linearly between the two neighbours; 0
// outside [at.front(), at.back()], where the table says the density is
// negligible.
double TabulatedDensityAt(const std::vector<double>& at, const std::vector<double>& density, double x);

// A legend row: a short piece of the curve's line, then its name.
struct OverlayLegendRow {
    PixelPoint from, to;
    TextPlacement label;
};

struct DensityOverlay {
    // The exact curve in pieces of at least two points, each inside the
    // frame: one point per kernel grid point, in grid order, and where the
    // curve crosses the frame top, a point on the top edge that ends or
    // begins a piece.
    std::vector<std::vector<PixelPoint>> exact;
    int legendPixels = 0;  // em size of the legend's text; 0 where there is no legend
    PixelRect legendBox;   // the room the legend takes, which no curve crosses
    OverlayLegendRow kernelRow, exactRow;
};

// The overlay of `picture`, laid out from `curve`, of the density tabulated
// on (at, density); words.kernelCurve and words.exactCurve name the curves.
DensityOverlay LayoutDensityOverlay(const DensityPicture& picture, const DensityCurve& curve,
                                    const std::vector<double>& at, const std::vector<double>& density,
                                    const PictureWords& words, const TextMeasure& measure);

}  // namespace Kestrane
