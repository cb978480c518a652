// Scaling of design-time places and sizes by font. A window's controls are
// laid out in pixels for a design font whose average character cell is known
// (6 x 12, or 8 x 15 for a window drawn with a larger font); on a machine
// whose font has another cell, every place and size is multiplied by the
// ratio of the actual cell to the design cell, separately in x and y, and
// rounded to the nearest pixel (halves away from zero).
#pragma once

#include "pictures/Pixels.h"

namespace Kestrane {

// Average character width and line height of a font, in pixels.
struct CharCell {
    double width = 0, height = 0;
};

inline constexpr CharCell kDesignCell{6, 12};
inline constexpr CharCell kWideDesignCell{8, 15};

class LayoutScale {
public:
    LayoutScale(CharCell design, CharCell actual);

    int X(int designX) const;
    int Y(int designY) const;
    PixelRect Rect(int left, int top, int width, int height) const;

private:
    double sx_, sy_;
};

}  // namespace Kestrane
