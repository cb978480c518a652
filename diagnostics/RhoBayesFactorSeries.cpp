/*
 * Builds two series from the Bayes factors that RhoPosterior computes. For robustness, the widths
 * are laid out first, the factors at each are worked out in parallel, and the width of the largest
 * BF10 can then be picked from the points. For the sequence, SequentialCounts gives the counts,
 * PrefixCorrelations one correlation per count, and BayesFactorSequence pairs the two by index.
 * Each parallel task writes only its own slot of a vector sized beforehand, so no lock is needed.
 */
#include "diagnostics/RhoBayesFactorSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cmmn/Elementary.h"
#include "cmmn/ParallelFor.h"
#include "diagnostics/RhoPosterior.h"

namespace Kestrane {

std::vector<double> RobustnessWidths(double chosen)
{
    std::vector<double> widths;
    const double from = cmmn::log(kNarrowestWidth), to = cmmn::log(kWidestWidth);
    for (int i = 0; i < kRobustnessWidths; ++i)
        widths.push_back(cmmn::exp(from + (to - from) * i / (kRobustnessWidths - 1)));
    // exp(log(x)) can miss x by a rounding, so the ends are set exactly; a chosen width equal to
    // an end then merges with it below.
    widths.front() = kNarrowestWidth;
    widths.back() = kWidestWidth;
    widths.push_back(1);
    widths.push_back(chosen);
    std::sort(widths.begin(), widths.end());
    widths.erase(std::unique(widths.begin(), widths.end()), widths.end());
    return widths;
}

std::vector<RobustnessPoint> BayesFactorRobustness(long long n, double r, double chosen, unsigned workers)
{
    const std::vector<double> widths = RobustnessWidths(chosen);
    std::vector<RobustnessPoint> points(widths.size());
    cmmn::ParallelFor(widths.size(), workers, [&](std::size_t i) {
        const RhoBayesFactors bf = ExactRhoBayesFactors(n, r, {widths[i], true});
        points[i] = {widths[i], bf.log10, bf.logPlus0, bf.logMinus0};
    });
    return points;
}

double WidestEvidenceWidth(const std::vector<RobustnessPoint>& points)
{
    const auto best = std::max_element(points.begin(), points.end(), [](const auto& a, const auto& b) {
        // A NaN ranks below every number; with the first test alone, a NaN in front would compare
        // false with all and be kept as the largest.
        return a.log10 < b.log10 || (std::isnan(a.log10) && !std::isnan(b.log10));
    });
    return best == points.end() ? std::nan("") : best->width;
}

std::vector<long long> SequentialCounts(long long n)
{
    std::vector<long long> counts;
    for (long long c = 3; c <= std::min(n, kEveryPairUpTo); ++c)
        counts.push_back(c);
    if (n > kEveryPairUpTo) {
        // Counts kEveryPairUpTo + k (n - kEveryPairUpTo) / m for k = 1 .. m.
        const long long beyond = n - kEveryPairUpTo;
        // With m at most beyond, each step is at least 1 and no count repeats: n = 3500 gives
        // 1002, 1005, 1007 and so on to 3500.
        const long long m = std::min(beyond, kSpacedCounts);
        for (long long k = 1; k <= m; ++k)
            counts.push_back(kEveryPairUpTo + (k * beyond) / m);
    }
    return counts;
}

std::vector<double> PrefixCorrelations(const std::vector<long long>& counts,
                                       const std::function<std::pair<double, double>(long long)>& pair)
{
    std::vector<double> r;
    double meanX = 0, meanY = 0, sxx = 0, syy = 0, sxy = 0;
    // Each pair less the first, so that a mean far from zero costs no
    // digits of the spread: nearby doubles subtract exactly.
    const auto [x0, y0] = counts.empty() ? std::pair{0.0, 0.0} : pair(0);
    // Runs on across the counts, so each pair is added once.
    long long i = 0;
    for (long long c : counts) {
        for (; i < c; ++i) {
            const auto [rawX, rawY] = pair(i);
            const double x = rawX - x0, y = rawY - y0;
            const double k = static_cast<double>(i + 1);
            const double dx = x - meanX, dy = y - meanY;
            meanX += dx / k;
            meanY += dy / k;
            // dx is from the old mean, the other factor from the updated one: for x = 0, 2 this
            // adds 2 * (2 - 1) = 2.
            sxx += dx * (x - meanX);
            syy += dy * (y - meanY);
            sxy += dx * (y - meanY);
        }
        r.push_back(sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : std::nan(""));
    }
    return r;
}

std::vector<double> BayesFactorSequence(const std::vector<long long>& counts, const std::vector<double>& r,
                                        const cmmn::RhoPrior& prior, unsigned workers)
{
    std::vector<double> logs(counts.size(), std::numeric_limits<double>::quiet_NaN());
    cmmn::ParallelFor(counts.size(), workers, [&](std::size_t i) {
        // False for a NaN correlation too, which leaves the NaN set above.
        if (std::fabs(r[i]) < 1)
            logs[i] = ExactRhoLogBayesFactor10(counts[i], r[i], prior);
    });
    return logs;
}

}  // namespace Kestrane
