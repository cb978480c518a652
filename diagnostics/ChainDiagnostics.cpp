#include "diagnostics/ChainDiagnostics.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "cmmn/Elementary.h"
#include "cmmn/qSort.h"
#include "diagnostics/Distributions.h"

namespace Kestrane {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Blom's offset of the normal scores: rank r of S maps to (r - 3/8) / (S + 1/4).
constexpr double kRankOffset = 3.0 / 8.0;

// The normal probabilities one standard deviation either side of the mean,
// to the seven digits the reference implementation uses.
constexpr double kBelowOneSd = 0.1586553;
constexpr double kAboveOneSd = 0.8413447;

constexpr double kTailLow = 0.05;
constexpr double kTailHigh = 0.95;

// Lags whose sums are worked out at a time, and those one pass of the plain
// loop accumulates side by side.
constexpr std::size_t kLagBlock = 16;
constexpr std::size_t kPlainLags = 8;

std::atomic<bool> fastPaths{true};

// Whether the lag sums take 256-bit registers: the processor has them and
// the fast paths are on.
bool WideLagSums()
{
#if defined(__x86_64__)
    static const bool avx = __builtin_cpu_supports("avx");
    return avx && fastPaths.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

#if defined(__x86_64__)
// The shared pass of the lag sums of lags k0 to k0 + kLagBlock - 1: for i
// in pairs below `shared`, even[j] += y[i] y[i + k0 + j] and odd[j] +=
// y[i + 1] y[i + 1 + k0 + j], the plain loop's products and additions four
// lags to a register (multiplications and additions apart, never fused).
// Returns where the pass stopped.
__attribute__((target("avx"))) std::size_t WideSharedPass(const double* yp, std::size_t k0,
                                                          std::size_t shared, double* even, double* odd)
{
    constexpr std::size_t kLanes = 4;
    constexpr std::size_t kRegisters = kLagBlock / kLanes;
    __m256d e[kRegisters], o[kRegisters];
    for (std::size_t r = 0; r < kRegisters; ++r) {
        e[r] = _mm256_loadu_pd(even + kLanes * r);
        o[r] = _mm256_loadu_pd(odd + kLanes * r);
    }
    std::size_t i = 0;
    for (; i + 1 < shared; i += 2) {
        const __m256d a = _mm256_set1_pd(yp[i]);
        const __m256d b = _mm256_set1_pd(yp[i + 1]);
        const double* partner = yp + i + k0;
        for (std::size_t r = 0; r < kRegisters; ++r) {
            e[r] = _mm256_add_pd(e[r], _mm256_mul_pd(a, _mm256_loadu_pd(partner + kLanes * r)));
            o[r] = _mm256_add_pd(o[r], _mm256_mul_pd(b, _mm256_loadu_pd(partner + kLanes * r + 1)));
        }
    }
    for (std::size_t r = 0; r < kRegisters; ++r) {
        _mm256_storeu_pd(even + kLanes * r, e[r]);
        _mm256_storeu_pd(odd + kLanes * r, o[r]);
    }
    return i;
}
#else
std::size_t WideSharedPass(const double*, std::size_t, std::size_t, double*, double*)
{
    return 0;
}
#endif

// Lags summed directly; a chain that mixes so slowly that Geyer's sequence
// needs more gets every lag at once by FFT, in O(n log n) whatever it needs.
constexpr std::size_t kDirectLags = 256;

constexpr double kPi = 3.14159265358979323846;

// The bit-reversal permutation that opens the radix-2 FFT.
void BitReverse(std::vector<std::complex<double>>& a)
{
    const std::size_t m = a.size();
    for (std::size_t i = 1, j = 0; i < m; ++i) {
        std::size_t bit = m >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
}

// The FFT's roots of unity: entry k is e^{sign 2 pi i k / m}, k < m / 2.
std::vector<std::complex<double>> RootsOfUnity(std::size_t m, bool backward)
{
    const double sign = backward ? 1.0 : -1.0;
    std::vector<std::complex<double>> roots(m / 2);
    for (std::size_t k = 0; k < roots.size(); ++k)
        roots[k] = std::polar(1.0, sign * 2 * kPi * static_cast<double>(k) / static_cast<double>(m));
    return roots;
}

// In-place radix-2 FFT of a power-of-two length, forward (e^{-i...}) or
// backward without the 1/m scale; roots from one table of cos and sin.
void Fft(std::vector<std::complex<double>>& a, bool backward)
{
    const std::size_t m = a.size();
    BitReverse(a);
    const std::vector<std::complex<double>> roots = RootsOfUnity(m, backward);
    for (std::size_t len = 2; len <= m; len <<= 1) {
        const std::size_t step = m / len;
        for (std::size_t start = 0; start < m; start += len)
            for (std::size_t j = 0; j < len / 2; ++j) {
                const std::complex<double> u = a[start + j];
                const std::complex<double> v = a[start + j + len / 2] * roots[j * step];
                a[start + j] = u + v;
                a[start + j + len / 2] = u - v;
            }
    }
}

// The fast FFT below takes its roots from tables made once per length and
// direction, exactly as Fft makes its own, and shared by every thread.
const std::vector<std::complex<double>>& SharedRoots(std::size_t m, bool backward)
{
    static std::mutex guard;
    static std::vector<
        std::pair<std::pair<std::size_t, bool>, std::unique_ptr<std::vector<std::complex<double>>>>>
        tables;
    const std::lock_guard<std::mutex> held(guard);
    for (const auto& [key, table] : tables)
        if (key == std::pair{m, backward})
            return *table;
    tables.emplace_back(std::pair{m, backward},
                        std::make_unique<std::vector<std::complex<double>>>(RootsOfUnity(m, backward)));
    return *tables.back().second;
}

// One butterfly of Fft: v = a[q] w, then a[p] = u + v and a[q] = u - v with
// u = a[p], each part by the operations of the product of std::complex
// (real ac - bd, imaginary ad + bc) wherever that product is not NaN in both
// parts, where the library takes another way.
inline void Butterfly(std::complex<double>* a, std::size_t p, std::size_t q, std::complex<double> w)
{
    const double vr = a[q].real();
    const double vi = a[q].imag();
    const double xr = vr * w.real() - vi * w.imag();
    const double xi = vr * w.imag() + vi * w.real();
    const double ur = a[p].real();
    const double ui = a[p].imag();
    a[p] = {ur + xr, ui + xi};
    a[q] = {ur - xr, ui - xi};
}

// The butterflies of one stage of Fft, those of span `len`, over the `size`
// entries from a (a multiple of len), with the roots roots[j * step].
void Stage(std::complex<double>* a, std::size_t size, std::size_t len, const std::complex<double>* roots,
           std::size_t step)
{
    const std::size_t half = len / 2;
    for (std::size_t start = 0; start < size; start += len)
        for (std::size_t j = 0; j < half; ++j)
            Butterfly(a, start + j, start + j + half, roots[j * step]);
}

#if defined(__x86_64__)
// The roots j * step and (j + 1) * step in one register.
__attribute__((target("avx"))) inline __m256d TwoRoots(const double* r, std::size_t j, std::size_t step)
{
    return step == 1 ? _mm256_loadu_pd(r + 2 * j)
                     : _mm256_set_m128d(_mm_loadu_pd(r + 2 * (j + 1) * step), _mm_loadu_pd(r + 2 * j * step));
}

// Two butterflies in registers, u and v each holding two entries and w
// their two roots: the same products, differences and sums of each part as
// Butterfly, never fused.
__attribute__((target("avx"))) inline void TwoButterflies(__m256d& u, __m256d& v, __m256d w)
{
    const __m256d wr = _mm256_movedup_pd(w);            // the real parts, twice each
    const __m256d wi = _mm256_permute_pd(w, 0xF);       // the imaginary parts, twice each
    const __m256d swapped = _mm256_permute_pd(v, 0x5);  // each v's imaginary part, then its real
    // Even lanes vr wr - vi wi, odd lanes vi wr + vr wi.
    const __m256d x = _mm256_addsub_pd(_mm256_mul_pd(v, wr), _mm256_mul_pd(swapped, wi));
    v = _mm256_sub_pd(u, x);
    u = _mm256_add_pd(u, x);
}

// Stage with two butterflies to a 256-bit register (len at least 4).
__attribute__((target("avx"))) void WideStage(std::complex<double>* a, std::size_t size, std::size_t len,
                                              const std::complex<double>* roots, std::size_t step)
{
    const std::size_t half = len / 2;
    auto* d = reinterpret_cast<double*>(a);
    const auto* r = reinterpret_cast<const double*>(roots);
    for (std::size_t start = 0; start < size; start += len) {
        for (std::size_t j = 0; j < half; j += 2) {
            double* pu = d + 2 * (start + j);
            double* pv = d + 2 * (start + j + half);
            __m256d u = _mm256_loadu_pd(pu);
            __m256d v = _mm256_loadu_pd(pv);
            TwoButterflies(u, v, TwoRoots(r, j, step));
            _mm256_storeu_pd(pu, u);
            _mm256_storeu_pd(pv, v);
        }
    }
}

// The stages of span len and 2 len over the `size` entries from a (a
// multiple of 2 len) in one pass, len at least 4 and the first stage's
// roots roots[j * step]: the four entries j, j + len/2, j + len and
// j + 3 len/2 of each block of 2 len take their two butterflies of the
// first stage, then their two of the second, which need no other entry,
// while they stay in registers.
__attribute__((target("avx"))) void TwoWideStages(std::complex<double>* a, std::size_t size, std::size_t len,
                                                  const std::complex<double>* roots, std::size_t step)
{
    const std::size_t half = len / 2;
    const std::size_t nextStep = step / 2;
    auto* d = reinterpret_cast<double*>(a);
    const auto* r = reinterpret_cast<const double*>(roots);
    for (std::size_t start = 0; start < size; start += 2 * len) {
        for (std::size_t j = 0; j < half; j += 2) {
            double* p0 = d + 2 * (start + j);
            double* p1 = p0 + 2 * half;
            double* p2 = p0 + 2 * len;
            double* p3 = p2 + 2 * half;
            __m256d e0 = _mm256_loadu_pd(p0);
            __m256d e1 = _mm256_loadu_pd(p1);
            __m256d e2 = _mm256_loadu_pd(p2);
            __m256d e3 = _mm256_loadu_pd(p3);
            const __m256d w = TwoRoots(r, j, step);
            TwoButterflies(e0, e1, w);
            TwoButterflies(e2, e3, w);
            TwoButterflies(e0, e2, TwoRoots(r, j, nextStep));
            TwoButterflies(e1, e3, TwoRoots(r, j + half, nextStep));
            _mm256_storeu_pd(p0, e0);
            _mm256_storeu_pd(p1, e1);
            _mm256_storeu_pd(p2, e2);
            _mm256_storeu_pd(p3, e3);
        }
    }
}

bool WideFft()
{
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
}
#else
void WideStage(std::complex<double>* a, std::size_t size, std::size_t len, const std::complex<double>* roots,
               std::size_t step)
{
    Stage(a, size, len, roots, step);
}

void TwoWideStages(std::complex<double>* a, std::size_t size, std::size_t len,
                   const std::complex<double>* roots, std::size_t step)
{
    Stage(a, size, len, roots, step);
    Stage(a, size, 2 * len, roots, step / 2);
}

bool WideFft()
{
    return false;
}
#endif

// Entries whose first stages run block by block, while the block stays in
// the processor's first cache: 16 KiB.
constexpr std::size_t kFftBlock = 1024;

// Fft with each butterfly's operations unchanged, so the same bits, only
// taken in another order: the butterflies of one stage depend on none of
// each other, those of a block's first stages on its entries alone, and
// those of two stages over four entries on these four alone. The roots
// come from the shared tables, and two butterflies share a register where
// the processor has 256-bit ones, where it also takes two stages at once. False where a NaN came out, which
// a product of std::complex may have made otherwise.
bool FastFft(std::vector<std::complex<double>>& a, bool backward)
{
    const std::size_t m = a.size();
    BitReverse(a);
    const std::complex<double>* roots = SharedRoots(m, backward).data();
    const bool wide = WideFft();
    // The stages of spans from `len` to `last` over `size` entries, two at a
    // time where the registers take them; the span after the last done.
    const auto stages = [&](std::complex<double>* at, std::size_t size, std::size_t len, std::size_t last) {
        if (len == 2 && len <= last) {
            Stage(at, size, len, roots, m / len);
            len <<= 1;
        }
        for (; wide && 2 * len <= last; len <<= 2)
            TwoWideStages(at, size, len, roots, m / len);
        for (; len <= last; len <<= 1) {
            if (wide)
                WideStage(at, size, len, roots, m / len);
            else
                Stage(at, size, len, roots, m / len);
        }
    };
    const std::size_t block = std::min(m, kFftBlock);
    for (std::size_t b = 0; b < m; b += block)
        stages(a.data() + b, block, 2, block);
    stages(a.data(), m, 2 * block, m);
    return std::none_of(a.begin(), a.end(), [](const std::complex<double>& z) {
        return std::isnan(z.real()) || std::isnan(z.imag());
    });
}

// The transforms' length for series of n: a power of two of at least 2n,
// so that no product of the zero-padded series wraps around.
std::size_t FftLength(std::size_t n)
{
    std::size_t m = 1;
    while (m < 2 * n)
        m <<= 1;
    return m;
}

// m sum_i yc_i yc_{i+k} summed over the series x, and y where it is given
// (not null), for every lag k < n, m = FftLength(n): the real part of the
// inverse transform, without its 1/m, of the power spectrum of the series
// padded with zeros. Two series share one transform as its real and
// imaginary parts; the sum of their power spectra at k is (|Z_k|^2 +
// |Z_{m-k}|^2) / 2, so this is half their sum. With `fast`, by FastFft,
// and by Fft where that gives up.
std::vector<double> LagProductsByFft(const double* x, const double* y, std::size_t n, bool fast)
{
    const std::size_t m = FftLength(n);
    std::vector<std::complex<double>> z(m);
    for (std::size_t i = 0; i < n; ++i)
        z[i] = {x[i], y != nullptr ? y[i] : 0.0};
    if (fast && !FastFft(z, false))
        return LagProductsByFft(x, y, n, false);
    if (!fast)
        Fft(z, false);
    std::vector<std::complex<double>> power(m);
    for (std::size_t k = 0; k < m; ++k)
        power[k] = y != nullptr ? (std::norm(z[k]) + std::norm(z[(m - k) % m])) / 2 : std::norm(z[k]);
    if (fast && !FastFft(power, true))
        return LagProductsByFft(x, y, n, false);
    if (!fast)
        Fft(power, true);
    std::vector<double> products(n);
    for (std::size_t k = 0; k < n; ++k)
        products[k] = power[k].real();
    return products;
}

// The sum over one or two series yc of (1/n) sum_i yc_i yc_{i+k}, divided
// by `chains`, for every lag k < n, from their lag products.
std::vector<double> MeanAutocovarianceByFft(const std::vector<std::vector<double>>& series, double chains)
{
    const std::size_t n = series.front().size();
    const std::size_t m = FftLength(n);
    std::vector<double> acov =
        LagProductsByFft(series[0].data(), series.size() > 1 ? series[1].data() : nullptr, n,
                         fastPaths.load(std::memory_order_relaxed));
    for (std::size_t k = 0; k < n; ++k)
        acov[k] = acov[k] / static_cast<double>(m) / static_cast<double>(n) / chains;
    return acov;
}

// The sum over the centred series of their autocovariances at every lag
// below n by FFT, two series per transform, each divided by `chains`: zero
// at every lag for no series.
std::vector<double> SummedAutocovarianceByFft(const std::vector<std::vector<double>>& centred, double chains,
                                              std::size_t n)
{
    std::vector<double> sum(n, 0.0);
    for (std::size_t c = 0; c < centred.size(); c += 2) {
        const std::vector<std::vector<double>> pair(
            centred.begin() + static_cast<std::ptrdiff_t>(c),
            centred.begin() + static_cast<std::ptrdiff_t>(std::min(c + 2, centred.size())));
        const std::vector<double> acov = MeanAutocovarianceByFft(pair, chains);
        for (std::size_t j = 0; j < n; ++j)
            sum[j] += acov[j];
    }
    return sum;
}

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

// One series less its mean, with the sums over i of yc[i] yc[i + k] of
// the lags asked for so far, worked out a block of kLagBlock lags at a time
// from lag 0 on. The sums of a lag are the same doubles whichever set of
// series asks for them, so the halves of the chains keep theirs for every
// ESS taken over them (all chains' halves, each chain's own two).
class CentredSeries {
public:
    explicit CentredSeries(std::span<const double> x)
    {
        const double m = Mean(x);
        if (SampleVariance(x, m) == 0)
            return;  // a flat series has zero autocovariance at every lag
        yc_.resize(x.size());
        for (std::size_t i = 0; i < x.size(); ++i)
            yc_[i] = x[i] - m;
    }
    CentredSeries(const CentredSeries&) = delete;
    CentredSeries& operator=(const CentredSeries&) = delete;

    bool Flat() const { return yc_.empty(); }

    // LagProductsByFft of this series and `partner` (null for none), kept
    // for the next call with the same partner: one chain's two halves are
    // paired alike in the ESS of all halves and in that of their chain.
    const std::vector<double>& LagProductsWith(const CentredSeries* partner)
    {
        if (products_.empty() || productsPartner_ != partner) {
            products_ = LagProductsByFft(yc_.data(), partner != nullptr ? partner->yc_.data() : nullptr,
                                         yc_.size(), fastPaths.load(std::memory_order_relaxed));
            productsPartner_ = partner;
        }
        return products_;
    }

    // The sums of lags k0 to k0 + count - 1, k0 a multiple of kLagBlock
    // and count min(kLagBlock, n - k0).
    const double* LagSumsAt(std::size_t k0, std::size_t count)
    {
        while (sums_.size() < k0 + count) {
            const std::size_t from = sums_.size();
            const std::size_t block = std::min<std::size_t>(kLagBlock, yc_.size() - from);
            double sums[kLagBlock] = {};
            LagSums(yc_, from, block, sums);
            sums_.insert(sums_.end(), sums, sums + block);
        }
        return sums_.data() + k0;
    }

private:
    // sums[j] = sum over i of y[i] y[i + k0 + j], as the sum of the terms of
    // even i plus that of the terms of odd i, each in increasing order: two
    // independent sums per lag that the compiler can keep in one register
    // pair. One pass holds every lag of a block of kPlainLags while all of
    // them have a partner; the rest of each lag follows alone. Where the
    // processor has 256-bit registers, one pass holds all kLagBlock lags,
    // four to a register: each lag's two sums get the same products in the
    // same order, so the same bits.
    static void LagSums(const std::vector<double>& y, std::size_t k0, std::size_t count, double* sums)
    {
        const std::size_t n = y.size();
        const double* yp = y.data();
        double even[kLagBlock] = {};
        double odd[kLagBlock] = {};
        std::size_t from[kLagBlock] = {};  // where each lag's rest begins
        if (count == kLagBlock && WideLagSums()) {
            const std::size_t i = WideSharedPass(yp, k0, n - (k0 + count - 1), even, odd);
            std::fill(std::begin(from), std::end(from), i);
        } else {
            for (std::size_t j0 = 0; j0 < count; j0 += kPlainLags) {
                const std::size_t block = std::min(kPlainLags, count - j0);
                if (block != kPlainLags)
                    continue;
                const std::size_t shared = n - (k0 + j0 + block - 1);
                std::size_t i = 0;
                for (; i + 1 < shared; i += 2) {
                    const double a = yp[i];
                    const double b = yp[i + 1];
                    const double* partner = yp + i + k0 + j0;
                    for (std::size_t j = 0; j < kPlainLags; ++j) {
                        even[j0 + j] += a * partner[j];
                        odd[j0 + j] += b * partner[j + 1];
                    }
                }
                std::fill(from + j0, from + j0 + block, i);
            }
        }
        for (std::size_t j = 0; j < count; ++j) {
            for (std::size_t t = from[j]; t < n - (k0 + j); ++t)
                (t % 2 == 0 ? even[j] : odd[j]) += yp[t] * yp[t + k0 + j];
            sums[j] = even[j] + odd[j];
        }
    }

    std::vector<double> yc_;                          // empty for a flat series
    std::vector<double> sums_;                        // lags 0 to sums_.size() - 1
    std::vector<double> products_;                    // empty until LagProductsWith is called
    const CentredSeries* productsPartner_ = nullptr;  // the partner of products_
};

// The centred series of each of `chains`, in order.
std::vector<std::unique_ptr<CentredSeries>> CentreEach(Chains chains)
{
    std::vector<std::unique_ptr<CentredSeries>> series;
    series.reserve(chains.size());
    for (std::span<const double> chain : chains)
        series.push_back(std::make_unique<CentredSeries>(chain));
    return series;
}

// The autocovariances of each chain, (1/n) sum_i yc_i yc_{i+k} with yc the
// draws less the chain's mean, averaged over the chains. Lags are summed
// only when first asked for, since Geyer's truncation rarely needs more than
// a few dozen; each lag's sum runs over i in increasing order.
class MeanAutocovariance {
public:
    // The chains' centred series, borrowed; all of them equally long.
    MeanAutocovariance(std::vector<CentredSeries*> series, std::size_t n)
        : n_(n), chains_(static_cast<double>(series.size()))
    {
        for (CentredSeries* s : series)
            if (!s->Flat())
                series_.push_back(s);
    }

    double At(std::size_t k)
    {
        if (k >= kDirectLags)
            return FromFft(k);
        while (means_.size() <= k)
            Extend();
        return means_[k];
    }

private:
    double FromFft(std::size_t k)
    {
        // The series two to a transform, in order, as
        // SummedAutocovarianceByFft pairs them.
        if (fftMeans_.empty()) {
            fftMeans_.assign(n_, 0.0);
            const double m = static_cast<double>(FftLength(n_));
            for (std::size_t c = 0; c < series_.size(); c += 2) {
                const CentredSeries* partner = c + 1 < series_.size() ? series_[c + 1] : nullptr;
                const std::vector<double>& products = series_[c]->LagProductsWith(partner);
                for (std::size_t j = 0; j < n_; ++j)
                    fftMeans_[j] += products[j] / m / static_cast<double>(n_) / chains_;
            }
        }
        return fftMeans_[k];
    }

    void Extend()
    {
        const std::size_t k0 = means_.size();
        const std::size_t count = std::min<std::size_t>(kLagBlock, n_ - k0);
        std::vector<double> total(count, 0.0);
        for (CentredSeries* s : series_) {
            const double* sums = s->LagSumsAt(k0, count);
            for (std::size_t j = 0; j < count; ++j)
                total[j] += sums[j] / static_cast<double>(n_);
        }
        for (std::size_t j = 0; j < count; ++j)
            means_.push_back(total[j] / chains_);
    }

    std::size_t n_;
    double chains_ = 1;
    std::vector<CentredSeries*> series_;  // the chains that are not flat
    std::vector<double> means_;           // lags below kDirectLags, summed directly
    std::vector<double> fftMeans_;        // every lag, by FFT, once a lag beyond them is asked for
};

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

double EssOfHalves(Chains chains)
{
    return EssOfChains(SplitChains(chains));
}

bool AnyNotFinite(Chains chains)
{
    return std::any_of(chains.begin(), chains.end(), [](std::span<const double> draws) {
        return std::any_of(draws.begin(), draws.end(), [](double v) { return !std::isfinite(v); });
    });
}

// The draws of every chain end to end, chain after chain; a single chain
// is read where it lies.
class Pooled {
public:
    explicit Pooled(Chains chains)
    {
        if (chains.size() == 1) {
            draws_ = chains[0];
            return;
        }
        for (std::span<const double> chain : chains)
            copy_.insert(copy_.end(), chain.begin(), chain.end());
        draws_ = copy_;
    }
    Pooled(const Pooled&) = delete;
    Pooled& operator=(const Pooled&) = delete;

    std::span<const double> Draws() const { return draws_; }

private:
    std::vector<double> copy_;
    std::span<const double> draws_;
};

// R's median: the mean of the two middle draws for an even count.
double Median(std::span<const double> sorted)
{
    const std::size_t n = sorted.size();
    if (n % 2 == 1)
        return sorted[n / 2];
    return (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

// R's default (type 7) quantile: linear between the sorted draws at
// 1 + (n - 1) p, counting from 1.
double InterpolatedQuantile(std::span<const double> sorted, double p)
{
    const double index = 1 + static_cast<double>(sorted.size() - 1) * p;
    const double lo = std::floor(index);
    const double hi = std::ceil(index);
    const double qs = sorted[static_cast<std::size_t>(lo) - 1];
    const double upper = sorted[static_cast<std::size_t>(hi) - 1];
    if (!(index > lo) || upper == qs)
        return qs;
    const double h = index - lo;
    return (1 - h) * qs + h * upper;
}

// An unsigned key that orders like the double: the sign bit set for
// non-negative values, every bit flipped for negative ones.
std::uint64_t OrderKey(double v)
{
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    return (u >> 63) != 0 ? ~u : u | (std::uint64_t{1} << 63);
}

// The double whose key OrderKey gave.
double FromOrderKey(std::uint64_t key)
{
    const std::uint64_t u = (key >> 63) != 0 ? key & ~(std::uint64_t{1} << 63) : ~key;
    double v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

struct Keyed {
    std::uint64_t key;
    std::uint32_t index;
};

constexpr int kDigitBits = 11;
constexpr std::size_t kDigitValues = std::size_t{1} << kDigitBits;
constexpr int kDigits = (64 + kDigitBits - 1) / kDigitBits;

// R-hat of the chains split in halves: between-half variance of the half
// means against the mean within-half variance. The grand mean and the mean
// of the variances are plain sums in order, so one chain's two halves give
// (m1 + m2) / 2 and (v1 + v2) / 2.
double RhatOfSplit(Chains chains)
{
    const std::vector<std::span<const double>> halves = SplitChains(chains);
    if (NoSpreadOrNotFinite(halves))
        return kNaN;
    std::vector<double> means, variances;
    for (std::span<const double> half : halves) {
        means.push_back(Mean(half));
        variances.push_back(SampleVariance(half, means.back()));
    }
    const double niter = static_cast<double>(halves[0].size());
    const double grand = PlainMean(means);
    double betweenMeans = 0;
    for (double m : means)
        betweenMeans += (m - grand) * (m - grand);
    const double varBetween = niter * (betweenMeans / static_cast<double>(means.size() - 1));
    const double varWithin = PlainMean(variances);
    return std::sqrt((varBetween / varWithin + niter - 1) / niter);
}

// The pooled draws in ascending order, each with its place among them
// (chain c's draw i at c * n + i).
struct SortedChain {
    std::vector<double> values;
    std::vector<std::uint32_t> positions;
};

// The values in ascending order with their positions, by a least significant
// digit radix sort: reads and writes run through memory in order, where a
// comparison sort or a search per value would wait on scattered reads. A
// digit that every value shares is skipped. The sort is stable, so equal
// values keep the order of their positions; the last pass writes the values
// and positions themselves.
SortedChain SortChain(std::span<const double> values)
{
    const std::size_t n = values.size();
    auto items = std::make_unique_for_overwrite<Keyed[]>(n);
    auto spare = std::make_unique_for_overwrite<Keyed[]>(n);
    std::vector<std::array<std::uint32_t, kDigitValues>> counts(kDigits);
    for (auto& c : counts)
        c.fill(0);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t key = OrderKey(values[i]);
        items[i] = {key, static_cast<std::uint32_t>(i)};
        for (int d = 0; d < kDigits; ++d)
            ++counts[static_cast<std::size_t>(d)][(key >> (d * kDigitBits)) & (kDigitValues - 1)];
    }
    std::vector<int> moving;  // the digits that some values do not share
    for (int d = 0; d < kDigits; ++d) {
        const auto& c = counts[static_cast<std::size_t>(d)];
        if (std::find(c.begin(), c.end(), static_cast<std::uint32_t>(n)) == c.end())
            moving.push_back(d);
    }
    SortedChain sorted;
    sorted.values.resize(n);
    sorted.positions.resize(n);
    for (std::size_t m = 0; m < moving.size(); ++m) {
        const int d = moving[m];
        auto& c = counts[static_cast<std::size_t>(d)];
        std::uint32_t next = 0;
        for (std::uint32_t& slot : c) {
            const std::uint32_t here = slot;
            slot = next;
            next += here;
        }
        const int shift = d * kDigitBits;
        if (m + 1 < moving.size()) {
            for (std::size_t i = 0; i < n; ++i)
                spare[c[(items[i].key >> shift) & (kDigitValues - 1)]++] = items[i];
            std::swap(items, spare);
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint32_t at = c[(items[i].key >> shift) & (kDigitValues - 1)]++;
                sorted.values[at] = FromOrderKey(items[i].key);
                sorted.positions[at] = items[i].index;
            }
            return sorted;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        sorted.values[i] = FromOrderKey(items[i].key);
        sorted.positions[i] = items[i].index;
    }
    return sorted;
}

// Where each pooled draw of `chains` chains of n draws goes among the split
// chains' halves end to end, chain c's two halves from c * 2 (n / 2) on;
// kMiddle for an odd chain's middle draw, which no half holds.
constexpr std::uint32_t kMiddle = std::numeric_limits<std::uint32_t>::max();

std::vector<std::uint32_t> HalfPlaces(std::size_t chains, std::size_t n)
{
    const std::size_t h = n / 2;
    std::vector<std::uint32_t> places;
    places.reserve(chains * n);
    for (std::size_t c = 0; c < chains; ++c)
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t at = c * 2 * h + (i < h ? i : i - (n - 2 * h));
            places.push_back(n % 2 == 1 && i == h ? kMiddle : static_cast<std::uint32_t>(at));
        }
    return places;
}

// The normal scores of the ranks among s draws, ties' average ranks
// included, as NormalScoresOfHalves computes them: the draws ranked ranked
// + 1 to ranked + count share the rank m / 2 with m = 2 ranked + 1 + count
// (the sum of two integers below 2^53, halved, is exact), whose score
// NormalQuantile((m / 2 - 3/8) / (s + 1/4)) is kept at m once computed.
// Every row of a summary ranks equally many draws, twice, so the table of
// each count is shared by every call: an entry is the same double whoever
// computes it first. The last few counts asked for are kept.
class RankScores {
public:
    RankScores(std::size_t s, double denominator) : s_(s), denominator_(denominator), scores_(2 * s + 1)
    {
        for (std::atomic<double>& score : scores_)
            score.store(kNotYet, std::memory_order_relaxed);
    }

    static std::shared_ptr<RankScores> For(std::size_t s, double denominator)
    {
        static std::mutex mutex;
        static std::vector<std::shared_ptr<RankScores>> kept;
        const std::lock_guard lock(mutex);
        for (const std::shared_ptr<RankScores>& t : kept)
            if (t->s_ == s)
                return t;
        if (kept.size() == kKept)
            kept.erase(kept.begin());
        return kept.emplace_back(std::make_shared<RankScores>(s, denominator));
    }

    // The score of the draws after `ranked` others, `count` of them tied.
    double At(std::size_t ranked, std::size_t count)
    {
        std::atomic<double>& entry = scores_[2 * ranked + 1 + count];
        double score = entry.load(std::memory_order_relaxed);
        if (std::isnan(score)) {
            score = Score(ranked, count, denominator_);
            entry.store(score, std::memory_order_relaxed);
        }
        return score;
    }

    // The score computed afresh: the plain way.
    static double Score(std::size_t ranked, std::size_t count, double denominator)
    {
        const double rank = (static_cast<double>(ranked + 1) + static_cast<double>(ranked + count)) / 2;
        return NormalQuantile((rank - kRankOffset) / denominator);
    }

    // Counts below this take each score afresh: their table would save
    // little and crowd out the large ones.
    static constexpr std::size_t kFrom = 4096;

private:
    static constexpr std::size_t kKept = 4;
    // No rank in (0, s] has a score that is not a number.
    static constexpr double kNotYet = std::numeric_limits<double>::quiet_NaN();

    const std::size_t s_;
    const double denominator_;
    std::vector<std::atomic<double>> scores_;  // at 2 ranked + 1 + count
};

// Normal scores of the split chains' draws, placed by HalfPlaces, from the
// pooled draws in ascending order with their positions: each draw's average
// rank among all the halves' draws (an odd chain's middle draw takes no
// rank), through Blom's offset and the normal quantile.
std::vector<double> NormalScoresOfHalves(std::span<const double> values,
                                         std::span<const std::uint32_t> positions,
                                         const std::vector<std::uint32_t>& places, std::size_t n)
{
    const std::size_t total = values.size();
    const std::size_t s = 2 * (n / 2) * (total / n);
    const double denominator = (static_cast<double>(s) - 2 * kRankOffset) + 1;
    std::vector<double> z(s);
    std::shared_ptr<RankScores> table;
    if (s >= RankScores::kFrom && fastPaths.load(std::memory_order_relaxed))
        table = RankScores::For(s, denominator);
    std::size_t ranked = 0;  // draws ranked below the current run of equal ones
    for (std::size_t j = 0; j < total;) {
        std::size_t k = j;
        std::size_t count = 0;
        for (; k < total && values[k] == values[j]; ++k)
            count += places[positions[k]] != kMiddle;
        if (count > 0) {
            const double score =
                table ? table->At(ranked, count) : RankScores::Score(ranked, count, denominator);
            for (; j < k; ++j)
                if (const std::uint32_t at = places[positions[j]]; at != kMiddle)
                    z[at] = score;
        }
        ranked += count;
        j = k;
    }
    return z;
}

// |draw - median| of every draw in ascending order, merged outward from the
// median so that no second sort is needed (|a - b| is the same double as
// |b - a|, and both sides grow monotonically away from the median).
SortedChain FoldedAscending(const SortedChain& sorted)
{
    const std::vector<double>& v = sorted.values;
    const double median = Median(v);
    SortedChain folded;
    folded.values.reserve(v.size());
    folded.positions.reserve(v.size());
    std::size_t right = static_cast<std::size_t>(std::lower_bound(v.begin(), v.end(), median) - v.begin());
    std::size_t left = right;  // v[left - 1] is the next draw below the median
    while (left > 0 || right < v.size()) {
        const double below = left > 0 ? std::fabs(v[left - 1] - median) : kNaN;
        const double above = right < v.size() ? std::fabs(v[right] - median) : kNaN;
        if (right >= v.size() || (left > 0 && below <= above)) {
            --left;
            folded.values.push_back(below);
            folded.positions.push_back(sorted.positions[left]);
        } else {
            folded.values.push_back(above);
            folded.positions.push_back(sorted.positions[right]);
            ++right;
        }
    }
    return folded;
}

// Geyer's initial monotone sequence estimate of the ESS of nchains chains of
// niter draws, from the mean autocovariance at each lag (asked for in
// increasing lags, as far as the sequence needs) and the variance of the
// chains' means.
template <typename Autocovariance>
double GeyerEss(std::size_t n, std::size_t chains, double varOfMeans, Autocovariance&& acov)
{
    const double niter = static_cast<double>(n);
    const double nchains = static_cast<double>(chains);
    const double meanVar = acov(0) * niter / (niter - 1);
    double varPlus = meanVar * (niter - 1) / niter;
    if (chains > 1)
        varPlus += varOfMeans;

    // rho[k], the autocorrelation at lag k, over Geyer's initial positive
    // sequence: pairs of lags (2m, 2m + 1) while their sum stays positive.
    // Lags never reached stay 0; the vector grows only as far as the
    // sequence goes, one pair ahead.
    std::vector<double> rho(2, 0.0);
    std::size_t t = 0;
    double even = 1;
    rho[0] = even;
    double odd = 1 - (meanVar - acov(1)) / varPlus;
    rho[1] = odd;
    while (t + 5 < n && !std::isnan(even + odd) && even + odd > 0) {
        t += 2;
        rho.resize(t + 2, 0.0);
        even = 1 - (meanVar - acov(t)) / varPlus;
        odd = 1 - (meanVar - acov(t + 1)) / varPlus;
        if (even + odd >= 0) {
            rho[t] = even;
            rho[t + 1] = odd;
        }
    }
    const std::size_t maxT = t;
    if (even > 0)
        rho[maxT] = even;
    // Initial monotone sequence: no pair sum above the one before it.
    for (t = 2; t + 2 <= maxT; t += 2) {
        if (rho[t] + rho[t + 1] > rho[t - 2] + rho[t - 1]) {
            rho[t] = (rho[t - 2] + rho[t - 1]) / 2;
            rho[t + 1] = rho[t];
        }
    }
    double sum = 0;
    for (std::size_t k = 0; k < std::max<std::size_t>(maxT, 1); ++k)
        sum += rho[k];
    const double draws = nchains * niter;
    // The last even lag enters once: this lowers the variance for antithetic
    // chains. The bound caps the ESS at draws * log10(draws).
    const double tau = std::max(-1 + 2 * sum + rho[maxT], 1 / cmmn::log10(draws));
    return draws / tau;
}

// The ESS of chains of n draws from their centred series and the variance
// of their means (0 for one chain).
double EssOfCentred(std::size_t n, std::size_t chains, double varOfMeans, std::vector<CentredSeries*> series)
{
    MeanAutocovariance acov(std::move(series), n);
    return GeyerEss(n, chains, varOfMeans, [&acov](std::size_t k) { return acov.At(k); });
}

std::vector<CentredSeries*> Borrowed(const std::vector<std::unique_ptr<CentredSeries>>& series)
{
    std::vector<CentredSeries*> borrowed;
    for (const std::unique_ptr<CentredSeries>& s : series)
        borrowed.push_back(s.get());
    return borrowed;
}

// Whether the counts of set bits take the processor's population count
// instruction: it has one and the fast paths are on. A count is an integer,
// the same whichever way it is taken.
bool CountingInstruction()
{
#if defined(__x86_64__)
    static const bool popcnt = __builtin_cpu_supports("popcnt");
    return popcnt && fastPaths.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

// IndicatorHalf::Pairs by the population count instruction: the ones of
// each word ANDed with the bits q words and r places on.
#if defined(__x86_64__)
__attribute__((target("popcnt")))
#endif
std::size_t
PairsCounted(const std::uint64_t* words, std::size_t size, std::size_t q, unsigned r)
{
    std::size_t pairs = 0;
    for (std::size_t w = 0; w + q + 1 < size; ++w) {
        std::uint64_t later = words[w + q] >> r;
        if (r != 0)
            later |= words[w + q + 1] << (64 - r);
        pairs += static_cast<std::size_t>(__builtin_popcountll(words[w] & later));
    }
    return pairs;
}

// One half of the indicator draw <= limit as bits, with the running counts
// that give the sums over any stretch: for a 0/1 series the lag products
// are counts of pairs, one AND and one population count per 64 draws.
class IndicatorHalf {
public:
    IndicatorHalf(std::span<const double> half, double limit)
        : n_(half.size()), words_((half.size() + 63) / 64 + 1, 0), wordsBefore_(words_.size() + 1, 0)
    {
        // Each word's bits gathered in a register, then stored once.
        for (std::size_t w = 0; w * 64 < n_; ++w) {
            const std::size_t end = std::min(n_, w * 64 + 64);
            std::uint64_t bits = 0;
            for (std::size_t i = w * 64; i < end; ++i)
                bits |= static_cast<std::uint64_t>(half[i] <= limit) << (i - w * 64);
            words_[w] = bits;
        }
        for (std::size_t w = 0; w < words_.size(); ++w)
            wordsBefore_[w + 1] = wordsBefore_[w] + Ones(words_[w]);
        mean_ = static_cast<double>(Ones()) / static_cast<double>(n_);
    }

    std::size_t Ones() const { return wordsBefore_.back(); }
    double Mean() const { return mean_; }

    // (1/n) sum over i < n - k of (b_i - mean)(b_{i+k} - mean), from
    // exact counts: pairs both 1, ones among the first and the last n - k.
    double Autocovariance(std::size_t k) const
    {
        const std::size_t pairs = Pairs(k);
        const std::size_t first = Before(n_ - k);
        const std::size_t last = Ones() - Before(k);
        const double m = mean_;
        return (static_cast<double>(pairs) - m * static_cast<double>(first + last) +
                static_cast<double>(n_ - k) * m * m) /
               static_cast<double>(n_);
    }

    // The draws as 0 and 1 less their mean, for the FFT of far lags.
    std::vector<double> Centred() const
    {
        std::vector<double> yc(n_);
        for (std::size_t i = 0; i < n_; ++i)
            yc[i] = static_cast<double>((words_[i / 64] >> (i % 64)) & 1) - mean_;
        return yc;
    }

private:
    // Ones among the first i draws.
    std::size_t Before(std::size_t i) const
    {
        const std::size_t w = i / 64;
        const unsigned r = static_cast<unsigned>(i % 64);
        const std::uint64_t partial = r == 0 ? 0 : words_[w] & ((std::uint64_t{1} << r) - 1);
        return wordsBefore_[w] + Ones(partial);
    }

    // Set bits of a word by adding neighbouring bit counts in parallel: the
    // baseline instruction set has no population count instruction.
    static std::size_t Ones(std::uint64_t x)
    {
        x = x - ((x >> 1) & 0x5555555555555555u);
        x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
        x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
        return static_cast<std::size_t>((x * 0x0101010101010101u) >> 56);
    }

    // Ones at both i and i + k: the bits ANDed with themselves k places on.
    std::size_t Pairs(std::size_t k) const
    {
        const std::size_t q = k / 64;
        const unsigned r = static_cast<unsigned>(k % 64);
        if (CountingInstruction())
            return PairsCounted(words_.data(), words_.size(), q, r);
        std::size_t pairs = 0;
        for (std::size_t w = 0; w + q + 1 < words_.size(); ++w) {
            std::uint64_t later = words_[w + q] >> r;
            if (r != 0)
                later |= words_[w + q + 1] << (64 - r);
            pairs += Ones(words_[w] & later);
        }
        return pairs;
    }

    std::size_t n_;
    std::vector<std::uint64_t> words_;      // one spare zero word past the end
    std::vector<std::size_t> wordsBefore_;  // ones in the words before each
    double mean_ = 0;
};

// The ESS of the indicator draw <= limit over the split chains. Means and
// autocovariances of the halves are plain sums in order, so one chain's two
// halves give (a + b) / 2.
double EssBelow(Chains chains, double limit)
{
    if (AnyNotFinite(chains))
        return kNaN;
    std::vector<IndicatorHalf> halves;
    std::size_t ones = 0;
    for (std::span<const double> half : SplitChains(chains)) {
        halves.emplace_back(half, limit);
        ones += halves.back().Ones();
    }
    const std::size_t h = chains[0].size() / 2;
    const double count = static_cast<double>(halves.size());
    // A constant indicator has no variance to estimate.
    if (h < 3 || ones == 0 || ones == h * halves.size())
        return kNaN;
    std::vector<double> means;
    for (const IndicatorHalf& half : halves)
        means.push_back(half.Mean());
    const double varOfMeans = SampleVariance(means, PlainMean(means));
    std::vector<double> far;
    return GeyerEss(h, halves.size(), varOfMeans, [&](std::size_t k) {
        if (k < kDirectLags) {
            double sum = 0;
            for (const IndicatorHalf& half : halves)
                sum += half.Autocovariance(k);
            return sum / count;
        }
        if (far.empty()) {
            std::vector<std::vector<double>> centred;
            for (const IndicatorHalf& half : halves)
                centred.push_back(half.Centred());
            far = SummedAutocovarianceByFft(centred, count, h);
        }
        return far[k];
    });
}

double EssQuantileOf(Chains chains, std::span<const double> sorted, double p)
{
    if (p == 1)
        p = (static_cast<double>(sorted.size()) - 0.5) / static_cast<double>(sorted.size());
    return EssBelow(chains, InterpolatedQuantile(sorted, p));
}

// The quantile's error from its own ESS.
double McseFromEss(std::span<const double> sorted, double p, double ess)
{
    if (std::isnan(ess))
        return kNaN;
    const double a = ess * p + 1;
    const double b = ess * (1 - p) + 1;
    const double s = static_cast<double>(sorted.size());
    const double lowerPos = std::max(std::floor(BetaQuantile(kBelowOneSd, a, b) * s), 1.0);
    const double upperPos = std::min(std::ceil(BetaQuantile(kAboveOneSd, a, b) * s), s);
    return (sorted[static_cast<std::size_t>(upperPos) - 1] - sorted[static_cast<std::size_t>(lowerPos) - 1]) /
           2;
}

// The bulk and the tail: the normal scores of the draws and of their
// distances from the pooled median, each as the split R-hat takes them.
double BulkRhat(const SortedChain& sorted, const std::vector<std::uint32_t>& places, std::size_t n)
{
    const std::vector<double> z = NormalScoresOfHalves(sorted.values, sorted.positions, places, n);
    return RhatOfSplit(Blocks(z, sorted.values.size() / n));
}

double TailRhat(const SortedChain& sorted, const std::vector<std::uint32_t>& places, std::size_t n)
{
    const SortedChain folded = FoldedAscending(sorted);
    const std::vector<double> z = NormalScoresOfHalves(folded.values, folded.positions, places, n);
    return RhatOfSplit(Blocks(z, sorted.values.size() / n));
}

// The chains as one span of spans, a single one in place.
Chains One(const std::span<const double>& chain)
{
    return Chains(&chain, 1);
}

// The split R-hat of `chains` chains of n draws from their pooled draws in
// ascending order.
double RhatOfSorted(const SortedChain& sorted, std::size_t chains, std::size_t n)
{
    const std::vector<std::uint32_t> places = HalfPlaces(chains, n);
    return std::max(BulkRhat(sorted, places, n), TailRhat(sorted, places, n));
}

// The pooled draws in ascending order without those of chain `left` (of n
// draws each), the later chains' positions moved down into its place: the
// order a sort of the other chains' pooled draws gives, since the radix sort
// keeps equal draws in the order of their positions, which leaving a chain
// out does not change.
SortedChain WithoutChain(const SortedChain& sorted, std::size_t left, std::size_t n)
{
    SortedChain rest;
    rest.values.reserve(sorted.values.size() - n);
    rest.positions.reserve(sorted.values.size() - n);
    for (std::size_t j = 0; j < sorted.values.size(); ++j) {
        const std::uint32_t at = sorted.positions[j];
        const std::size_t chain = at / n;
        if (chain == left)
            continue;
        rest.values.push_back(sorted.values[j]);
        rest.positions.push_back(chain > left ? static_cast<std::uint32_t>(at - n) : at);
    }
    return rest;
}

// EssOfChains of the halves (or any equally long chains) from their
// centred series, borrowed, in order.
double EssOfSplit(Chains halves, std::vector<CentredSeries*> series)
{
    const std::size_t n = halves.empty() ? 0 : halves[0].size();
    if (n < 3 || NoSpreadOrNotFinite(halves))
        return kNaN;
    double varOfMeans = 0;
    if (halves.size() > 1) {
        std::vector<double> means;
        for (std::span<const double> half : halves)
            means.push_back(Mean(half));
        varOfMeans = SampleVariance(means, Mean(means));
    }
    return EssOfCentred(n, halves.size(), varOfMeans, std::move(series));
}

// The chain whose mean lies farthest from the others' from each chain's
// mean and the square of its MCSE of the mean; no R-hat yet.
ChainDisagreement Farthest(const std::vector<double>& means, const std::vector<double>& variances)
{
    ChainDisagreement worst;
    const std::size_t m = means.size();
    const double others = static_cast<double>(m - 1);
    for (std::size_t c = 0; c < m; ++c) {
        double sum = 0, variance = 0;
        for (std::size_t j = 0; j < m; ++j)
            if (j != c) {
                sum += means[j];
                variance += variances[j];
            }
        const double z = (means[c] - sum / others) / std::sqrt(variances[c] + variance / (others * others));
        if (std::fabs(z) > std::fabs(worst.z) || (std::isnan(worst.z) && !std::isnan(z))) {
            worst.chain = static_cast<int>(c);
            worst.z = z;
        }
    }
    return worst;
}

// What SummariseChains takes from the raw draws' halves and
// MostDisagreeingChain from every chain's own: the ESS of the mean over all
// halves and (with perChain, of two chains or more) each chain's mean and
// MCSE of the mean squared, from one set of lag sums of each half.
struct RawFigures {
    double essMean = 0;
    std::vector<double> means, variances;
};

RawFigures RawFiguresOf(Chains chains, bool perChain)
{
    const std::vector<std::span<const double>> halves = SplitChains(chains);
    const std::vector<std::unique_ptr<CentredSeries>> series = CentreEach(halves);
    const std::vector<CentredSeries*> all = Borrowed(series);
    RawFigures raw;
    raw.essMean = EssOfSplit(halves, all);
    if (!perChain || chains.size() < 2)
        return raw;
    for (std::size_t c = 0; c < chains.size(); ++c) {
        const std::span<const std::span<const double>> own(halves.data() + 2 * c, 2);
        raw.means.push_back(Mean(chains[c]));
        const double ess = EssOfSplit(own, {all[2 * c], all[2 * c + 1]});
        const double mcse = std::sqrt(SampleVariance(chains[c], Mean(chains[c]))) / std::sqrt(ess);
        raw.variances.push_back(mcse * mcse);
    }
    return raw;
}

}  // namespace

double EssOfChains(std::span<const std::span<const double>> chains)
{
    const std::vector<std::unique_ptr<CentredSeries>> series = CentreEach(chains);
    return EssOfSplit(chains, Borrowed(series));
}

double EssMean(Chains chains)
{
    return EssOfHalves(chains);
}

double EssBulk(Chains chains)
{
    const SortedChain sorted = SortChain(Pooled(chains).Draws());
    const std::size_t n = chains[0].size();
    const std::vector<double> z =
        NormalScoresOfHalves(sorted.values, sorted.positions, HalfPlaces(chains.size(), n), n);
    return EssOfHalves(Blocks(z, chains.size()));
}

double EssQuantile(Chains chains, double p)
{
    return EssQuantileOf(chains, SortChain(Pooled(chains).Draws()).values, p);
}

double EssTail(Chains chains)
{
    const SortedChain sorted = SortChain(Pooled(chains).Draws());
    return std::min(EssQuantileOf(chains, sorted.values, kTailLow),
                    EssQuantileOf(chains, sorted.values, kTailHigh));
}

double SplitRhat(Chains chains)
{
    return RhatOfSorted(SortChain(Pooled(chains).Draws()), chains.size(), chains[0].size());
}

double McseMean(Chains chains)
{
    const Pooled pooled(chains);
    return std::sqrt(SampleVariance(pooled.Draws(), Mean(pooled.Draws()))) / std::sqrt(EssMean(chains));
}

double McseQuantile(Chains chains, double p)
{
    const SortedChain sorted = SortChain(Pooled(chains).Draws());
    return McseFromEss(sorted.values, p, EssQuantileOf(chains, sorted.values, p));
}

double EssMean(std::span<const double> chain)
{
    return EssMean(One(chain));
}

double EssBulk(std::span<const double> chain)
{
    return EssBulk(One(chain));
}

double EssQuantile(std::span<const double> chain, double p)
{
    return EssQuantile(One(chain), p);
}

double EssTail(std::span<const double> chain)
{
    return EssTail(One(chain));
}

double SplitRhat(std::span<const double> chain)
{
    return SplitRhat(One(chain));
}

double McseMean(std::span<const double> chain)
{
    return McseMean(One(chain));
}

double McseQuantile(std::span<const double> chain, double p)
{
    return McseQuantile(One(chain), p);
}

Interval ShortestInterval(std::span<const double> sorted, double mass)
{
    const std::size_t n = sorted.size();
    if (n < 2)
        return {sorted[0], sorted[0]};
    const double wanted = std::nearbyint(static_cast<double>(n) * mass);
    const std::size_t gap =
        static_cast<std::size_t>(std::max(1.0, std::min(static_cast<double>(n - 1), wanted)));
    std::size_t best = 0;
    for (std::size_t i = 1; i + gap < n; ++i)
        if (sorted[i + gap] - sorted[i] < sorted[best + gap] - sorted[best])
            best = i;
    return {sorted[best], sorted[best + gap]};
}

namespace {

// SummariseChains, and with `compare` MostDisagreeingChain too, from one
// pooled sort and one set of lag sums of the raw halves.
ChainsFigures Figures(Chains chains, bool compare, bool threads)
{
    const Pooled pooled(chains);
    const SortedChain sorted = SortChain(pooled.Draws());
    const std::vector<double>& v = sorted.values;
    const std::size_t length = chains[0].size();
    const std::vector<std::uint32_t> places = HalfPlaces(chains.size(), length);
    // The two rank normalisations and the two ESS over real values each take
    // passes over every draw: they run on threads of their own while this
    // one takes the order statistics and the indicator ESS.
    const auto start = [threads](auto task) {
        return std::async(threads ? std::launch::async : std::launch::deferred, task);
    };
    auto bulk = start([&sorted, &places, length] {
        const std::vector<double> z = NormalScoresOfHalves(sorted.values, sorted.positions, places, length);
        const std::vector<std::span<const double>> blocks = Blocks(z, sorted.values.size() / length);
        return std::pair{EssOfHalves(blocks), RhatOfSplit(blocks)};
    });
    auto tailRhat = start([&sorted, &places, length] { return TailRhat(sorted, places, length); });
    auto raw = start([chains, compare, &sorted, length] {
        RawFigures figures = RawFiguresOf(chains, compare);
        ChainDisagreement worst;
        if (compare && chains.size() > 1) {
            worst = Farthest(figures.means, figures.variances);
            if (worst.chain >= 0)
                worst.rhatWithout =
                    RhatOfSorted(WithoutChain(sorted, static_cast<std::size_t>(worst.chain), length),
                                 chains.size() - 1, length);
        }
        return std::pair{figures.essMean, worst};
    });

    ChainsFigures f;
    ChainSummary& s = f.summary;
    const int n = static_cast<int>(v.size());
    s.mean = Mean(pooled.Draws());
    s.sd = std::sqrt(SampleVariance(pooled.Draws(), s.mean));
    s.q025 = cmmn::Quantile(v.data(), n, 0.025);
    s.q25 = cmmn::Quantile(v.data(), n, 0.25);
    s.q50 = cmmn::Quantile(v.data(), n, 0.5);
    s.q75 = cmmn::Quantile(v.data(), n, 0.75);
    s.q975 = cmmn::Quantile(v.data(), n, 0.975);
    s.hpd = ShortestInterval(v, 0.95);
    s.essTail = std::min(EssQuantileOf(chains, v, kTailLow), EssQuantileOf(chains, v, kTailHigh));
    s.mcseMedian = McseFromEss(v, 0.5, EssQuantileOf(chains, v, 0.5));
    s.mcseQ025 = McseFromEss(v, 0.025, EssQuantileOf(chains, v, 0.025));
    s.mcseQ975 = McseFromEss(v, 0.975, EssQuantileOf(chains, v, 0.975));

    const auto [essBulk, bulkRhat] = bulk.get();
    s.essBulk = essBulk;
    s.rhat = std::max(bulkRhat, tailRhat.get());
    const auto [essMean, worst] = raw.get();
    s.mcseMean = s.sd / std::sqrt(essMean);
    f.disagreement = worst;
    return f;
}

}  // namespace

ChainSummary SummariseChains(Chains chains)
{
    return Figures(chains, false, true).summary;
}

ChainSummary SummariseChain(std::span<const double> chain)
{
    return SummariseChains(One(chain));
}

ChainsFigures SummariseAndCompareChains(Chains chains, bool threads)
{
    return Figures(chains, true, threads);
}

ChainDisagreement MostDisagreeingChain(Chains chains)
{
    if (chains.size() < 2)
        return {};
    std::vector<double> means, variances;
    for (std::span<const double> chain : chains) {
        means.push_back(Mean(chain));
        const double mcse = McseMean(chain);
        variances.push_back(mcse * mcse);
    }
    ChainDisagreement worst = Farthest(means, variances);
    if (worst.chain >= 0) {
        std::vector<std::span<const double>> rest(chains.begin(), chains.end());
        rest.erase(rest.begin() + worst.chain);
        worst.rhatWithout = SplitRhat(rest);
    }
    return worst;
}

void UseFastPaths(bool use)
{
    fastPaths.store(use, std::memory_order_relaxed);
}

}  // namespace Kestrane
