// The Bayes factors of rho != 0 against rho = 0 as series: against the
// width of the stretched beta prior (how robust the evidence is to the
// prior), and as the pairs accumulate in file order (how it grew). Every
// value is an exact one-dimensional integral of diagnostics/RhoPosterior;
// no chain enters. The points are shared out to worker threads, each
// point's figure the same whichever thread computes it.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "cmmn/RhoPrior.h"

namespace Kestrane {

// The widths of the robustness series: kRobustnessWidths log-spaced from
// kNarrowestWidth to kWidestWidth, and 1 and `chosen` among them,
// ascending without repeats.
inline constexpr int kRobustnessWidths = 120;
inline constexpr double kNarrowestWidth = 0.01;
inline constexpr double kWidestWidth = 2;
std::vector<double> RobustnessWidths(double chosen);

struct RobustnessPoint {
    double width = 1;
    double log10 = 0, logPlus0 = 0, logMinus0 = 0;
};

// BF10, BF+0 and BF-0 at every width of RobustnessWidths(chosen) for n
// pairs of correlation r, on `workers` threads (the caller's among them).
std::vector<RobustnessPoint> BayesFactorRobustness(long long n, double r, double chosen, unsigned workers);

// The width whose BF10 is largest, the first of equals.
double WidestEvidenceWidth(const std::vector<RobustnessPoint>& points);

// The counts of pairs of the sequential series for n pairs: every count
// from 3 to kEveryPairUpTo (or n), then at most kSpacedCounts evenly
// spaced above it, n the last.
inline constexpr long long kEveryPairUpTo = 1000;
inline constexpr long long kSpacedCounts = 1000;
std::vector<long long> SequentialCounts(long long n);

// The correlation of the first c pairs for each count c (ascending), by
// Welford's running sums in file order of each pair less the first;
// pair(i) is the i-th pair from 0.
// NaN where the first c pairs have no spread in x or y.
std::vector<double> PrefixCorrelations(const std::vector<long long>& counts,
                                       const std::function<std::pair<double, double>(long long)>& pair);

// log BF10 under `prior` after each count of pairs; NaN where the
// correlation is NaN or +-1, which no posterior of rho has.
std::vector<double> BayesFactorSequence(const std::vector<long long>& counts, const std::vector<double>& r,
                                        const cmmn::RhoPrior& prior, unsigned workers);

}  // namespace Kestrane
