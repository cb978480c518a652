#include "toolkit/LayoutScale.h"

#include <cmath>

namespace Kestrane {

LayoutScale::LayoutScale(CharCell design, CharCell actual)
    : sx_(actual.width / design.width), sy_(actual.height / design.height)
{
}

int LayoutScale::X(int designX) const
{
    return static_cast<int>(std::lround(designX * sx_));
}

int LayoutScale::Y(int designY) const
{
    return static_cast<int>(std::lround(designY * sy_));
}

PixelRect LayoutScale::Rect(int left, int top, int width, int height) const
{
    return {X(left), Y(top), X(width), Y(height)};
}

}  // namespace Kestrane
