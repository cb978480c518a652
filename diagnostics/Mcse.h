// Monte Carlo standard errors of Markov chains' figures: of the mean, the
// standard deviation over the square root of the ESS of the mean; of a
// quantile, half the distance between the sorted draws at the 15.9% and
// 84.1% points of the beta distribution of the quantile's position, from
// the quantile's own ESS. Pure functions; the caller owns every array and
// none is changed.
#pragma once

#include <span>

#include "diagnostics/ChainHalves.h"

namespace Kestrane {

// Standard deviation over the square root of the ESS of the mean.
double McseMean(std::span<const double> chain);
// Half the distance between the sorted draws at the 15.9% and 84.1% points
// of the beta distribution of the quantile's position.
double McseQuantile(std::span<const double> chain, double p);

// The same over several chains: the pooled draws' spread and order.
double McseMean(Chains chains);
double McseQuantile(Chains chains, double p);

namespace chains {

// The MCSE of the quantile at p from the pooled draws in ascending order and
// the quantile's ESS; NaN for an ESS that is not a number.
double McseFromEss(std::span<const double> sorted, double p, double ess);

}  // namespace chains

}  // namespace Kestrane
