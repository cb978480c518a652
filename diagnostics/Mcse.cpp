#include "diagnostics/Mcse.h"

#include <algorithm>
#include <cmath>

#include "diagnostics/Distributions.h"
#include "diagnostics/Ess.h"
#include "diagnostics/RankNormalisation.h"

namespace Kestrane {

namespace chains {

namespace {

// The normal probabilities one standard deviation either side of the mean,
// to the seven digits the reference implementation uses.
constexpr double kBelowOneSd = 0.1586553;
constexpr double kAboveOneSd = 0.8413447;

}  // namespace

// The quantile's error from its own ESS.
double McseFromEss(std::span<const double> sorted, double p, double ess)
{
    if (std::isnan(ess))
        return kNaN;
    const double a = ess * p + 1;
    const double b = ess * (1 - p) + 1;
    const double s = static_cast<double>(sorted.size());
    const double lowerPos = std::max(std::floor(BetaQuantile(kBelowOneSd, a, b) * s), 1.0);
    const double upperPos = std::min(std::ceil(BetaQuantile(kAboveOneSd, a, b) * s), s);
    return (sorted[static_cast<std::size_t>(upperPos) - 1] - sorted[static_cast<std::size_t>(lowerPos) - 1]) /
           2;
}

}  // namespace chains

using namespace chains;

double McseMean(Chains chains)
{
    const Pooled pooled(chains);
    return std::sqrt(SampleVariance(pooled.Draws(), Mean(pooled.Draws()))) / std::sqrt(EssMean(chains));
}

double McseQuantile(Chains chains, double p)
{
    const SortedChain sorted = SortChain(Pooled(chains).Draws());
    return McseFromEss(sorted.values, p, EssQuantileOf(chains, sorted.values, p));
}

double McseMean(std::span<const double> chain)
{
    return McseMean(One(chain));
}

double McseQuantile(std::span<const double> chain, double p)
{
    return McseQuantile(One(chain), p);
}

}  // namespace Kestrane
