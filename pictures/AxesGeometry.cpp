#include "pictures/AxesGeometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Kestrane {

namespace {

// The most ticks an axis gets, and the least room between two tick values:
// 1.25 lines apart on the y axis, half an em between neighbours on the x
// axis.
constexpr int kMostTicks = 10;
constexpr double kYTickSpacing = 1.25;
constexpr double kXLabelSpace = 0.5;
// The frame takes at least this share of each side.
constexpr double kLeastFrameShare = 0.25;

// Ticks, and the values written: those on the stride.
struct Labels {
    AxisTicks ticks;
    std::vector<double> values;
    std::vector<ChartText> texts;
};

AxisTicks XTicks(const AxesRequest& r, int wanted)
{
    const double margin = r.xMargin * (r.xMax - r.xMin);
    return TightTicks(r.xMin - margin, r.xMax + margin, wanted, r.xIntegral);
}

AxisTicks YTicks(const AxesRequest& r, int wanted)
{
    const double margin = r.yMargin * (r.yMax - r.yMin);
    return TightTicks(r.yMin - margin, r.yMax + margin, wanted);
}

// The values of the ticks on the stride.
Labels Written(AxisTicks ticks, int stride, int pixels, const TextMeasure& measure,
               const cmmn::NumberLocale& loc)
{
    Labels labels{std::move(ticks), {}, {}};
    for (double v : labels.ticks.values) {
        if (!OnStride(v, labels.ticks, stride))
            continue;
        labels.values.push_back(v);
        labels.texts.push_back(MakeText(TickLabel(v, labels.ticks, loc), pixels, measure));
    }
    return labels;
}

// The y ticks with most values whose labels stay kYTickSpacing lines apart,
// every tick labelled where that can be, else those on a nice stride; two
// values at least, so that the axis's scale can be read.
std::optional<Labels> YLabels(const AxesRequest& r, double frameHeight, double lineHeight, int pixels,
                              const TextMeasure& measure, const cmmn::NumberLocale& loc)
{
    return FirstLabelling<Labels>(
        kMostTicks, [&](int wanted) { return YTicks(r, wanted); },
        [&](const AxisTicks& ticks, int stride) -> std::optional<Labels> {
            const double spacing = frameHeight * ticks.step * stride / (ticks.hi - ticks.lo);
            Labels labels = Written(ticks, stride, pixels, measure, loc);
            if (labels.values.size() < 2 || spacing < kYTickSpacing * lineHeight)
                return std::nullopt;
            return labels;
        });
}

// Centres each value on its tick, the ticks spread over [left, right], and
// keeps it inside [minLeft, maxRight]; true when neighbours stay apart.
bool PlaceXTexts(Labels& labels, double left, double right, double minLeft, double maxRight, double top,
                 int pixels)
{
    const AxisMap x{labels.ticks.lo, labels.ticks.hi, left, right};
    bool apart = true;
    for (std::size_t i = 0; i < labels.texts.size(); ++i) {
        ChartText& t = labels.texts[i];
        t.at = {std::clamp(x(labels.values[i]) - t.extent.width / 2, minLeft, maxRight - t.extent.width),
                top};
        if (i > 0 && labels.texts[i - 1].Box().right + kXLabelSpace * pixels > t.at.x)
            apart = false;
    }
    return apart;
}

// The x ticks with most values whose labels stay apart, as the y ticks'.
std::optional<Labels> XLabels(const AxesRequest& r, double left, double right, double minLeft,
                              double maxRight, double top, int pixels, const TextMeasure& measure,
                              const cmmn::NumberLocale& loc)
{
    return FirstLabelling<Labels>(
        kMostTicks, [&](int wanted) { return XTicks(r, wanted); },
        [&](const AxisTicks& ticks, int stride) -> std::optional<Labels> {
            Labels labels = Written(ticks, stride, pixels, measure, loc);
            if (labels.values.size() < 2 || !PlaceXTexts(labels, left, right, minLeft, maxRight, top, pixels))
                return std::nullopt;
            return labels;
        });
}

ChartLine Segment(PointF a, PointF b, double pen)
{
    return {{a, b}, pen, Ink::Black};
}

}  // namespace

double TextGap(int pixels)
{
    return std::max(1.0, pixels / 4.0);
}

double TickLength(int pixels)
{
    return std::max(2.0, pixels / 3.0);
}

double FramePen(int pixels)
{
    return std::max(1.0, std::round(pixels / 9.0));
}

double LinePen(int pixels)
{
    return std::max(1.0, pixels / 12.0);
}

std::optional<Axes> LayOutAxes(int pw, int ph, const AxesRequest& r, const TextMeasure& measure,
                               const cmmn::NumberLocale& loc, int pixels, bool force)
{
    Axes axes;
    axes.pixels = pixels;
    axes.pen = FramePen(pixels);
    const double line = measure("0", pixels).height();
    const double gap = TextGap(pixels);
    const double tick = TickLength(pixels);
    const double edge = std::max(gap, axes.pen);  // between the picture's edge and the frame

    // A picture without titles (a figure, whose caption is the paper's)
    // starts with the top tick's half line.
    const bool titled = !r.titles.empty();
    std::optional<ChartText> title;
    if (titled) {
        title = FirstThatFits(r.titles, pw - 2 * gap, pixels, measure);
        if (!title && !force)
            return std::nullopt;
        if (!title)
            title = MakeText(r.titles.back(), pixels, measure);
    }

    // Top down: the title, half a line for the top tick's value, the frame;
    // under it the ticks and their values, below the lowest y value's half
    // line, then the x axis's title.
    const double frameTop = titled ? gap + line + gap + line / 2 : gap + line / 2;
    const double underFrame = std::max(tick + gap, line / 2 + gap);
    const double frameBottom = ph - (underFrame + line + gap + line + gap);
    const double frameHeight = frameBottom - frameTop;
    if (!force && (frameHeight < kLeastFrameShare * ph || frameHeight <= 0))
        return std::nullopt;

    std::optional<Labels> y = YLabels(r, std::max(frameHeight, 1.0), line, pixels, measure, loc);
    if (!y && !force)
        return std::nullopt;
    if (!y)
        y = Written(YTicks(r, 2), 1, pixels, measure, loc);
    double widest = 0;
    for (const ChartText& t : y->texts)
        widest = std::max(widest, t.extent.width);

    ChartText yTitle = r.cutAxisTitles ? MakeTextWithin(r.yTitle, std::max(frameHeight, 0.0), pixels, measure)
                                       : MakeText(r.yTitle, pixels, measure);
    if (!force && yTitle.extent.width > frameHeight)
        return std::nullopt;

    // Room for the last x value centred on the frame's right edge, where the
    // frame keeps its share; else the value moves left to stay inside.
    double lastHalf = 0;
    if (const Labels most = Written(XTicks(r, kMostTicks), 1, pixels, measure, loc); !most.texts.empty())
        lastHalf = most.texts.back().extent.width / 2;
    const double frameLeft = gap + line + gap + widest + gap + tick;
    double frameRight = pw - std::max(edge, lastHalf + gap);
    if (frameRight - frameLeft < kLeastFrameShare * pw)
        frameRight = pw - edge;
    if (!force && frameRight - frameLeft < kLeastFrameShare * pw)
        return std::nullopt;
    axes.frame = {frameLeft, frameTop, frameRight, frameBottom};
    axes.y = {y->ticks.lo, y->ticks.hi, frameBottom, frameTop};
    axes.yTicks = y->ticks;

    const double labelsTop = frameBottom + underFrame;
    std::optional<Labels> xl =
        XLabels(r, frameLeft, frameRight, gap, pw - gap, labelsTop, pixels, measure, loc);
    if (!xl && !force)
        return std::nullopt;
    if (!xl) {
        // Forced: the fewest ticks, their values where they fall.
        xl = Written(XTicks(r, 2), 1, pixels, measure, loc);
        PlaceXTexts(*xl, frameLeft, frameRight, gap, pw - gap, labelsTop, pixels);
    }
    axes.xTicks = xl->ticks;
    axes.x = {xl->ticks.lo, xl->ticks.hi, frameLeft, frameRight};

    axes.items.push_back(ChartFrame{axes.frame, axes.pen});
    for (double v : axes.xTicks.values) {
        const double px = axes.x(v);
        axes.items.push_back(Segment({px, frameBottom}, {px, frameBottom + tick}, axes.pen));
    }
    for (double v : axes.yTicks.values)
        axes.items.push_back(Segment({frameLeft - tick, axes.y(v)}, {frameLeft, axes.y(v)}, axes.pen));
    for (std::size_t i = 0; i < y->texts.size(); ++i) {
        ChartText& t = y->texts[i];
        t.at = {frameLeft - tick - gap - t.extent.width, axes.y(y->values[i]) - line / 2};
        axes.items.push_back(t);
    }
    for (const ChartText& t : xl->texts)
        axes.items.push_back(t);

    ChartText xTitle = r.cutAxisTitles ? MakeTextWithin(r.xTitle, pw - 2 * gap, pixels, measure)
                                       : MakeText(r.xTitle, pixels, measure);
    xTitle.at = {
        std::clamp((frameLeft + frameRight - xTitle.extent.width) / 2, gap, pw - gap - xTitle.extent.width),
        labelsTop + line + gap};
    axes.items.push_back(xTitle);

    yTitle.upward = true;
    yTitle.at = {gap, (frameTop + frameBottom + yTitle.extent.width) / 2};
    axes.items.push_back(yTitle);

    if (!titled)
        return axes;
    title->at = {
        std::clamp((frameLeft + frameRight - title->extent.width) / 2, gap, pw - gap - title->extent.width),
        gap};
    axes.title = title->text;
    axes.items.push_back(*title);
    return axes;
}

void AddAxes(FramedPicture& picture, Axes axes)
{
    picture.frame = axes.frame;
    picture.x = std::move(axes.xTicks);
    picture.y = std::move(axes.yTicks);
    picture.pixels = axes.pixels;
    picture.title = std::move(axes.title);
    for (ChartItem& item : axes.items)
        picture.chart.items.push_back(std::move(item));
}

Axes FitAxes(int pw, int ph, const AxesRequest& request, const TextMeasure& measure,
             const cmmn::NumberLocale& loc)
{
    return LargestThatFits<Axes>(pw, ph, [&](int pixels, bool force) {
        return LayOutAxes(pw, ph, request, measure, loc, pixels, force);
    });
}

}  // namespace Kestrane
