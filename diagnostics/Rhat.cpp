#include "diagnostics/Rhat.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "diagnostics/Autocovariance.h"
#include "diagnostics/RankNormalisation.h"

namespace Kestrane {

namespace chains {

namespace {

// R-hat of halves of niter draws from their means and variances: between-
// half variance of the half means against the mean within-half variance.
// The grand mean and the mean of the variances are plain sums in order, so
// one chain's two halves give (m1 + m2) / 2 and (v1 + v2) / 2.
double RhatOfMoments(const std::vector<double>& means, const std::vector<double>& variances, double niter)
{
    const double grand = PlainMean(means);
    double betweenMeans = 0;
    for (double m : means)
        betweenMeans += (m - grand) * (m - grand);
    const double varBetween = niter * (betweenMeans / static_cast<double>(means.size() - 1));
    const double varWithin = PlainMean(variances);
    return std::sqrt((varBetween / varWithin + niter - 1) / niter);
}

}  // namespace

// R-hat of the chains split in halves, each half's mean and variance
// taken afresh.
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
    return RhatOfMoments(means, variances, static_cast<double>(halves[0].size()));
}

// The same of the halves from their centred series, which hold the means and
// variances RhatOfSplit would take: the same doubles, worked out once.
double RhatOfCentred(Chains halves, const std::vector<CentredSeries*>& series)
{
    if (NoSpreadOrNotFinite(halves))
        return kNaN;
    std::vector<double> means, variances;
    for (const CentredSeries* s : series) {
        means.push_back(s->MeanOfDraws());
        variances.push_back(s->VarianceOfDraws());
    }
    return RhatOfMoments(means, variances, static_cast<double>(halves[0].size()));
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
