// The default Bayes factor of a paired design (Rouder, Speckman, Sun, Morey
// and Iverson 2009): the differences d = x - y are normal with mean
// delta * sigma; H0 says delta = 0, H1 gives delta a Cauchy(0, R) prior,
// both give sigma^2 Jeffreys' prior 1/sigma^2. Written as a normal of
// variance g R^2 for delta with g inverse gamma (1/2, 1/2), the factor is
//
//   BF10 = ∫_0^∞ (1 + n g R^2)^(-1/2) (1 + t^2 / ((1 + n g R^2) nu))^(-(nu+1)/2)
//          (2 pi)^(-1/2) g^(-3/2) exp(-1/(2g)) dg / (1 + t^2 / nu)^(-(nu+1)/2)
//
// with t the one-sample t statistic of the n differences and nu = n - 1.
// The one-sided factors take the prior on delta > 0 (or < 0), doubled:
// each is the integrand above times twice the chance that delta has that
// sign given g and the data, which is a Student t probability with n
// degrees of freedom, F_n(± n t / sqrt((n + k) nu + k t^2)) with
// k = 1 / (g R^2). This is the factor of the paired t model, apart from the
// flat-prior chain of the five parameters. Pure functions.
#pragma once

namespace Kestrane {

struct PairedFactors {
    double log10 = 0;     // log BF10, delta != 0 against delta = 0
    double logPlus0 = 0;  // log BF+0, delta > 0 against delta = 0
    double logMinus0 = 0;
};

// For n >= 2 differences of t statistic t and a prior scale R > 0, by the
// trapezoid rule in log g, which converges geometrically for an integrand
// as smooth and fast-falling on both sides as this one.
PairedFactors PairedBayesFactors(long long n, double t, double scale);

// The Student t distribution function with nu > 0 degrees of freedom.
double StudentCdf(double x, double nu);

}  // namespace Kestrane
