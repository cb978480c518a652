// The order of the pooled draws and the normal scores of their ranks, as
// the rank-normalised ESS and R-hat take them: one radix sort of the pooled
// draws with each draw's place, each draw's average rank among the split
// chains' draws through Blom's offset and the normal quantile, the
// distances from the median in ascending order without a second sort, and
// the order of the pooled draws with one chain left out. Shared by the
// diagnostics' own files only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "diagnostics/ChainHalves.h"

namespace Kestrane::chains {

// The pooled draws in ascending order, each with its place among them
// (chain c's draw i at c * n + i).
struct SortedChain {
    std::vector<double> values;
    std::vector<std::uint32_t> positions;
};

// The values in ascending order with their positions; equal values keep
// the order of their positions.
SortedChain SortChain(std::span<const double> values);

// Where each pooled draw of `chains` chains of n draws goes among the split
// chains' halves end to end, chain c's two halves from c * 2 (n / 2) on; the
// largest std::uint32_t for an odd chain's middle draw, which no half holds.
std::vector<std::uint32_t> HalfPlaces(std::size_t chains, std::size_t n);

// Normal scores of the split chains' draws, placed by HalfPlaces, from the
// pooled draws in ascending order with their positions.
std::vector<double> NormalScoresOfHalves(std::span<const double> values,
                                         std::span<const std::uint32_t> positions,
                                         const std::vector<std::uint32_t>& places, std::size_t n);

// |draw - median| of every draw in ascending order, with its position.
SortedChain FoldedAscending(const SortedChain& sorted);

// The pooled draws in ascending order without those of chain `left` (of n
// draws each), the later chains' positions moved down into its place.
SortedChain WithoutChain(const SortedChain& sorted, std::size_t left, std::size_t n);

}  // namespace Kestrane::chains
