// The prior of the correlation rho, the one part of the model a run may
// choose: the stretched beta prior of width K > 0 on (-1, 1), under which
// (rho + 1) / 2 ~ Beta(1/K, 1/K), with density
//
//   p(rho) = (1 - rho^2)^(1/K - 1) / (2^(2/K - 1) B(1/K, 1/K)).
//
// K = 1 is the uniform prior of density 1/2, the program's default; smaller
// widths favour small correlations, larger ones those near -1 and 1. The
// means and the scales keep their flat priors whatever the choice. A value
// type that the run settings carry from the command line to the sampler and
// to the exact posterior.
#pragma once

#include <string>

namespace cmmn {

struct RhoPrior {
    double width = 1;    // K; 1 is the uniform prior
    bool given = false;  // chosen on the command line rather than the default

    // The uniform prior, whichever way it was asked for: the chain and every
    // figure are then those of the default bit for bit.
    bool Uniform() const { return width == 1; }
    // The exponent 1/K - 1 of (1 - rho^2) in the density.
    double Exponent() const { return 1 / width - 1; }
};

// log p(rho), normalised, for rho in (-1, 1); log(1/2) for the uniform prior.
double LogRhoPriorDensity(const RhoPrior& prior, double rho);

// "uniform" for width 1, else "beta:K" with K in shortest round-trip form.
std::string RhoPriorName(const RhoPrior& prior);

}  // namespace cmmn
