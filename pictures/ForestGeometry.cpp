/*
 * Turns the lines of a forest plot into a list of drawing items in pixel coordinates.
 * LayoutForestPicture picks a text size and hands it to LayoutAt, which builds the whole picture
 * anew for each size tried: the columns' widths, then the rows' heights, then the axis, and last
 * the lines' marks and texts, whose places depend on all three. ForestDecimals and ByEstimate are
 * for a caller to prepare the decimals and the order beforehand; the layout calls neither and
 * takes the lines as they come.
 */
#include "pictures/ForestGeometry.h"

#include <algorithm>
#include <cmath>

#include "cmmn/Elementary.h"
#include "cmmn/MessageForm.h"
#include "pictures/AxesGeometry.h"

namespace Kestrane {

namespace {

// Rows are this many text heights apart; a square's side and a diamond's
// height are this share of a text height.
constexpr double kRowHeights = 1.6;
constexpr double kMarkHeight = 0.6;
// The intervals' area is at least this many ems wide, or this share of the
// width asked for.
constexpr double kLeastPlotEms = 12;
constexpr double kPlotShare = 0.4;
// Each end of the axis lies this share of its range beyond the widest
// interval.
constexpr double kAxisPad = 0.04;
constexpr int kMostTicks = 7;

std::string Interval(const ForestWords& words, const ForestLine& line, int decimals,
                     const cmmn::NumberLocale& loc)
{
    // The median fills %1, the limits %2 and %3: with a decimal point, 0.5 in 0.25 to 0.75 at two
    // decimals reads 0.50 [0.25, 0.75] in the English form.
    return cmmn::FillForm(words.interval, {cmmn::FormatFixed(line.median, decimals, loc),
                                           cmmn::FormatFixed(line.lower, decimals, loc),
                                           cmmn::FormatFixed(line.upper, decimals, loc)});
}

// The ticks of [lo, hi] with the most values whose labels keep a gap
// between them across `width` pixels.
AxisTicks AxisOf(double lo, double hi, double width, int pixels, const TextMeasure& measure,
                 const cmmn::NumberLocale& loc)
{
    // The fallback where even two wanted ticks crowd their labels: the plot gets an axis all the
    // same.
    AxisTicks best = TightTicks(lo, hi, 2);
    for (int wanted = kMostTicks; wanted >= 2; --wanted) {
        const AxisTicks ticks = TightTicks(lo, hi, wanted);
        double widest = 0;
        for (double v : ticks.values)
            widest = std::max(widest, measure(TickLabel(v, ticks, loc), pixels).width);
        // Pixels from one tick to the next: a step of 0.5 on a range of 2 across 400 pixels gives
        // 100. A single tick has the whole width to itself.
        const double spacing = ticks.values.size() > 1 ? width * ticks.step / (hi - lo) : width;
        if (widest + 2 * TextGap(pixels) <= spacing)
            return ticks;
    }
    return best;
}

}  // namespace

ForestWords ForestWords::English()
{
    // Translated passes these very texts to its translate function, so rewording one changes what
    // is looked up. A new word has to be added both here and to Translated's list.
    ForestWords w;
    w.rhoTitle = KESTRANE_TRANSLATE_NOOP("Kestrane::Forest",
                                         "rho: exact posterior median and 95% interval of each group");
    w.differenceTitle = KESTRANE_TRANSLATE_NOOP("Kestrane::Forest",
                                                "mu1 - mu2: median and 95% interval of each group's draws");
    w.group = KESTRANE_TRANSLATE_NOOP("Kestrane::Forest", "group");
    w.pairs = KESTRANE_TRANSLATE_NOOP("Kestrane::Forest", "n");
    w.figures = KESTRANE_TRANSLATE_NOOP("Kestrane::Forest", "median [95% interval]");
    w.interval = KESTRANE_TRANSLATE_NOOP("Kestrane::Forest", "%1 [%2, %3]");
    w.common = KESTRANE_TRANSLATE_NOOP("Kestrane::Forest", "common rho");
    w.random = KESTRANE_TRANSLATE_NOOP("Kestrane::Forest", "random effects rho");
    return w;
}

int ForestDecimals(const std::vector<ForestLine>& lines, int least)
{
    // Infinity stands for no interval found. Intervals without width are passed over, as their
    // logarithm would not be finite.
    double narrowest = HUGE_VAL;
    for (const ForestLine& line : lines)
        if (line.upper > line.lower)
            narrowest = std::min(narrowest, line.upper - line.lower);
    if (!std::isfinite(narrowest))
        return least;
    // The power of ten of the width's first digit. A width of 0.034 gives -2 and so 3 decimals,
    // enough for both its digits; a width of 25 gives 1 and so 0, raised to `least`. The clamp
    // needs `least` to be no more than 6.
    const int magnitude = static_cast<int>(std::floor(cmmn::log10(narrowest)));
    return std::clamp(1 - magnitude, least, 6);
}

std::vector<ForestLine> ByEstimate(std::vector<ForestLine> lines)
{
    // The partition returns the first pooled line's place, which ends the range sorted next. It
    // also sets up the order LayoutAt relies on, the groups before the pooled lines.
    const auto pooled = std::stable_partition(lines.begin(), lines.end(),
                                              [](const ForestLine& line) { return !line.pooled; });
    // The comparison orders the lines only if no median is NaN.
    std::stable_sort(lines.begin(), pooled,
                     [](const ForestLine& a, const ForestLine& b) { return a.median < b.median; });
    return lines;
}

namespace {

// The layout with texts of `pixels`.
ForestPicture LayoutAt(int pixels, int pw, const std::string& title, const std::string& xTitle,
                       const std::vector<ForestLine>& lines, int decimals,
                       const std::optional<std::array<double, 2>>& limits, const TextMeasure& measure,
                       const cmmn::NumberLocale& loc, const ForestWords& words)
{
    ForestPicture f;
    f.pixels = pixels;
    f.title = title;
    const int px = f.pixels;
    const double gap = TextGap(px);
    const double margin = 2 * gap;
    // Between two columns: an em.
    const double apart = px;
    // One digit's height stands for every text's, so all rows are equally high: a height of 16
    // gives rows of 26 pixels, 25.6 rounded up.
    const double textHeight = measure("0", px).height();
    const double row = std::ceil(kRowHeights * textHeight);
    const auto text = [&](const std::string& s) { return MakeText(s, px, measure); };

    // The columns: names, n (right-aligned), the intervals, the figures.
    double nameWidth = text(words.group).extent.width;
    double pairsWidth = text(words.pairs).extent.width;
    double figuresWidth = text(words.figures).extent.width;
    // Kept in the order of the lines, so that the texts measured here are the ones drawn further
    // down.
    std::vector<std::string> figures;
    for (const ForestLine& line : lines) {
        nameWidth = std::max(nameWidth, text(line.name).extent.width);
        if (!line.pooled)
            pairsWidth = std::max(pairsWidth, text(cmmn::FormatInt(line.n, loc)).extent.width);
        figures.push_back(Interval(words, line, decimals, loc));
        figuresWidth = std::max(figuresWidth, text(figures.back()).extent.width);
    }
    const double titleWidth = text(title).extent.width;
    const double fixed = 2 * margin + nameWidth + pairsWidth + figuresWidth + 3 * apart;
    // The intervals take the width the columns leave, or their least width if that is more. With
    // pw 800, texts of 20 pixels and 500 fixed, 300 are left, but the share asks for 320, so the
    // picture grows to 820.
    const double plotWidth = std::max({kLeastPlotEms * px, kPlotShare * pw, pw - fixed});
    f.width = static_cast<int>(
        std::ceil(std::max({static_cast<double>(pw), fixed + plotWidth, titleWidth + 2 * margin})));
    const double nameLeft = margin;
    const double pairsRight = nameLeft + nameWidth + apart + pairsWidth;
    // Set from the picture's right side, not from the plot: whatever a long title or the rounding
    // adds to the width goes to the intervals.
    const double figuresLeft = f.width - margin - figuresWidth;
    f.plot.left = pairsRight + apart;
    f.plot.right = figuresLeft - apart;

    // The rows: the title, the header, the groups, the rule and the pooled
    // lines, the axis with its values and its title.
    double y = margin;
    f.chart.items.push_back(text(title));
    std::get<ChartText>(f.chart.items.back()).at = {margin, y};
    y += textHeight + 2 * gap;
    const double headerTop = y;
    y += row;
    f.plot.top = y;
    bool ruled = false;
    // The first pooled line opens a space of two gaps with the rule in its middle. This happens
    // once, so a group given after a pooled line would stand below the rule.
    for (const ForestLine& line : lines) {
        if (line.pooled && !ruled) {
            ruled = true;
            f.rule = y + gap;
            y += 2 * gap;
        }
        f.centres.push_back(y + row / 2);
        y += row;
    }
    f.plot.bottom = y;
    const double tickLength = TickLength(px);
    const double labelsTop = y + tickLength + gap;
    const double xTitleTop = labelsTop + textHeight + gap;
    // The height comes from the rows alone; the height asked for only influences the text size
    // LayoutForestPicture starts from.
    f.height = static_cast<int>(std::ceil(xTitleTop + textHeight + margin));

    // The axis: every interval inside, within the limits.
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const ForestLine& line : lines) {
        lo = std::min(lo, line.lower);
        hi = std::max(hi, line.upper);
    }
    // Without lines, or with only NaN limits, which the minimum and maximum pass over, lo is still
    // above hi; the axis then lies around 0.
    if (!(lo <= hi))
        lo = hi = 0;
    // Limits of 0.2 and 0.7 give a pad of 0.02. The second term keeps the range open where all
    // limits coincide, and grows with their size so that it is not lost in rounding: 5e-6 at 5000.
    const double pad = std::max(kAxisPad * (hi - lo), 1e-9 * std::max(1.0, std::fabs(lo)));
    lo -= pad;
    hi += pad;
    // Cut after the padding, which could otherwise carry the axis past a bound: limits of 0.5 and
    // 0.99 pad to about 1.01, and rho's axis ends at 1.
    if (limits) {
        lo = std::max(lo, (*limits)[0]);
        hi = std::min(hi, (*limits)[1]);
    }
    f.ticks = AxisOf(lo, hi, f.plot.width(), px, measure, loc);
    // Mapped by the ticks' own ends, not by lo and hi, so that marks, zero line and tick values
    // share one scale.
    const AxisMap x{f.ticks.lo, f.ticks.hi, f.plot.left, f.plot.right};

    const double pen = LinePen(px);
    const double mark = kMarkHeight * textHeight;
    // Zero, where the axis holds it, as a faint line behind the intervals.
    if (f.ticks.lo < 0 && f.ticks.hi > 0)
        f.chart.items.push_back(ChartLine{{{x(0), f.plot.top}, {x(0), f.plot.bottom}}, pen, Ink::Faint});

    const auto centred = [&](ChartText t, double left, double centre) {
        t.at = {left, centre - t.extent.height() / 2};
        return t;
    };
    const double headerCentre = headerTop + row / 2;
    f.chart.items.push_back(centred(text(words.group), nameLeft, headerCentre));
    const ChartText pairsHeader = text(words.pairs);
    f.chart.items.push_back(centred(pairsHeader, pairsRight - pairsHeader.extent.width, headerCentre));
    f.chart.items.push_back(centred(text(words.figures), figuresLeft, headerCentre));
    if (ruled)
        f.chart.items.push_back(ChartLine{{{margin, f.rule}, {f.width - margin, f.rule}}, FramePen(px)});

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ForestLine& line = lines[i];
        const double c = f.centres[i];
        f.chart.items.push_back(centred(text(line.name), nameLeft, c));
        if (!line.pooled) {
            const ChartText n = text(cmmn::FormatInt(line.n, loc));
            f.chart.items.push_back(centred(n, pairsRight - n.extent.width, c));
        }
        // An interval reaching past the axis is cut at its end, and a median outside is drawn
        // there; the figures at the right still give the true values.
        const double left = x(std::max(line.lower, f.ticks.lo)), right = x(std::min(line.upper, f.ticks.hi));
        const double middle = x(std::clamp(line.median, f.ticks.lo, f.ticks.hi));
        if (line.pooled) {
            // The side tips are the limits and the high points stand at the median, so an uneven
            // interval gives an uneven diamond.
            f.chart.items.push_back(ChartArea{
                {{left, c}, {middle, c - mark / 2}, {right, c}, {middle, c + mark / 2}}, Ink::Black});
        } else {
            f.chart.items.push_back(ChartLine{{{left, c}, {right, c}}, pen});
            // Half the square's side: a mark of 9.6 pixels reaches 4.8 each way from the median.
            const double side = std::min(mark, f.plot.width() / 2) / 2;
            f.chart.items.push_back(ChartArea{{{middle - side, c - side},
                                               {middle + side, c - side},
                                               {middle + side, c + side},
                                               {middle - side, c + side}},
                                              Ink::Black});
        }
        f.chart.items.push_back(centred(text(figures[i]), figuresLeft, c));
    }

    // The axis line, its ticks, their values and the axis title.
    const double axisY = f.plot.bottom;
    f.chart.items.push_back(ChartLine{{{f.plot.left, axisY}, {f.plot.right, axisY}}, FramePen(px)});
    for (double v : f.ticks.values) {
        f.chart.items.push_back(ChartLine{{{x(v), axisY}, {x(v), axisY + tickLength}}, FramePen(px)});
        ChartText label = text(TickLabel(v, f.ticks, loc));
        // A value centred on an end tick may reach beyond the plot but is held inside the picture.
        label.at = {std::clamp(x(v) - label.extent.width / 2, 0.0, f.width - label.extent.width), labelsTop};
        f.chart.items.push_back(label);
    }
    ChartText axisTitle = text(xTitle);
    axisTitle.at = {std::max(0.0, (f.plot.left + f.plot.right - axisTitle.extent.width) / 2), xTitleTop};
    f.chart.items.push_back(axisTitle);
    return f;
}

}  // namespace

ForestPicture LayoutForestPicture(int pw, int ph, const std::string& title, const std::string& xTitle,
                                  const std::vector<ForestLine>& lines, int decimals,
                                  const std::optional<std::array<double, 2>>& limits,
                                  const TextMeasure& measure, const cmmn::NumberLocale& loc,
                                  const ForestWords& words)
{
    // Large texts shrink by about a thirty-second at a time, 96 to 93, and below 64 by one pixel,
    // so that few layouts are tried and small sizes are not skipped.
    for (int pixels = PreferredTextPixels(pw, ph);; pixels -= std::max(1, pixels / 32)) {
        ForestPicture f = LayoutAt(pixels, pw, title, xTitle, lines, decimals, limits, measure, loc, words);
        // Both sides and the area count: at the full width of 32767 pixels, the area allows a
        // height of 2048.
        const bool fits = f.width <= kForestMostSide && f.height <= kForestMostSide &&
                          static_cast<long long>(f.width) * f.height <= kForestMostPixels;
        // At one pixel the picture is returned even if it is still too large, which ends the loop;
        // the caller cannot take the size as within the limits.
        if (fits || pixels <= 1)
            return f;
    }
}

}  // namespace Kestrane
