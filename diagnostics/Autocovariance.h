// The autocovariances of the chains' draws that Geyer's ESS sums: lags near
// zero summed directly, a block of lags at a time (four lags to a 256-bit
// register where the processor has them), and every lag at once by a
// radix-2 FFT of the zero-padded series where a chain mixes so slowly that
// the sequence goes beyond them. Each lag's sums are the same doubles
// whichever way they are taken. Shared by the diagnostics' own files only.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "diagnostics/ChainHalves.h"

namespace Kestrane::chains {

// Lags summed directly; a chain that mixes so slowly that Geyer's sequence
// needs more gets every lag at once by FFT, in O(n log n) whatever it needs.
inline constexpr std::size_t kDirectLags = 256;

// The sum over the centred series of their autocovariances at every lag
// below n by FFT, two series per transform, each divided by `chains`: zero
// at every lag for no series.
std::vector<double> SummedAutocovarianceByFft(const std::vector<std::vector<double>>& centred, double chains,
                                              std::size_t n);

// One series less its mean, with the sums over i of yc[i] yc[i + k] of
// the lags asked for so far, worked out a block of lags at a time from lag
// 0 on. The sums of a lag are the same doubles whichever set of series
// asks for them, so the halves of the chains keep theirs for every ESS
// taken over them (all chains' halves, each chain's own two).
class CentredSeries {
public:
    explicit CentredSeries(std::span<const double> x);
    CentredSeries(const CentredSeries&) = delete;
    CentredSeries& operator=(const CentredSeries&) = delete;

    bool Flat() const { return yc_.empty(); }

    // The series' Mean and its SampleVariance around it, as centring took
    // them.
    double MeanOfDraws() const { return mean_; }
    double VarianceOfDraws() const { return variance_; }

    // The lag products of this series and `partner` (null for none) by FFT,
    // m sum_i yc_i yc_{i+k} with m the transform's length, kept for the next
    // call with the same partner: one chain's two halves are paired alike in
    // the ESS of all halves and in that of their chain.
    const std::vector<double>& LagProductsWith(const CentredSeries* partner);

    // The sums of lags k0 to k0 + count - 1, k0 a multiple of the block of
    // lags and count min(block, n - k0).
    const double* LagSumsAt(std::size_t k0, std::size_t count);

private:
    static void LagSums(const std::vector<double>& y, std::size_t k0, std::size_t count, double* sums);

    double mean_ = 0, variance_ = 0;
    std::vector<double> yc_;                          // empty for a flat series
    std::vector<double> sums_;                        // lags 0 to sums_.size() - 1
    std::vector<double> products_;                    // empty until LagProductsWith is called
    const CentredSeries* productsPartner_ = nullptr;  // the partner of products_
};

// The centred series of each of `chains`, in order.
std::vector<std::unique_ptr<CentredSeries>> CentreEach(Chains chains);

// The series as plain pointers, borrowed.
std::vector<CentredSeries*> Borrowed(const std::vector<std::unique_ptr<CentredSeries>>& series);

// The autocovariances of each chain, (1/n) sum_i yc_i yc_{i+k} with yc the
// draws less the chain's mean, averaged over the chains. Lags are summed
// only when first asked for, since Geyer's truncation rarely needs more than
// a few dozen; each lag's sum runs over i in increasing order.
class MeanAutocovariance {
public:
    // The chains' centred series, borrowed; all of them equally long.
    MeanAutocovariance(std::vector<CentredSeries*> series, std::size_t n);

    double At(std::size_t k);

private:
    double FromFft(std::size_t k);
    void Extend();

    std::size_t n_;
    double chains_ = 1;
    std::vector<CentredSeries*> series_;  // the chains that are not flat
    std::vector<double> means_;           // lags below kDirectLags, summed directly
    std::vector<double> fftMeans_;        // every lag, by FFT, once a lag beyond them is asked for
};

}  // namespace Kestrane::chains
