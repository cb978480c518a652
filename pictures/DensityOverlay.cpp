#include "pictures/DensityOverlay.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Kestrane {

namespace {

// The legend's em size as a fraction of the picture's text font: from the
// largest down, one pixel at a time, the first size at which a corner is
// free; none below the smallest.
constexpr double kLegendLargest = 0.8;
constexpr double kLegendSmallest = 0.5;
// Below this em size a legend could not be read: none then.
constexpr int kLegendFewestPixels = 6;
// A legend row's line sample, in ems.
constexpr double kSampleEms = 2.5;
// Room kept between the legend and either curve, beyond half its pen: the
// antialiased edge.
constexpr double kClearance = 1;
// The frame's 3-pixel pen reaches this far into the frame.
constexpr int kFrameInside = 2;

// Whether the segment from a to b meets the box (edges included): Liang and
// Barsky's clipping of the segment's parameter to [0, 1] by each edge.
bool SegmentMeets(PixelPoint a, PixelPoint b, const BoxF& box)
{
    double t0 = 0, t1 = 1;
    const auto clip = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0) {
            if (t > t1)
                return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0)
                return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    const double dx = b.x - a.x, dy = b.y - a.y;
    return clip(-dx, a.x - box.left) && clip(dx, box.right - a.x) && clip(-dy, a.y - box.top) &&
           clip(dy, box.bottom - a.y);
}

// Whether a polyline drawn with a pen `pen` wide comes into the box.
bool LineMeets(const std::vector<PixelPoint>& line, int pen, const BoxF& box)
{
    const double reach = pen / 2.0 + kClearance;
    const BoxF wider{box.left - reach, box.top - reach, box.right + reach, box.bottom + reach};
    for (std::size_t i = 0; i < line.size(); ++i)
        if (SegmentMeets(line[i], line[i + 1 < line.size() ? i + 1 : i], wider))
            return true;
    return false;
}

// The exact density at each kernel grid point over the kernel curve's top,
// cut into the pieces that lie inside the frame.
std::vector<std::vector<PixelPoint>> ExactPieces(const PlotFrame& frame, const DensityCurve& curve,
                                                 const std::vector<double>& at,
                                                 const std::vector<double>& density)
{
    std::vector<std::vector<PixelPoint>> pieces;
    std::vector<PixelPoint> piece;
    double lastX = 0, lastY = 0;
    for (int i = 0; i <= kGridIntervals; ++i) {
        // The kernel grid's own x, formed as the grid forms it.
        const double rho = (i * curve.range) / kGridIntervals + curve.lo;
        const double x = static_cast<double>(i) / kGridIntervals;
        const double y = TabulatedDensityAt(at, density, rho) / curve.top;
        const bool inside = y <= 1;
        if (i > 0 && inside != (lastY <= 1)) {
            // The crossing of the frame top between the two grid points.
            const double t = (1 - lastY) / (y - lastY);
            piece.push_back({frame.xpos(lastX + t * (x - lastX)), frame.ypos(1)});
            if (!inside)
                pieces.push_back(std::exchange(piece, {}));
        }
        if (inside)
            piece.push_back({frame.xpos(x), frame.ypos(y)});
        lastX = x;
        lastY = y;
    }
    if (piece.size() > 1)
        pieces.push_back(std::move(piece));
    return pieces;
}

// The legend at `pixels` in the first upper corner of the frame, left then
// right, that neither curve comes into; false where neither is free or the
// legend does not fit the frame.
bool PlaceLegend(DensityOverlay& overlay, const DensityPicture& picture, int pixels,
                 const PictureWords& words, const TextMeasure& measure)
{
    const TextExtent kernel = measure(words.kernelCurve, pixels);
    const TextExtent exact = measure(words.exactCurve, pixels);
    const double pad = std::max(1, pixels / 2);
    const double sample = std::round(kSampleEms * pixels);
    // The kernel sample's round caps reach half its pen beyond its ends.
    const double cap = (kDensityCurvePen + 1) / 2;
    // A fifth of an em between the rows, so that tall glyphs of one do not
    // touch the other's.
    const double textHeight = std::max(kernel.height(), exact.height());
    const double row = std::ceil(textHeight + pixels / 5);
    const double width = std::ceil(3 * pad + 2 * cap + sample + std::max(kernel.width, exact.width));
    const double height = 2 * pad + 2 * row;
    const PixelRect& frame = picture.frameRect;
    const BoxF inside{static_cast<double>(frame.left + kFrameInside),
                      static_cast<double>(frame.top + kFrameInside),
                      static_cast<double>(frame.left + frame.width - kFrameInside),
                      static_cast<double>(frame.top + frame.height - kFrameInside)};
    if (width > inside.right - inside.left || height > (inside.bottom - inside.top) / 2)
        return false;
    for (const double left : {inside.left, inside.right - width}) {
        const BoxF box{left, inside.top, left + width, inside.top + height};
        bool free = !LineMeets(picture.curve, kDensityCurvePen, box);
        for (const std::vector<PixelPoint>& piece : overlay.exact)
            free = free && !LineMeets(piece, kExactCurvePen, box);
        if (!free)
            continue;
        overlay.legendPixels = pixels;
        overlay.legendBox = {static_cast<int>(box.left), static_cast<int>(box.top), static_cast<int>(width),
                             static_cast<int>(height)};
        const auto rowAt = [&](int k, const std::string& label) {
            const double top = box.top + pad + k * row;
            const int middle = static_cast<int>(top + textHeight / 2);
            const int from = static_cast<int>(box.left + pad + cap);
            return OverlayLegendRow{{from, middle},
                                    {from + static_cast<int>(sample), middle},
                                    {label, from + sample + cap + pad, static_cast<int>(top)}};
        };
        overlay.kernelRow = rowAt(0, words.kernelCurve);
        overlay.exactRow = rowAt(1, words.exactCurve);
        return true;
    }
    return false;
}

}  // namespace

double TabulatedDensityAt(const std::vector<double>& at, const std::vector<double>& density, double x)
{
    if (at.empty() || !(x >= at.front() && x <= at.back()))
        return 0;
    // at[i - 1] <= x < at[i], so the interval has a width; x at the last
    // value takes that value's density.
    const auto i = static_cast<std::size_t>(std::upper_bound(at.begin(), at.end(), x) - at.begin());
    if (i == at.size())
        return density.back();
    const double t = (x - at[i - 1]) / (at[i] - at[i - 1]);
    return density[i - 1] + t * (density[i] - density[i - 1]);
}

DensityOverlay LayoutDensityOverlay(const DensityPicture& picture, const DensityCurve& curve,
                                    const std::vector<double>& at, const std::vector<double>& density,
                                    const PictureWords& words, const TextMeasure& measure)
{
    DensityOverlay overlay;
    overlay.exact = ExactPieces(picture.frame, curve, at, density);
    const int smallest =
        std::max(kLegendFewestPixels, static_cast<int>(kLegendSmallest * picture.fontPixels));
    for (int pixels = static_cast<int>(kLegendLargest * picture.fontPixels); pixels >= smallest; --pixels)
        if (PlaceLegend(overlay, picture, pixels, words, measure))
            break;
    return overlay;
}

}  // namespace Kestrane
