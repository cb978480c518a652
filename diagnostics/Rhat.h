// The split R-hat of Markov chains by the rank-normalised method of
// Vehtari, Gelman, Simpson, Carpenter and Buerkner (2021): the larger of
// the R-hat of the normal scores of the draws' ranks (the bulk) and that of
// their distances from the pooled median (the tail), each chain split into
// its first and second half. Pure functions; the caller owns every array
// and none is changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "diagnostics/Autocovariance.h"
#include "diagnostics/ChainHalves.h"
#include "diagnostics/RankNormalisation.h"

namespace Kestrane {

// The larger of the split R-hat of the rank-normalised draws and that of
// their rank-normalised distances from the median.
double SplitRhat(std::span<const double> chain);
double SplitRhat(Chains chains);

namespace chains {

// R-hat of the chains split in halves: between-half variance of the half
// means against the mean within-half variance.
double RhatOfSplit(Chains chains);

// RhatOfSplit of the chains whose halves these are, from the halves'
// centred series (series[i] that of halves[i]).
double RhatOfCentred(Chains halves, const std::vector<CentredSeries*>& series);

// The R-hat of the normal scores of the distances from the pooled median,
// from the pooled draws in ascending order and their HalfPlaces.
double TailRhat(const SortedChain& sorted, const std::vector<std::uint32_t>& places, std::size_t n);

// The split R-hat of `chains` chains of n draws from their pooled draws in
// ascending order.
double RhatOfSorted(const SortedChain& sorted, std::size_t chains, std::size_t n);

}  // namespace chains

}  // namespace Kestrane
