// The posterior of a main run as a value: each parameter's draws in chain
// order and sorted ascending, indexed by Param, and the mu1 density curve at
// its default bandwidth, which both front ends draw first and which is
// computed while the other draws are still sorting. The run returns it; its
// owner hands it to the density drawings, the summary and the pictures, and
// the desktop program fills the sample store from it once.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "analysis/Density.h"
#include "cmmn/Param.h"
#include "cmmn/cmmn.h"

namespace Kestrane {

// The main run's draws of mu1, mu2, sigma1, sigma2 and rho, each in chain
// order.
using ChainDraws = PerParam<std::vector<double>>;

class Posterior {
public:
    // No draws.
    Posterior() = default;

    // From one chain's draws, every parameter's equally many: each sorted
    // ascending exactly as qSort sorts it, the five side by side, mu1 first.
    // With prepareMu1 the mu1 curve at its default bandwidth (a range and a
    // bandwidth above zero) is computed as soon as the mu1 draws are sorted,
    // while the others still sort. Without keepChains the draws are sorted
    // where they are and the chain order is not kept: for a caller that
    // needs only the sorted draws, 4 MB less for a main run.
    Posterior(ChainDraws chains, bool prepareMu1, bool keepChains = true);

    // Draws of each parameter; 0 without draws.
    int Draws() const { return static_cast<int>(sorted_[Param::Mu1].size()); }
    // p's draws, ascending.
    const std::vector<double>& Sorted(Param p) const { return sorted_[p]; }
    // Every parameter's, mu1 ... rho.
    const ChainDraws& AllSorted() const { return sorted_; }
    // p's draws in chain order; empty where the chain order was not kept.
    const std::vector<double>& Chain(Param p) const { return chains_[p]; }
    const ChainDraws& Chains() const { return chains_; }

    // The mu1 curve computed with the posterior, where it was computed at
    // bandwidth h (the same bits); null otherwise.
    const DensityCurve* PreparedMu1(double h) const;

    // Lets the chain order go once nothing needs it any more; the sorted
    // draws and the prepared curve stay.
    void ReleaseChains();

private:
    // The prepared curve and the bandwidth it was computed at.
    struct PreparedCurve {
        double h = 0;
        DensityCurve curve;
    };

    ChainDraws sorted_;
    ChainDraws chains_;
    std::optional<PreparedCurve> mu1_;
};

// Fills the sample store (cmmn::smpl_mu1 ... smpl_rho, n_data) with the
// posterior's sorted draws: qSort's order, bit for bit. The desktop
// program's run does it once, when its main run is done.
inline void FillSampleStore(const Posterior& posterior)
{
    cmmn::FillSampleStore(posterior.AllSorted());
}

}  // namespace Kestrane
