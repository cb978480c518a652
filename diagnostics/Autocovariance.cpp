#include "diagnostics/Autocovariance.h"

#include <algorithm>
#include <complex>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Kestrane::chains {

namespace {

// Lags whose sums are worked out at a time, and those one pass of the plain
// loop accumulates side by side.
constexpr std::size_t kLagBlock = 16;
constexpr std::size_t kPlainLags = 8;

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

}  // namespace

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

CentredSeries::CentredSeries(std::span<const double> x)
{
    const double m = Mean(x);
    mean_ = m;
    variance_ = SampleVariance(x, m);
    if (variance_ == 0)
        return;  // a flat series has zero autocovariance at every lag
    yc_.resize(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        yc_[i] = x[i] - m;
}

// LagProductsByFft of this series and `partner` (null for none), kept
// for the next call with the same partner: one chain's two halves are
// paired alike in the ESS of all halves and in that of their chain.
const std::vector<double>& CentredSeries::LagProductsWith(const CentredSeries* partner)
{
    if (products_.empty() || productsPartner_ != partner) {
        products_ = LagProductsByFft(yc_.data(), partner != nullptr ? partner->yc_.data() : nullptr,
                                     yc_.size(), fastPaths.load(std::memory_order_relaxed));
        productsPartner_ = partner;
    }
    return products_;
}

const double* CentredSeries::LagSumsAt(std::size_t k0, std::size_t count)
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

// sums[j] = sum over i of y[i] y[i + k0 + j], as the sum of the terms of
// even i plus that of the terms of odd i, each in increasing order: two
// independent sums per lag that the compiler can keep in one register
// pair. One pass holds every lag of a block of kPlainLags while all of
// them have a partner; the rest of each lag follows alone. Where the
// processor has 256-bit registers, one pass holds all kLagBlock lags,
// four to a register: each lag's two sums get the same products in the
// same order, so the same bits.
void CentredSeries::LagSums(const std::vector<double>& y, std::size_t k0, std::size_t count, double* sums)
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

std::vector<std::unique_ptr<CentredSeries>> CentreEach(Chains chains)
{
    std::vector<std::unique_ptr<CentredSeries>> series;
    series.reserve(chains.size());
    for (std::span<const double> chain : chains)
        series.push_back(std::make_unique<CentredSeries>(chain));
    return series;
}

std::vector<CentredSeries*> Borrowed(const std::vector<std::unique_ptr<CentredSeries>>& series)
{
    std::vector<CentredSeries*> borrowed;
    for (const std::unique_ptr<CentredSeries>& s : series)
        borrowed.push_back(s.get());
    return borrowed;
}

MeanAutocovariance::MeanAutocovariance(std::vector<CentredSeries*> series, std::size_t n)
    : n_(n), chains_(static_cast<double>(series.size()))
{
    for (CentredSeries* s : series)
        if (!s->Flat())
            series_.push_back(s);
}

double MeanAutocovariance::At(std::size_t k)
{
    if (k >= kDirectLags)
        return FromFft(k);
    while (means_.size() <= k)
        Extend();
    return means_[k];
}

double MeanAutocovariance::FromFft(std::size_t k)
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

void MeanAutocovariance::Extend()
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

}  // namespace Kestrane::chains
