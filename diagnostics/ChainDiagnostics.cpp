#include "diagnostics/ChainDiagnostics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <future>
#include <limits>
#include <utility>
#include <vector>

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

// Lags whose sums one pass over a chain accumulates side by side.
constexpr std::size_t kLagBlock = 8;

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

// Unbiased variance around `centre`.
double SampleVariance(std::span<const double> x, double centre)
{
    double ss = 0;
    for (double v : x)
        ss += (v - centre) * (v - centre);
    return ss / static_cast<double>(x.size() - 1);
}

// The autocovariances of each chain, (1/n) sum_i yc_i yc_{i+k} with yc the
// draws less the chain's mean, averaged over the chains. Lags are summed
// only when first asked for, since Geyer's truncation rarely needs more than
// a few dozen; each lag's sum runs over i in increasing order.
class MeanAutocovariance {
public:
    explicit MeanAutocovariance(std::span<const std::span<const double>> chains) : n_(chains[0].size())
    {
        for (std::span<const double> chain : chains) {
            const double m = Mean(chain);
            if (SampleVariance(chain, m) == 0)
                continue;  // a flat chain has zero autocovariance at every lag
            std::vector<double> yc(chain.size());
            for (std::size_t i = 0; i < chain.size(); ++i)
                yc[i] = chain[i] - m;
            centred_.push_back(std::move(yc));
        }
        chains_ = static_cast<double>(chains.size());
    }

    double At(std::size_t k)
    {
        while (means_.size() <= k)
            Extend();
        return means_[k];
    }

private:
    void Extend()
    {
        const std::size_t k0 = means_.size();
        const std::size_t count = std::min<std::size_t>(kLagBlock, n_ - k0);
        std::vector<double> total(count, 0.0);
        for (const std::vector<double>& yc : centred_) {
            double sums[kLagBlock] = {};
            LagSums(yc, k0, count, sums);
            for (std::size_t j = 0; j < count; ++j)
                total[j] += sums[j] / static_cast<double>(n_);
        }
        for (std::size_t j = 0; j < count; ++j)
            means_.push_back(total[j] / chains_);
    }

    // sums[j] = sum over i of y[i] y[i + k0 + j], as the sum of the terms of
    // even i plus that of the terms of odd i, each in increasing order: two
    // independent sums per lag that the compiler can keep in one register
    // pair. One pass holds every lag of the block while all of them have a
    // partner; the rest of each lag follows alone.
    static void LagSums(const std::vector<double>& y, std::size_t k0, std::size_t count, double* sums)
    {
        const std::size_t n = y.size();
        const std::size_t shared = n - (k0 + count - 1);
        const double* yp = y.data();
        double even[kLagBlock] = {};
        double odd[kLagBlock] = {};
        std::size_t i = 0;
        if (count == kLagBlock) {
            for (; i + 1 < shared; i += 2) {
                const double a = yp[i];
                const double b = yp[i + 1];
                const double* partner = yp + i + k0;
                for (std::size_t j = 0; j < kLagBlock; ++j) {
                    even[j] += a * partner[j];
                    odd[j] += b * partner[j + 1];
                }
            }
        }
        for (std::size_t j = 0; j < count; ++j) {
            for (std::size_t t = i; t < n - (k0 + j); ++t)
                (t % 2 == 0 ? even[j] : odd[j]) += yp[t] * yp[t + k0 + j];
            sums[j] = even[j] + odd[j];
        }
    }

    std::size_t n_;
    double chains_ = 1;
    std::vector<std::vector<double>> centred_;
    std::vector<double> means_;
};

bool NoSpreadOrNotFinite(std::span<const std::span<const double>> chains)
{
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
}

// The two halves of n draws: [0, n/2) and [n - n/2, n).
struct Halves {
    std::span<const double> first, second;
};

Halves Split(std::span<const double> draws)
{
    const std::size_t h = draws.size() / 2;
    return {draws.subspan(0, h), draws.subspan(draws.size() - h, h)};
}

double EssOfHalves(std::span<const double> draws)
{
    const Halves halves = Split(draws);
    const std::span<const double> chains[] = {halves.first, halves.second};
    return EssOfChains(chains);
}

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

constexpr std::uint64_t kPlusZero = std::uint64_t{1} << 63;
constexpr std::uint64_t kMinusZero = ~kPlusZero;

// -0 and +0 are one value to a rank.
bool SameValue(std::uint64_t a, std::uint64_t b)
{
    return a == b || ((a == kPlusZero || a == kMinusZero) && (b == kPlusZero || b == kMinusZero));
}

struct Keyed {
    std::uint64_t key;
    std::uint32_t index;
};

constexpr int kDigitBits = 11;
constexpr std::size_t kDigitValues = std::size_t{1} << kDigitBits;
constexpr int kDigits = (64 + kDigitBits - 1) / kDigitBits;

// The values in ascending order with their positions, by a least significant
// digit radix sort: reads and writes run through memory in order, where a
// comparison sort or a search per value would wait on scattered reads. A
// digit that every value shares is skipped.
std::vector<Keyed> SortWithPositions(std::span<const double> values)
{
    const std::size_t n = values.size();
    std::vector<Keyed> items(n), spare(n);
    std::vector<std::array<std::uint32_t, kDigitValues>> counts(kDigits);
    for (auto& c : counts)
        c.fill(0);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t key = OrderKey(values[i]);
        items[i] = {key, static_cast<std::uint32_t>(i)};
        for (int d = 0; d < kDigits; ++d)
            ++counts[static_cast<std::size_t>(d)][(key >> (d * kDigitBits)) & (kDigitValues - 1)];
    }
    for (int d = 0; d < kDigits; ++d) {
        auto& c = counts[static_cast<std::size_t>(d)];
        if (std::find(c.begin(), c.end(), static_cast<std::uint32_t>(n)) != c.end())
            continue;
        std::uint32_t next = 0;
        for (std::uint32_t& slot : c) {
            const std::uint32_t here = slot;
            slot = next;
            next += here;
        }
        for (const Keyed& item : items)
            spare[c[(item.key >> (d * kDigitBits)) & (kDigitValues - 1)]++] = item;
        items.swap(spare);
    }
    return items;
}

// Normal scores of the draws of both halves, end to end: each draw's average
// rank among the 2h draws of the halves, through Blom's offset and the normal
// quantile.
std::vector<double> RankNormalisedHalves(std::span<const double> draws)
{
    const Halves halves = Split(draws);
    std::vector<double> values(halves.first.begin(), halves.first.end());
    values.insert(values.end(), halves.second.begin(), halves.second.end());
    const std::vector<Keyed> order = SortWithPositions(values);
    const std::size_t s = order.size();
    const double denominator = (static_cast<double>(s) - 2 * kRankOffset) + 1;
    std::vector<double> z(s);
    for (std::size_t j = 0; j < s;) {
        std::size_t k = j + 1;
        while (k < s && SameValue(order[k].key, order[j].key))
            ++k;
        const double rank = (static_cast<double>(j + 1) + static_cast<double>(k)) / 2;
        const double score = NormalQuantile((rank - kRankOffset) / denominator);
        for (; j < k; ++j)
            z[order[j].index] = score;
    }
    return z;
}

// |draw - median| of every draw.
std::vector<double> FoldAtMedian(std::span<const double> chain, std::span<const double> sorted)
{
    const double median = Median(sorted);
    std::vector<double> folded;
    folded.reserve(chain.size());
    for (double v : chain)
        folded.push_back(std::fabs(v - median));
    return folded;
}

// Split R-hat of two equally long halves given end to end.
double RhatOfHalves(std::span<const double> z)
{
    const Halves halves = Split(z);
    const std::span<const double> chains[] = {halves.first, halves.second};
    if (NoSpreadOrNotFinite(chains))
        return kNaN;
    const double m1 = Mean(halves.first);
    const double m2 = Mean(halves.second);
    const double niter = static_cast<double>(halves.first.size());
    const double grand = (m1 + m2) / 2;
    const double betweenMeans = (m1 - grand) * (m1 - grand) + (m2 - grand) * (m2 - grand);
    const double varBetween = niter * betweenMeans;
    const double varWithin = (SampleVariance(halves.first, m1) + SampleVariance(halves.second, m2)) / 2;
    return std::sqrt((varBetween / varWithin + niter - 1) / niter);
}

std::vector<double> BelowIndicator(std::span<const double> chain, double limit)
{
    std::vector<double> below(chain.size());
    for (std::size_t i = 0; i < chain.size(); ++i)
        below[i] = chain[i] <= limit ? 1.0 : 0.0;
    return below;
}

// The quantile's error from its own ESS, so that callers holding it need not
// compute it twice.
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

}  // namespace

double EssOfChains(std::span<const std::span<const double>> chains)
{
    const std::size_t n = chains.empty() ? 0 : chains[0].size();
    if (n < 3 || NoSpreadOrNotFinite(chains))
        return kNaN;
    const double niter = static_cast<double>(n);
    const double nchains = static_cast<double>(chains.size());
    MeanAutocovariance acov(chains);
    const double meanVar = acov.At(0) * niter / (niter - 1);
    double varPlus = meanVar * (niter - 1) / niter;
    if (chains.size() > 1) {
        std::vector<double> means;
        for (std::span<const double> chain : chains)
            means.push_back(Mean(chain));
        varPlus += SampleVariance(means, Mean(means));
    }

    // rho[k], the autocorrelation at lag k, over Geyer's initial positive
    // sequence: pairs of lags (2m, 2m + 1) while their sum stays positive.
    std::vector<double> rho(n, 0.0);
    std::size_t t = 0;
    double even = 1;
    rho[0] = even;
    double odd = 1 - (meanVar - acov.At(1)) / varPlus;
    rho[1] = odd;
    while (t + 5 < n && !std::isnan(even + odd) && even + odd > 0) {
        t += 2;
        even = 1 - (meanVar - acov.At(t)) / varPlus;
        odd = 1 - (meanVar - acov.At(t + 1)) / varPlus;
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
    const double tau = std::max(-1 + 2 * sum + rho[maxT], 1 / std::log10(draws));
    return draws / tau;
}

double EssMean(std::span<const double> chain)
{
    return EssOfHalves(chain);
}

double EssBulk(std::span<const double> chain, std::span<const double>)
{
    return EssOfHalves(RankNormalisedHalves(chain));
}

double EssQuantile(std::span<const double> chain, std::span<const double> sorted, double p)
{
    if (p == 1)
        p = (static_cast<double>(chain.size()) - 0.5) / static_cast<double>(chain.size());
    return EssOfHalves(BelowIndicator(chain, InterpolatedQuantile(sorted, p)));
}

double EssTail(std::span<const double> chain, std::span<const double> sorted)
{
    return std::min(EssQuantile(chain, sorted, kTailLow), EssQuantile(chain, sorted, kTailHigh));
}

double SplitRhat(std::span<const double> chain, std::span<const double> sorted)
{
    return std::max(RhatOfHalves(RankNormalisedHalves(chain)),
                    RhatOfHalves(RankNormalisedHalves(FoldAtMedian(chain, sorted))));
}

double McseMean(std::span<const double> chain)
{
    return std::sqrt(SampleVariance(chain, Mean(chain))) / std::sqrt(EssMean(chain));
}

double McseQuantile(std::span<const double> chain, std::span<const double> sorted, double p)
{
    return McseFromEss(sorted, p, EssQuantile(chain, sorted, p));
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

ChainSummary SummariseChain(std::span<const double> chain, std::span<const double> sorted)
{
    // The rank normalisations and the seven ESS are independent and each
    // takes a pass or more over every draw: they run on threads of their own
    // while this one takes the order statistics.
    const auto start = [](auto task) { return std::async(std::launch::async, task); };
    auto bulk = start([chain] {
        const std::vector<double> z = RankNormalisedHalves(chain);
        return std::pair{EssOfHalves(z), RhatOfHalves(z)};
    });
    auto tailRhat =
        start([chain, sorted] { return RhatOfHalves(RankNormalisedHalves(FoldAtMedian(chain, sorted))); });
    auto essLow = start([chain, sorted] { return EssQuantile(chain, sorted, kTailLow); });
    auto essHigh = start([chain, sorted] { return EssQuantile(chain, sorted, kTailHigh); });
    auto essMean = start([chain] { return EssMean(chain); });
    auto mcseMedian = start([chain, sorted] { return McseQuantile(chain, sorted, 0.5); });
    auto mcseLow = start([chain, sorted] { return McseQuantile(chain, sorted, 0.025); });
    auto mcseHigh = start([chain, sorted] { return McseQuantile(chain, sorted, 0.975); });

    ChainSummary s;
    const int n = static_cast<int>(sorted.size());
    s.mean = Mean(chain);
    s.sd = std::sqrt(SampleVariance(chain, s.mean));
    s.q025 = cmmn::Quantile(sorted.data(), n, 0.025);
    s.q25 = cmmn::Quantile(sorted.data(), n, 0.25);
    s.q50 = cmmn::Quantile(sorted.data(), n, 0.5);
    s.q75 = cmmn::Quantile(sorted.data(), n, 0.75);
    s.q975 = cmmn::Quantile(sorted.data(), n, 0.975);
    s.hpd = ShortestInterval(sorted, 0.95);

    const auto [essBulk, bulkRhat] = bulk.get();
    s.essBulk = essBulk;
    s.rhat = std::max(bulkRhat, tailRhat.get());
    s.essTail = std::min(essLow.get(), essHigh.get());
    s.mcseMean = s.sd / std::sqrt(essMean.get());
    s.mcseMedian = mcseMedian.get();
    s.mcseQ025 = mcseLow.get();
    s.mcseQ975 = mcseHigh.get();
    return s;
}

}  // namespace Kestrane
