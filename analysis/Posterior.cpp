#include "analysis/Posterior.h"

#include <bit>
#include <cstdint>
#include <utility>

#include "cmmn/qSort.h"

namespace Kestrane {

Posterior::Posterior(ChainDraws chains, bool prepareMu1, bool keepChains)
{
    if (keepChains) {
        sorted_ = chains;
        chains_ = std::move(chains);
    } else {
        sorted_ = std::move(chains);
    }
    const int n = Draws();
    if (n == 0)
        return;
    double* arrays[std::size(kParams)];
    for (Param p : kParams)
        arrays[ChainDraws::Index(p)] = sorted_[p].data();
    // The five arrays are independent: sorted concurrently, mu1 first. Both
    // front ends draw the mu1 density next, and its grid needs only the mu1
    // draws: it is computed while the other four are still sorting.
    cmmn::qSortEach(arrays, n, [this, prepareMu1, n] {
        if (!prepareMu1)
            return;
        const std::vector<double>& s = Sorted(Param::Mu1);
        if (const std::optional<double> h = DefaultBandwidthOf(s[static_cast<std::size_t>(n - 1)] - s[0]))
            mu1_ = PreparedCurve{*h, ComputeDensity(s.data(), n, *h)};
    });
}

const DensityCurve* Posterior::PreparedMu1(double h) const
{
    if (!mu1_ || std::bit_cast<std::uint64_t>(mu1_->h) != std::bit_cast<std::uint64_t>(h))
        return nullptr;
    return &mu1_->curve;
}

void Posterior::ReleaseChains()
{
    chains_ = ChainDraws{};
}

}  // namespace Kestrane
