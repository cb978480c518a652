// The exact marginal posterior of rho under the program's flat priors (on
// mu1, mu2, sigma1, sigma2 and rho in (-1, 1)). Integrating the means and the
// two scales out of the likelihood leaves, with r the sample correlation of
// the n pairs,
//
//   p(rho | data) ∝ (1 - rho^2)^((n-3)/2)
//                   × ∫_0^{pi/2} sin(psi)^(n-3) / (1 - rho r sin(psi))^(n-2) dpsi,
//
// which depends on the data through n and r alone. It is computed by
// quadrature in logarithms, so that n up to 10^7 neither overflows nor
// underflows; the chain's draws of rho can be held against it. Pure
// functions of doubles, standard library only.
#pragma once

#include <vector>

namespace Kestrane {

struct RhoPosterior {
    double mean = 0;
    double median = 0;
    double lower = 0;         // 2.5% quantile
    double upper = 0;         // 97.5% quantile
    double probPositive = 0;  // P(rho > 0 | data)
    // log p(rho = 0 | data), the normalised density at zero.
    double logDensityAtZero = 0;
    // Savage-Dickey: the Bayes factor of rho != 0 against rho = 0 is the prior
    // density at zero (1/2 on (-1, 1)) over the posterior density there.
    double logBayesFactor10 = 0;
    // The normalised density on an ascending grid of rho, for drawing.
    std::vector<double> rho;
    std::vector<double> density;
};

// log of the unnormalised density above at rho in (-1, 1); n >= 3, |r| < 1.
double LogRhoKernel(long long n, double r, double rho);

// The posterior's summaries for n >= 3 pairs of sample correlation r
// (|r| < 1).
RhoPosterior ExactRhoPosterior(long long n, double r);

}  // namespace Kestrane
