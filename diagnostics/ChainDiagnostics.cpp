#include "diagnostics/ChainDiagnostics.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <utility>
#include <vector>

#include "cmmn/ParallelFor.h"
#include "cmmn/qSort.h"
#include "diagnostics/Autocovariance.h"
#include "diagnostics/RankNormalisation.h"
#include "diagnostics/Rhat.h"

namespace Kestrane {

namespace chains {

namespace {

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

}  // namespace chains

using namespace chains;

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
        return threads ? cmmn::StartTask(std::move(task))
                       : std::async(std::launch::deferred, std::move(task));
    };
    auto bulk = start([&sorted, &places, length] {
        const std::vector<double> z = NormalScoresOfHalves(sorted.values, sorted.positions, places, length);
        // The ESS and the R-hat of the scores' halves share their means
        // and variances.
        const std::vector<std::span<const double>> halves =
            SplitChains(Blocks(z, sorted.values.size() / length));
        const std::vector<std::unique_ptr<CentredSeries>> series = CentreEach(halves);
        return std::pair{EssOfSplit(halves, Borrowed(series)), RhatOfCentred(halves, Borrowed(series))};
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
