// Where each part of a figure goes: one quantity's posterior density as a
// paper prints it, beside the density windows' pictures. The kernel curve of
// the density windows in framed axes whose x axis is named by the quantity
// and the measures (a table's columns) and whose ticks are round numbers
// (0 among them wherever it lies in range), the 95% interval shaded under
// the curve with its limits written at its ends, the median marked, no
// title (a caption is the paper's); for rho also the prior (dashed) and the
// exact posterior with a legend, and a mark at 0 where asked (mu1 - mu2).
// Texts are of a size in points at the figure's resolution. A pure function
// of the picture size, the curve and a text measure.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/Density.h"
#include "cmmn/NumberFormat.h"
#include "pictures/AxesGeometry.h"
#include "pictures/ChartGeometry.h"

namespace Kestrane {

// The figures' text sizes in points: the largest that fits, down to the
// least; a journal asks for 8 to 10 points at the printed size.
inline constexpr int kFigureMostPoints = 10;
inline constexpr int kFigureLeastPoints = 8;

// Pixels of a text `points` high at `dpi` pixels to the inch.
int FigurePixels(int points, int dpi);

struct FigureRequest {
    const DensityCurve* curve = nullptr;  // positive range and top
    double median = 0;
    std::string xTitle, yTitle;
    // Words next to the interval's limits and the median: "median %1".
    std::string medianForm;
    int dpi = 300;
    bool markZero = false;
    // rho: the exact posterior's density tabulated on an ascending grid, and
    // the prior's constant density over [priorLo, priorHi], with the
    // legend's three names; none where exact is empty.
    const std::vector<double>* exactAt = nullptr;
    const std::vector<double>* exact = nullptr;
    double prior = 0, priorLo = 0, priorHi = 0;
    std::string kernelName, exactName, priorName;
};

struct FigurePicture : FramedPicture {
    ChartText lower, upper, median;  // the written limits and the median
    BoxF legend;                     // empty without one
};

FigurePicture LayoutFigure(int pw, int ph, const FigureRequest& request, const TextMeasure& measure,
                           const cmmn::NumberLocale& loc = cmmn::UserNumberLocale());

}  // namespace Kestrane
