#include "cmmn/qSort.h"

#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "cmmn/Workers.h"

namespace cmmn {

namespace {

// One pass of qSort over d[Lb..Ub] (Lb < Ub) around the middle element.
// Both scans stop at elements equal to the pivot and swap them like any
// other, so long runs of equal draws (rejected proposals) are split between
// the two parts instead of piling up on one side. The scans need no bound
// checks: the pivot itself, or an element swapped in an earlier pass, stops
// each of them inside [Lb, Ub]. Afterwards j < i, d[Lb..j] holds no element
// above the pivot and d[i..Ub] none below it.
inline void Partition(double* d, int Lb, int Ub, int& i, int& j)
{
    const double p = d[(Lb + Ub) / 2];  // a copy: later swaps leave it alone
    i = Lb;
    j = Ub;
    do {
        while (d[i] < p)
            ++i;
        while (p < d[j])
            --j;
        if (i <= j) {
            std::swap(d[i], d[j]);
            ++i;
            --j;
        }
    } while (i <= j);
}

// Ranges shorter than this are not worth a thread.
constexpr int kConcurrentRange = 8192;

}  // namespace

// Only the left part recurses; the right part continues in this call.
// Lb + Ub must fit in an int (arrays below 2^30).
void qSort(double* d, int Lb, int Ub)
{
    while (Lb < Ub) {
        int i = 0;
        int j = 0;
        Partition(d, Lb, Ub, i, j);
        qSort(d, Lb, j);
        Lb = i;
    }
}

// After a pass, qSort works on d[Lb..j] and then on d[i..Ub] (its loop is a
// call on that range) and never again on anything else, and neither part's
// work reads or writes the other. Sorting the two parts at the same time
// therefore does to every element exactly what qSort does.
void qSortConcurrent(double* d, int Lb, int Ub, int depth)
{
    if (depth <= 0 || Ub - Lb < kConcurrentRange) {
        qSort(d, Lb, Ub);
        return;
    }
    int i = 0;
    int j = 0;
    Partition(d, Lb, Ub, i, j);
    const std::jthread left([=] { qSortConcurrent(d, Lb, j, depth - 1); });
    qSortConcurrent(d, i, Ub, depth - 1);
}

namespace {

// Halvings of the first array's range that get a thread: up to eight parts.
constexpr int kFirstArrayDepth = 3;

}  // namespace

void qSortEach(std::span<double* const> arrays, int n, const std::function<void()>& firstSorted)
{
    if (arrays.empty())
        return;
    if (Workers() == 1) {
        // Threads would only take turns on the one processor.
        qSort(arrays[0], 0, n - 1);
        if (firstSorted)
            firstSorted();
        for (std::size_t k = 1; k < arrays.size(); ++k)
            qSort(arrays[k], 0, n - 1);
        return;
    }
    std::vector<std::jthread> sorters;
    sorters.reserve(arrays.size() - 1);
    for (std::size_t k = 1; k < arrays.size(); ++k)
        sorters.emplace_back([d = arrays[k], n] { qSort(d, 0, n - 1); });
    // The first array is the one waited for: its parts are sorted on
    // threads of their own as well.
    qSortConcurrent(arrays[0], 0, n - 1, kFirstArrayDepth);
    if (firstSorted)
        firstSorted();
}

int QuantileIndex(int n, double p)
{
    return static_cast<int>(std::floor(static_cast<double>(n) * p));
}

double Quantile(const double* sorted, int n, double p)
{
    return sorted[QuantileIndex(n, p)];
}

}  // namespace cmmn
