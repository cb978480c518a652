// In-place quicksort of the sample store's arrays and the quantile rule that
// picks quartiles, medians and 95% limits from a sorted array.
#pragma once

#include <functional>
#include <span>

namespace cmmn {

// Sorts d[Lb..Ub] (both inclusive) ascending: middle pivot, two-sided
// partition, recursion on the left part and a loop on the right part.
void qSort(double* d, int Lb, int Ub);

// The same sort as qSort(d, Lb, Ub), element for element, with the two parts
// of each pass sorted on two threads, down to `depth` halvings: 2^depth
// threads at most.
void qSortConcurrent(double* d, int Lb, int Ub, int depth);

// Sorts d[0..n-1] ascending by the bits of its values (a radix sort) and
// returns true, unless d holds a zero or a NaN: then it returns false and
// leaves d as it was. Without those, values that compare equal are the same
// bits, so every correct sort, qSort among them, gives exactly this array.
bool RadixSortDraws(double* d, int n);

// Sorts each arrays[k][0..n-1] ascending, exactly as qSort would: by
// RadixSortDraws, and by qSort (the first array by qSortConcurrent) where
// that declines. Returns when all are sorted. The arrays must not overlap. firstSorted,
// when given, runs on the calling thread as soon as the first array is
// sorted, while the others may still be sorting.
void qSortEach(std::span<double* const> arrays, int n, const std::function<void()>& firstSorted = {});

// Index floor(n * p) of an ascending array of n values (n * p in double).
int QuantileIndex(int n, double p);
// The element at QuantileIndex(n, p); no interpolation.
double Quantile(const double* sorted, int n, double p);

}  // namespace cmmn
