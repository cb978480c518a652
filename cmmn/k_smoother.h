// Gaussian kernel density estimate at one point, tails cut at 4 bandwidths,
// and the same estimate at many points over sorted samples, computed faster
// but bit for bit equal to the one-point loop.
#pragma once

#include "cmmn/Workers.h"

namespace cmmn {

// Density at x of the N values in samples, bandwidth sgm (> 0), N >= 1.
// Sums in index order; every sample is tested, sortedness is not used.
double k_smoother(double x, const double* samples, int N, double sgm);

// k_smoother(x, sorted, N, sgm), bit for bit, for sorted ascending (no NaN)
// samples: only the index range that passes the cut test is visited, and a
// run of equal samples has its term computed once and added once per copy.
double k_smoother_sorted(double x, const double* sorted, int N, double sgm);

// out[k] = k_smoother_sorted(xs[k], sorted, N, sgm) for k in [0, count),
// the points shared among `threads` threads (at least one; the caller's
// thread is one of them). Each point's sum is sequential, so the result does
// not depend on the thread count.
void k_smoother_grid(const double* xs, double* out, int count, const double* sorted, int N, double sgm,
                     unsigned threads = cmmn::Workers());

// The lowest index of the largest of k_smoother_sorted(xs[k], ...) over
// k in [0, count), exactly the index a scan of k_smoother_grid's values
// with a strict comparison finds, without computing most of them: bounds of
// every point's sum from the draws grouped in bins of sgm / 5, then of the
// points left from bins of sgm / 50 (the kernel is monotone on either side
// of a point, so a bin's extreme draws bound its terms), leave only the
// points whose upper bound reaches the best lower bound or the full sum of
// the point with the highest one, and those alone are computed in full. xs
// ascending.
int k_smoother_grid_argmax(const double* xs, int count, const double* sorted, int N, double sgm);

}  // namespace cmmn
