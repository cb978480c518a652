/*
 * Lays out two framed plots of log10 Bayes factors, one against the log10 of a width and one
 * against a count. Both take the same path: natural logarithms become log10 values, a starting
 * range is widened to hold the finite ones, and FitAxes settles the frame, without which no value
 * can be mapped to pixels. Items are then pushed in painting order, horizontal lines first and the
 * axes last, since AddAxes takes the axes over by move. A value that is not finite leaves a gap in
 * the curve and does not stretch the range.
 */
#include "pictures/BayesFactorGeometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "cmmn/Elementary.h"
#include "cmmn/MessageForm.h"

namespace Kestrane {

namespace {

// A width in the titles: rounded to three significant digits, in the
// locale's form.
std::string Short(double v, const cmmn::NumberLocale& loc)
{
    char buf[32];
    // Rounds by writing and reading back: 0.70711 becomes "0.707", then 0.707. to_chars writes no
    // terminating null, so `end` must bound the read.
    const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 3).ptr;
    double rounded = v;
    std::from_chars(buf, end, rounded);
    return cmmn::FormatGeneral(rounded, loc);
}

// The polyline of (x, log10 BF) pixels through the points with a figure,
// cut where one has none and at the frame.
void AddCurve(BayesFactorPicture& picture, const Axes& axes, const std::vector<double>& x,
              const std::vector<double>& log10Bf)
{
    // Holds the current run of finite points. Values 0.2, 0.5, NaN, 0.9 give a run of two and a
    // run of one; clipping may split a run further, and curvePieces counts the parts after that.
    std::vector<PointF> piece;
    const auto flush = [&] {
        for (std::vector<PointF>& part : ClipPolyline(piece, axes.frame)) {
            picture.chart.items.push_back(ChartLine{std::move(part), 1.5 * LinePen(axes.pixels), Ink::Black});
            ++picture.curvePieces;
        }
        piece.clear();
    };
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (std::isfinite(log10Bf[i]))
            piece.push_back({axes.x(x[i]), axes.y(log10Bf[i])});
        else
            flush();
    }
    // The last run has no gap after it to flush it.
    flush();
}

// The range of the finite values together with [lo, hi].
void Extend(const std::vector<double>& values, double& lo, double& hi)
{
    // Only ever widens, so the caller must set lo and hi first: from [0, 0], the values -0.5,
    // infinity and 1.2 give [-0.5, 1.2].
    for (double v : values) {
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
}

// Keeps length and order, so that an index still matches the x values; 4.605 becomes about 2.
std::vector<double> Log10Of(const std::vector<double>& logs)
{
    std::vector<double> out;
    for (double v : logs)
        out.push_back(v / std::numbers::ln10);
    return out;
}

void AddHorizontal(BayesFactorPicture& picture, const Axes& axes, double y, Ink ink)
{
    const double at = axes.y(y);
    picture.chart.items.push_back(
        ChartLine{{{axes.frame.left, at}, {axes.frame.right, at}}, LinePen(axes.pixels), ink});
}

}  // namespace

BayesFactorPicture LayoutRobustnessPicture(int pw, int ph, const std::vector<double>& widths,
                                           const std::vector<double>& logBf10, double chosen, double widest,
                                           const TextMeasure& measure, const cmmn::NumberLocale& loc,
                                           const PictureWords& words)
{
    std::vector<double> x;
    for (double w : widths)
        x.push_back(cmmn::log10(w));
    const std::vector<double> y = Log10Of(logBf10);
    AxesRequest request;
    request.titles = {cmmn::FillForm(words.robustnessTitle, {Short(chosen, loc), Short(widest, loc)}),
                      cmmn::FillForm(words.robustnessShortTitle, {Short(chosen, loc)}), words.bfTinyTitle};
    request.xTitle = words.widthAxis;
    request.yTitle = words.bfAxis;
    // Starts at the first width, not at 0, which would force width 1 into the range.
    request.xMin = request.xMax = x.empty() ? 0 : x.front();
    Extend(x, request.xMin, request.xMax);
    // BF10 = 1 always in range, where the evidence turns.
    request.yMin = request.yMax = 0;
    Extend(y, request.yMin, request.yMax);
    Axes axes = FitAxes(pw, ph, request, measure, loc);

    BayesFactorPicture picture;
    AddHorizontal(picture, axes, 0, Ink::Envelope);
    const double pen = LinePen(axes.pixels);
    // Blue goes first, so that the chosen width's marker lies on top where both are the same. The
    // search compares exactly: a width not in `widths` gets no marker.
    for (const auto& [width, ink] : {std::pair{widest, Ink::Blue}, std::pair{chosen, Ink::Vermillion}}) {
        const auto at = std::find(widths.begin(), widths.end(), width);
        if (at == widths.end())
            continue;
        const std::size_t i = static_cast<std::size_t>(at - widths.begin());
        const double px = axes.x(x[i]);
        picture.chart.items.push_back(ChartLine{{{px, axes.frame.top}, {px, axes.frame.bottom}}, pen, ink});
        if (std::isfinite(y[i]))
            picture.chart.items.push_back(
                ChartDots{{{px, axes.y(y[i])}}, std::max(2.0, axes.pixels / 4.0), ink});
    }
    AddCurve(picture, axes, x, y);
    AddAxes(picture, std::move(axes));
    return picture;
}

BayesFactorPicture LayoutSequentialPicture(int pw, int ph, const std::vector<double>& counts,
                                           const std::vector<double>& logBf10, const TextMeasure& measure,
                                           const cmmn::NumberLocale& loc, const PictureWords& words)
{
    const std::vector<double> y = Log10Of(logBf10);
    AxesRequest request;
    // The cast drops the decimals that to_string would give a double: "42", not "42.000000".
    const std::string last = counts.empty() ? "0" : std::to_string(static_cast<long long>(counts.back()));
    request.titles = {cmmn::FillForm(words.sequentialTitle, {last}),
                      cmmn::FillForm(words.sequentialShortTitle, {last}), words.bfTinyTitle};
    request.xTitle = words.pairsAxis;
    request.yTitle = words.bfAxis;
    request.xIntegral = true;
    request.xMin = request.xMax = counts.empty() ? 0 : counts.front();
    Extend(counts, request.xMin, request.xMax);
    // Every evidence line in range.
    request.yMin = cmmn::log10(kEvidenceLines[0]);
    // Taking the first and last entries as the ends relies on kEvidenceLines being sorted upward.
    request.yMax = cmmn::log10(kEvidenceLines[std::size(kEvidenceLines) - 1]);
    Extend(y, request.yMin, request.yMax);
    Axes axes = FitAxes(pw, ph, request, measure, loc);

    BayesFactorPicture picture;
    for (double line : kEvidenceLines)
        AddHorizontal(picture, axes, cmmn::log10(line), Ink::Envelope);
    AddCurve(picture, axes, counts, y);
    AddAxes(picture, std::move(axes));
    return picture;
}

}  // namespace Kestrane
