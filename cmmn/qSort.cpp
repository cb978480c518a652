#include "cmmn/qSort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "cmmn/ParallelFor.h"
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
    // The right part on this thread, the left one on another where the
    // process's budget spares one, else after it.
    ParallelFor(2, 2, [=](std::size_t part) {
        if (part == 0)
            qSortConcurrent(d, i, Ub, depth - 1);
        else
            qSortConcurrent(d, Lb, j, depth - 1);
    });
}

namespace {

// Halvings of the first array's range that get a thread: up to eight parts.
constexpr int kFirstArrayDepth = 3;

// The radix sort's digits: six of 11 bits cover the 64 bits of a key.
constexpr int kRadixBits = 11;
constexpr int kRadixDigits = 6;
constexpr std::size_t kRadixValues = std::size_t{1} << kRadixBits;

}  // namespace

// A chain repeats its state at every rejection, so the array holds runs of
// equal bits: one key is sorted per run, with the run's length beside it,
// and each key is written back as many times. Keys of equal bits may come
// out in any order; their copies are the same doubles either way.
bool RadixSortDraws(double* d, int n)
{
    if (n < 2)
        return true;
    const auto count = static_cast<std::size_t>(n);
    // Every buffer is written before it is read: left uninitialised, so that
    // no pass over them goes to zeroing them first.
    auto keyStore = std::make_unique_for_overwrite<std::uint64_t[]>(2 * count);
    auto lengthStore = std::make_unique_for_overwrite<std::uint32_t[]>(2 * count);
    std::uint64_t* keys = keyStore.get();
    std::uint64_t* spare = keys + count;
    std::uint32_t* lengths = lengthStore.get();
    std::uint32_t* spareLengths = lengths + count;
    // Every digit's histogram in the one pass that makes the keys.
    std::vector<std::array<std::uint32_t, kRadixValues>> histograms(kRadixDigits);
    for (auto& h : histograms)
        h.fill(0);
    std::size_t runs = 0;
    std::uint64_t previous = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t u;
        std::memcpy(&u, &d[i], sizeof u);
        if (i > 0 && u == previous) {
            ++lengths[runs - 1];
            continue;
        }
        // Zeros and NaN are the values that compare equal without being the
        // same bits, or compare with nothing: their place is qSort's to say.
        // A run's head stands for its copies, which are the same bits.
        if (d[i] == 0 || d[i] != d[i])
            return false;
        previous = u;
        // Negative values' bits all flipped, positive values' sign set: the
        // unsigned order of the keys is the order of the values.
        const std::uint64_t key = (u >> 63) != 0 ? ~u : u | (std::uint64_t{1} << 63);
        keys[runs] = key;
        lengths[runs] = 1;
        ++runs;
        for (int digit = 0; digit < kRadixDigits; ++digit)
            ++histograms[static_cast<std::size_t>(digit)][(key >> (digit * kRadixBits)) & (kRadixValues - 1)];
    }
    for (int digit = 0; digit < kRadixDigits; ++digit) {
        const int shift = digit * kRadixBits;
        auto& histogram = histograms[static_cast<std::size_t>(digit)];
        // A digit that every key shares (the sign and exponent of draws
        // that stay within a few binades) moves nothing.
        if (std::find(histogram.begin(), histogram.end(), static_cast<std::uint32_t>(runs)) !=
            histogram.end())
            continue;
        std::uint32_t next = 0;
        for (std::uint32_t& slot : histogram)
            next += std::exchange(slot, next);
        for (std::size_t r = 0; r < runs; ++r) {
            const std::uint64_t key = keys[r];
            const std::uint32_t to = histogram[(key >> shift) & (kRadixValues - 1)]++;
            spare[to] = key;
            spareLengths[to] = lengths[r];
        }
        std::swap(keys, spare);
        std::swap(lengths, spareLengths);
    }
    double* out = d;
    for (std::size_t r = 0; r < runs; ++r) {
        const std::uint64_t key = keys[r];
        const std::uint64_t u = (key >> 63) != 0 ? key & ~(std::uint64_t{1} << 63) : ~key;
        const double value = std::bit_cast<double>(u);
        for (std::uint32_t c = lengths[r]; c > 0; --c)
            *out++ = value;
    }
    return true;
}

void qSortEach(std::span<double* const> arrays, int n, const std::function<void()>& firstSorted)
{
    if (arrays.empty())
        return;
    const bool oneWorker = Workers() == 1;
    const auto sortOne = [n](double* d) {
        if (!RadixSortDraws(d, n))
            qSort(d, 0, n - 1);
    };
    // On one processor the rest waits for the first array and its follow-up;
    // otherwise each is sorted on a thread of its own meanwhile, as far as
    // the process's budget spares them.
    if (oneWorker) {
        if (!RadixSortDraws(arrays[0], n))
            qSort(arrays[0], 0, n - 1);
        if (firstSorted)
            firstSorted();
        for (std::size_t k = 1; k < arrays.size(); ++k)
            sortOne(arrays[k]);
        return;
    }
    ParallelFor(arrays.size(), static_cast<unsigned>(arrays.size()), [&](std::size_t k) {
        if (k > 0) {
            sortOne(arrays[k]);
            return;
        }
        if (!RadixSortDraws(arrays[0], n))
            qSortConcurrent(arrays[0], 0, n - 1, kFirstArrayDepth);
        if (firstSorted)
            firstSorted();
    });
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
