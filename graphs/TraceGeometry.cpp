#include "graphs/TraceGeometry.h"

#include <algorithm>

namespace Kestrane {

namespace {

// As in the density picture: title top, label gap and decimals.
constexpr double kTitleTop = 1.1;
constexpr double kLabelTop = -0.03;
constexpr double kLabelGap = 0.01;  // of the frame's width, between a value label and the frame
constexpr int kValueDecimals = 3;

struct Column {
    int x = 0;
    double first = 0, last = 0, lo = 0, hi = 0;
    bool loFirst = true;  // the lowest draw came before the highest
};

void Append(std::vector<PixelPoint>& points, PixelPoint p)
{
    if (points.empty() || !(points.back() == p))
        points.push_back(p);
}

}  // namespace

std::string TraceTitle(std::string_view name, std::size_t draws)
{
    return std::string(name) + ": " + std::to_string(draws) + " iterations of the main run";
}

TracePicture LayoutTracePicture(int pw, int ph, const std::vector<double>& chain, std::string_view name,
                                const TextWidth& width, const cmmn::NumberLocale& loc)
{
    TracePicture picture;
    const PlotFrame& frame = picture.frame = MakePlotFrame(pw, ph);
    picture.frameRect = FrameRect(frame);
    picture.fontPixels = TextFontPixels(frame);

    const auto [lowest, highest] = std::minmax_element(chain.begin(), chain.end());
    const double lo = *lowest;
    const double range = *highest - lo;
    // Draws without spread run along the middle of the frame.
    const auto height = [&](double v) { return frame.ypos(range > 0 ? (v - lo) / range : 0.5); };
    const double last = chain.size() > 1 ? static_cast<double>(chain.size() - 1) : 1.0;

    Column column;
    bool open = false;
    const auto flush = [&] {
        Append(picture.trace, {column.x, height(column.first)});
        Append(picture.trace, {column.x, height(column.loFirst ? column.lo : column.hi)});
        Append(picture.trace, {column.x, height(column.loFirst ? column.hi : column.lo)});
        Append(picture.trace, {column.x, height(column.last)});
    };
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const double v = chain[i];
        const int x = frame.xpos(static_cast<double>(i) / last);
        if (!open || x != column.x) {
            if (open)
                flush();
            column = {x, v, v, v, v, true};
            open = true;
            continue;
        }
        column.last = v;
        if (v < column.lo) {
            column.lo = v;
            column.loFirst = false;
        }
        if (v > column.hi) {
            column.hi = v;
            column.loFirst = true;
        }
    }
    if (open)
        flush();

    picture.title.text = TraceTitle(name, chain.size());
    picture.title.left = frame.xpos(0.5) - width(picture.title.text) / 2;
    picture.title.top = frame.ypos(kTitleTop);

    const double gap = kLabelGap * (frame.x1 - frame.x0);
    const auto valueLabel = [&](double v, double y) {
        TextPlacement label;
        label.text = cmmn::FormatFixed(v, kValueDecimals, loc);
        label.left = frame.x0 - gap - width(label.text);
        label.top = frame.ypos(y) - picture.fontPixels / 2;
        return label;
    };
    const auto iterationLabel = [&](std::size_t i, double x) {
        TextPlacement label;
        label.text = std::to_string(i);
        label.left = frame.xpos(x) - width(label.text) / 2;
        label.top = frame.ypos(kLabelTop);
        return label;
    };
    picture.labels = {valueLabel(*highest, 1), valueLabel(lo, 0), iterationLabel(1, 0),
                      iterationLabel(chain.size(), 1)};
    return picture;
}

}  // namespace Kestrane
