// The pieces that the batch tool's own pictures (the traces, the data and
// the pairs) are laid out from: a picture as an ordered list of plain items
// (frames, filled areas, lines, dots and texts) in fractional pixels, the
// box that each item inks, round axis ticks by Heckbert's nice numbers, and
// the largest text size at which a layout fits its picture. Pure functions
// of numbers and a text measure, so the layouts are tested without a
// display and the painting only walks the items. Pixel x grows to the right
// and pixel y downward; (0, 0) is the picture's left top corner.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

#include "cmmn/NumberFormat.h"
#include "pictures/Pixels.h"

namespace Kestrane {

// A text in the picture font at an em size in pixels: its advance and the
// font's ascent and descent, which the painting uses to place the baseline.
struct TextExtent {
    double width = 0, ascent = 0, descent = 0;
    double height() const { return ascent + descent; }
};
using TextMeasure = std::function<TextExtent(const std::string& text, int pixels)>;

// What an item is painted with; the painting maps each to a pen or brush.
enum class Ink {
    Black,     // frames, ticks, texts, curves, a trace's line
    Envelope,  // a trace's lowest to highest draw per pixel column
    Band,      // a trace's middle half per pixel column
    Data,      // the data's dots
    Ellipse,   // the posterior-mean ellipses
    Faint,     // the band of the posterior draws' ellipses, lighter than the data
    Draws,     // thinned posterior draws
    Ground,    // the picture's white ground, under a legend
    Shade,     // a figure's 95% interval under its curve
    Prior,     // a figure's prior density
    // Chains 2 to 8 of a trace, after Black for chain 1: Okabe and Ito's
    // colours, told apart by readers with colour-blindness too.
    Orange,
    SkyBlue,
    BluishGreen,
    Yellow,
    Blue,
    Vermillion,
    ReddishPurple,
};

// A rectangle drawn sharp (no antialiasing) with square corners, the pen
// centred on its edges.
struct ChartFrame {
    BoxF box;
    double pen = 1;
};

// A closed polygon filled without an outline.
struct ChartArea {
    std::vector<PointF> outline;
    Ink ink = Ink::Black;
};

// An open polyline with round joins and caps, or dashed (dashes of 4 and
// gaps of 3 pen widths, flat caps).
struct ChartLine {
    std::vector<PointF> points;
    double pen = 1;
    Ink ink = Ink::Black;
    bool dashed = false;
};

// Filled discs of one radius.
struct ChartDots {
    std::vector<PointF> centres;
    double radius = 1;
    Ink ink = Ink::Black;
};

// A text whose box's left top corner is `at` when it reads left to right;
// a text that reads upward (turned a quarter to the left) has its box's left
// bottom corner there and stands extent.width high.
struct ChartText {
    std::string text;
    PointF at;
    TextExtent extent;
    int pixels = 0;
    bool upward = false;

    BoxF Box() const;
};

using ChartItem = std::variant<ChartFrame, ChartArea, ChartLine, ChartDots, ChartText>;

// Painted in order, each item over those before it.
struct Chart {
    std::vector<ChartItem> items;
};

// Every pixel the item inks lies in this box: pens and radii included, a
// text's box as measured.
BoxF InkBox(const ChartItem& item);

// Heckbert's nice number near x > 0: 1, 2, 5 or 10 times a power of ten,
// the nearest one when `round`, else the smallest not below x.
double NiceNumber(double x, bool round);

// Axis ticks at multiples of a nice step. Values are k * step, so that they
// print as round numbers.
struct AxisTicks {
    double lo = 0, hi = 0;  // the axis's range
    double step = 1;
    int stepPower = 0;  // the step is 1, 2 or 5 times 10^stepPower
    int decimals = 0;   // decimals that every value needs
    std::vector<double> values;
};

// Heckbert's tight labelling of [min, max] with about `wanted` ticks: a nice
// step for the range and its multiples that lie in [min, max], which stays
// the axis's range. A range without spread (none that 15 digits show)
// widens around its value first. `integral` keeps the step at 1 or more
// (counts).
AxisTicks TightTicks(double min, double max, int wanted, bool integral = false);

// Where tick values crowd, only some ticks get theirs: every stride-th, so
// that the values written are multiples of a nice step again (1, 2 or 5
// times a power of ten). The strides for these ticks, 1 first.
std::vector<int> NiceStrides(const AxisTicks& ticks);
// Whether a tick's value is a multiple of `stride` steps.
bool OnStride(double value, const AxisTicks& ticks, int stride);

// The labelling of an axis with most ticks that works: ticks(wanted) for
// wanted from `most` down to 2 with every tick labelled, then again with
// only those on a nice stride labelled; attempt(ticks, stride) returns the
// labelling, or none where it does not work.
template <class Labelling, class Ticks, class Attempt>
std::optional<Labelling> FirstLabelling(int most, const Ticks& ticks, const Attempt& attempt)
{
    for (bool every : {true, false}) {
        for (int wanted = most; wanted >= 2; --wanted) {
            const AxisTicks candidate = ticks(wanted);
            for (int stride : NiceStrides(candidate)) {
                if ((stride == 1) != every)
                    continue;
                if (std::optional<Labelling> labelling = attempt(candidate, stride))
                    return labelling;
            }
        }
    }
    return std::nullopt;
}

// A tick's text: fixed-point with the ticks' decimals, or for values of
// 1e7 and more (or all below 1e-4) the exponent form with the mantissa's
// digits the step needs, as 1.5E+07.
std::string TickLabel(double value, const AxisTicks& ticks, const cmmn::NumberLocale& loc);

// Linear map of [lo, hi] onto [from, to] (to < from for a y axis).
struct AxisMap {
    double lo = 0, hi = 1, from = 0, to = 1;
    double operator()(double v) const { return from + (v - lo) * (to - from) / (hi - lo); }
};

// A label's text as a picture can hold it: every control character (C0,
// DEL and C1, tab and line ends included, since a label is one line), the
// noncharacters U+FFFE and U+FFFF, which no XML document may hold, and
// every byte that is not part of valid UTF-8 written as \xHH, its bytes in
// hexadecimal, so that an SVG of any table's header stays well formed and
// the reader sees what the header holds. Any other text comes back as it
// was.
std::string PictureText(std::string_view utf8);

// The text (as PictureText holds it) measured at `pixels`, its box's left
// top corner at `at`.
ChartText MakeText(std::string text, int pixels, const TextMeasure& measure, PointF at = {});

// MakeText, and where the text is wider than maxWidth, its longest start of
// whole characters with an ellipsis ("…") after it that fits; the ellipsis
// alone where nothing more does.
ChartText MakeTextWithin(std::string text, double maxWidth, int pixels, const TextMeasure& measure);

// The first of `candidates` no wider than maxWidth at `pixels`; none when
// every one is wider.
std::optional<ChartText> FirstThatFits(const std::vector<std::string>& candidates, double maxWidth,
                                       int pixels, const TextMeasure& measure);

// The pieces of a polyline that lie inside `box`, cut where it crosses
// the box's edges; segments outside are dropped.
std::vector<std::vector<PointF>> ClipPolyline(const std::vector<PointF>& points, const BoxF& box);

// Dots that fall on one pixel look as one: Keep is true for the first dot of
// each pixel only, so that millions of points cost a picture at most one
// dot a pixel.
class PixelSieve {
public:
    bool Keep(PointF p);

private:
    std::unordered_set<long long> seen_;
};

// Text size the pictures start from: 0.0375 of the shorter side, as a
// density picture's text, and never below kLegiblePixels.
inline constexpr int kLegiblePixels = 10;
int PreferredTextPixels(int pw, int ph);

// The layout at the largest text size from PreferredTextPixels down that
// fits: layout(pixels, force) returns none where the picture is too small
// for that size, and with force (at 1 pixel) returns one all the same. Sizes
// are tried a pixel apart up to 32 pixels, then a 32nd apart.
template <class Picture, class Layout>
Picture LargestThatFits(int pw, int ph, const Layout& layout)
{
    for (int pixels = PreferredTextPixels(pw, ph); pixels > 1; pixels -= std::max(1, pixels / 32))
        if (std::optional<Picture> picture = layout(pixels, false))
            return std::move(*picture);
    return *layout(1, true);
}

}  // namespace Kestrane
