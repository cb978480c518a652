#include "diagnostics/Ess.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "cmmn/Elementary.h"
#include "diagnostics/Autocovariance.h"
#include "diagnostics/RankNormalisation.h"

namespace Kestrane {

namespace chains {

namespace {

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

}  // namespace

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
        for (const CentredSeries* s : series)
            means.push_back(s->MeanOfDraws());
        varOfMeans = SampleVariance(means, Mean(means));
    }
    return EssOfCentred(n, halves.size(), varOfMeans, std::move(series));
}

double EssOfHalves(Chains chains)
{
    return EssOfChains(SplitChains(chains));
}

double EssQuantileOf(Chains chains, std::span<const double> sorted, double p)
{
    if (p == 1)
        p = (static_cast<double>(sorted.size()) - 0.5) / static_cast<double>(sorted.size());
    return EssBelow(chains, InterpolatedQuantile(sorted, p));
}

}  // namespace chains

using namespace chains;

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

}  // namespace Kestrane
