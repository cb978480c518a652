// The overview's cells: the five density pictures over the five traces, each
// cell half the picture size each way but never smaller than the smallest
// picture. A cell's density picture is the density window's layout fitted
// into the cell: a title too wide loses its interval and then shrinks, tick
// values stay inside the cell and one that would cover another is left out.
#pragma once

#include <array>
#include <string_view>

#include "analysis/Density.h"
#include "cmmn/NumberFormat.h"
#include "pictures/ChartGeometry.h"
#include "pictures/DensityGeometry.h"

namespace Kestrane {

inline constexpr int kLeastCellSide = 100;
std::array<int, 2> OverviewCellSize(int pw, int ph);

DensityPicture LayoutDensityPanel(int pw, int ph, const DensityCurve& curve, std::string_view titlePrefix,
                                  const TextMeasure& measure,
                                  const cmmn::NumberLocale& loc = cmmn::UserNumberLocale());

}  // namespace Kestrane
