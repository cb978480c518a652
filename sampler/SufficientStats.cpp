#include "sampler/SufficientStats.h"

#include <cmath>

namespace Kestrane {

SufficientStats ComputeSufficientStats(int n, const double* const* X)
{
    SufficientStats s;
    s.n = n;
    for (int i = 0; i < n; ++i) {
        const double x1 = X[i][0];
        const double x2 = X[i][1];
        s.sumX1 += x1;
        s.ssumX1 += x1 * x1;
        s.sumX2 += x2;
        s.ssumX2 += x2 * x2;
        s.sumX1X2 += x2 * x1;
    }
    return s;
}

// Differences of this value at the same data are all the sampler uses, so
// the constant -n ln(2 pi) is left out.
double LogL(const SufficientStats& s, double mu1, double mu2, double sgm1, double sgm2, double r)
{
    const double N = static_cast<double>(s.n);
    double a = std::log(sgm1) * static_cast<double>(-s.n);
    a = a - std::log(sgm2) * N;
    const double w = 1 - r * r;
    a = a - std::log(w) * (N * 0.5);
    const double A1 = (s.ssumX1 - (mu1 * 2) * s.sumX1) + (mu1 * mu1) * N;
    const double B = ((s.sumX1X2 - s.sumX2 * mu1) - s.sumX1 * mu2) + (N * mu1) * mu2;
    const double A2 = (s.ssumX2 - (mu2 * 2) * s.sumX2) + (mu2 * mu2) * N;
    const double Q = (A1 / (sgm1 * sgm1) - (B * (r * 2)) / (sgm1 * sgm2)) + A2 / (sgm2 * sgm2);
    return a - Q / (w * 2);
}

}  // namespace Kestrane
