// The data as the likelihood sees it: the count and five raw sums of a data
// set, and the bivariate normal log-likelihood evaluated from them in constant
// time. Shared by the sampler (ten evaluations per iteration) and the data
// check that refuses values whose sums overflow. Plain values, no state.
#pragma once

namespace Kestrane {

// Raw (uncentred) sums over the rows (x1, x2) of a data set; all 0 when n <= 0.
struct SufficientStats {
    int n = 0;
    double sumX1 = 0, ssumX1 = 0, sumX2 = 0, ssumX2 = 0, sumX1X2 = 0;
};

// The sums of the n rows of X (X[i][0] is x1, X[i][1] is x2), each summed in
// row order.
SufficientStats ComputeSufficientStats(int n, const double* const* X);

// Log-likelihood of the data without the constant -n ln(2 pi), in a fixed
// operation order that decides every accept or reject of the chain bit for
// bit; guards nothing. sgm1 and sgm2 are standard deviations, r the
// correlation.
double LogL(const SufficientStats& s, double mu1, double mu2, double sgm1, double sgm2, double r);

}  // namespace Kestrane
