#include "analysis/AnalysisRun.h"

#include <algorithm>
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
#include "cmmn/Elementary.h"
#include "cmmn/MessageForm.h"
#include "cmmn/ParallelFor.h"
#include "cmmn/qSort.h"
#include "input/DataShift.h"
#include "report/Report.h"
#include "sampler/SufficientStats.h"

namespace Kestrane {

namespace {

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

// Values of the samplers' coordinates in the data's: mu1 and mu2 moved back
// by the shift. A variable without a shift is left as it is, bit for bit.
ParamValues ShiftedBack(ParamValues v, const DataShift& shift)
{
    if (shift.x != 0)
        v[Param::Mu1] += shift.x;
    if (shift.y != 0)
        v[Param::Mu2] += shift.y;
    return v;
}

// The chain arrays of mu1 and mu2, entry 0 (the start) included, moved back
// into the data's coordinates in place.
void ShiftBack(MCMC& mc, int nSimu, const DataShift& shift)
{
    const double by[2] = {shift.x, shift.y};
    const Param params[2] = {Param::Mu1, Param::Mu2};
    for (int k = 0; k < 2; ++k) {
        if (by[k] == 0)
            continue;
        double* chain = ChainOf(mc, params[k]).get();
        for (int i = 0; i <= nSimu; ++i)
            chain[i] += by[k];
    }
}

ParamValues AcceptanceRates(const MCMC& mc, double divisor)
{
    ParamValues rates;
    for (Param p : kParams)
        rates[p] = AcceptedOf(mc, p) / divisor;
    return rates;
}

// A sampler run: the sampler, its chains in the data's coordinates, and
// their means in the samplers' own, from which the next stage starts.
struct Sampled {
    std::unique_ptr<MCMC> mc;
    ParamValues means;
};

// One sampler run from `start` with `w`, the nJump-th of chain `chain`;
// the sampler is returned for reading. The report's chain places its
// generator by Init's nJump jumps, every other chain by its stream index.
// `data` holds the statistics of the pairs as the samplers see them, summed
// once for all of them; the sampler's own summing of the rows is not used.
// The start is in the samplers' coordinates; once the chain's means are
// taken, its mu1 and mu2 are moved back into the data's, before the
// observer sees them. `divisor` is nSimu as a double.
Sampled RunSampler(const std::string& prefix, int chain, int nJump, const DataFile& file,
                   const SamplerData& data, int nSimu, double divisor, const ParamValues& start,
                   const ParamValues& w, const RunHooks& hooks)
{
    auto mc = std::make_unique<MCMC>(hooks.views);
    mc->dmf.SetMsg(prefix);
    mc->UseStats(data.stats);
    mc->UseRhoPrior(hooks.rhoPrior);
    const std::uint64_t stream = ChainStream(chain, nJump);
    if (chain == 0)
        mc->Init(nJump, file.data.n(), file.data.X(), nSimu, start[Param::Mu1], start[Param::Mu2],
                 start[Param::Sgm1], start[Param::Sgm2], start[Param::Rho], w[Param::Mu1], w[Param::Mu2],
                 w[Param::Sgm1], w[Param::Sgm2], w[Param::Rho]);
    else
        mc->InitStream(stream, file.data.n(), file.data.X(), nSimu, start[Param::Mu1], start[Param::Mu2],
                       start[Param::Sgm1], start[Param::Sgm2], start[Param::Rho], w[Param::Mu1],
                       w[Param::Mu2], w[Param::Sgm1], w[Param::Sgm2], w[Param::Rho]);
    if (hooks.evaluation)
        mc->do_mcmc(*hooks.evaluation);
    else
        mc->do_mcmc();
    ParamValues means = ChainMeans(*mc, nSimu, divisor);
    ShiftBack(*mc, nSimu, data.shift);
    if (hooks.observer)
        hooks.observer(SamplerRun{*mc, nJump, nSimu, nSimu == kMainIterations, stream});
    return {std::move(mc), means};
}

// How the tuning stages ended: the end, the stages run, and the start
// values and widths they leave for the main run.
struct Tuned {
    RunEnd end = RunEnd::Done;
    int stages = 0;
    ParamValues start;
    ParamValues w;  // the proposal widths
};

// The tuning stages of chain `chain` from `start` and the data's first
// widths: until one stage leaves every width as it was. After each stage
// onStage(means, rates, n_param) is told its figures, the means in the
// data's coordinates, and returns true to stop there (RunEnd::Stopped).
// `start` and the widths are in the samplers' coordinates, from their
// summary. The data checks guarantee finite, in-support start values, and
// the shift sums that resolve the spread; the stage limit ends a run that
// still does not settle. The main run's stream index is the stage count.
template <class OnStage>
Tuned TuningStages(const DataFile& file, const SamplerData& data, int chain, ParamValues start,
                   const RunHooks& hooks, OnStage onStage)
{
    const DataSummary& d = data.summary;
    Tuned t{RunEnd::Done, 0, start, {d.s1 * 0.1, d.s2 * 0.1, d.s1 * 0.1, d.s2 * 0.1, 0.01}};
    ParamValues& w = t.w;
    int nJump = 0;
    int& stage = t.stages;
    for (;;) {
        ++stage;
        const double divisor = 10000.0;
        Sampled run = RunSampler("Adaptive stage-" + std::to_string(stage), chain, nJump, file, data,
                                 kStageIterations, divisor, t.start, w, hooks);
        t.start = run.means;
        const ParamValues rates = AcceptanceRates(*run.mc, divisor);
        run.mc.reset();
        ++nJump;

        int n_param = 0;
        // In chain order: scale_sgm counts the widths it changes into n_param.
        for (Param p : kParams)
            w[p] *= scale_sgm(rates[p], n_param);
        if (onStage(ShiftedBack(t.start, data.shift), rates, n_param)) {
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

RunResult TuneAndRunWith(LineSink& fout, const DataFile& file, const SamplerData& data, const RunHooks& hooks)
{
    const DataSummary& d = data.summary;
    const Tuned t = TuningStages(file, data, 0, {d.m1, d.m2, d.s1, d.s2, d.r}, hooks,
                                 [&](const ParamValues& means, const ParamValues& rates, int n_param) {
                                     report::WriteStageBlock(fout, means, rates, n_param);
                                     return hooks.stopRequested && hooks.stopRequested();
                                 });
    if (t.end != RunEnd::Done)
        return RunResult{t.end, t.stages, {}, {}, {}, {}, data.shift};

    report::WriteMainRunStart(fout);
    RunResult result;
    result.stages = t.stages;
    result.shift = data.shift;
    {
        const double divisor = 100000.0;
        Sampled run =
            RunSampler("Main MCMC", 0, t.stages, file, data, kMainIterations, divisor, t.start, t.w, hooks);
        result.means = ShiftedBack(run.means, data.shift);
        result.rates = AcceptanceRates(*run.mc, divisor);
        report::WriteMainRunResult(fout, result.means, result.rates);
        result.posterior = TakePosterior(*run.mc, hooks);
    }
    result.widths = t.w;
    WriteIntervals(fout, result.posterior);
    return result;
}

}  // namespace

RunResult TuneAndRun(LineSink& fout, const DataFile& file, const RunHooks& hooks)
{
    return TuneAndRunWith(fout, file, SamplerDataOf(file.data, file.summary), hooks);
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

namespace {

// DispersedStart in the samplers' coordinates, around their summary `d` of
// n pairs.
ParamValues DispersedStartOf(const DataSummary& d, int pairs, int chain)
{
    // tanh(18) = 1 - 4.6e-16, a few units in the last place below 1; from
    // about 19.1 on tanh rounds to 1.
    constexpr double kMaxFisherZ = 18;
    rnp2to191::RNP2to191 rn;
    rn.JumpStreams(StartStream(chain));
    double z[kParamCount];
    for (double& v : z)
        v = rn.normal();

    const double n = pairs;
    // The standard errors: of a mean s / sqrt(n), of log s one over
    // logSdScale, of atanh r one over fisherScale (n - 3 pairs' worth, at
    // least one).
    const double logSdScale = std::sqrt(2 * (n - 1));
    const double fisherScale = std::sqrt(std::max(n - 3, 1.0));
    const double fisher = cmmn::atanh(d.r) + 2 * z[4] / fisherScale;
    return {d.m1 + 2 * (d.s1 / std::sqrt(n)) * z[0], d.m2 + 2 * (d.s2 / std::sqrt(n)) * z[1],
            d.s1 * cmmn::exp(2 * z[2] / logSdScale), d.s2 * cmmn::exp(2 * z[3] / logSdScale),
            cmmn::tanh(std::clamp(fisher, -kMaxFisherZ, kMaxFisherZ))};
}

}  // namespace

ParamValues DispersedStart(const DataFile& file, int chain)
{
    return DispersedStartOf(file.summary, file.data.n(), chain);
}

namespace {

ChainRun RunDispersedChainWith(const DataFile& file, const SamplerData& data, int chain,
                               const RunHooks& hooks)
{
    ChainRun run;
    run.chain = chain;
    const ParamValues start = DispersedStartOf(data.summary, file.data.n(), chain);
    run.start = ShiftedBack(start, data.shift);
    const Tuned t = TuningStages(file, data, chain, start, hooks,
                                 [&](const ParamValues& means, const ParamValues& rates, int n) {
                                     run.stages.push_back({means, rates, n});
                                     return hooks.stopRequested && hooks.stopRequested();
                                 });
    run.end = t.end;
    if (t.end != RunEnd::Done)
        return run;

    const double divisor = 100000.0;
    Sampled main =
        RunSampler("Main MCMC", chain, t.stages, file, data, kMainIterations, divisor, t.start, t.w, hooks);
    run.widths = t.w;
    run.means = ShiftedBack(main.means, data.shift);
    run.rates = AcceptanceRates(*main.mc, divisor);
    for (Param p : kParams)
        run.draws[p] = TakeDraws(ChainOf(*main.mc, p));
    return run;
}

}  // namespace

ChainRun RunDispersedChain(const DataFile& file, int chain, const RunHooks& hooks)
{
    return RunDispersedChainWith(file, SamplerDataOf(file.data, file.summary), chain, hooks);
}

ChainsResult RunChains(LineSink& fout, const DataFile& file, int chains, const RunHooks& hooks,
                       unsigned workers)
{
    ChainsResult result;
    const SamplerData data = SamplerDataOf(file.data, file.summary);
    if (chains <= 1) {
        result.first = TuneAndRunWith(fout, file, data, hooks);
        return result;
    }

    // One thread per chain as far as the workers and the process's budget
    // go; a thread beyond that draws ahead for a chain, chain 0 first (each
    // sampler's draw-ahead thread holds its own from the budget).
    const unsigned count = static_cast<unsigned>(chains);
    workers = std::max(workers, 1u);
    cmmn::ThreadBudget& budget = cmmn::ProcessThreads();
    const cmmn::HeldThreads chainThreads(budget, std::min(workers, count) - 1);
    const unsigned spare = std::min(workers > count ? workers - count : 0, budget.Spare());
    const auto evaluation = [spare](int chain) {
        return static_cast<unsigned>(chain) < spare ? MCMC::Evaluation::CachedDrawAhead
                                                    : MCMC::Evaluation::Cached;
    };

    result.others.resize(count - 1);
    std::vector<std::exception_ptr> failures(count - 1);
    std::stop_source stop;
    // Chain 0 is task 0, the calling thread's; the others take the next
    // task as their threads come free, and the calling thread once chain 0
    // is done.
    cmmn::ParallelFor(count, chainThreads, [&](std::size_t task) {
        const int c = static_cast<int>(task);
        if (c == 0) {
            RunHooks first = hooks;
            if (!first.evaluation)
                first.evaluation = evaluation(0);
            try {
                result.first = TuneAndRunWith(fout, file, data, first);
            } catch (...) {
                stop.request_stop();
                throw;
            }
            if (result.first.end != RunEnd::Done)
                stop.request_stop();
            return;
        }
        RunHooks own;
        own.maxStages = hooks.maxStages;
        own.evaluation = evaluation(c);
        own.rhoPrior = hooks.rhoPrior;
        own.stopRequested = [token = stop.get_token()] { return token.stop_requested(); };
        try {
            result.others[task - 1] = RunDispersedChainWith(file, data, c, own);
        } catch (...) {
            failures[task - 1] = std::current_exception();
        }
    });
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
        // The chains' thread holds one of the process's threads, so that
        // the data listing formats on what the chains leave.
        const cmmn::HeldThreads chainsThread(cmmn::ProcessThreads(), 1);
        std::jthread run([&](std::stop_token stop) {
            RunHooks own = hooks;
            own.stopRequested = [&stop, outer = hooks.stopRequested] {
                return stop.stop_requested() || (outer && outer());
            };
            try {
                result = RunChains(held, file, chains, own, workers);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        // Should the data sections throw (a full disk, a closed pipe), the
        // thread leaves with the exception: the jthread asks the chains to
        // stop after their current tuning stage and joins them, and their
        // lines are dropped.
        WriteDataSections(fout, file);
        held.Open();
        run.join();
    }
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

}  // namespace Kestrane
