/*
 * Turns one chain of draws into chart items inside a fitted frame. LayoutTracePicture takes the
 * value range from the chain, fits the axes, and only then can compare the number of draws with
 * the frame's width. A long chain is grouped by pixel column and reduced to order statistics,
 * which become two filled areas and a median line; a short one keeps each draw as a point. Both
 * paths place values through the same fitted axes, which are handed over to the picture last.
 */
#include "graphs/TraceGeometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "cmmn/MessageForm.h"

namespace Kestrane {

namespace {

// More draws than this per pixel column of the frame: the envelope.
constexpr double kEnvelopeDraws = 2;

// One pixel column's draws: lowest, quartiles by the program's quantile rule
// (element floor(m p) of the m sorted draws), highest.
struct Column {
    double x = 0;
    double lo = 0, q1 = 0, median = 0, q3 = 0, hi = 0;
};

// Sorts the caller's vector in place and needs at least one draw. With 10 draws the quartiles and
// median are elements 2, 5 and 7, counted from 0.
Column Summarise(double x, std::vector<double>& draws)
{
    std::sort(draws.begin(), draws.end());
    const std::size_t m = draws.size();
    return {x, draws.front(), draws[m / 4], draws[m / 2], draws[3 * m / 4], draws.back()};
}

// Draw i (from 0) stands at iteration i + 1; each column is a pixel of the
// frame, drawn at its centre.
std::vector<Column> Columns(const std::vector<double>& chain, const AxisMap& x, const BoxF& frame)
{
    const double first = std::floor(frame.left);
    // A frame from 50 to 250 has columns 50 to 249. The max keeps last from falling below first in
    // a very narrow frame, as std::clamp requires.
    const double last = std::max(first, std::ceil(frame.right) - 1);
    std::vector<Column> columns;
    std::vector<double> draws;
    double column = first;
    const auto flush = [&] {
        // The first draw may lie beyond the first column, so a flush can find nothing collected.
        if (!draws.empty())
            columns.push_back(Summarise(std::clamp(column + 0.5, frame.left, frame.right), draws));
        draws.clear();
    };
    for (std::size_t i = 0; i < chain.size(); ++i) {
        // A draw on the frame's right edge would floor to one column too far; the clamp counts it
        // in the last one.
        const double c = std::clamp(std::floor(x(static_cast<double>(i + 1))), first, last);
        if (c != column)
            flush();
        column = c;
        draws.push_back(chain[i]);
    }
    // The loop flushes only when the column changes, so the last column is still waiting here.
    flush();
    return columns;
}

void AddEnvelope(Chart& chart, const std::vector<double>& chain, const Axes& axes)
{
    const std::vector<Column> columns = Columns(chain, axes.x, axes.frame);
    ChartArea envelope{{}, Ink::Envelope};
    ChartArea band{{}, Ink::Band};
    ChartLine median{{}, LinePen(axes.pixels), Ink::Black};
    for (const Column& c : columns) {
        envelope.outline.push_back({c.x, axes.y(c.hi)});
        band.outline.push_back({c.x, axes.y(c.q3)});
        median.points.push_back({c.x, axes.y(c.median)});
    }
    // Going back from right to left along the lower values makes each outline one closed loop that
    // does not cross itself.
    for (auto c = columns.rbegin(); c != columns.rend(); ++c) {
        envelope.outline.push_back({c->x, axes.y(c->lo)});
        band.outline.push_back({c->x, axes.y(c->q1)});
    }
    chart.items.push_back(std::move(envelope));
    chart.items.push_back(std::move(band));
    chart.items.push_back(std::move(median));
}

void AddLine(Chart& chart, const std::vector<double>& chain, const Axes& axes)
{
    ChartLine line{{}, LinePen(axes.pixels), Ink::Black};
    for (std::size_t i = 0; i < chain.size(); ++i)
        line.points.push_back({axes.x(static_cast<double>(i + 1)), axes.y(chain[i])});
    // A single point makes no line segment, so one draw becomes a dot.
    if (line.points.size() == 1)
        chart.items.push_back(ChartDots{line.points, line.pen, Ink::Black});
    else
        chart.items.push_back(std::move(line));
}

}  // namespace

std::string TraceTitle(std::string_view name, std::size_t draws, const PictureWords& words)
{
    return cmmn::FillForm(words.traceTitle, {std::string(name), std::to_string(draws)});
}

TracePicture LayoutTracePicture(int pw, int ph, const std::vector<double>& chain, std::string_view name,
                                const TextMeasure& measure, const cmmn::NumberLocale& loc,
                                const PictureWords& words)
{
    const auto [lowest, highest] = std::minmax_element(chain.begin(), chain.end());
    const std::size_t n = chain.size();
    AxesRequest request;
    request.titles = {TraceTitle(name, n, words),
                      cmmn::FillForm(words.traceShortTitle, {std::string(name), std::to_string(n)}),
                      std::string(name)};
    request.xTitle = words.iteration;
    request.yTitle = std::string(name);
    request.xMin = 0;
    request.xMax = static_cast<double>(n);
    request.xMargin = 0;
    request.xIntegral = true;
    request.yMin = *lowest;
    request.yMax = *highest;
    Axes axes = FitAxes(pw, ph, request, measure, loc);

    TracePicture picture;
    // In a frame 400 pixels wide, 800 draws are still a line and 801 become an envelope.
    picture.envelope = static_cast<double>(n) > kEnvelopeDraws * axes.frame.width();
    if (picture.envelope)
        AddEnvelope(picture.chart, chain, axes);
    else
        AddLine(picture.chart, chain, axes);
    // Moves the axes away, so the draws must be placed before this.
    AddAxes(picture, std::move(axes));
    return picture;
}

}  // namespace Kestrane
