// The exact marginal posterior of rho under the program's flat priors (on
// mu1, mu2, sigma1, sigma2 and rho in (-1, 1)). Integrating the means and the
// two scales out of the likelihood leaves, with r the sample correlation of
// the n pairs,
//
//   p(rho | data) ∝ (1 - rho^2)^((n-3)/2)
//                   × ∫_0^{pi/2} sin(psi)^(n-3) / (1 - rho r sin(psi))^(n-2) dpsi,
//
// which depends on the data through n and r alone; a prior of rho other
// than the uniform one multiplies it. It is computed by quadrature in
// logarithms, so that n up to 10^7 neither overflows nor underflows: on
// z = atanh(rho), Gauss-Legendre panels walk out from the mode and from
// rho = 0, each side of zero in its own logarithm, so that a tail
// probability keeps its digits however small it is, and a quantile is
// solved by Newton's method inside its panel. The chain's draws of rho can
// be held against it. Pure functions of doubles, standard library only.
#pragma once

#include <vector>

#include "cmmn/RhoPrior.h"

namespace Kestrane {

struct RhoPosterior {
    double mean = 0;
    double median = 0;
    double lower = 0;         // 2.5% quantile
    double upper = 0;         // 97.5% quantile
    double probPositive = 0;  // P(rho > 0 | data)
    double probNegative = 0;  // P(rho < 0 | data)
    // Their logarithms, which keep their digits where they underflow.
    double logProbPositive = 0, logProbNegative = 0;
    // log p(rho = 0 | data), the normalised density at zero.
    double logDensityAtZero = 0;
    // Savage-Dickey: the Bayes factor of rho != 0 against rho = 0 is the prior
    // density at zero (1/2 for the uniform prior) over the posterior density
    // there, that is ∫ L(rho) p(rho) drho / L(0) with L the likelihood of
    // rho. Under the uniform prior from a Simpson sum on a plain grid, as the
    // summary has always given it; under another from the panels.
    double logBayesFactor10 = 0;
    // The one-sided factors of rho > 0 and of rho < 0 against rho = 0, the
    // prior restricted to that side and doubled: BF10 times 2 P(side | data).
    double logBayesFactorPlus0 = 0, logBayesFactorMinus0 = 0;
    // The normalised density on an ascending grid of rho, for drawing.
    std::vector<double> rho;
    std::vector<double> density;
};

// log of the unnormalised density above at rho in (-1, 1); n >= 3, |r| < 1.
double LogRhoKernel(long long n, double r, double rho);

// The posterior's summaries for n >= 3 pairs of sample correlation r
// (|r| < 1) under the prior of rho.
RhoPosterior ExactRhoPosterior(long long n, double r, const cmmn::RhoPrior& prior = {});

// The logarithms of BF10, BF+0 and BF-0 alone, all from the panels (for the
// uniform prior too), for the pictures that need them for many priors or
// many counts of pairs.
struct RhoBayesFactors {
    double log10 = 0, logPlus0 = 0, logMinus0 = 0;
};
RhoBayesFactors ExactRhoBayesFactors(long long n, double r, const cmmn::RhoPrior& prior);

// log BF10 alone by the trapezoid rule on a plain grid of z, a tenth of the
// panels' work, for the Bayes factor after each of many counts of pairs.
double ExactRhoLogBayesFactor10(long long n, double r, const cmmn::RhoPrior& prior);

}  // namespace Kestrane
