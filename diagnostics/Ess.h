// Effective sample sizes of Markov chains by the rank-normalised method of
// Vehtari, Gelman, Simpson, Carpenter and Buerkner (2021): Geyer's initial
// monotone sequence over the split chains' autocovariances, of the raw
// draws (the mean), of their normal scores (the bulk) and of the indicator
// of a draw at most a quantile (the tails), the last from exact counts of
// bits. For several chains the figures are those R's posterior package
// takes from an iterations x chains array; one chain is the case of one.
// Pure functions; the caller owns every array and none is changed.
#pragma once

#include <span>
#include <vector>

#include "diagnostics/Autocovariance.h"
#include "diagnostics/ChainHalves.h"

namespace Kestrane {

// Geyer's initial monotone sequence estimator over equally long chains,
// with the between-chain variance in the variance estimate; NaN for chains
// of fewer than 3 draws, with a non-finite draw, or without spread.
double EssOfChains(std::span<const std::span<const double>> chains);

// The ESS of the mean: the raw draws, split in halves.
double EssMean(std::span<const double> chain);

// The ESS of the rank-normalised draws.
double EssBulk(std::span<const double> chain);
// The ESS of the indicator draw <= quantile p (interpolating, R's type 7).
double EssQuantile(std::span<const double> chain, double p);
// The smaller of the quantile ESS at 5% and at 95%.
double EssTail(std::span<const double> chain);

// The same over several chains, all their halves together.
double EssMean(Chains chains);
double EssBulk(Chains chains);
double EssQuantile(Chains chains, double p);
double EssTail(Chains chains);

namespace chains {

// The quantiles whose ESS make the tail ESS.
inline constexpr double kTailLow = 0.05;
inline constexpr double kTailHigh = 0.95;

// EssOfChains of the halves (or any equally long chains) from their
// centred series, borrowed, in order (series[i] that of halves[i]).
double EssOfSplit(Chains halves, std::vector<CentredSeries*> series);

// EssOfChains of the chains split in halves.
double EssOfHalves(Chains chains);

// The quantile ESS at p from the pooled draws in ascending order.
double EssQuantileOf(Chains chains, std::span<const double> sorted, double p);

}  // namespace chains

}  // namespace Kestrane
