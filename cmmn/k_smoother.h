// Gaussian kernel density estimate at one point, tails cut at 4 bandwidths.
#pragma once

namespace cmmn {

// Density at x of the N values in samples, bandwidth sgm (> 0), N >= 1.
// Sums in index order; every sample is tested, sortedness is not used.
double k_smoother(double x, const double* samples, int N, double sgm);

}  // namespace cmmn
