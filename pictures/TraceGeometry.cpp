#include "pictures/TraceGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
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

// Selection, not a sort: each order statistic is the value a sort would put
// at its place, and a column of a long run pools thousands of draws.
Column Summarise(double x, std::vector<double>& draws)
{
    const std::size_t m = draws.size();
    const auto at = [&](std::size_t k) { return draws.begin() + static_cast<std::ptrdiff_t>(k); };
    const std::size_t k1 = m / 4, k2 = m / 2, k3 = 3 * m / 4;  // k1 <= k2 <= k3 < m
    std::nth_element(draws.begin(), at(k2), draws.end());
    // Before k2 lie the smaller draws, after it the larger, so each quartile
    // is selected within its half.
    if (k1 < k2)
        std::nth_element(draws.begin(), at(k1), at(k2));
    if (k3 > k2)
        std::nth_element(at(k2 + 1), at(k3), draws.end());
    const double lo = *std::min_element(draws.begin(), at(k1 + 1));
    const double hi = *std::max_element(at(k3), draws.end());
    return {x, lo, draws[k1], draws[k2], draws[k3], hi};
}

// Draw i (from 0) of every chain stands at iteration i + 1; each column is
// a pixel of the frame, drawn at its centre, and pools the chains' draws.
std::vector<Column> Columns(const TraceChains& chains, const AxisMap& x, const BoxF& frame)
{
    const double first = std::floor(frame.left);
    const double last = std::max(first, std::ceil(frame.right) - 1);
    std::vector<Column> columns;
    std::vector<double> draws;
    double column = first;
    const auto flush = [&] {
        if (!draws.empty())
            columns.push_back(Summarise(std::clamp(column + 0.5, frame.left, frame.right), draws));
        draws.clear();
    };
    const std::size_t n = chains.front()->size();
    for (std::size_t i = 0; i < n; ++i) {
        const double c = std::clamp(std::floor(x(static_cast<double>(i + 1))), first, last);
        if (c != column)
            flush();
        column = c;
        for (const std::vector<double>* chain : chains)
            draws.push_back((*chain)[i]);
    }
    flush();
    return columns;
}

void AddEnvelope(Chart& chart, const TraceChains& chains, const Axes& axes)
{
    const std::vector<Column> columns = Columns(chains, axes.x, axes.frame);
    ChartArea envelope{{}, Ink::Envelope};
    ChartArea band{{}, Ink::Band};
    for (const Column& c : columns) {
        envelope.outline.push_back({c.x, axes.y(c.hi)});
        band.outline.push_back({c.x, axes.y(c.q3)});
    }
    for (auto c = columns.rbegin(); c != columns.rend(); ++c) {
        envelope.outline.push_back({c->x, axes.y(c->lo)});
        band.outline.push_back({c->x, axes.y(c->q1)});
    }
    chart.items.push_back(std::move(envelope));
    chart.items.push_back(std::move(band));
    const auto medianLine = [&](const std::vector<Column>& of, Ink ink) {
        ChartLine median{{}, LinePen(axes.pixels), ink};
        for (const Column& c : of)
            median.points.push_back({c.x, axes.y(c.median)});
        chart.items.push_back(std::move(median));
    };
    if (chains.size() == 1) {
        medianLine(columns, Ink::Black);
        return;
    }
    for (std::size_t k = 0; k < chains.size(); ++k)
        medianLine(Columns({chains[k]}, axes.x, axes.frame), ChainInk(k));
}

void AddLine(Chart& chart, const std::vector<double>& chain, const Axes& axes, Ink ink)
{
    ChartLine line{{}, LinePen(axes.pixels), ink};
    for (std::size_t i = 0; i < chain.size(); ++i)
        line.points.push_back({axes.x(static_cast<double>(i + 1)), axes.y(chain[i])});
    if (line.points.size() == 1)
        chart.items.push_back(ChartDots{line.points, line.pen, ink});
    else
        chart.items.push_back(std::move(line));
}

// "chain 1", "chain 2", ... in rows and, where the frame is too low for one
// column, columns from the left, inside the frame's right top corner on the
// white ground; as many chains as fit the frame's height and half its width
// (one column at least where the whole width holds it), the first ones, so
// that most of the traces stay in sight.
// More chains than inks: one entry an ink, naming the chains drawn in it,
// so that the legend stays as small as that of kChainInks chains.
void AddLegend(TracePicture& picture, std::size_t chains, const Axes& axes, const TextMeasure& measure,
               const PictureWords& words)
{
    const int pixels = axes.pixels;
    const std::size_t count = std::min(chains, kChainInks);
    std::vector<ChartText> texts;
    double widest = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const std::string entry = chains <= kChainInks
                                      ? cmmn::FillForm(words.chain, {std::to_string(k + 1)})
                                      : cmmn::FillForm(words.chainsOfInk, {ChainsOfInk(k, chains)});
        texts.push_back(MakeText(entry, pixels, measure));
        widest = std::max(widest, texts.back().extent.width);
    }
    const double pad = std::max(1.0, pixels / 2.0);
    const double rowHeight = texts.front().extent.height();
    const double sample = 1.5 * pixels;
    const double columnWidth = sample + pad + widest;
    // Inside the frame's pen.
    const BoxF room{axes.frame.left + axes.pen, axes.frame.top + axes.pen, axes.frame.right - axes.pen,
                    axes.frame.bottom - axes.pen};
    const auto mostRows =
        static_cast<std::size_t>(std::max(0.0, std::floor((room.height() - 2 * pad) / rowHeight)));
    const auto columnsIn = [&](double width) {
        return static_cast<std::size_t>(std::max(0.0, std::floor((width - pad) / (columnWidth + pad))));
    };
    // A frame too narrow for a column in half its width gives its whole width.
    const std::size_t mostColumns =
        std::max<std::size_t>(columnsIn(room.width() / 2), std::min<std::size_t>(1, columnsIn(room.width())));
    if (mostRows == 0 || mostColumns == 0)
        return;
    const std::size_t columns = std::min(mostColumns, (count + mostRows - 1) / mostRows);
    const std::size_t shown = std::min(count, columns * mostRows);
    const std::size_t rows = (shown + columns - 1) / columns;
    const double width = pad + static_cast<double>(columns) * (columnWidth + pad);
    const BoxF box{room.right - width, room.top, room.right,
                   room.top + 2 * pad + static_cast<double>(rows) * rowHeight};
    picture.legend = box;
    picture.legendEntries = shown;
    picture.chart.items.push_back(ChartArea{
        {{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}},
        Ink::Ground});
    const double pen = LinePen(pixels);
    for (std::size_t k = 0; k < shown; ++k) {
        const double left = box.left + pad + static_cast<double>(k / rows) * (columnWidth + pad);
        const double top = box.top + pad + static_cast<double>(k % rows) * rowHeight;
        const double middle = top + rowHeight / 2;
        picture.chart.items.push_back(
            ChartLine{{{left + pen / 2, middle}, {left + sample - pen / 2, middle}}, pen, ChainInk(k)});
        ChartText text = std::move(texts[k]);
        text.at = {left + sample + pad, top};
        picture.chart.items.push_back(std::move(text));
    }
}

}  // namespace

std::string ChainsOfInk(std::size_t ink, std::size_t chains)
{
    std::string list = std::to_string(ink + 1);
    if (ink + kChainInks < chains)
        list += ", " + std::to_string(ink + kChainInks + 1);
    if (ink + 2 * kChainInks < chains)
        list += "\u2026";
    return list;
}

std::string TraceTitle(std::string_view name, std::size_t draws, const PictureWords& words)
{
    return cmmn::FillForm(words.traceTitle, {std::string(name), std::to_string(draws)});
}

Ink ChainInk(std::size_t c)
{
    static constexpr Ink kInks[kChainInks] = {Ink::Black,  Ink::Orange, Ink::SkyBlue,    Ink::BluishGreen,
                                              Ink::Yellow, Ink::Blue,   Ink::Vermillion, Ink::ReddishPurple};
    return kInks[c % kChainInks];
}

TracePicture LayoutTracePicture(int pw, int ph, const std::vector<double>& chain, std::string_view name,
                                const TextMeasure& measure, const cmmn::NumberLocale& loc,
                                const PictureWords& words)
{
    return LayoutTracePicture(pw, ph, TraceChains{&chain}, name, measure, loc, words);
}

TracePicture LayoutTracePicture(int pw, int ph, const TraceChains& chains, std::string_view name,
                                const TextMeasure& measure, const cmmn::NumberLocale& loc,
                                const PictureWords& words)
{
    double lowest = *std::min_element(chains.front()->begin(), chains.front()->end());
    double highest = *std::max_element(chains.front()->begin(), chains.front()->end());
    for (const std::vector<double>* chain : chains) {
        const auto [lo, hi] = std::minmax_element(chain->begin(), chain->end());
        lowest = std::min(lowest, *lo);
        highest = std::max(highest, *hi);
    }
    const std::size_t n = chains.front()->size();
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
    request.yMin = lowest;
    request.yMax = highest;
    Axes axes = FitAxes(pw, ph, request, measure, loc);

    TracePicture picture;
    picture.envelope = static_cast<double>(n) > kEnvelopeDraws * axes.frame.width();
    if (picture.envelope)
        AddEnvelope(picture.chart, chains, axes);
    else
        for (std::size_t k = 0; k < chains.size(); ++k)
            AddLine(picture.chart, *chains[k], axes, ChainInk(k));
    if (chains.size() > 1)
        AddLegend(picture, chains.size(), axes, measure, words);
    AddAxes(picture, std::move(axes));
    return picture;
}

}  // namespace Kestrane
