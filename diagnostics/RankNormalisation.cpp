#include "diagnostics/RankNormalisation.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "diagnostics/Distributions.h"

namespace Kestrane {

namespace chains {

namespace {

// Blom's offset of the normal scores: rank r of S maps to (r - 3/8) / (S + 1/4).
constexpr double kRankOffset = 3.0 / 8.0;

// R's median: the mean of the two middle draws for an even count.
double Median(std::span<const double> sorted)
{
    const std::size_t n = sorted.size();
    if (n % 2 == 1)
        return sorted[n / 2];
    return (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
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

}  // namespace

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

}  // namespace chains

}  // namespace Kestrane
