#include "sampler/MCMC.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cmmn/Elementary.h"
#include "cmmn/ParallelFor.h"
#include "cmmn/Workers.h"

namespace Kestrane {

namespace {

// The tuning stages and the main run place their generators this many
// doubling steps apart, 2^100 draws per sampler.
constexpr int kStreamJump = rnp2to191::kStreamJump;

// Progress is reported before the first draw of every iteration that is a
// multiple of this.
constexpr int kProgressEvery = 1000;

bool Anywhere(double)
{
    return true;
}
bool Positive(double c)
{
    return c > 0;
}
bool Correlation(double c)
{
    return c > -1 && c < 1;
}

// What the prior of rho adds to the log-likelihood difference d of a rho
// update from `current` to candidate c. FlatRho: nothing, d itself, so that
// the uniform prior's chain is the plain likelihood's bit for bit.
// BetaRho: the stretched beta prior's log ratio, exponent * log((1 - c^2) /
// (1 - current^2)), each 1 - rho^2 from its two factors.
struct FlatRho {
    double operator()(double d, double, double) const { return d; }
};
struct BetaRho {
    double exponent;  // 1/K - 1
    double operator()(double d, double c, double current) const
    {
        return d + exponent *
                       ((cmmn::log1p(-c) + cmmn::log1p(c)) - (cmmn::log1p(-current) + cmmn::log1p(current)));
    }
};

// One random-walk Metropolis update of chain p at iteration i with width g.
// The normal candidate is drawn first and the acceptance uniform second,
// also when the candidate lies outside the support (it then has acceptance
// probability 0 and no log-likelihood is evaluated). logLAt(v) is the
// log-likelihood with v in this parameter's place and the other four at
// their current values; prior adds the log prior ratio (FlatRho for every
// parameter but rho under a prior other than the uniform). A not-a-number
// ratio gives r NaN, and u < r is false.
template <class LogLAt, class Prior = FlatRho>
void Update(rnp2to191::RNP2to191& rn, double* p, int i, double g, bool (*inSupport)(double), int& acpt,
            LogLAt logLAt, Prior prior = {})
{
    const double c = rn.normalMS(p[i], g);
    double r = 0;
    if (inSupport(c))
        r = Exp0(prior(logLAt(c) - logLAt(p[i]), c, p[i]));
    const double u = rn.uni();
    if (u < r) {
        p[i + 1] = c;
        ++acpt;
    } else {
        p[i + 1] = p[i];
    }
}

}  // namespace

// The current state of the chain with its LogL value and LogL's parts, for
// the cached path. Each Try starts the candidate's parts from the current
// ones, recomputes those its parameter enters and returns the candidate's
// value; Accept makes the candidate current. Every value is the plain LogL
// at the same five doubles bit for bit: the parts are pure functions of
// their arguments, composed as LogL composes them, and a kept part's
// arguments are the very doubles the plain call would pass. In particular an
// accepted candidate's value is the current value afresh, since the new
// state holds exactly the candidate that value was computed at.
class CachedLogL {
public:
    CachedLogL(const SufficientStats& s, double mu1, double mu2, double sgm1, double sgm2, double r) : s_(s)
    {
        Parts& p = current_;
        p.mu1 = mu1;
        p.mu2 = mu2;
        p.sgm1 = sgm1;
        p.sgm2 = sgm2;
        p.logSgm1 = logl::LogSgm1(s_, sgm1);
        p.logSgm2 = logl::LogSgm2(s_, sgm2);
        SetRho(p, r);
        p.a = logl::LogTerms(p.logSgm1, p.logSgm2, p.logW);
        p.s11 = sgm1 * sgm1;
        p.s12 = sgm1 * sgm2;
        p.s22 = sgm2 * sgm2;
        p.A1 = logl::A1(s_, mu1);
        p.A2 = logl::A2(s_, mu2);
        p.B = logl::B(s_, mu1, mu2);
        p.q1 = p.A1 / p.s11;
        p.q2 = p.A2 / p.s22;
        Compose(p);
    }

    double value() const { return current_.value; }
    void Accept() { current_ = candidate_; }

    double TryMu1(double c)
    {
        Parts& p = Start();
        p.mu1 = c;
        p.A1 = logl::A1(s_, c);
        p.B = logl::B(s_, c, p.mu2);
        p.q1 = p.A1 / p.s11;
        return Compose(p);
    }

    double TryMu2(double c)
    {
        Parts& p = Start();
        p.mu2 = c;
        p.A2 = logl::A2(s_, c);
        p.B = logl::B(s_, p.mu1, c);
        p.q2 = p.A2 / p.s22;
        return Compose(p);
    }

    double TrySgm1(double c)
    {
        Parts& p = Start();
        p.sgm1 = c;
        p.logSgm1 = logl::LogSgm1(s_, c);
        p.a = logl::LogTerms(p.logSgm1, p.logSgm2, p.logW);
        p.s11 = c * c;
        p.s12 = c * p.sgm2;
        p.q1 = p.A1 / p.s11;
        return Compose(p);
    }

    double TrySgm2(double c)
    {
        Parts& p = Start();
        p.sgm2 = c;
        p.logSgm2 = logl::LogSgm2(s_, c);
        p.a = logl::LogTerms(p.logSgm1, p.logSgm2, p.logW);
        p.s22 = c * c;
        p.s12 = p.sgm1 * c;
        p.q2 = p.A2 / p.s22;
        return Compose(p);
    }

    double TryRho(double c)
    {
        Parts& p = Start();
        SetRho(p, c);
        p.a = logl::LogTerms(p.logSgm1, p.logSgm2, p.logW);
        return Compose(p);
    }

private:
    // One state's arguments (rho only through its parts) and parts: the
    // logarithm terms and their sum a, w * 2, r * 2, the products of the
    // standard deviations, A1, A2, B, A1 / sgm1^2, A2 / sgm2^2, the value.
    struct Parts {
        double mu1, mu2, sgm1, sgm2;
        double logSgm1, logSgm2, logW, a, w2, r2, s11, s12, s22;
        double A1, A2, B, q1, q2, value;
    };

    Parts& Start()
    {
        candidate_ = current_;
        return candidate_;
    }
    void SetRho(Parts& p, double r) const
    {
        const double w = logl::OneMinusR2(r);
        p.logW = logl::LogW(s_, w);
        p.w2 = w * 2;
        p.r2 = r * 2;
    }
    static double Compose(Parts& p)
    {
        return p.value = logl::Compose(p.a, p.q1, (p.B * p.r2) / p.s12, p.q2, p.w2);
    }

    const SufficientStats& s_;
    Parts current_{}, candidate_{};
};

namespace {

// What the generator gives one iteration, in the order the chain consumes
// it: for mean1, mean2, sd1, sd2 and rho the standard normal behind the
// candidate and the acceptance uniform. Which draws come does not depend on
// the chain (every update takes one normal and one uniform, and a normal's
// own rejection loop looks at the generator only), so they can be drawn
// ahead.
struct IterationDraws {
    double zu[10];  // the normal of update k at 2 k, its uniform at 2 k + 1
};

// A second thread runs the generator ahead of the chain through a ring of
// iterations; the chain takes them in order. The generator is the
// producer's alone until the destructor has joined it, and it then stands
// exactly where drawing in line would have left it.
class DrawAhead {
public:
    DrawAhead(rnp2to191::RNP2to191& rn, int iterations)
        : rn_(rn), iterations_(iterations), ring_(kRing), producer_([this] { Produce(); })
    {
    }

    // Should the chain stop before taking every iteration (an exception out
    // of the progress view), the producer must not wait for room that will
    // never come: the whole ring is given free, the producer runs to its
    // end, and the join that follows returns.
    ~DrawAhead()
    {
        consumed_.store(std::numeric_limits<int>::max() / 2, std::memory_order_release);
        consumed_.notify_one();
    }

    DrawAhead(const DrawAhead&) = delete;
    DrawAhead& operator=(const DrawAhead&) = delete;

    IterationDraws Next()
    {
        // The two threads run at about the same pace, so the draws are
        // mostly a few microseconds away: look again for a while before
        // sleeping, which costs far more under load.
        for (int look = 0; next_ == seen_; ++look) {
            seen_ = produced_.load(std::memory_order_acquire);
            if (seen_ == next_ && look >= kLooks)
                produced_.wait(seen_, std::memory_order_acquire);
        }
        const IterationDraws d = ring_[static_cast<std::size_t>(next_ % kRing)];
        ++next_;
        if (next_ % kBatch == 0) {
            consumed_.store(next_, std::memory_order_release);
            // A producer that found the ring full waits for half of it to
            // come free, so one wake per half ring serves it.
            if (next_ % kRefill == 0)
                consumed_.notify_one();
        }
        return d;
    }

private:
    // Iterations in the ring, and published per store of a counter.
    static constexpr int kRing = 4096;
    static constexpr int kBatch = 32;
    static constexpr int kLooks = 4000;
    // Room the producer waits for once the ring is full, a multiple of
    // kBatch: woken for every batch, a producer that runs faster than the
    // chain would sleep and wake every 32 iterations, each time far dearer
    // than the iterations themselves.
    static constexpr int kRefill = kRing / 2;

    void Produce()
    {
        int free = 0;  // iterations the chain has taken, as last seen
        for (int j = 0; j < iterations_; ++j) {
            if (j - free >= kRing)
                free = consumed_.load(std::memory_order_acquire);
            if (j - free >= kRing) {
                while (j - free > kRing - kRefill) {
                    consumed_.wait(free, std::memory_order_acquire);
                    free = consumed_.load(std::memory_order_acquire);
                }
            }
            IterationDraws& d = ring_[static_cast<std::size_t>(j % kRing)];
            rn_.NormalUniformPairs(d.zu, 5);
            if ((j + 1) % kBatch == 0 || j + 1 == iterations_) {
                produced_.store(j + 1, std::memory_order_release);
                produced_.notify_one();
            }
        }
    }

    // Bytes of a cache line on the machines we run on.
    static constexpr std::size_t kCacheLine = 64;

    rnp2to191::RNP2to191& rn_;
    const int iterations_;
    std::vector<IterationDraws> ring_;
    // Each shared counter and the chain's own words on a cache line of their
    // own, so that a write by one thread does not evict what the other reads
    // on every iteration.
    alignas(kCacheLine) std::atomic<int> produced_{0};
    alignas(kCacheLine) std::atomic<int> consumed_{0};
    alignas(kCacheLine) int next_ = 0;  // the chain's next iteration
    int seen_ = 0;                      // produced_ as the chain last read it
    // The producer's thread, held from the process's budget where one is
    // spare, so that what runs meanwhile sizes itself from what is left.
    const cmmn::HeldThreads held_{cmmn::ProcessThreads(), 1};
    alignas(kCacheLine) std::jthread producer_;
};

// The draws of the cached path on one thread: kBlock iterations' normals
// and uniforms drawn into a buffer at a time, in the chain's order, and
// handed out in turn; the generator stands where drawing in line would leave
// it once the chain has taken every iteration. Drawing the block back to
// back, apart from the chain's work, runs the chain about a tenth faster on
// one processor than drawing each variate where it is used.
class DrawnInBlocks {
public:
    DrawnInBlocks(rnp2to191::RNP2to191& rn, int iterations) : rn_(rn), left_(iterations) {}

    IterationDraws Next()
    {
        if (next_ == filled_) {
            filled_ = std::min(left_, kBlock);
            left_ -= filled_;
            rn_.NormalUniformPairs(block_, filled_ * kPerIteration);
            next_ = 0;
        }
        IterationDraws d;
        std::copy_n(block_ + 2 * kPerIteration * next_, 2 * kPerIteration, d.zu);
        ++next_;
        return d;
    }

private:
    static constexpr int kBlock = 32;
    static constexpr int kPerIteration = 5;  // pairs of an iteration, as IterationDraws holds them

    rnp2to191::RNP2to191& rn_;
    int left_;  // iterations not yet drawn
    int filled_ = 0;
    int next_ = 0;
    double block_[2 * kPerIteration * kBlock];
};

// One iteration's draws handed out as drawing in line would give them:
// normalMS(m, g) is normal() * g + m.
struct AheadDraws {
    IterationDraws d;
    int k = 0;
    double Candidate(double m, double g) { return d.zu[2 * k] * g + m; }
    double Uniform() { return d.zu[2 * k++ + 1]; }
};

// Update for the cached path: the same draws, support test and acceptance
// rule as Update (u < Exp0(d) decided by AcceptsLogRatio), with the current
// value kept instead of evaluated afresh.
// tryAt(c) is the candidate's LogL.
template <class Draws, class TryAt, class Prior = FlatRho>
void UpdateCached(Draws& draws, double* p, int i, double g, bool (*inSupport)(double), int& acpt,
                  CachedLogL& current, TryAt tryAt, Prior prior = {})
{
    const double c = draws.Candidate(p[i], g);
    // The uniform is taken before the log-likelihood, which draws nothing:
    // the generator's order is the same, and its bucket is looked up while
    // the candidate's value is being formed.
    const double u = draws.Uniform();
    if (inSupport(c) && AcceptsLogRatio(u, prior(tryAt(c) - current.value(), c, p[i]))) {
        p[i + 1] = c;
        ++acpt;
        current.Accept();
    } else {
        p[i + 1] = p[i];
    }
}

}  // namespace

double sqr(double v)
{
    return v * v;
}

double Exp0(double v)
{
    if (v > 0)
        return 1.0;
    return cmmn::exp(v);
}

namespace {

// Bounds of ln u for the uniforms of one mantissa bucket: u = 2^e (1 + f)
// with f in [i / 256, (i + 1) / 256) has ln u in [e ln 2 + low[i], e ln 2 +
// high[i]), each widened by kLogBandSlack. The slack, 2^-30, dwarfs every
// rounding on the way (cmmn::log within 0.52 ulp of values below 1; the
// double ln 2, the product e ln 2 and the sum together below 2^-41 for every
// normal u below 1) and the error of cmmn::exp (within 0.52 ulp, a relative
// 2^-52, and below the smallest subnormal where its result is one): a v at
// or above the upper bound has exp(v) above u by a factor of at least 1 +
// 2^-31, one below the lower bound has exp(v) below u by as much.
constexpr int kLogBandBits = 8;
constexpr std::size_t kLogBands = std::size_t{1} << kLogBandBits;
constexpr double kLogBandSlack = 0x1p-30;
constexpr double kLn2 = 0.6931471805599453;

struct LogBand {
    double low, high;
};

struct LogBandTable {
    LogBand band[kLogBands];
    LogBandTable() : band{}
    {
        for (std::size_t i = 0; i < kLogBands; ++i) {
            const double from = 1 + static_cast<double>(i) / static_cast<double>(kLogBands);
            const double to = 1 + static_cast<double>(i + 1) / static_cast<double>(kLogBands);
            band[i] = {cmmn::log(from) - kLogBandSlack, cmmn::log(to) + kLogBandSlack};
        }
    }
};

const LogBandTable kLogBandTable;

}  // namespace

// The uniforms of uni() are normal doubles in [2^-33, 1), exponents -33 to
// -1; any other u (not a normal double below 1) takes the exact test.
bool AcceptsLogRatio(double u, double v)
{
    if (v > 0)
        return u < 1.0;
    if (u >= 0x1p-1022 && u < 1) {
        const auto bits = std::bit_cast<std::uint64_t>(u);
        const double e = static_cast<double>(static_cast<int>(bits >> 52) - 1023);
        const LogBand& b = kLogBandTable.band[(bits >> (52 - kLogBandBits)) & (kLogBands - 1)];
        const double base = e * kLn2;
        if (v >= base + b.high)
            return true;
        if (v < base + b.low)
            return false;
    }
    return u < Exp0(v);
}

MCMC::MCMC(const ProgressViewFactory& views) : dmf(views ? views() : nullptr) {}

MCMC::~MCMC()
{
    Clear();
}

void MCMC::Init(int nJump, int vn, const double* const* vX, int vNSimu, double InitMean1, double InitMean2,
                double InitSD1, double InitSD2, double InitRho, double vGenMuSgm1, double vGenMuSgm2,
                double vGenSDSgm1, double vGenSDSgm2, double vGenRhoSgm)
{
    rn = std::make_unique<rnp2to191::RNP2to191>();
    for (int k = 0; k < nJump; ++k)
        rn->Jump2toj(kStreamJump);
    Prepare(vn, vX, vNSimu, InitMean1, InitMean2, InitSD1, InitSD2, InitRho, vGenMuSgm1, vGenMuSgm2,
            vGenSDSgm1, vGenSDSgm2, vGenRhoSgm);
}

void MCMC::InitStream(std::uint64_t stream, int vn, const double* const* vX, int vNSimu, double InitMean1,
                      double InitMean2, double InitSD1, double InitSD2, double InitRho, double vGenMuSgm1,
                      double vGenMuSgm2, double vGenSDSgm1, double vGenSDSgm2, double vGenRhoSgm)
{
    rn = std::make_unique<rnp2to191::RNP2to191>();
    rn->JumpStreams(stream);
    Prepare(vn, vX, vNSimu, InitMean1, InitMean2, InitSD1, InitSD2, InitRho, vGenMuSgm1, vGenMuSgm2,
            vGenSDSgm1, vGenSDSgm2, vGenRhoSgm);
}

void MCMC::Prepare(int vn, const double* const* vX, int vNSimu, double InitMean1, double InitMean2,
                   double InitSD1, double InitSD2, double InitRho, double vGenMuSgm1, double vGenMuSgm2,
                   double vGenSDSgm1, double vGenSDSgm2, double vGenRhoSgm)
{
    GenMuSgm1 = vGenMuSgm1;
    GenMuSgm2 = vGenMuSgm2;
    GenSDSgm1 = vGenSDSgm1;
    GenSDSgm2 = vGenSDSgm2;
    GenRhoSgm = vGenRhoSgm;
    X = vX;
    n = vn;
    NSimu = vNSimu;

    // NSimu + 1 elements: the start value and one state per iteration. A
    // negative count still gets element 0, so the start values have a place.
    const std::size_t length = static_cast<std::size_t>(NSimu > 0 ? NSimu : 0) + 1;
    mean1 = std::make_unique_for_overwrite<double[]>(length);
    mean2 = std::make_unique_for_overwrite<double[]>(length);
    sd1 = std::make_unique_for_overwrite<double[]>(length);
    sd2 = std::make_unique_for_overwrite<double[]>(length);
    rho = std::make_unique_for_overwrite<double[]>(length);

    mean1[0] = InitMean1;
    mean2[0] = InitMean2;
    sd1[0] = InitSD1;
    sd2[0] = InitSD2;
    rho[0] = InitRho;

    acpt_mean1 = 0;
    acpt_mean2 = 0;
    acpt_sd1 = 0;
    acpt_sd2 = 0;
    acpt_rho = 0;

    stats = given && given->n == n ? *given : ComputeSufficientStats(n, X);
}

// Per iteration the generator is consumed in this order: normal and uniform
// for mean1, then mean2, sd1, sd2 and rho. An update sees the parameters
// already updated in this iteration at i + 1 and the others at i.
MCMC::Evaluation MCMC::DefaultEvaluation(unsigned workers)
{
    return workers > 1 ? Evaluation::CachedDrawAhead : Evaluation::Cached;
}

void MCMC::do_mcmc()
{
    // The draw-ahead thread pays only on a processor of its own: sharing one
    // with the chain, it would take turns with it and wait in between.
    do_mcmc(DefaultEvaluation(cmmn::Workers()));
}

// The cached paths carry the current state's LogL from update to update:
// each update's current state is the state after the previous update, and
// the first one of an iteration sees the state after the last one of the
// iteration before.
void MCMC::do_mcmc(Evaluation e)
{
    CachedLogL current(stats, mean1[0], mean2[0], sd1[0], sd2[0], rho[0]);
    DrawnInBlocks inBlocks(*rn, NSimu > 0 ? NSimu : 0);
    std::optional<DrawAhead> ahead;
    if (e == Evaluation::CachedDrawAhead)
        ahead.emplace(*rn, NSimu > 0 ? NSimu : 0);
    // The iterations for the prior of rho, a type of its own so that the
    // uniform prior's updates are the likelihood's alone.
    const auto iterations = [&](auto prior) {
        for (int i = 0; i < NSimu; ++i) {
            if (i % kProgressEvery == 0)
                dmf.ShowMessage(" " + std::to_string(i) + "/" + std::to_string(NSimu), " ");

            if (e == Evaluation::Plain) {
                PlainIteration(i, prior);
            } else if (e == Evaluation::Cached) {
                AheadDraws draws{inBlocks.Next()};
                CachedIteration(i, current, draws, prior);
            } else {
                AheadDraws draws{ahead->Next()};
                CachedIteration(i, current, draws, prior);
            }
        }
    };
    dmf.Show();
    if (rhoPrior.Uniform())
        iterations(FlatRho{});
    else
        iterations(BetaRho{rhoPrior.Exponent()});
    dmf.Close();
}

template <class Draws, class Prior>
void MCMC::CachedIteration(int i, CachedLogL& current, Draws& draws, Prior prior)
{
    UpdateCached(draws, mean1.get(), i, GenMuSgm1, Anywhere, acpt_mean1, current,
                 [&](double c) { return current.TryMu1(c); });
    UpdateCached(draws, mean2.get(), i, GenMuSgm2, Anywhere, acpt_mean2, current,
                 [&](double c) { return current.TryMu2(c); });
    UpdateCached(draws, sd1.get(), i, GenSDSgm1, Positive, acpt_sd1, current,
                 [&](double c) { return current.TrySgm1(c); });
    UpdateCached(draws, sd2.get(), i, GenSDSgm2, Positive, acpt_sd2, current,
                 [&](double c) { return current.TrySgm2(c); });
    UpdateCached(
        draws, rho.get(), i, GenRhoSgm, Correlation, acpt_rho, current,
        [&](double c) { return current.TryRho(c); }, prior);
}

template <class Prior>
void MCMC::PlainIteration(int i, Prior prior)
{
    const int k = i + 1;
    Update(*rn, mean1.get(), i, GenMuSgm1, Anywhere, acpt_mean1,
           [&](double c) { return LogL(c, mean2[i], sd1[i], sd2[i], rho[i]); });
    Update(*rn, mean2.get(), i, GenMuSgm2, Anywhere, acpt_mean2,
           [&](double c) { return LogL(mean1[k], c, sd1[i], sd2[i], rho[i]); });
    Update(*rn, sd1.get(), i, GenSDSgm1, Positive, acpt_sd1,
           [&](double c) { return LogL(mean1[k], mean2[k], c, sd2[i], rho[i]); });
    Update(*rn, sd2.get(), i, GenSDSgm2, Positive, acpt_sd2,
           [&](double c) { return LogL(mean1[k], mean2[k], sd1[k], c, rho[i]); });
    Update(
        *rn, rho.get(), i, GenRhoSgm, Correlation, acpt_rho,
        [&](double c) { return LogL(mean1[k], mean2[k], sd1[k], sd2[k], c); }, prior);
}

void MCMC::Clear()
{
    rn.reset();
    mean1.reset();
    mean2.reset();
    sd1.reset();
    sd2.reset();
    rho.reset();
}

std::unique_ptr<double[]>& ChainOf(MCMC& s, Param p)
{
    switch (p) {
    case Param::Mu1:
        return s.mean1;
    case Param::Mu2:
        return s.mean2;
    case Param::Sgm1:
        return s.sd1;
    case Param::Sgm2:
        return s.sd2;
    case Param::Rho:
        break;
    }
    return s.rho;
}

const std::unique_ptr<double[]>& ChainOf(const MCMC& s, Param p)
{
    return ChainOf(const_cast<MCMC&>(s), p);
}

int AcceptedOf(const MCMC& s, Param p)
{
    switch (p) {
    case Param::Mu1:
        return s.acpt_mean1;
    case Param::Mu2:
        return s.acpt_mean2;
    case Param::Sgm1:
        return s.acpt_sd1;
    case Param::Sgm2:
        return s.acpt_sd2;
    case Param::Rho:
        break;
    }
    return s.acpt_rho;
}

}  // namespace Kestrane
