#include "pictures/PairsGeometry.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "cmmn/MessageForm.h"
#include "pictures/AxesGeometry.h"

namespace Kestrane {

namespace {

constexpr int kCount = 5;
constexpr int kMostTicks = 6;
constexpr double kYTickSpacing = 1.5;   // lines between two values on a y axis
constexpr double kXLabelSpace = 0.5;    // ems between two values on an x axis
constexpr double kLeastPanelLines = 2;  // a panel is at least this many lines each way

struct Labels {
    AxisTicks ticks;
    std::vector<ChartText> texts;
};

// The panels' places: the left top one's corner, one panel's size and the
// room between two.
struct Grid {
    double left = 0, top = 0, width = 0, height = 0, between = 0;

    BoxF Panel(int row, int column) const
    {
        const double l = left + column * (width + between);
        const double t = top + row * (height + between);
        return {l, t, l + width, t + height};
    }
};

// The values along one edge of a panel: under it (their top at `at`),
// reading across or, turned, upward; or right-aligned left of it (upward
// edge, their right end at `at`).
struct Edge {
    bool upward = false;
    double at = 0;
    bool turned = false;
};

// The values on the stride, centred on their ticks, that reach at most
// `reach` beyond the panel's sides (above and below it, upward); none
// unless two at least stay apart.
std::optional<Labels> StrideLabels(const AxisTicks& ticks, int stride, const BoxF& panel, Edge edge,
                                   double reach, double line, int pixels, const TextMeasure& measure,
                                   const cmmn::NumberLocale& loc)
{
    const BoxF room = edge.upward ? BoxF{panel.left, panel.top - reach, panel.right, panel.bottom + reach}
                                  : BoxF{panel.left - reach, panel.top, panel.right + reach, panel.bottom};
    const AxisMap map = edge.upward ? AxisMap{ticks.lo, ticks.hi, panel.bottom, panel.top}
                                    : AxisMap{ticks.lo, ticks.hi, panel.left, panel.right};
    Labels labels{ticks, {}};
    for (double v : ticks.values) {
        if (!OnStride(v, ticks, stride))
            continue;
        ChartText t = MakeText(TickLabel(v, ticks, loc), pixels, measure);
        if (edge.upward)
            t.at = {edge.at - t.extent.width, map(v) - line / 2};
        else if (edge.turned)
            t.at = {map(v) - line / 2, edge.at + t.extent.width};
        else
            t.at = {map(v) - t.extent.width / 2, edge.at};
        t.upward = edge.turned;
        const BoxF box = t.Box();
        if (edge.upward ? box.top < room.top || box.bottom > room.bottom
                        : box.left < room.left || box.right > room.right)
            continue;
        if (!labels.texts.empty()) {
            const BoxF last = labels.texts.back().Box();
            if (edge.upward ? last.top - box.top < kYTickSpacing * line
                            : last.right + kXLabelSpace * pixels > box.left)
                return std::nullopt;
        }
        labels.texts.push_back(std::move(t));
    }
    if (labels.texts.size() < 2)
        return std::nullopt;
    return labels;
}

// The ticks with most values whose labels, centred on their ticks, reach at
// most `reach` beyond the panel's sides (above and below it, upward) and
// stay apart, every one labelled where that can be, else those on a nice
// stride; two values at least, so that the axis's scale can be read.
std::optional<Labels> EdgeLabels(double lo, double hi, const BoxF& panel, Edge edge, double reach,
                                 double line, int pixels, const TextMeasure& measure,
                                 const cmmn::NumberLocale& loc)
{
    return FirstLabelling<Labels>(
        kMostTicks, [&](int wanted) { return TightTicks(lo, hi, wanted); },
        [&](const AxisTicks& ticks, int stride) {
            return StrideLabels(ticks, stride, panel, edge, reach, line, pixels, measure, loc);
        });
}

// Each parameter's axis: its draws' range, widened where it has no spread.
using Ranges = std::array<std::pair<double, double>, kCount>;

Ranges AxisRanges(std::span<const ParamChains* const> chains)
{
    Ranges ranges;
    for (int p = 0; p < kCount; ++p) {
        double lo = (*chains.front())[kParams[p]].front(), hi = lo;
        for (const ParamChains* chain : chains) {
            const auto [l, h] = std::minmax_element((*chain)[kParams[p]].begin(), (*chain)[kParams[p]].end());
            lo = std::min(lo, *l);
            hi = std::max(hi, *h);
        }
        const AxisTicks spread = TightTicks(lo, hi, 2);
        ranges[p] = {spread.lo, spread.hi};
    }
    return ranges;
}

// The widest value label the ticks of parameters `first` to the last can
// have.
double WidestLabel(const Ranges& ranges, int first, int pixels, const TextMeasure& measure,
                   const cmmn::NumberLocale& loc)
{
    double widest = 0;
    for (int r = first; r < kCount; ++r) {
        for (int wanted = 2; wanted <= kMostTicks; ++wanted) {
            const AxisTicks ticks = TightTicks(ranges[r].first, ranges[r].second, wanted);
            for (double v : ticks.values)
                widest = std::max(widest, measure(TickLabel(v, ticks, loc), pixels).width);
        }
    }
    return widest;
}

ChartLine Segment(PointF a, PointF b, double pen)
{
    return {{a, b}, pen, Ink::Black};
}

struct PairsInput {
    int pw = 0, ph = 0;
    const Ranges* ranges = nullptr;
    std::span<const ParamChains* const> chains;
    const std::array<const DensityCurve*, kCount>* curves = nullptr;
    const std::array<std::string, kCount>* names = nullptr;
    const TextMeasure* measure = nullptr;
    const cmmn::NumberLocale* loc = nullptr;
    const PictureWords* words = nullptr;
};

// The sizes one layout at `pixels` works with, and the grid of panels.
// turned: the bottom row's values read upward, where across they would
// crowd.
struct PairsFrame {
    int pixels = 0;
    bool turned = false;
    bool force = false;  // lay out whatever does not fit
    double line = 0;     // a line of text
    double gap = 0;      // between texts and edges
    double values = 0;   // the height the bottom row's values take
    double bottom = 0;   // the grid's bottom edge
    Grid grid;
};

// The names and values at the left and under the grid, one line of names
// over it; nullopt where the panels come out too small for their texts.
std::optional<PairsFrame> FramePairs(const PairsInput& in, int pixels, bool force, bool turned)
{
    const TextMeasure& measure = *in.measure;
    const cmmn::NumberLocale& loc = *in.loc;
    const Ranges& ranges = *in.ranges;
    PairsFrame f;
    f.pixels = pixels;
    f.turned = turned;
    f.force = force;
    f.line = measure("0", pixels).height();
    f.gap = TextGap(pixels);
    const double line = f.line, gap = f.gap;
    Grid& grid = f.grid;
    grid.between = std::max(2.0, pixels / 3.0);
    grid.left = gap + line + gap + WidestLabel(ranges, 1, pixels, measure, loc) + gap;
    f.values = turned ? WidestLabel(ranges, 0, pixels, measure, loc) : line;
    const double values = f.values;
    // The first diagonal panel's name over its values.
    grid.top = gap + line + gap + values + gap;
    const double right = in.pw - gap;
    f.bottom = in.ph - (gap + values + gap + line + gap);
    grid.width = (right - grid.left - (kCount - 1) * grid.between) / kCount;
    grid.height = (f.bottom - grid.top - (kCount - 1) * grid.between) / kCount;
    if (!force && (grid.width < kLeastPanelLines * line || grid.height < kLeastPanelLines * line))
        return std::nullopt;
    // A diagonal panel's name and values fit in the empty panel above it.
    if (!force && gap + line + gap + values + gap > grid.height + grid.between)
        return std::nullopt;
    grid.width = std::max(grid.width, 1.0);
    grid.height = std::max(grid.height, 1.0);
    return f;
}

// Each column's values under the bottom row, each row's (but the first's, a
// density alone) left of the first column, and each diagonal panel's but the
// last's over it, with the ticks they mark; false where some do not fit.
bool AddValueLabels(const PairsInput& in, const PairsFrame& f, PairsPicture& picture,
                    std::vector<ChartText>& texts)
{
    const TextMeasure& measure = *in.measure;
    const cmmn::NumberLocale& loc = *in.loc;
    const Ranges& ranges = *in.ranges;
    const Grid& grid = f.grid;
    const double line = f.line, gap = f.gap, bottom = f.bottom;
    const int pixels = f.pixels;
    const bool turned = f.turned;
    const auto addLabels = [&](int p, const BoxF& panel, Edge edge, AxisTicks& ticks) {
        // Values of neighbouring panels stay as far apart as two of one
        // axis: each keeps half that room less half the gap between the
        // panels inside its own panel's sides.
        const double apart = edge.upward ? (kYTickSpacing - 1) * line : kXLabelSpace * pixels;
        std::optional<Labels> labels = EdgeLabels(ranges[p].first, ranges[p].second, panel, edge,
                                                  (grid.between - apart) / 2, line, pixels, measure, loc);
        ticks = labels ? labels->ticks : TightTicks(ranges[p].first, ranges[p].second, 2);
        if (labels)
            texts.insert(texts.end(), labels->texts.begin(), labels->texts.end());
        return labels.has_value();
    };
    // The x axis of each diagonal panel but the last (which has the bottom
    // row's): the column's values over its top edge, as under the grid.
    const auto addDiagonalLabels = [&](int p, std::size_t from) {
        const double edge = grid.Panel(p, p).top - gap;
        const double shift = edge - (bottom + gap);
        const std::size_t to = texts.size();
        for (std::size_t i = from; i < to; ++i) {
            ChartText t = texts[i];
            // Across: the values' top moves up by the grid's height and a
            // line; turned: their bottom end sits on the edge.
            t.at.y = turned ? edge : t.at.y + shift - line;
            texts.push_back(std::move(t));
        }
    };
    for (int p = 0; p < kCount; ++p) {
        const std::size_t from = texts.size();
        if (!addLabels(p, grid.Panel(4, p), {false, bottom + gap, turned}, picture.columnTicks[p]) &&
            !f.force)
            return false;
        if (p < kCount - 1)
            addDiagonalLabels(p, from);
        if (p > 0 && !addLabels(p, grid.Panel(p, 0), {true, grid.left - gap}, picture.rowTicks[p]) &&
            !f.force)
            return false;
    }
    return true;
}

// Each column's name under its values, each row's (but the first's, whose
// only panel is a density) reading upward left of its values, each diagonal
// panel's over it: in the first row's margin or in the empty panel above.
// The right edge of the first diagonal panel's name; nullopt where a name
// does not fit.
std::optional<double> AddNames(const PairsInput& in, const PairsFrame& f, std::vector<ChartText>& texts)
{
    const std::array<std::string, kCount>& names = *in.names;
    const Grid& grid = f.grid;
    const double line = f.line, gap = f.gap;
    const int pixels = f.pixels;
    double firstNameRight = 0;
    for (int p = 0; p < kCount; ++p) {
        const BoxF column = grid.Panel(4, p);
        // Neighbouring names, centred on their columns (rows), a quarter
        // of an em apart at least, so that two never read as one.
        const double apart = pixels / 4.0;
        ChartText under = MakeText(names[p], pixels, *in.measure);
        if (!f.force && under.extent.width > grid.width + grid.between - apart)
            return std::nullopt;
        under.at = {std::clamp((column.left + column.right - under.extent.width) / 2, gap,
                               in.pw - gap - under.extent.width),
                    f.bottom + gap + f.values + gap};
        texts.push_back(under);

        const BoxF diagonal = grid.Panel(p, p);
        ChartText over = under;
        // Over its values, where the panel has them.
        const double overValues = p < kCount - 1 ? f.values + gap : 0;
        over.at = {std::clamp((diagonal.left + diagonal.right - over.extent.width) / 2, diagonal.left,
                              in.pw - gap - over.extent.width),
                   diagonal.top - gap - overValues - line};
        texts.push_back(over);

        if (p == 0) {
            firstNameRight = over.Box().right;
            continue;
        }
        const BoxF row = grid.Panel(p, 0);
        ChartText left = under;
        if (!f.force && left.extent.width > grid.height + grid.between - apart)
            return std::nullopt;
        left.upward = true;
        left.at = {gap, (row.top + row.bottom + left.extent.width) / 2};
        texts.push_back(left);
    }
    return firstNameRight;
}

// The title in the first row's margin, right of the first name, where one
// of its forms fits.
void AddTitle(const PairsInput& in, const PairsFrame& f, std::size_t shown, std::size_t draws,
              double firstNameRight, PairsPicture& picture, std::vector<ChartText>& texts)
{
    const std::vector<std::string> titles = {
        PairsTitle(shown, draws, *in.words),
        cmmn::FillForm(in.words->pairsShortDraws, {std::to_string(shown), std::to_string(draws)})};
    if (std::optional<ChartText> title =
            FirstThatFits(titles, in.pw - f.gap - firstNameRight - f.pixels, f.pixels, *in.measure)) {
        title->at = {in.pw - f.gap - title->extent.width, f.gap};
        picture.title = title->text;
        texts.push_back(*title);
    }
}

// The panels of the lower triangle: the thinned draws' dots below the
// diagonal, the densities on it, into the picture; their frames and ticks
// returned, to be drawn over every panel's contents.
std::vector<ChartItem> AddPanels(const PairsInput& in, const PairsFrame& f,
                                 const std::vector<std::size_t>& thinned, std::size_t perChain,
                                 PairsPicture& picture)
{
    const Ranges& ranges = *in.ranges;
    const int pixels = f.pixels;
    const double inward = std::max(2.0, pixels / 4.0);
    const double pen = std::max(1.0, std::round(pixels / 14.0));
    std::vector<ChartItem> axes;
    const double dot = std::max(1.0, pixels / 12.0);
    for (int r = 0; r < kCount; ++r) {
        for (int c = 0; c <= r; ++c) {
            const BoxF panel = picture.panels[r][c] = f.grid.Panel(r, c);
            const AxisMap x{ranges[c].first, ranges[c].second, panel.left, panel.right};
            const AxisMap y{ranges[r].first, ranges[r].second, panel.bottom, panel.top};
            if (r > c) {
                ChartDots dots{{}, dot, Ink::Draws};
                PixelSieve sieve;
                for (std::size_t j : thinned) {
                    const ParamChains& chain = *in.chains[j / perChain];
                    const std::size_t i = j % perChain;
                    const PointF p{x(chain[kParams[c]][i]), y(chain[kParams[r]][i])};
                    if (sieve.Keep(p))
                        dots.centres.push_back(p);
                }
                picture.chart.items.push_back(std::move(dots));
            } else if (const DensityCurve* curve = (*in.curves)[r]) {
                ChartLine density{{}, LinePen(pixels), Ink::Black};
                for (std::size_t i = 0; i < curve->grid.size(); ++i)
                    density.points.push_back(
                        {panel.left + panel.width() * static_cast<double>(i) / kGridIntervals,
                         panel.bottom - panel.height() * curve->grid[i] / curve->top});
                picture.chart.items.push_back(std::move(density));
            }
            axes.push_back(ChartFrame{panel, pen});
            for (double v : picture.columnTicks[c].values) {
                axes.push_back(Segment({x(v), panel.bottom}, {x(v), panel.bottom - inward}, pen));
                if (r == c && r < kCount - 1)
                    axes.push_back(Segment({x(v), panel.top}, {x(v), panel.top + inward}, pen));
            }
            if (r != c)
                for (double v : picture.rowTicks[r].values)
                    axes.push_back(Segment({panel.left, y(v)}, {panel.left + inward, y(v)}, pen));
        }
    }
    return axes;
}

// The whole picture at `pixels`: the frame, the value labels, the names,
// the title, the panels, then the axes and the texts over them.
std::optional<PairsPicture> LayOutPairs(const PairsInput& in, int pixels, bool force, bool turned)
{
    const std::optional<PairsFrame> frame = FramePairs(in, pixels, force, turned);
    if (!frame)
        return std::nullopt;
    PairsPicture picture;
    picture.pixels = pixels;
    std::vector<ChartText> texts;
    if (!AddValueLabels(in, *frame, picture, texts))
        return std::nullopt;
    const std::optional<double> firstNameRight = AddNames(in, *frame, texts);
    if (!firstNameRight)
        return std::nullopt;
    // The chains one after another, thinned as one run.
    const std::size_t perChain = (*in.chains.front())[Param::Mu1].size();
    const std::size_t draws = perChain * in.chains.size();
    const std::vector<std::size_t> thinned = EvenlySpaced(draws, kPairsDraws);
    picture.thinned = thinned.size();
    AddTitle(in, *frame, thinned.size(), draws, *firstNameRight, picture, texts);
    for (ChartItem& item : AddPanels(in, *frame, thinned, perChain, picture))
        picture.chart.items.push_back(std::move(item));
    for (ChartText& t : texts)
        picture.chart.items.push_back(std::move(t));
    return picture;
}

}  // namespace

std::array<int, 2> PairsPictureSize(int pw, int ph)
{
    return {std::max(pw, kLeastPairsSide), std::max(ph, kLeastPairsSide)};
}

std::string PairsTitle(std::size_t shown, std::size_t draws, const PictureWords& words)
{
    return cmmn::FillForm(words.pairsDraws, {std::to_string(shown), std::to_string(draws)});
}

PairsPicture LayoutPairsPicture(int pw, int ph, const ParamChains& chains,
                                const std::array<const DensityCurve*, kParamCount>& curves,
                                const std::array<std::string, kParamCount>& names, const TextMeasure& measure,
                                const cmmn::NumberLocale& loc, const PictureWords& words)
{
    const ParamChains* const one[] = {&chains};
    return LayoutPairsPicture(pw, ph, one, curves, names, measure, loc, words);
}

PairsPicture LayoutPairsPicture(int pw, int ph, std::span<const ParamChains* const> chains,
                                const std::array<const DensityCurve*, kParamCount>& curves,
                                const std::array<std::string, kParamCount>& names, const TextMeasure& measure,
                                const cmmn::NumberLocale& loc, const PictureWords& words)
{
    const Ranges ranges = AxisRanges(chains);
    const PairsInput in{pw, ph, &ranges, chains, &curves, &names, &measure, &loc, &words};
    return LargestThatFits<PairsPicture>(pw, ph, [&](int pixels, bool force) {
        std::optional<PairsPicture> picture = LayOutPairs(in, pixels, false, false);
        if (!picture)
            picture = LayOutPairs(in, pixels, false, true);
        if (!picture && force)
            picture = LayOutPairs(in, pixels, true, false);
        return picture;
    });
}

}  // namespace Kestrane
