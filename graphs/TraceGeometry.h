// Where each part of a trace picture goes: one parameter's draws in chain
// order from left to right inside the same plot frame as a density picture,
// the title above it, the lowest and highest draw beside it and the first
// and last iteration below it. A pure function of the picture size, the
// draws and a text measure, like the density picture's geometry.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cmmn/NumberFormat.h"
#include "graphs/DensityGeometry.h"
#include "toolkit/Pixels.h"

namespace Kestrane {

struct TracePicture {
    PlotFrame frame;
    PixelRect frameRect;
    int fontPixels = 0;
    // The draws of each pixel column in the order they came: the first,
    // the lowest and highest (whichever came first first), the last; equal
    // neighbours merged. One polyline, whatever the number of draws.
    std::vector<PixelPoint> trace;
    TextPlacement title;
    // Highest and lowest draw (F3) left of the frame's top and bottom, the
    // first and the last iteration's number under its left and right ends.
    std::array<TextPlacement, 4> labels;
};

// "mu1: 100000 iterations of the main run".
std::string TraceTitle(std::string_view name, std::size_t draws);

// chain holds at least one draw.
TracePicture LayoutTracePicture(int pw, int ph, const std::vector<double>& chain, std::string_view name,
                                const TextWidth& width,
                                const cmmn::NumberLocale& loc = cmmn::UserNumberLocale());

}  // namespace Kestrane
