#include "toolkit/LayoutScale.h"

#include <gtest/gtest.h>

namespace Kestrane {
namespace {

struct ScaleCase {
    const char* name;
    CharCell design, actual;
    int designX, x;
    int designY, y;
};

TEST(LayoutScaleTest, ScalesByCellAndRoundsHalvesAwayFromZero)
{
    const ScaleCase cases[] = {
        {"same cell", kDesignCell, {6, 12}, 179, 179, 301, 301},
        {"larger font", kDesignCell, {7, 14}, 41, 48, 95, 111},
        {"negative place", kDesignCell, {7, 14}, -1, -1, -1, -1},
        {"half up", kDesignCell, {9, 18}, 1, 2, 3, 5},
        {"half away from zero", kDesignCell, {9, 18}, -1, -2, -3, -5},
        {"wide design cell", kWideDesignCell, {6, 12}, 86, 65, 33, 26},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LayoutScale scale(c.design, c.actual);
        EXPECT_EQ(scale.X(c.designX), c.x);
        EXPECT_EQ(scale.Y(c.designY), c.y);
    }
}

TEST(LayoutScaleTest, RectScalesPlaceAndSize)
{
    const LayoutScale scale(kWideDesignCell, {6, 12});
    EXPECT_EQ(scale.Rect(6, 86, 86, 33), (PixelRect{5, 69, 65, 26}));
}

}  // namespace
}  // namespace Kestrane
