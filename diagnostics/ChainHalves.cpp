#include "diagnostics/ChainHalves.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Kestrane {

namespace chains {

// Mean with a correcting second pass, so that it stays exact to the last
// bits for draws far from zero.
double Mean(std::span<const double> x)
{
    const double n = static_cast<double>(x.size());
    double sum = 0;
    for (double v : x)
        sum += v;
    const double m = sum / n;
    double residual = 0;
    for (double v : x)
        residual += v - m;
    return m + residual / n;
}

// The plain mean, summed in order: for two values (a + b) / 2.
double PlainMean(std::span<const double> x)
{
    double sum = 0;
    for (double v : x)
        sum += v;
    return sum / static_cast<double>(x.size());
}

// Unbiased variance around `centre`.
double SampleVariance(std::span<const double> x, double centre)
{
    double ss = 0;
    for (double v : x)
        ss += (v - centre) * (v - centre);
    return ss / static_cast<double>(x.size() - 1);
}

bool NoSpreadOrNotFinite(std::span<const std::span<const double>> chains)
{
    // Running minima and maxima side by side, so that no comparison waits
    // on the one before, and a draw is finite where it less itself is 0; a
    // non-finite draw ends the search at the end of its chain. The extremes
    // of finite draws are the same values in any order (a zero's sign
    // aside, which no difference of them sees).
#if defined(__x86_64__)
    __m128d lo = _mm_set1_pd(std::numeric_limits<double>::infinity());
    __m128d hi = _mm_set1_pd(-std::numeric_limits<double>::infinity());
    const __m128d zero = _mm_setzero_pd();
    for (std::span<const double> chain : chains) {
        __m128d finite = _mm_cmpeq_pd(zero, zero);
        std::size_t i = 0;
        for (; i + 2 <= chain.size(); i += 2) {
            const __m128d v = _mm_loadu_pd(chain.data() + i);
            finite = _mm_and_pd(finite, _mm_cmpeq_pd(_mm_sub_pd(v, v), zero));
            lo = _mm_min_pd(lo, v);
            hi = _mm_max_pd(hi, v);
        }
        if (i < chain.size()) {
            const __m128d v = _mm_set1_pd(chain[i]);
            finite = _mm_and_pd(finite, _mm_cmpeq_pd(_mm_sub_pd(v, v), zero));
            lo = _mm_min_pd(lo, v);
            hi = _mm_max_pd(hi, v);
        }
        if (_mm_movemask_pd(finite) != 3)
            return true;
    }
    double low[2], high[2];
    _mm_storeu_pd(low, lo);
    _mm_storeu_pd(high, hi);
    return std::fabs(std::max(high[0], high[1]) - std::min(low[0], low[1])) <
           std::numeric_limits<double>::epsilon();
#else
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (std::span<const double> chain : chains)
        for (double v : chain) {
            if (!std::isfinite(v))
                return true;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    return std::fabs(hi - lo) < std::numeric_limits<double>::epsilon();
#endif
}

// Each chain of n draws split into its halves [0, n/2) and [n - n/2, n),
// an odd middle draw left out: chain 0's first half, its second, then
// chain 1's, and so on.
std::vector<std::span<const double>> SplitChains(Chains chains)
{
    std::vector<std::span<const double>> halves;
    halves.reserve(2 * chains.size());
    for (std::span<const double> draws : chains) {
        const std::size_t h = draws.size() / 2;
        halves.push_back(draws.subspan(0, h));
        halves.push_back(draws.subspan(draws.size() - h, h));
    }
    return halves;
}

// `draws` cut into `count` equally long chains, in order.
std::vector<std::span<const double>> Blocks(std::span<const double> draws, std::size_t count)
{
    const std::size_t length = draws.size() / count;
    std::vector<std::span<const double>> blocks;
    for (std::size_t c = 0; c < count; ++c)
        blocks.push_back(draws.subspan(c * length, length));
    return blocks;
}

bool AnyNotFinite(Chains chains)
{
    return std::any_of(chains.begin(), chains.end(), [](std::span<const double> draws) {
        return std::any_of(draws.begin(), draws.end(), [](double v) { return !std::isfinite(v); });
    });
}

// The chains as one span of spans, a single one in place.
Chains One(const std::span<const double>& chain)
{
    return Chains(&chain, 1);
}

}  // namespace chains

}  // namespace Kestrane
