// The points and boxes of every picture and window, with x growing to the
// right and y downward: whole pixels (PixelPoint, PixelRect) where a window
// or a curve is laid out on the pixel grid, fractional ones (PointF, BoxF)
// where text and marks are placed between pixels. Plain numbers, no
// toolkit: the picture geometry and the layout scaling compute them, the Qt
// layer converts them.
#pragma once

namespace Kestrane {

struct PixelPoint {
    int x = 0, y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// Left top corner and size; a 3-pixel pen is centred on its outline.
struct PixelRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

struct PointF {
    double x = 0, y = 0;
    bool operator==(const PointF&) const = default;
};

// A box by its edges; left <= right and top <= bottom.
struct BoxF {
    double left = 0, top = 0, right = 0, bottom = 0;

    double width() const { return right - left; }
    double height() const { return bottom - top; }
    // Edges that touch count as inside, and as not overlapping.
    bool Contains(const BoxF& other) const
    {
        return other.left >= left && other.right <= right && other.top >= top && other.bottom <= bottom;
    }
    bool Overlaps(const BoxF& other) const
    {
        return other.left < right && other.right > left && other.top < bottom && other.bottom > top;
    }
};

}  // namespace Kestrane
