#include "cmmn/qSort.h"

#include <cmath>
#include <thread>
#include <utility>
#include <vector>

namespace cmmn {

// Both scans stop at elements equal to the pivot and swap them like any
// other, so long runs of equal draws (rejected proposals) are split between
// the two parts instead of piling up on one side. The scans need no bound
// checks: the pivot itself, or an element swapped in an earlier pass, stops
// each of them inside [Lb, Ub]. Only the left part recurses; the right part
// continues in this call. Lb + Ub must fit in an int (arrays below 2^30).
void qSort(double* d, int Lb, int Ub)
{
    while (Lb < Ub) {
        const double p = d[(Lb + Ub) / 2];  // a copy: later swaps leave it alone
        int i = Lb;
        int j = Ub;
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
        qSort(d, Lb, j);
        Lb = i;
    }
}

void qSortEach(std::span<double* const> arrays, int n, const std::function<void()>& firstSorted)
{
    if (arrays.empty())
        return;
    std::vector<std::jthread> sorters;
    sorters.reserve(arrays.size() - 1);
    for (std::size_t k = 1; k < arrays.size(); ++k)
        sorters.emplace_back([d = arrays[k], n] { qSort(d, 0, n - 1); });
    qSort(arrays[0], 0, n - 1);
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
