#include "pictures/DensityGeometry.h"

#include <utility>

namespace Kestrane {

namespace {

// Frame edges as fractions of the picture's width and height.
constexpr double kFrameLeft = 0.1;
constexpr double kFrameRight = 0.9;
constexpr double kFrameBottom = 0.85;
constexpr double kFrameTop = 0.1;

// Normalised heights of the title's top, the ticks' lower end and the top of
// the tick labels; the text font's em size is the span of kFontSpan.
constexpr double kTitleTop = 1.1;
constexpr double kTickEnd = -0.02;
constexpr double kTickLabelTop = -0.03;
constexpr double kFontSpan = 0.05;

constexpr int kTitleDecimals = 3;
constexpr int kTickDecimals = 2;
// A double shows at most 17 significant digits; an interval narrower than
// the 15th decimal of its limits has none left to tell them apart.
constexpr int kMostDecimals = 15;

// `least` decimals, or more where the interval's two limits would print
// alike at that many (|rho| near 1: 0.99951 and 0.99993 both read "1.00"),
// so that the reader sees two different numbers wherever they differ.
int LimitDecimals(const DensityCurve& curve, int least, const cmmn::NumberLocale& loc)
{
    int decimals = least;
    while (decimals < kMostDecimals && curve.lower != curve.upper &&
           cmmn::FormatFixed(curve.lower, decimals, loc) == cmmn::FormatFixed(curve.upper, decimals, loc))
        ++decimals;
    return decimals;
}

TickMark MakeTick(const PlotFrame& frame, const DensityCurve& curve, double v, const TextWidth& width,
                  const cmmn::NumberLocale& loc)
{
    const double t = (v - curve.lo) / curve.range;
    const int x = frame.xpos(t);
    TickMark tick;
    tick.from = {x, frame.ypos(0)};
    tick.to = {x, frame.ypos(kTickEnd)};
    tick.label.text = cmmn::FormatFixed(v, LimitDecimals(curve, kTickDecimals, loc), loc);
    tick.label.left = x - width(tick.label.text) / 2;
    tick.label.top = frame.ypos(kTickLabelTop);
    return tick;
}

}  // namespace

int PlotFrame::xpos(double x) const
{
    return static_cast<int>((x1 - x0) * x + x0);
}

int PlotFrame::ypos(double y) const
{
    return static_cast<int>(y0 - (y0 - y1) * y);
}

PlotFrame MakePlotFrame(int pw, int ph)
{
    return {kFrameLeft * pw, kFrameRight * pw, kFrameBottom * ph, kFrameTop * ph};
}

PixelRect FrameRect(const PlotFrame& frame)
{
    return {frame.xpos(0), frame.ypos(1), frame.xpos(1) - frame.xpos(0), frame.ypos(0) - frame.ypos(1)};
}

int TextFontPixels(const PlotFrame& frame)
{
    return frame.ypos(0) - frame.ypos(kFontSpan);
}

std::string DensityTitle(std::string_view prefix, const DensityCurve& curve, const cmmn::NumberLocale& loc)
{
    const int decimals = LimitDecimals(curve, kTitleDecimals, loc);
    std::string title(prefix);
    title += cmmn::FormatFixed(curve.mode, decimals, loc);
    title += "   95%CI = [";
    title += cmmn::FormatFixed(curve.lower, decimals, loc);
    title += ", ";
    title += cmmn::FormatFixed(curve.upper, decimals, loc);
    title += "]";
    return title;
}

DensityPicture LayoutDensityPicture(int pw, int ph, const DensityCurve& curve, std::string_view titlePrefix,
                                    const TextWidth& width, const cmmn::NumberLocale& loc)
{
    DensityPicture picture;
    const PlotFrame& frame = picture.frame = MakePlotFrame(pw, ph);
    picture.frameRect = FrameRect(frame);
    picture.fontPixels = TextFontPixels(frame);

    picture.curve.reserve(curve.grid.size());
    for (std::size_t i = 0; i < curve.grid.size(); ++i) {
        const double x = static_cast<double>(i) / kGridIntervals;
        picture.curve.push_back({frame.xpos(x), frame.ypos(curve.grid[i] / curve.top)});
    }

    picture.title.text = DensityTitle(titlePrefix, curve, loc);
    picture.title.left = frame.xpos(0.5) - width(picture.title.text) / 2;
    picture.title.top = frame.ypos(kTitleTop);

    picture.ticks = {MakeTick(frame, curve, curve.lower, width, loc),
                     MakeTick(frame, curve, curve.upper, width, loc),
                     MakeTick(frame, curve, curve.mode, width, loc)};
    return picture;
}

TextPlacement CentredText(int pw, int ph, std::string text, double textWidth, int textHeight)
{
    TextPlacement placement;
    placement.text = std::move(text);
    placement.left = (pw - textWidth) / 2;
    placement.top = (ph - textHeight) / 2;
    return placement;
}

}  // namespace Kestrane
