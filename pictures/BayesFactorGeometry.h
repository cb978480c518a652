// Where each part of the two Bayes factor pictures goes. Robustness: BF10
// of rho != 0 against rho = 0 on a log scale against the width K of the
// stretched beta prior of rho on a log scale, with the chosen width and
// the width of the largest BF10 marked. Sequential: BF10 on a log scale as
// the pairs accumulate in file order, with lines at 1/10, 1/3, 3 and 10,
// where Jeffreys' and Kass and Raftery's readings change. Framed axes of
// pictures/AxesGeometry; pure functions of the picture size, the series and a
// text measure.
#pragma once

#include <vector>

#include "cmmn/NumberFormat.h"
#include "pictures/AxesGeometry.h"
#include "pictures/ChartGeometry.h"
#include "pictures/PictureWords.h"

namespace Kestrane {

// The factors at which the sequential picture draws its lines.
inline constexpr double kEvidenceLines[] = {0.1, 1.0 / 3, 3, 10};

struct BayesFactorPicture : FramedPicture {
    std::size_t curvePieces = 0;  // the BF10 line's pieces between points without a figure
};

// widths ascending (> 0) with the natural log of BF10 at each; `chosen` and
// `widest` among the widths.
BayesFactorPicture LayoutRobustnessPicture(int pw, int ph, const std::vector<double>& widths,
                                           const std::vector<double>& logBf10, double chosen, double widest,
                                           const TextMeasure& measure,
                                           const cmmn::NumberLocale& loc = cmmn::UserNumberLocale(),
                                           const PictureWords& words = PictureWords::English());

// counts ascending with the natural log of BF10 after each, NaN where there
// is none.
BayesFactorPicture LayoutSequentialPicture(int pw, int ph, const std::vector<double>& counts,
                                           const std::vector<double>& logBf10, const TextMeasure& measure,
                                           const cmmn::NumberLocale& loc = cmmn::UserNumberLocale(),
                                           const PictureWords& words = PictureWords::English());

}  // namespace Kestrane
