#include "analysis/AnalysisRun.h"

#include <memory>
#include <string>
#include <vector>

#include "cmmn/MessageForm.h"
#include "analysis/Density.h"
#include "cmmn/cmmn.h"
#include "cmmn/qSort.h"
#include "report/Report.h"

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
    return {ChainMean(mc.mean1.get(), nSimu, divisor), ChainMean(mc.mean2.get(), nSimu, divisor),
            ChainMean(mc.sd1.get(), nSimu, divisor), ChainMean(mc.sd2.get(), nSimu, divisor),
            ChainMean(mc.rho.get(), nSimu, divisor)};
}

ParamValues AcceptanceRates(const MCMC& mc, double divisor)
{
    return {mc.acpt_mean1 / divisor, mc.acpt_mean2 / divisor, mc.acpt_sd1 / divisor, mc.acpt_sd2 / divisor,
            mc.acpt_rho / divisor};
}

// One sampler run from `start` with `w`; the sampler is returned for reading.
std::unique_ptr<MCMC> RunSampler(const std::string& prefix, int nJump, const DataFile& file, int nSimu,
                                 const ParamValues& start, const Widths& w, const RunHooks& hooks)
{
    auto mc = std::make_unique<MCMC>(hooks.views);
    mc->dmf.SetMsg(prefix);
    mc->Init(nJump, file.data.n(), file.data.X(), nSimu, start.mu1, start.mu2, start.sgm1, start.sgm2,
             start.rho, w.GenMuSgm1, w.GenMuSgm2, w.GenSDSgm1, w.GenSDSgm2, w.GenRhoSgm);
    mc->do_mcmc();
    if (hooks.observer)
        hooks.observer(SamplerRun{*mc, nJump, nSimu, nSimu == kMainIterations});
    return mc;
}

// Takes the main run's draws over: each chain is released once copied, so
// at most one chain and the store are held at a time (3 MB less at the
// peak). The sampler is read no further.
void FillSampleStore(MCMC& mc, bool prepareFirstDensity)
{
    ForgetPreparedDensity();
    cmmn::n_data = kMainIterations;
    const auto take = [](std::unique_ptr<double[]>& chain) {
        // Entry i + 1 of the chain is draw i.
        std::vector<double> draws(chain.get() + 1, chain.get() + 1 + kMainIterations);
        chain.reset();
        return draws;
    };
    cmmn::smpl_mu1 = take(mc.mean1);
    cmmn::smpl_mu2 = take(mc.mean2);
    cmmn::smpl_sgm1 = take(mc.sd1);
    cmmn::smpl_sgm2 = take(mc.sd2);
    cmmn::smpl_rho = take(mc.rho);
    // The five arrays are independent: sorted concurrently, mu1 first. Both
    // front ends draw the mu1 density next, and its grid needs only the mu1
    // draws: it is computed while the other four are still sorting.
    double* const arrays[] = {cmmn::smpl_mu1.data(), cmmn::smpl_mu2.data(), cmmn::smpl_sgm1.data(),
                              cmmn::smpl_sgm2.data(), cmmn::smpl_rho.data()};
    cmmn::qSortEach(arrays, cmmn::n_data, [prepareFirstDensity] {
        if (prepareFirstDensity)
            PrepareDensity(Param::Mu1);
    });
}

void WriteIntervals(LineSink& fout)
{
    const struct {
        Param p;
        const std::vector<double>* s;
    } order[] = {{Param::Mu1, &cmmn::smpl_mu1},
                 {Param::Sgm1, &cmmn::smpl_sgm1},
                 {Param::Mu2, &cmmn::smpl_mu2},
                 {Param::Sgm2, &cmmn::smpl_sgm2},
                 {Param::Rho, &cmmn::smpl_rho}};
    for (const auto& o : order) {
        const double* s = o.s->data();
        const int n = cmmn::n_data;
        const double q25 = cmmn::Quantile(s, n, 0.25);
        const double q50 = cmmn::Quantile(s, n, 0.5);
        const double q75 = cmmn::Quantile(s, n, 0.75);
        const double q975 = cmmn::Quantile(s, n, 0.975);
        const double q025 = cmmn::Quantile(s, n, 0.025);
        report::WriteIntervalBlock(fout, o.p, q25, q50, q75, q025, q975);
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

RunResult TuneAndRun(LineSink& fout, const DataFile& file, const RunHooks& hooks)
{
    const DataSummary& d = file.summary;
    ParamValues start{d.m1, d.m2, d.s1, d.s2, d.r};
    Widths w{d.s1 * 0.1, d.s2 * 0.1, d.s1 * 0.1, d.s2 * 0.1, 0.01};
    int nJump = 0;
    int stage = 0;

    // Tuning: until one stage leaves every width as it was. The data checks
    // guarantee finite, in-support start values and sums that resolve the
    // spread; the stage limit ends a run that still does not settle.
    for (;;) {
        ++stage;
        const double divisor = 10000.0;
        auto mc = RunSampler("Adaptive stage-" + std::to_string(stage), nJump, file, kStageIterations, start,
                             w, hooks);
        start = ChainMeans(*mc, kStageIterations, divisor);
        const ParamValues rates = AcceptanceRates(*mc, divisor);
        mc.reset();
        ++nJump;

        int n_param = 0;
        w.GenMuSgm1 *= scale_sgm(rates.mu1, n_param);
        w.GenMuSgm2 *= scale_sgm(rates.mu2, n_param);
        w.GenSDSgm1 *= scale_sgm(rates.sgm1, n_param);
        w.GenSDSgm2 *= scale_sgm(rates.sgm2, n_param);
        w.GenRhoSgm *= scale_sgm(rates.rho, n_param);
        report::WriteStageBlock(fout, start, rates, n_param);
        if (hooks.stopRequested && hooks.stopRequested())
            return RunResult{RunEnd::Stopped, stage, {}, {}, {}};
        if (n_param == 0)
            break;
        if (stage >= hooks.maxStages)
            return RunResult{RunEnd::StageLimit, stage, {}, {}, {}};
    }

    report::WriteMainRunStart(fout);
    RunResult result;
    result.stages = stage;
    {
        const double divisor = 100000.0;
        auto mc = RunSampler("Main MCMC", nJump, file, kMainIterations, start, w, hooks);
        result.means = ChainMeans(*mc, kMainIterations, divisor);
        result.rates = AcceptanceRates(*mc, divisor);
        report::WriteMainRunResult(fout, result.means, result.rates);
        FillSampleStore(*mc, hooks.prepareFirstDensity);
    }
    result.widths = {w.GenMuSgm1, w.GenMuSgm2, w.GenSDSgm1, w.GenSDSgm2, w.GenRhoSgm};
    WriteIntervals(fout);
    return result;
}

}  // namespace Kestrane
