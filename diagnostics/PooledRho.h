// Pooled estimates of rho over many groups, from each group's exact marginal
// likelihood of rho alone: L_j(rho) = exp(LogRhoKernel(n_j, r_j, rho)), the
// flat priors on the group's means and scales integrated out. All by
// quadrature, no chain; pure functions of doubles, standard library only.
//
// Two models, with these priors:
//  - common rho: one rho for every group, uniform on (-1, 1); its posterior
//    is proportional to the product of the L_j, and its Bayes factor of
//    rho != 0 against rho = 0 is ∫ Π L_j(rho) 1/2 drho / Π L_j(0);
//  - random effects on Fisher's z: atanh(rho_j) ~ Normal(m, tau^2) with
//    m ~ Normal(0, 1) and tau ~ half-Normal(0, 0.5). Each group's factor at
//    (m, tau) is ∫ L_j(tanh z) Normal(z; m, tau^2) dz; the figures are those
//    of tanh(m), of tau, of the rho of a new group (tanh of a draw from
//    Normal(m, tau^2)) and of each group's own rho_j, shrunken towards the
//    others.
// Every integral is on grids that follow the integrand (each group's own z
// grid narrows with its n, the grid of m with the one of tau), good to about
// 1e-6 on the rho scale, and to 1e-4 at worst (tau beside a group of a
// million pairs).
#pragma once

#include <vector>

namespace Kestrane {

// The prior scales of the random-effects model.
inline constexpr double kPoolMeanSd = 1;      // m ~ Normal(0, kPoolMeanSd^2)
inline constexpr double kPoolTauScale = 0.5;  // tau ~ half-Normal(0, kPoolTauScale^2)

// One group: n >= 3 pairs of sample correlation r, |r| < 1.
struct PoolGroup {
    long long n = 0;
    double r = 0;
};

// A posterior's median and equal-tailed 95% limits, and its share above 0.
struct PooledFigure {
    double median = 0;
    double lower = 0;  // 2.5% quantile
    double upper = 0;  // 97.5% quantile
    double probPositive = 0;
};

struct PooledRho {
    PooledFigure common;
    double logBayesFactor10 = 0;         // of the common rho, against rho = 0
    PooledFigure random;                 // tanh(m)
    PooledFigure tau;                    // on its own scale; probPositive is 1
    PooledFigure newGroup;               // the rho of a new group
    std::vector<PooledFigure> shrunken;  // each group's rho_j, in the groups' order
};

// The figures of both models for at least one group; every group has
// n >= 3 and |r| < 1.
PooledRho PoolRho(const std::vector<PoolGroup>& groups);

}  // namespace Kestrane
