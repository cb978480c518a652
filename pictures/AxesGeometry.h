// A framed plot with two labelled axes, as the trace and data pictures draw
// it: the picture's title over the frame, round ticks (Heckbert's nice
// numbers inside the axis's range) with their values on the left and bottom
// edges, the x axis's title under them and the y axis's
// title reading upward at the left edge. Every text and line lies inside the
// picture; what goes inside the frame is the caller's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cmmn/NumberFormat.h"
#include "pictures/ChartGeometry.h"

namespace Kestrane {

inline constexpr double kAxisMargin = 0.03;

struct AxesRequest {
    // Longest first: the picture's title is the first that fits its width;
    // none, and no room kept for one, where empty.
    std::vector<std::string> titles;
    std::string xTitle, yTitle;
    double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
    // Each axis spans its range widened at both ends by this share of it,
    // so that no point sits on the frame; ticks lie inside. integral: ticks
    // at whole numbers only (counts).
    double xMargin = kAxisMargin, yMargin = kAxisMargin;
    bool xIntegral = false;
    // The axes' titles are names the user gave (a table's columns): one too
    // long for its room is cut with an ellipsis, where the program's own
    // short names make the texts smaller instead.
    bool cutAxisTitles = false;
};

struct Axes {
    BoxF frame;
    AxisMap x, y;  // axis values to pixels, onto the frame's edges
    AxisTicks xTicks, yTicks;
    int pixels = 0;  // the texts' em size
    double pen = 1;  // of the frame and the ticks
    std::string title;
    // The frame, the ticks, their values and the titles, to paint over the
    // plot's contents.
    std::vector<ChartItem> items;
};

// A picture drawn in framed axes, as its writer and its tests read it.
struct FramedPicture {
    Chart chart;  // the contents, then the axes over them
    BoxF frame;
    AxisTicks x, y;
    int pixels = 0;  // the texts' em size
    std::string title;
};

// The axes' frame, ticks, text size and title into the picture, and their
// items after the contents the picture's chart holds so far.
void AddAxes(FramedPicture& picture, Axes axes);

// The axes of a pw x ph picture with texts of `pixels`; none where the frame
// would be narrower or lower than a quarter of the picture, the ticks would
// crowd or no title would fit, unless `force`.
std::optional<Axes> LayOutAxes(int pw, int ph, const AxesRequest& request, const TextMeasure& measure,
                               const cmmn::NumberLocale& loc, int pixels, bool force);

// LayOutAxes at the largest text size that fits.
Axes FitAxes(int pw, int ph, const AxesRequest& request, const TextMeasure& measure,
             const cmmn::NumberLocale& loc);

// Gaps around texts, tick lengths and pens at a text size: a legible
// picture's proportions at every size.
double TextGap(int pixels);
double TickLength(int pixels);
double FramePen(int pixels);
double LinePen(int pixels);

}  // namespace Kestrane
