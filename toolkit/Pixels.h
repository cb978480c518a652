// Whole-pixel points and rectangles of a window or a picture, with x growing
// to the right and y downward. Plain numbers, no toolkit: the picture
// geometry and the layout scaling compute them, the Qt layer converts them.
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

}  // namespace Kestrane
