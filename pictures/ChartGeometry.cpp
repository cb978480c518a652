#include "pictures/ChartGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "cmmn/Elementary.h"

namespace Kestrane {

namespace {

// Texts of the shorter side's 0.0375, as a density picture's em size.
constexpr double kTextShare = 0.0375;
// Where values print in the exponent form.
constexpr double kLargeLabel = 1e7;
constexpr double kSmallLabel = 1e-4;
// A range narrower than this share of its magnitude has no spread that
// 15 significant digits can show.
constexpr double kNoSpread = 1e-12;
// A range without spread widens by this share of its value each way (or by
// 1 around zero).
constexpr double kWiden = 0.05;
// 10^k for 0 <= k <= 22 is exact in a double, so a division by it rounds
// a decimal correctly.
constexpr int kExactPowers = 22;

// A step of mantissa 1, 2 or 5 times 10^exponent.
struct NiceStep {
    double mantissa = 1;
    int exponent = 0;

    // k * step, by a division where the step has decimals, so that 3 * 0.1
    // gives the double nearest 0.3.
    double Value(double k) const
    {
        const double v = exponent >= 0 || exponent < -kExactPowers
                             ? k * mantissa * cmmn::pow(10.0, exponent)
                             : k * mantissa / cmmn::pow(10.0, -exponent);
        return v + 0.0;  // no negative zero
    }
    double Size() const { return Value(1); }
};

NiceStep Nice(double x, bool round)
{
    int exponent = static_cast<int>(std::floor(cmmn::log10(x)));
    const double fraction = x / cmmn::pow(10.0, exponent);
    double mantissa = 0;
    if (round)
        mantissa = fraction < 1.5 ? 1 : fraction < 3 ? 2 : fraction < 7 ? 5 : 10;
    else
        mantissa = fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10;
    if (mantissa == 10) {
        mantissa = 1;
        ++exponent;
    }
    return {mantissa, exponent};
}

// [min, max] with a spread that labels can show.
std::pair<double, double> Spread(double min, double max)
{
    const double magnitude = std::max(std::abs(min), std::abs(max));
    if (max - min > kNoSpread * magnitude)
        return {min, max};
    const double centre = min + (max - min) / 2;
    const double half = centre != 0 ? std::abs(centre) * kWiden : 1;
    return {centre - half, centre + half};
}

NiceStep StepFor(double min, double max, int wanted)
{
    const double range = Nice(max - min, false).Size();
    return Nice(range / std::max(1, wanted - 1), true);
}

AxisTicks TicksBetween(const NiceStep& step, double kLo, double kHi, double lo, double hi)
{
    AxisTicks ticks;
    ticks.lo = lo;
    ticks.hi = hi;
    ticks.step = step.Size();
    ticks.stepPower = step.exponent;
    ticks.decimals = std::max(0, -step.exponent);
    for (double k = kLo; k <= kHi; ++k)
        ticks.values.push_back(step.Value(k));
    return ticks;
}

}  // namespace

BoxF ChartText::Box() const
{
    if (upward)
        return {at.x, at.y - extent.width, at.x + extent.height(), at.y};
    return {at.x, at.y, at.x + extent.width, at.y + extent.height()};
}

namespace {

BoxF PointsBox(const std::vector<PointF>& points, double margin)
{
    if (points.empty())
        return {};
    BoxF box{points.front().x, points.front().y, points.front().x, points.front().y};
    for (const PointF& p : points) {
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.top = std::min(box.top, p.y);
        box.bottom = std::max(box.bottom, p.y);
    }
    return {box.left - margin, box.top - margin, box.right + margin, box.bottom + margin};
}

struct InkBoxOf {
    BoxF operator()(const ChartFrame& f) const
    {
        const double half = f.pen / 2;
        return {f.box.left - half, f.box.top - half, f.box.right + half, f.box.bottom + half};
    }
    BoxF operator()(const ChartArea& a) const { return PointsBox(a.outline, 0); }
    BoxF operator()(const ChartLine& l) const { return PointsBox(l.points, l.pen / 2); }
    BoxF operator()(const ChartDots& d) const { return PointsBox(d.centres, d.radius); }
    BoxF operator()(const ChartText& t) const { return t.Box(); }
};

}  // namespace

BoxF InkBox(const ChartItem& item)
{
    return std::visit(InkBoxOf{}, item);
}

double NiceNumber(double x, bool round)
{
    return Nice(x, round).Size();
}

AxisTicks TightTicks(double min, double max, int wanted, bool integral)
{
    std::tie(min, max) = Spread(min, max);
    NiceStep step = StepFor(min, max, wanted);
    if (integral && step.exponent < 0)
        step = {1, 0};
    // The quotients round either way; the values decide.
    double kLo = std::ceil(min / step.Size());
    double kHi = std::floor(max / step.Size());
    while (step.Value(kLo) < min)
        ++kLo;
    while (step.Value(kLo - 1) >= min)
        --kLo;
    while (step.Value(kHi) > max)
        --kHi;
    while (step.Value(kHi + 1) <= max)
        ++kHi;
    return TicksBetween(step, kLo, kHi, min, max);
}

std::vector<int> NiceStrides(const AxisTicks& ticks)
{
    const long mantissa = std::lround(ticks.step / cmmn::pow(10.0, ticks.stepPower));
    if (mantissa == 2)
        return {1, 5};
    if (mantissa == 5)
        return {1, 2};
    return {1, 2, 5};
}

bool OnStride(double value, const AxisTicks& ticks, int stride)
{
    return std::llround(value / ticks.step) % stride == 0;
}

std::string TickLabel(double value, const AxisTicks& ticks, const cmmn::NumberLocale& loc)
{
    double magnitude = 0;
    for (double v : ticks.values)
        magnitude = std::max(magnitude, std::abs(v));
    if (magnitude < kLargeLabel && (magnitude >= kSmallLabel || magnitude == 0))
        return cmmn::FormatFixed(value, ticks.decimals, loc);
    if (value == 0)
        return cmmn::FormatFixed(0, 0, loc);
    // One exponent for the whole axis, that of its largest value.
    const int exponent = static_cast<int>(std::floor(cmmn::log10(magnitude)));
    const double mantissa =
        exponent >= 0 ? value / cmmn::pow(10.0, exponent) : value * cmmn::pow(10.0, -exponent);
    char power[16];
    std::snprintf(power, sizeof power, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return cmmn::FormatFixed(mantissa, std::max(0, exponent - ticks.stepPower), loc) + power;
}

namespace {

// The length of the valid UTF-8 sequence at the start of `s` (shortest
// form, no surrogate, at most U+10FFFF) and its code point; 0 where the
// first byte starts none.
std::size_t Utf8Sequence(std::string_view s, char32_t& code)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) {
        code = b0;
        return 1;
    }
    const std::size_t length = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
    if (length == 0 || length > s.size())
        return 0;
    code = b0 & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

bool HeldInPicture(char32_t code)
{
    return code >= 0x20 && !(code >= 0x7F && code <= 0x9F) && code != 0xFFFE && code != 0xFFFF;
}

void AppendEscaped(std::string& out, std::string_view bytes)
{
    for (char c : bytes) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
        out += hex;
    }
}

// The byte offsets at which the characters of valid UTF-8 `s` start, and
// its size last.
std::vector<std::size_t> CharacterStarts(std::string_view s)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < s.size();) {
        starts.push_back(i);
        char32_t code = 0;
        i += std::max<std::size_t>(1, Utf8Sequence(s.substr(i), code));
    }
    starts.push_back(s.size());
    return starts;
}

}  // namespace

std::string PictureText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t code = 0;
        const std::size_t length = Utf8Sequence(utf8.substr(i), code);
        if (length == 0) {
            AppendEscaped(out, utf8.substr(i, 1));
            ++i;
            continue;
        }
        if (HeldInPicture(code))
            out.append(utf8.substr(i, length));
        else
            AppendEscaped(out, utf8.substr(i, length));
        i += length;
    }
    return out;
}

ChartText MakeText(std::string text, int pixels, const TextMeasure& measure, PointF at)
{
    ChartText t;
    t.text = PictureText(text);
    t.extent = measure(t.text, pixels);
    t.pixels = pixels;
    t.at = at;
    return t;
}

ChartText MakeTextWithin(std::string text, double maxWidth, int pixels, const TextMeasure& measure)
{
    ChartText whole = MakeText(std::move(text), pixels, measure);
    if (whole.extent.width <= maxWidth)
        return whole;
    static constexpr char kEllipsis[] = "\u2026";
    const std::vector<std::size_t> starts = CharacterStarts(whole.text);
    // The widths grow with the characters kept: the most that fit, by
    // bisection over the count of characters.
    std::size_t kept = 0, over = starts.size() - 1;
    while (over - kept > 1) {
        const std::size_t middle = kept + (over - kept) / 2;
        if (measure(whole.text.substr(0, starts[middle]) + kEllipsis, pixels).width <= maxWidth)
            kept = middle;
        else
            over = middle;
    }
    return MakeText(whole.text.substr(0, starts[kept]) + kEllipsis, pixels, measure);
}

std::optional<ChartText> FirstThatFits(const std::vector<std::string>& candidates, double maxWidth,
                                       int pixels, const TextMeasure& measure)
{
    for (const std::string& candidate : candidates) {
        ChartText t = MakeText(candidate, pixels, measure);
        if (t.extent.width <= maxWidth)
            return t;
    }
    return std::nullopt;
}

namespace {

// Liang and Barsky's clip of the segment a + t (b - a), 0 <= t <= 1, to the
// box: the visible part's [t0, t1], none when it misses the box.
std::optional<std::pair<double, double>> ClipSegment(PointF a, PointF b, const BoxF& box)
{
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1)
        return std::nullopt;
    return std::pair{t0, t1};
}

PointF Along(PointF a, PointF b, double t)
{
    if (t == 0)
        return a;
    if (t == 1)
        return b;
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

// Clipping can land a hair outside the box; the edges hold it.
PointF Clamped(PointF p, const BoxF& box)
{
    return {std::clamp(p.x, box.left, box.right), std::clamp(p.y, box.top, box.bottom)};
}

}  // namespace

std::vector<std::vector<PointF>> ClipPolyline(const std::vector<PointF>& points, const BoxF& box)
{
    std::vector<std::vector<PointF>> pieces;
    std::vector<PointF> piece;
    const auto finish = [&] {
        if (piece.size() >= 2)
            pieces.push_back(std::move(piece));
        piece.clear();
    };
    for (std::size_t i = 1; i < points.size(); ++i) {
        const PointF a = points[i - 1], b = points[i];
        const auto visible = ClipSegment(a, b, box);
        if (!visible) {
            finish();
            continue;
        }
        const PointF from = Clamped(Along(a, b, visible->first), box);
        const PointF to = Clamped(Along(a, b, visible->second), box);
        if (!piece.empty() && !(piece.back() == from))
            finish();
        if (piece.empty())
            piece.push_back(from);
        piece.push_back(to);
        if (visible->second < 1)
            finish();
    }
    finish();
    return pieces;
}

bool PixelSieve::Keep(PointF p)
{
    constexpr long long kRowSpan = 1 << 20;  // beyond the tallest picture
    const auto column = static_cast<long long>(std::floor(p.x));
    const auto row = static_cast<long long>(std::floor(p.y));
    return seen_.insert(column * kRowSpan + row).second;
}

int PreferredTextPixels(int pw, int ph)
{
    return std::max(kLegiblePixels, static_cast<int>(kTextShare * std::min(pw, ph)));
}

}  // namespace Kestrane
