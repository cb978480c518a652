// How far to trust the figures of Markov chains: effective sample sizes,
// split R-hat and Monte Carlo standard errors by the rank-normalised method
// of Vehtari, Gelman, Simpson, Carpenter and Buerkner (2021), each chain
// split into its first and second half (an odd middle draw dropped), and
// the shortest interval that holds 95% of the sorted draws. For several
// chains every figure is taken as R's posterior package takes it from an
// iterations x chains array: ranks, quantiles, the median, the mean and the
// standard deviation over the pooled draws, ESS and R-hat over all the
// halves. One chain is the case of one: the one-chain functions give the
// several-chain functions' figures for that chain, bit for bit. This header
// holds the summary that puts the figures together; each estimator has its
// own (Ess.h, Rhat.h, Mcse.h, with Autocovariance.h and RankNormalisation.h
// beneath them). Pure functions; the caller owns every array and none is
// changed.
#pragma once

#include <limits>
#include <span>

#include "diagnostics/ChainHalves.h"
#include "diagnostics/Ess.h"
#include "diagnostics/Mcse.h"
#include "diagnostics/Rhat.h"

namespace Kestrane {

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

// The same figures over several chains: mean, SD, the quantile rule and the
// shortest interval of the pooled draws, bulk and tail ESS, R-hat and the
// MCSE over the split chains.
ChainSummary SummariseChains(Chains chains);

// The chain whose mean lies farthest from the others', by the leave-one-out
// mean rule: for each chain c, the difference between its mean and the
// mean of the other chains' means, in standard errors of that difference,
// z = (mean_c - mean_others) / sqrt(mcse_c^2 + sum_{j != c} mcse_j^2 / (M - 1)^2)
// with each MCSE the chain's own (McseMean of that chain alone): the
// chains draw from streams of their own, so their errors add as variances.
// Where the chains agree z is about standard normal: |z| beyond 4 comes by
// chance in about one run in fifty even with 64 chains of five parameters.
// A chain that disagrees alone leaves an R-hat near 1 once it is left out.
// The largest |z| wins, the lower chain on a tie (two chains always tie).
struct ChainDisagreement {
    int chain = -1;  // counted from 0; -1 for one chain, or where no z exists
    double z = std::numeric_limits<double>::quiet_NaN();
    double rhatWithout = std::numeric_limits<double>::quiet_NaN();  // SplitRhat of the other chains
};

ChainDisagreement MostDisagreeingChain(Chains chains);

// SummariseChains and MostDisagreeingChain of the same chains, each figure
// bit for bit theirs: the pooled sort, the lag sums of the halves and the
// normal scores are worked out once for both. Its parts run on threads of
// their own, or with `threads` false one after the other on the calling
// thread (where other rows already hold every processor).
struct ChainsFigures {
    ChainSummary summary;
    ChainDisagreement disagreement;
};

ChainsFigures SummariseAndCompareChains(Chains chains, bool threads = true);

// Whether the fast paths are taken (the default): the normal scores of ranks
// from one table per count of ranked draws, filled once and shared by every
// call, the autocovariances' lag sums four lags to a 256-bit register, the
// FFT of far lags with its first stages block by block, shared tables of
// roots and two butterflies to a 256-bit register, and the indicators' pair
// counts by the population count instruction where the processor has them.
// Off: each score computed afresh, the lag sums by the plain loop, the FFT
// stage after stage with roots of its own and the counts by shifts and
// adds, which the tests hold the fast paths against bit for bit.
void UseFastPaths(bool use);

}  // namespace Kestrane
