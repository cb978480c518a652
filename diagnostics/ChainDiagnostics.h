// How far to trust the figures of one Markov chain: effective sample sizes,
// split R-hat and Monte Carlo standard errors by the rank-normalised method
// of Vehtari, Gelman, Simpson, Carpenter and Buerkner (2021), on the one
// chain split into its first and second half (an odd middle draw dropped),
// and the shortest interval that holds 95% of the sorted draws. Pure
// functions; the caller owns every array and none is changed.
#pragma once

#include <span>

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

// The larger of the split R-hat of the rank-normalised draws and that of
// their rank-normalised distances from the median.
double SplitRhat(std::span<const double> chain);

// Standard deviation over the square root of the ESS of the mean.
double McseMean(std::span<const double> chain);
// Half the distance between the sorted draws at the 15.9% and 84.1% points
// of the beta distribution of the quantile's position.
double McseQuantile(std::span<const double> chain, double p);

struct Interval {
    double lower = 0, upper = 0;
};

// The narrowest [sorted[i], sorted[i + k]] with k = round(n * mass); the
// lowest i among equally narrow ones. sorted must not be empty.
Interval ShortestInterval(std::span<const double> sorted, double mass);

// The summary of one parameter. Quantiles follow the report's rule
// (cmmn::Quantile, no interpolation).
struct ChainSummary {
    double mean = 0, sd = 0;
    double q025 = 0, q25 = 0, q50 = 0, q75 = 0, q975 = 0;
    Interval hpd;  // shortest 95% interval
    double essBulk = 0, essTail = 0, rhat = 0;
    double mcseMean = 0, mcseMedian = 0, mcseQ025 = 0, mcseQ975 = 0;
};

ChainSummary SummariseChain(std::span<const double> chain);

}  // namespace Kestrane
