#include "diagnostics/Rhat.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "diagnostics/RankNormalisation.h"

namespace Kestrane {

namespace chains {

// R-hat of the chains split in halves: between-half variance of the half
// means against the mean within-half variance. The grand mean and the mean
// of the variances are plain sums in order, so one chain's two halves give
// (m1 + m2) / 2 and (v1 + v2) / 2.
double RhatOfSplit(Chains chains)
{
    const std::vector<std::span<const double>> halves = SplitChains(chains);
    if (NoSpreadOrNotFinite(halves))
        return kNaN;
    std::vector<double> means, variances;
    for (std::span<const double> half : halves) {
        means.push_back(Mean(half));
        variances.push_back(SampleVariance(half, means.back()));
    }
    const double niter = static_cast<double>(halves[0].size());
    const double grand = PlainMean(means);
    double betweenMeans = 0;
    for (double m : means)
        betweenMeans += (m - grand) * (m - grand);
    const double varBetween = niter * (betweenMeans / static_cast<double>(means.size() - 1));
    const double varWithin = PlainMean(variances);
    return std::sqrt((varBetween / varWithin + niter - 1) / niter);
}

// The bulk and the tail: the normal scores of the draws and of their
// distances from the pooled median, each as the split R-hat takes them.
double BulkRhat(const SortedChain& sorted, const std::vector<std::uint32_t>& places, std::size_t n)
{
    const std::vector<double> z = NormalScoresOfHalves(sorted.values, sorted.positions, places, n);
    return RhatOfSplit(Blocks(z, sorted.values.size() / n));
}

double TailRhat(const SortedChain& sorted, const std::vector<std::uint32_t>& places, std::size_t n)
{
    const SortedChain folded = FoldedAscending(sorted);
    const std::vector<double> z = NormalScoresOfHalves(folded.values, folded.positions, places, n);
    return RhatOfSplit(Blocks(z, sorted.values.size() / n));
}

// The split R-hat of `chains` chains of n draws from their pooled draws in
// ascending order.
double RhatOfSorted(const SortedChain& sorted, std::size_t chains, std::size_t n)
{
    const std::vector<std::uint32_t> places = HalfPlaces(chains, n);
    return std::max(BulkRhat(sorted, places, n), TailRhat(sorted, places, n));
}

}  // namespace chains

using namespace chains;

double SplitRhat(Chains chains)
{
    return RhatOfSorted(SortChain(Pooled(chains).Draws()), chains.size(), chains[0].size());
}

double SplitRhat(std::span<const double> chain)
{
    return SplitRhat(One(chain));
}

}  // namespace Kestrane
