// MCMC: one Metropolis-within-Gibbs chain of the five parameters of a
// bivariate normal distribution (mean1, mean2, sd1, sd2, rho), on the
// likelihood over the support sd1 > 0, sd2 > 0, -1 < rho < 1, times the
// prior of rho where one other than the uniform is set.
// A sampler serves one run: construct, Init, do_mcmc, read chains and counters.
// It borrows the data set and owns its generator, its chain arrays and its
// progress view, which it makes from the factory it is constructed with.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "cmmn/Param.h"
#include "cmmn/RhoPrior.h"
#include "rnp2to191/RNP2to191.h"
#include "sampler/DispMessage.h"
#include "sampler/SufficientStats.h"

namespace Kestrane {

double sqr(double v);
// min(1, e^v): exactly 1 for v > 0 without evaluating exp; NaN stays NaN.
double Exp0(double v);
// u < Exp0(v), the acceptance test of a uniform u against the log ratio v,
// with the same answer for every u and v. For u in (0, 1), as uni() gives,
// most answers come from bounds of ln u in a table of 256 mantissa buckets:
// v at or above the bucket's upper bound accepts, v below its lower bound
// rejects, and only v between them (or NaN) evaluates Exp0.
bool AcceptsLogRatio(double u, double v);

class CachedLogL;

class MCMC {
    const double* const* X = nullptr;  // n rows of (x1, x2), borrowed
    int n = 0;
    SufficientStats stats;                 // of X, computed by Init or given by UseStats
    std::optional<SufficientStats> given;  // UseStats' values for the next Init
    std::unique_ptr<rnp2to191::RNP2to191> rn;
    int NSimu = 0;
    cmmn::RhoPrior rhoPrior;

public:
    // Element 0 is the start value, element i + 1 the state after iteration i.
    std::unique_ptr<double[]> mean1, mean2, sd1, sd2, rho;
    double GenMuSgm1 = 0, GenMuSgm2 = 0, GenSDSgm1 = 0, GenSDSgm2 = 0, GenRhoSgm = 0;
    int acpt_mean1 = 0, acpt_mean2 = 0, acpt_sd1 = 0, acpt_sd2 = 0, acpt_rho = 0;
    DispMessage dmf;

    // `views` makes the sampler's own progress view, handed to dmf; empty:
    // the run shows no progress.
    explicit MCMC(const ProgressViewFactory& views = {});
    ~MCMC();
    MCMC(const MCMC&) = delete;
    MCMC& operator=(const MCMC&) = delete;

    // The generator starts nJump * 2^100 steps into the sequence, reached
    // by nJump jumps of 2^100.
    void Init(int nJump, int vn, const double* const* vX, int vNSimu, double InitMean1, double InitMean2,
              double InitSD1, double InitSD2, double InitRho, double vGenMuSgm1, double vGenMuSgm2,
              double vGenSDSgm1, double vGenSDSgm2, double vGenRhoSgm);
    // As Init, with the generator at stream `stream` of any size, stream *
    // 2^100 steps in, reached by one jump per set bit of the index
    // (RNP2to191::JumpStreams); below 2^31 the position is Init's.
    void InitStream(std::uint64_t stream, int vn, const double* const* vX, int vNSimu, double InitMean1,
                    double InitMean2, double InitSD1, double InitSD2, double InitRho, double vGenMuSgm1,
                    double vGenMuSgm2, double vGenSDSgm1, double vGenSDSgm2, double vGenRhoSgm);
    // The statistics of the data the next Init or InitStream is given,
    // ComputeSufficientStats(vn, vX) computed once by the caller, so that the
    // samplers of one data set (every tuning stage, the main run, every
    // chain) need not sum its rows again each: Init takes them in place of
    // its own sums, the same values bit for bit. Values of another count of
    // rows are not taken.
    void UseStats(const SufficientStats& s) { given = s; }
    // The prior of rho for do_mcmc's rho updates, the uniform one until
    // set: under another, each rho update's acceptance ratio takes the
    // prior's log ratio into its log-likelihood difference; under the
    // uniform prior the chain is the likelihood's alone, bit for bit.
    void UseRhoPrior(const cmmn::RhoPrior& prior) { rhoPrior = prior; }
    // How a run evaluates. Plain: LogL afresh at the candidate and the
    // current state of every update, the generator drawn in line; the
    // reference the others equal bit for bit, chain, counters and generator.
    // Cached: the current state's LogL and the parts of it an update leaves
    // alone are kept, and the normals and uniforms of a block of iterations
    // are drawn at a time on the chain's own thread. CachedDrawAhead: as
    // Cached, with a second thread drawing them ahead of the chain.
    enum class Evaluation { Plain, Cached, CachedDrawAhead };
    // The evaluation of do_mcmc() for a process given `workers` threads:
    // CachedDrawAhead from two on, else Cached, so that on one core no
    // thread takes turns with the chain.
    static Evaluation DefaultEvaluation(unsigned workers);
    // DefaultEvaluation(cmmn::Workers()).
    void do_mcmc();
    void do_mcmc(Evaluation e);
    void Clear();

    // Log-likelihood of the data without the constant -n ln(2 pi), from the
    // sufficient statistics in a fixed operation order; guards nothing.
    // The correlation is called r because rho names the chain member.
    double LogL(double mu1, double mu2, double sgm1, double sgm2, double r) const
    {
        return Kestrane::LogL(stats, mu1, mu2, sgm1, sgm2, r);
    }

    // The generator, for checking positions in the sequence (null before Init).
    const rnp2to191::RNP2to191* Generator() const { return rn.get(); }

private:
    // Init's work after the generator is placed.
    void Prepare(int vn, const double* const* vX, int vNSimu, double InitMean1, double InitMean2,
                 double InitSD1, double InitSD2, double InitRho, double vGenMuSgm1, double vGenMuSgm2,
                 double vGenSDSgm1, double vGenSDSgm2, double vGenRhoSgm);
    template <class Draws, class Prior>
    void CachedIteration(int i, CachedLogL& current, Draws& draws, Prior prior);
    template <class Prior>
    void PlainIteration(int i, Prior prior);
};

// The sampler's fields of parameter p, the one mapping from Param to them:
// its chain (mean1, mean2, sd1, sd2 or rho) and its count of accepted
// proposals (acpt_mean1, acpt_mean2, acpt_sd1, acpt_sd2 or acpt_rho).
std::unique_ptr<double[]>& ChainOf(MCMC& s, Param p);
const std::unique_ptr<double[]>& ChainOf(const MCMC& s, Param p);
int AcceptedOf(const MCMC& s, Param p);

}  // namespace Kestrane
