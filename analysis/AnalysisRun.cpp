#include "analysis/AnalysisRun.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "analysis/Density.h"
#include "cmmn/MessageForm.h"
#include "cmmn/qSort.h"
#include "report/Report.h"
#include "sampler/SufficientStats.h"

namespace Kestrane {

namespace {

// Proposal widths in chain order.
struct Widths {
    double GenMuSgm1, GenMuSgm2, GenSDSgm1, GenSDSgm2, GenRhoSgm;
};

// Mean of entries 1..nSimu (entry 0 is the start value), summed in index order.
double ChainMean(const double* chain, int nSimu, double divisor)
{
    double sum = 0;
    for (int i = 1; i <= nSimu; ++i)
        sum += chain[i];
    return sum / divisor;
}

ParamValues ChainMeans(const MCMC& mc, int nSimu, double divisor)
{
    ParamValues means;
    for (Param p : kParams)
        means[p] = ChainMean(ChainOf(mc, p).get(), nSimu, divisor);
    return means;
}

ParamValues AcceptanceRates(const MCMC& mc, double divisor)
{
    ParamValues rates;
    for (Param p : kParams)
        rates[p] = AcceptedOf(mc, p) / divisor;
    return rates;
}

// One sampler run from `start` with `w`, the nJump-th of chain `chain`;
// the sampler is returned for reading. The report's chain places its
// generator by Init's nJump jumps, every other chain by its stream index.
// `stats` are the data's sufficient statistics, summed once for all its
// samplers.
std::unique_ptr<MCMC> RunSampler(const std::string& prefix, int chain, int nJump, const DataFile& file,
                                 const SufficientStats& stats, int nSimu, const ParamValues& start,
                                 const Widths& w, const RunHooks& hooks)
{
    auto mc = std::make_unique<MCMC>(hooks.views);
    mc->dmf.SetMsg(prefix);
    mc->UseStats(stats);
    mc->UseRhoPrior(hooks.rhoPrior);
    const std::uint64_t stream = ChainStream(chain, nJump);
    if (chain == 0)
        mc->Init(nJump, file.data.n(), file.data.X(), nSimu, start[Param::Mu1], start[Param::Mu2],
                 start[Param::Sgm1], start[Param::Sgm2], start[Param::Rho], w.GenMuSgm1, w.GenMuSgm2,
                 w.GenSDSgm1, w.GenSDSgm2, w.GenRhoSgm);
    else
        mc->InitStream(stream, file.data.n(), file.data.X(), nSimu, start[Param::Mu1], start[Param::Mu2],
                       start[Param::Sgm1], start[Param::Sgm2], start[Param::Rho], w.GenMuSgm1, w.GenMuSgm2,
                       w.GenSDSgm1, w.GenSDSgm2, w.GenRhoSgm);
    if (hooks.evaluation)
        mc->do_mcmc(*hooks.evaluation);
    else
        mc->do_mcmc();
    if (hooks.observer)
        hooks.observer(SamplerRun{*mc, nJump, nSimu, nSimu == kMainIterations, stream});
    return mc;
}

// How the tuning stages ended: the end, the stages run, and the start
// values and widths they leave for the main run.
struct Tuned {
    RunEnd end = RunEnd::Done;
    int stages = 0;
    ParamValues start;
    Widths w;
};

// The tuning stages of chain `chain` from `start` and the data's first
// widths: until one stage leaves every width as it was. After each stage
// onStage(means, rates, n_param) is told its figures and returns true to
// stop there (RunEnd::Stopped). The data checks guarantee finite, in-support
// start values and sums that resolve the spread; the stage limit ends a run
// that still does not settle. The main run's stream index is the stage count.
template <class OnStage>
Tuned TuningStages(const DataFile& file, const SufficientStats& stats, int chain, ParamValues start,
                   const RunHooks& hooks, OnStage onStage)
{
    const DataSummary& d = file.summary;
    Tuned t{RunEnd::Done, 0, start, {d.s1 * 0.1, d.s2 * 0.1, d.s1 * 0.1, d.s2 * 0.1, 0.01}};
    Widths& w = t.w;
    int nJump = 0;
    int& stage = t.stages;
    for (;;) {
        ++stage;
        const double divisor = 10000.0;
        auto mc = RunSampler("Adaptive stage-" + std::to_string(stage), chain, nJump, file, stats,
                             kStageIterations, t.start, w, hooks);
        t.start = ChainMeans(*mc, kStageIterations, divisor);
        const ParamValues rates = AcceptanceRates(*mc, divisor);
        mc.reset();
        ++nJump;

        int n_param = 0;
        w.GenMuSgm1 *= scale_sgm(rates[Param::Mu1], n_param);
        w.GenMuSgm2 *= scale_sgm(rates[Param::Mu2], n_param);
        w.GenSDSgm1 *= scale_sgm(rates[Param::Sgm1], n_param);
        w.GenSDSgm2 *= scale_sgm(rates[Param::Sgm2], n_param);
        w.GenRhoSgm *= scale_sgm(rates[Param::Rho], n_param);
        if (onStage(t.start, rates, n_param)) {
            t.end = RunEnd::Stopped;
            return t;
        }
        if (n_param == 0)
            return t;
        if (stage >= hooks.maxStages) {
            t.end = RunEnd::StageLimit;
            return t;
        }
    }
}

ParamValues WidthValues(const Widths& w)
{
    return {w.GenMuSgm1, w.GenMuSgm2, w.GenSDSgm1, w.GenSDSgm2, w.GenRhoSgm};
}

// A chain's draws taken over from the sampler, the chain array released at
// once. Entry i + 1 of the chain is draw i.
std::vector<double> TakeDraws(std::unique_ptr<double[]>& chain)
{
    std::vector<double> draws(chain.get() + 1, chain.get() + 1 + kMainIterations);
    chain.reset();
    return draws;
}

// Takes the main run's draws over into its posterior: each chain is
// released once copied (3 MB less at the peak). The sampler is read no
// further.
Posterior TakePosterior(MCMC& mc, const RunHooks& hooks)
{
    ChainDraws draws;
    for (Param p : kParams)
        draws[p] = TakeDraws(ChainOf(mc, p));
    return Posterior(std::move(draws), hooks.prepareFirstDensity, hooks.keepChainOrder);
}

void WriteIntervals(LineSink& fout, const Posterior& posterior)
{
    for (const Param p : {Param::Mu1, Param::Sgm1, Param::Mu2, Param::Sgm2, Param::Rho}) {
        const double* s = posterior.Sorted(p).data();
        const int n = posterior.Draws();
        const double q25 = cmmn::Quantile(s, n, 0.25);
        const double q50 = cmmn::Quantile(s, n, 0.5);
        const double q75 = cmmn::Quantile(s, n, 0.75);
        const double q975 = cmmn::Quantile(s, n, 0.975);
        const double q025 = cmmn::Quantile(s, n, 0.025);
        report::WriteIntervalBlock(fout, p, q25, q50, q75, q025, q975);
    }
}

}  // namespace

double scale_sgm(double acpt_r, int& ck)
{
    if (acpt_r > 0.5) {
        ++ck;
        return ((acpt_r - 0.5) * 9.0) * 2.0 + 1.0;
    }
    if (acpt_r < 0.3) {
        ++ck;
        return 1.0 / (((0.3 - acpt_r) * 9.0) / 0.3 + 1.0);
    }
    return 1.0;
}

void WriteDataSections(LineSink& fout, const DataFile& file)
{
    const DataSummary& s = file.summary;
    report::WriteHeaderPath(fout, file.path);
    report::WriteHeaderCount(fout, file.data.n());
    report::WriteDataListing(fout, file.data.X(), file.data.n());
    report::WriteDataSummary(fout, s.m1, s.s1, s.m2, s.s2, s.r);
}

const char* StageLimitForm()
{
    return KESTRANE_TRANSLATE_NOOP("Kestrane::AnalysisRun",
                                   "The analysis was stopped after %1 tuning stages: the proposal widths did "
                                   "not settle. The report holds the stage blocks written so far.");
}

std::string StageLimitText(int stages)
{
    return cmmn::FillForm(StageLimitForm(), {std::to_string(stages)});
}

namespace {

RunResult TuneAndRunWith(LineSink& fout, const DataFile& file, const SufficientStats& stats,
                         const RunHooks& hooks)
{
    const DataSummary& d = file.summary;
    const Tuned t = TuningStages(file, stats, 0, {d.m1, d.m2, d.s1, d.s2, d.r}, hooks,
                                 [&](const ParamValues& means, const ParamValues& rates, int n_param) {
                                     report::WriteStageBlock(fout, means, rates, n_param);
                                     return hooks.stopRequested && hooks.stopRequested();
                                 });
    if (t.end != RunEnd::Done)
        return RunResult{t.end, t.stages, {}, {}, {}, {}};

    report::WriteMainRunStart(fout);
    RunResult result;
    result.stages = t.stages;
    {
        const double divisor = 100000.0;
        auto mc = RunSampler("Main MCMC", 0, t.stages, file, stats, kMainIterations, t.start, t.w, hooks);
        result.means = ChainMeans(*mc, kMainIterations, divisor);
        result.rates = AcceptanceRates(*mc, divisor);
        report::WriteMainRunResult(fout, result.means, result.rates);
        result.posterior = TakePosterior(*mc, hooks);
    }
    result.widths = WidthValues(t.w);
    WriteIntervals(fout, result.posterior);
    return result;
}

}  // namespace

RunResult TuneAndRun(LineSink& fout, const DataFile& file, const RunHooks& hooks)
{
    return TuneAndRunWith(fout, file, ComputeSufficientStats(file.data.n(), file.data.X()), hooks);
}

std::uint64_t ChainStream(int chain, int k)
{
    return static_cast<std::uint64_t>(chain) * kChainStreams + static_cast<std::uint64_t>(k);
}

// The last stream of the chain's block: its samplers take streams 0 to at
// most kMaxStages of it, far below.
std::uint64_t StartStream(int chain)
{
    return ChainStream(chain, 0) + (kChainStreams - 1);
}

ParamValues DispersedStart(const DataFile& file, int chain)
{
    // tanh(18) = 1 - 4.6e-16, a few units in the last place below 1; from
    // about 19.1 on tanh rounds to 1.
    constexpr double kMaxFisherZ = 18;
    rnp2to191::RNP2to191 rn;
    rn.JumpStreams(StartStream(chain));
    double z[5];
    for (double& v : z)
        v = rn.normal();

    const DataSummary& d = file.summary;
    const double n = file.data.n();
    // The standard errors: of a mean s / sqrt(n), of log s one over
    // logSdScale, of atanh r one over fisherScale (n - 3 pairs' worth, at
    // least one).
    const double logSdScale = std::sqrt(2 * (n - 1));
    const double fisherScale = std::sqrt(std::max(n - 3, 1.0));
    const double fisher = std::atanh(d.r) + 2 * z[4] / fisherScale;
    return {d.m1 + 2 * (d.s1 / std::sqrt(n)) * z[0], d.m2 + 2 * (d.s2 / std::sqrt(n)) * z[1],
            d.s1 * std::exp(2 * z[2] / logSdScale), d.s2 * std::exp(2 * z[3] / logSdScale),
            std::tanh(std::clamp(fisher, -kMaxFisherZ, kMaxFisherZ))};
}

namespace {

ChainRun RunDispersedChainWith(const DataFile& file, const SufficientStats& stats, int chain,
                               const RunHooks& hooks)
{
    ChainRun run;
    run.chain = chain;
    run.start = DispersedStart(file, chain);
    const Tuned t = TuningStages(file, stats, chain, run.start, hooks,
                                 [&](const ParamValues& means, const ParamValues& rates, int n) {
                                     run.stages.push_back({means, rates, n});
                                     return hooks.stopRequested && hooks.stopRequested();
                                 });
    run.end = t.end;
    if (t.end != RunEnd::Done)
        return run;

    const double divisor = 100000.0;
    auto mc = RunSampler("Main MCMC", chain, t.stages, file, stats, kMainIterations, t.start, t.w, hooks);
    run.widths = WidthValues(t.w);
    run.means = ChainMeans(*mc, kMainIterations, divisor);
    run.rates = AcceptanceRates(*mc, divisor);
    for (Param p : kParams)
        run.draws[p] = TakeDraws(ChainOf(*mc, p));
    return run;
}

}  // namespace

ChainRun RunDispersedChain(const DataFile& file, int chain, const RunHooks& hooks)
{
    return RunDispersedChainWith(file, ComputeSufficientStats(file.data.n(), file.data.X()), chain, hooks);
}

ChainsResult RunChains(LineSink& fout, const DataFile& file, int chains, const RunHooks& hooks,
                       unsigned workers)
{
    ChainsResult result;
    const SufficientStats stats = ComputeSufficientStats(file.data.n(), file.data.X());
    if (chains <= 1) {
        result.first = TuneAndRunWith(fout, file, stats, hooks);
        return result;
    }

    // One worker per chain as far as they go; a worker beyond that draws
    // ahead for a chain, chain 0 first.
    const unsigned count = static_cast<unsigned>(chains);
    workers = std::max(workers, 1u);
    const unsigned spare = workers > count ? workers - count : 0;
    const auto evaluation = [spare](int chain) {
        return static_cast<unsigned>(chain) < spare ? MCMC::Evaluation::CachedDrawAhead
                                                    : MCMC::Evaluation::Cached;
    };

    result.others.resize(count - 1);
    std::vector<std::exception_ptr> failures(count - 1);
    std::atomic<int> next{1};  // the next chain nobody runs yet
    std::stop_source stop;
    const auto runOthers = [&] {
        for (int c = next++; c < chains; c = next++) {
            RunHooks own;
            own.maxStages = hooks.maxStages;
            own.evaluation = evaluation(c);
            own.rhoPrior = hooks.rhoPrior;
            own.stopRequested = [token = stop.get_token()] { return token.stop_requested(); };
            try {
                result.others[static_cast<std::size_t>(c - 1)] = RunDispersedChainWith(file, stats, c, own);
            } catch (...) {
                failures[static_cast<std::size_t>(c - 1)] = std::current_exception();
            }
        }
    };
    {
        std::vector<std::jthread> threads;
        for (unsigned t = 0; t + 1 < std::min(workers, count); ++t)
            threads.emplace_back(runOthers);

        RunHooks first = hooks;
        if (!first.evaluation)
            first.evaluation = evaluation(0);
        try {
            result.first = TuneAndRunWith(fout, file, stats, first);
        } catch (...) {
            stop.request_stop();
            throw;
        }
        if (result.first.end != RunEnd::Done)
            stop.request_stop();
        runOthers();
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return result;
}

namespace {

// The chains' sink while the data sections are written: their lines and
// section ends wait in order until Open, which hands them to `out`; from
// then on every call goes straight to `out`. Written from the chains'
// thread, opened from the data sections' one.
class HeldSink : public LineSink {
public:
    explicit HeldSink(LineSink& out) : out_(out) {}

    void WriteLine(std::string_view utf8) override
    {
        const std::lock_guard lock(m_);
        if (open_)
            out_.WriteLine(utf8);
        else
            held_.push_back({std::string(utf8), false});
    }
    void EndSection() override
    {
        const std::lock_guard lock(m_);
        if (open_)
            out_.EndSection();
        else
            held_.push_back({{}, true});
    }
    void Open()
    {
        const std::lock_guard lock(m_);
        open_ = true;
        for (const Held& h : held_) {
            if (h.sectionEnd)
                out_.EndSection();
            else
                out_.WriteLine(h.line);
        }
        held_.clear();
    }

private:
    struct Held {
        std::string line;
        bool sectionEnd;
    };
    LineSink& out_;
    std::mutex m_;
    bool open_ = false;
    std::vector<Held> held_;
};

}  // namespace

ChainsResult WriteDataSectionsAndRunChains(LineSink& fout, const DataFile& file, int chains,
                                           const RunHooks& hooks, unsigned workers)
{
    if (workers < 2 || file.data.n() < kOverlapRows) {
        WriteDataSections(fout, file);
        return RunChains(fout, file, chains, hooks, workers);
    }
    HeldSink held(fout);
    ChainsResult result;
    std::exception_ptr failure;
    {
        const std::jthread run([&] {
            try {
                result = RunChains(held, file, chains, hooks, workers);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        // Should the data sections throw, the chains end before it leaves
        // (the thread is joined) and their lines are dropped.
        WriteDataSections(fout, file);
        held.Open();
    }
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

}  // namespace Kestrane
