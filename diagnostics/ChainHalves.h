// What every chain diagnostic takes from the draws before its own work:
// the chains split into their halves or cut into blocks, pooled end to
// end, their means and variances, whether a draw is not finite or the
// draws do not spread, and the switch of the fast paths. The parts in
// `chains` are shared by the diagnostics' own files (the autocovariances,
// the ranks, ESS, R-hat, the MCSE and the summary) and by nothing else.
// Pure functions; the caller owns every array and none is changed.
#pragma once

#include <atomic>
#include <limits>
#include <span>
#include <vector>

namespace Kestrane {

// Several chains of equally many draws (at least one chain, each with a
// draw), all of them together fewer than 2^32 draws.
using Chains = std::span<const std::span<const double>>;

namespace chains {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Whether the fast paths are taken: set by UseFastPaths.
inline std::atomic<bool> fastPaths{true};

// The mean with a correcting second pass, the plain mean summed in order,
// and the unbiased variance around `centre`.
double Mean(std::span<const double> x);
double PlainMean(std::span<const double> x);
double SampleVariance(std::span<const double> x, double centre);

// Whether the draws of all the chains together span less than the double's
// epsilon, or one of them is not finite.
bool NoSpreadOrNotFinite(std::span<const std::span<const double>> chains);
bool AnyNotFinite(Chains chains);

// Each chain's halves in order (an odd middle draw left out), `draws` cut
// into `count` equally long chains, and one chain as chains of one.
std::vector<std::span<const double>> SplitChains(Chains chains);
std::vector<std::span<const double>> Blocks(std::span<const double> draws, std::size_t count);
Chains One(const std::span<const double>& chain);

// The draws of every chain end to end, chain after chain; a single chain
// is read where it lies.
class Pooled {
public:
    explicit Pooled(Chains chains)
    {
        if (chains.size() == 1) {
            draws_ = chains[0];
            return;
        }
        for (std::span<const double> chain : chains)
            copy_.insert(copy_.end(), chain.begin(), chain.end());
        draws_ = copy_;
    }
    Pooled(const Pooled&) = delete;
    Pooled& operator=(const Pooled&) = delete;

    std::span<const double> Draws() const { return draws_; }

private:
    std::vector<double> copy_;
    std::span<const double> draws_;
};

}  // namespace chains

}  // namespace Kestrane
