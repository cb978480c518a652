/*
 * Fits a density picture into an overview cell by laying it out at falling text sizes until its
 * title has room. Each size starts from a fresh layout, so changes made to the title or the tick
 * values in one round do not carry over to the next.
 */
#include "pictures/OverviewGeometry.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Kestrane {

namespace {

// Texts keep this many pixels from the cell's sides.
constexpr double kEdge = 1;
constexpr int kTitleDecimals = 3;

double Width(const TextMeasure& measure, const std::string& text, int pixels)
{
    return measure(text, pixels).width;
}

BoxF LabelBox(const TextPlacement& label, double width, double height)
{
    return {label.left, static_cast<double>(label.top), label.left + width, label.top + height};
}

}  // namespace

std::array<int, 2> OverviewCellSize(int pw, int ph)
{
    // Halves are whole pixels: 640 by 150 gives a cell of 320 by 100.
    return {std::max(pw / 2, kLeastCellSide), std::max(ph / 2, kLeastCellSide)};
}

DensityPicture LayoutDensityPanel(int pw, int ph, const DensityCurve& curve, std::string_view titlePrefix,
                                  const TextMeasure& measure, const cmmn::NumberLocale& loc)
{
    const int windowPixels = TextFontPixels(MakePlotFrame(pw, ph));
    const std::string shortTitle =
        std::string(titlePrefix) + cmmn::FormatFixed(curve.mode, kTitleDecimals, loc);
    for (int pixels = std::max(1, windowPixels);; --pixels) {
        DensityPicture picture = LayoutDensityPicture(
            pw, ph, curve, titlePrefix, [&](const std::string& text) { return Width(measure, text, pixels); },
            loc);
        // The layout is handed only a width function, so the size behind it is recorded here for
        // the drawing.
        picture.fontPixels = pixels;
        const double room = pw - 2 * kEdge;
        if (Width(measure, picture.title.text, pixels) > room)
            picture.title.text = shortTitle;
        const double titleWidth = Width(measure, picture.title.text, pixels);
        // Reached with the short title already in place if the full one was too wide, so text
        // shrinks only when shortening was not enough. At one pixel the title is accepted as it
        // is.
        if (titleWidth > room && pixels > 1)
            continue;
        // The inner maximum keeps the upper bound from falling below the lower, which std::clamp
        // requires, when the title is wider than the room.
        picture.title.left = std::clamp(picture.frame.xpos(0.5) - titleWidth / 2, kEdge,
                                        std::max(kEdge, pw - kEdge - titleWidth));

        // Lower and upper limit first, then the mode: a value that would
        // cover one kept before it is left out.
        const double height = measure("0", pixels).height();
        std::vector<BoxF> kept;
        for (TickMark& tick : picture.ticks) {
            const double w = Width(measure, tick.label.text, pixels);
            // Moved inside the cell before the overlap test, since the shift itself can push two
            // values together.
            tick.label.left = std::clamp(tick.label.left, kEdge, std::max(kEdge, pw - kEdge - w));
            const BoxF box = LabelBox(tick.label, w, height);
            if (std::any_of(kept.begin(), kept.end(), [&](const BoxF& k) { return k.Overlaps(box); }))
                tick.label.text.clear();
            else
                kept.push_back(box);
        }
        return picture;
    }
}

}  // namespace Kestrane
