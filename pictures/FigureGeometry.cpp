#include "pictures/FigureGeometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "cmmn/MessageForm.h"
#include "pictures/DensityOverlay.h"

namespace Kestrane {

namespace {

// Room over the highest curve for the texts written above it and the
// legend, as a multiple of its height: the least that takes them, at the
// largest text size that fits.
constexpr double kHeadrooms[] = {1.3, 1.6, 2, 2.5};
// Points to the inch.
constexpr double kPointsPerInch = 72;
// A double shows at most 17 significant digits.
constexpr int kMostDecimals = 15;

// The curves of a figure in axis units, to find how high they reach.
struct Curves {
    std::vector<double> at, kernel, exact;
    double prior = 0, priorLo = 0, priorHi = 0;  // rho's flat prior, where drawn

    // The highest of the curves over [from, to] of the axis.
    double HighestOver(double from, double to) const
    {
        double highest = 0;
        for (std::size_t i = 0; i < at.size(); ++i) {
            if (at[i] < from || at[i] > to)
                continue;
            highest = std::max(highest, kernel[i]);
            if (!exact.empty())
                highest = std::max(highest, exact[i]);
        }
        if (!exact.empty() && from <= priorHi && to >= priorLo)
            highest = std::max(highest, prior);
        return std::max({highest, TabulatedDensityAt(at, kernel, from), TabulatedDensityAt(at, kernel, to)});
    }
};

Curves CurvesOf(const FigureRequest& r)
{
    const DensityCurve& c = *r.curve;
    Curves curves{{}, {}, {}, r.prior, r.priorLo, r.priorHi};
    for (std::size_t i = 0; i < c.grid.size(); ++i) {
        curves.at.push_back(c.lo + static_cast<double>(i) * c.range / kGridIntervals);
        curves.kernel.push_back(c.grid[i]);
        if (r.exact != nullptr && !r.exact->empty())
            curves.exact.push_back(TabulatedDensityAt(*r.exactAt, *r.exact, curves.at.back()));
    }
    return curves;
}

// The decimals of the x ticks and one more, or as many as tell the two
// limits apart.
int LabelDecimals(const FigureRequest& r, const AxisTicks& ticks, const cmmn::NumberLocale& loc)
{
    int decimals = ticks.decimals + 1;
    while (decimals < kMostDecimals && cmmn::FormatFixed(r.curve->lower, decimals, loc) ==
                                           cmmn::FormatFixed(r.curve->upper, decimals, loc))
        ++decimals;
    return decimals;
}

class FigureLayout {
public:
    FigureLayout(const Curves& curves, const Axes& axes, const TextMeasure& measure)
        : curves_(curves), axes_(axes), measure_(measure), gap_(TextGap(axes.pixels))
    {
    }

    // A text whose box's bottom centre sits `gap` over the curves at x,
    // `anchor` its share left of x (0 left edge at x, 1 right edge at x),
    // kept inside the frame; none where it is wider than the frame or would
    // leave the frame's top.
    std::optional<ChartText> Over(std::string text, double x, double anchor) const
    {
        ChartText t = MakeText(std::move(text), axes_.pixels, measure_);
        const BoxF inside = Inside();
        if (t.extent.width > inside.width())
            return std::nullopt;
        const double px = axes_.x(x);
        const double left = std::clamp(px - anchor * t.extent.width + (0.5 - anchor) * 2 * gap_, inside.left,
                                       inside.right - t.extent.width);
        const double high =
            curves_.HighestOver(axes_.x.lo + (left - axes_.frame.left) / Scale(),
                                axes_.x.lo + (left + t.extent.width - axes_.frame.left) / Scale());
        // Clear of the curves' pens (twice the line pen) as well.
        t.at = {left, axes_.y(high) - gap_ - 2 * LinePen(axes_.pixels) - t.extent.height()};
        if (t.at.y < inside.top)
            return std::nullopt;
        return t;
    }

    BoxF Inside() const
    {
        const double pen = axes_.pen;
        return {axes_.frame.left + pen, axes_.frame.top + pen, axes_.frame.right - pen,
                axes_.frame.bottom - pen};
    }

    PointF At(double x, double y) const { return {axes_.x(x), axes_.y(y)}; }

private:
    double Scale() const { return (axes_.frame.right - axes_.frame.left) / (axes_.x.hi - axes_.x.lo); }

    const Curves& curves_;
    const Axes& axes_;
    const TextMeasure& measure_;
    double gap_;
};

// Each text in turn raised over those before it that it would cover, a gap
// apart; false where one would rise above `top`.
bool Stack(const std::vector<ChartText*>& texts, double top, double gap)
{
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Each rise clears one text below it; i texts at most.
        for (std::size_t rises = 0; rises <= i; ++rises) {
            const ChartText* under = nullptr;
            for (std::size_t j = 0; j < i && under == nullptr; ++j)
                if (texts[i]->Box().Overlaps(texts[j]->Box()))
                    under = texts[j];
            if (under == nullptr)
                break;
            texts[i]->at.y = under->at.y - gap - texts[i]->extent.height();
        }
        if (texts[i]->at.y < top)
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (texts[i]->Box().Overlaps(texts[j]->Box()))
                return false;
    }
    return true;
}

// The curve's points in pixels over the frame, from `from` to `to` of the
// axis, the limits interpolated.
std::vector<PointF> CurveBetween(const FigureLayout& layout, const Curves& c, const std::vector<double>& f,
                                 double from, double to)
{
    std::vector<PointF> points{layout.At(from, TabulatedDensityAt(c.at, f, from))};
    for (std::size_t i = 0; i < c.at.size(); ++i)
        if (c.at[i] > from && c.at[i] < to)
            points.push_back(layout.At(c.at[i], f[i]));
    points.push_back(layout.At(to, TabulatedDensityAt(c.at, f, to)));
    return points;
}

// The legend of the rho figure's three curves in the upper corner, left or
// right, that no curve and no text reaches; none where neither is free.
std::optional<BoxF> AddLegend(FigurePicture& picture, const FigureRequest& r, const Curves& curves,
                              const Axes& axes, const FigureLayout& layout, const TextMeasure& measure,
                              const std::vector<const ChartText*>& texts)
{
    const int pixels = axes.pixels;
    const double pad = std::max(1.0, pixels / 3.0);
    const double sample = 2.0 * pixels;
    const double pen = LinePen(pixels);
    const struct {
        const std::string& name;
        Ink ink;
        bool dashed;
        double width;
    } rows[] = {{r.kernelName, Ink::Black, false, 2 * pen},
                {r.exactName, Ink::Vermillion, true, 2 * pen},
                {r.priorName, Ink::Prior, true, 2 * pen}};
    std::vector<ChartText> names;
    double widest = 0;
    for (const auto& row : rows) {
        names.push_back(MakeText(row.name, pixels, measure));
        widest = std::max(widest, names.back().extent.width);
    }
    const double rowHeight = names.front().extent.height();
    const double width = pad + sample + pad + widest + pad;
    const double height = 2 * pad + 3 * rowHeight;
    const BoxF inside = layout.Inside();
    const double scale = (axes.frame.right - axes.frame.left) / (axes.x.hi - axes.x.lo);
    for (bool right : {true, false}) {
        const BoxF box{right ? inside.right - width : inside.left, inside.top,
                       right ? inside.right : inside.left + width, inside.top + height};
        const double from = axes.x.lo + (box.left - axes.frame.left) / scale;
        const double to = axes.x.lo + (box.right - axes.frame.left) / scale;
        if (box.left < inside.left || box.right > inside.right || box.bottom > inside.bottom ||
            axes.y(curves.HighestOver(from, to)) < box.bottom + pad)
            continue;
        bool clear = true;
        for (const ChartText* t : texts)
            clear &= !t->Box().Overlaps(box);
        if (!clear)
            continue;
        for (std::size_t k = 0; k < 3; ++k) {
            const double top = box.top + pad + static_cast<double>(k) * rowHeight;
            const double middle = top + rowHeight / 2;
            picture.chart.items.push_back(
                ChartLine{{{box.left + pad, middle}, {box.left + pad + sample, middle}},
                          rows[k].width,
                          rows[k].ink,
                          rows[k].dashed});
            names[k].at = {box.left + pad + sample + pad, top};
            picture.chart.items.push_back(std::move(names[k]));
        }
        return box;
    }
    return std::nullopt;
}

std::optional<FigurePicture> LayOut(int pw, int ph, const FigureRequest& r, const Curves& curves,
                                    const TextMeasure& measure, const cmmn::NumberLocale& loc, int pixels,
                                    double headroom, bool values, bool force)
{
    const DensityCurve& c = *r.curve;
    double highest = curves.HighestOver(c.lo, c.hi);
    const bool rho = !curves.exact.empty();
    if (rho)
        highest = std::max(highest, r.prior);
    AxesRequest request;
    request.xTitle = r.xTitle;
    request.yTitle = r.yTitle;
    request.xMin = c.lo;
    request.xMax = c.hi;
    request.xMargin = 0;
    request.yMin = 0;
    request.yMax = headroom * highest;
    request.yMargin = 0;
    request.cutAxisTitles = true;
    std::optional<Axes> axes = LayOutAxes(pw, ph, request, measure, loc, pixels, force);
    if (!axes)
        return std::nullopt;
    const FigureLayout layout(curves, *axes, measure);
    FigurePicture picture;
    const double pen = LinePen(pixels);
    const BoxF inside = layout.Inside();

    // The interval's area under the curve, from the axis up.
    ChartArea shade{CurveBetween(layout, curves, curves.kernel, c.lower, c.upper), Ink::Shade};
    shade.outline.push_back(layout.At(c.upper, 0));
    shade.outline.push_back(layout.At(c.lower, 0));
    picture.chart.items.push_back(std::move(shade));
    // 0 dashed from the axis up to the curve, under the texts over it.
    if (r.markZero && axes->x.lo < 0 && axes->x.hi > 0)
        picture.chart.items.push_back(
            ChartLine{{layout.At(0, 0), layout.At(0, TabulatedDensityAt(curves.at, curves.kernel, 0))},
                      pen,
                      Ink::Prior,
                      true});
    picture.chart.items.push_back(ChartLine{
        {layout.At(r.median, 0), layout.At(r.median, TabulatedDensityAt(curves.at, curves.kernel, r.median))},
        pen,
        Ink::Black});
    if (rho) {
        const double from = std::max(r.priorLo, axes->x.lo), to = std::min(r.priorHi, axes->x.hi);
        if (from < to)
            picture.chart.items.push_back(
                ChartLine{{layout.At(from, r.prior), layout.At(to, r.prior)}, 2 * pen, Ink::Prior, true});
    }
    picture.chart.items.push_back(
        ChartLine{CurveBetween(layout, curves, curves.kernel, c.lo, c.hi), 2 * pen, Ink::Black});
    if (rho)
        for (std::vector<PointF>& piece :
             ClipPolyline(CurveBetween(layout, curves, curves.exact, c.lo, c.hi), inside))
            picture.chart.items.push_back(ChartLine{std::move(piece), 2 * pen, Ink::Vermillion, true});

    if (!values) {
        AddAxes(picture, std::move(*axes));
        return picture;
    }
    const int decimals = LabelDecimals(r, axes->xTicks, loc);
    std::optional<ChartText> lower = layout.Over(cmmn::FormatFixed(c.lower, decimals, loc), c.lower, 1);
    std::optional<ChartText> upper = layout.Over(cmmn::FormatFixed(c.upper, decimals, loc), c.upper, 0);
    std::optional<ChartText> median = layout.Over(
        cmmn::FillForm(r.medianForm, {cmmn::FormatFixed(r.median, decimals, loc)}), r.median, 0.5);
    if ((!lower || !upper || !median) && !force)
        return std::nullopt;
    // Where the limits and the median lie close (a long tail), the later
    // texts stand over the earlier.
    std::vector<ChartText*> stacked;
    for (std::optional<ChartText>* t : {&lower, &upper, &median})
        if (*t)
            stacked.push_back(&**t);
    if (!Stack(stacked, layout.Inside().top, TextGap(pixels)) && !force)
        return std::nullopt;
    const std::vector<const ChartText*> texts(stacked.begin(), stacked.end());
    picture.lower = lower.value_or(ChartText{});
    picture.upper = upper.value_or(ChartText{});
    picture.median = median.value_or(ChartText{});
    for (const ChartText* t : texts)
        picture.chart.items.push_back(*t);
    if (rho) {
        const std::optional<BoxF> legend = AddLegend(picture, r, curves, *axes, layout, measure, texts);
        if (!legend && !force)
            return std::nullopt;
        picture.legend = legend.value_or(BoxF{});
    }
    AddAxes(picture, std::move(*axes));
    return picture;
}

}  // namespace

int FigurePixels(int points, int dpi)
{
    return static_cast<int>(std::lround(points * dpi / kPointsPerInch));
}

FigurePicture LayoutFigure(int pw, int ph, const FigureRequest& request, const TextMeasure& measure,
                           const cmmn::NumberLocale& loc)
{
    const Curves curves = CurvesOf(request);
    const auto at = [&](int pixels, bool values) -> std::optional<FigurePicture> {
        for (double headroom : kHeadrooms)
            if (std::optional<FigurePicture> picture =
                    LayOut(pw, ph, request, curves, measure, loc, pixels, headroom, values, false))
                return picture;
        return std::nullopt;
    };
    for (int points = kFigureMostPoints; points >= kFigureLeastPoints; --points)
        if (std::optional<FigurePicture> picture = at(FigurePixels(points, request.dpi), true))
            return std::move(*picture);
    // A figure too small for 8 points at its resolution: smaller texts, and
    // where the values written still do not fit, the axes alone.
    const int least = FigurePixels(kFigureLeastPoints, request.dpi);
    for (bool values : {true, false})
        for (int pixels = least - 1; pixels > 1; pixels -= std::max(1, pixels / 32))
            if (std::optional<FigurePicture> picture = at(pixels, values))
                return std::move(*picture);
    return *LayOut(pw, ph, request, curves, measure, loc, 1, kHeadrooms[0], false, true);
}

}  // namespace Kestrane
