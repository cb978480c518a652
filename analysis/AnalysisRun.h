// The analysis after the data phase: the report's data sections, the tuning
// stages until every acceptance rate lies in [0.3, 0.5], the main run, its
// posterior (returned) and the interval blocks; and beside that run, further chains
// from dispersed starts on generator streams of their own, side by side on
// the process's workers, whose figures are returned instead of reported.
// Toolkit-free; the front end hands the run what it takes part with
// (RunHooks): the maker of each sampler's progress view, an observer of each
// sampler, and a request to stop.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/Posterior.h"
#include "cmmn/Param.h"
#include "cmmn/Workers.h"
#include "input/DataReader.h"
#include "input/DataShift.h"
#include "report/LineSink.h"
#include "sampler/MCMC.h"

namespace Kestrane {

inline constexpr int kStageIterations = 10000;
inline constexpr int kMainIterations = 100000;

// Factor for a proposal width at acceptance rate acpt_r; adds 1 to ck when
// the rate lies above 0.5 or below 0.3.
double scale_sgm(double acpt_r, int& ck);

// Header section, data listing and data summary.
void WriteDataSections(LineSink& fout, const DataFile& file);

// No data set that settles needs anywhere near this many tuning stages; a
// run that reaches it stops there, with its stage blocks in the report.
inline constexpr int kMaxStages = 1000;

enum class RunEnd {
    Done,        // main run, posterior and interval blocks
    Stopped,     // stopped by request at the end of a tuning stage
    StageLimit,  // kMaxStages tuning stages without settling
};

struct RunResult {
    RunEnd end = RunEnd::Done;
    int stages = 0;       // tuning stages run; also the main run's stream index
    ParamValues means;    // posterior means of the main run (Done only)
    ParamValues rates;    // acceptance rates of the main run (Done only)
    ParamValues widths;   // tuned proposal widths (Done only)
    Posterior posterior;  // the main run's draws (Done only)
    DataShift shift;      // what the samplers subtracted from the pairs (ChooseShift)
};

// What an observer sees after each sampler run, before the sampler is
// released: the stream indices for the tests, the main chain for --draws,
// its mu1 and mu2 in the data's coordinates (moved back by the shift).
struct SamplerRun {
    const MCMC& sampler;
    int nJump;  // the sampler's place in its chain: 0 for the first stage
    int nSimu;
    bool main;                 // the main run rather than a tuning stage
    std::uint64_t stream = 0;  // its generator stream; nJump in the first chain
};
using SamplerRunObserver = std::function<void(const SamplerRun&)>;

// What a front end lends a run; every member may be left empty.
struct RunHooks {
    // Makes the progress view of each sampler the run constructs (each
    // sampler owns its view); empty: no progress is shown.
    ProgressViewFactory views;
    SamplerRunObserver observer;
    // Asked after each tuning stage's block is written; true ends the run
    // there (RunEnd::Stopped). The main run, once begun, is not stopped.
    std::function<bool()> stopRequested;
    // Tuning stages after which a run that has not settled ends there
    // (RunEnd::StageLimit); only tests lower it.
    int maxStages = kMaxStages;
    // Computes the mu1 density window's curve while the other draws are
    // still sorting, for the window that opens next; a front end that draws
    // no window turns it off.
    bool prepareFirstDensity = true;
    // The posterior keeps the draws in chain order beside the sorted ones;
    // a front end that needs only the sorted draws turns it off.
    bool keepChainOrder = true;
    // How every sampler of the run evaluates; empty: MCMC::do_mcmc()'s
    // choice. It changes where the work is done, never a bit of the result.
    std::optional<MCMC::Evaluation> evaluation;
    // The prior of rho every sampler of the run takes (MCMC::UseRhoPrior);
    // the uniform one by default.
    cmmn::RhoPrior rhoPrior;
};

// The message of a run that ended at kMaxStages, for both programs: its
// English form (%1 the stages run), and that form filled in.
const char* StageLimitForm();
std::string StageLimitText(int stages);
inline constexpr char kAnalysisRunContext[] = "Kestrane::AnalysisRun";

// Tuning stages, main run, its posterior (sorted), interval blocks; a
// stopped run or one at the stage limit writes no main run. Where the raw
// sums cannot hold the spread (ChooseShift), every sampler works from the
// pairs less the shift, starting from their summary, and the shift is added
// back to every mu1 and mu2 it draws: to the stage and main-run means, the
// draws and the posterior, and to what the observer sees. The sample
// store is left alone: the desktop program fills it from the posterior.
RunResult TuneAndRun(LineSink& fout, const DataFile& file, const RunHooks& hooks = {});

// Several chains. Chain c, counted from 0, owns the generator streams
// c * 2^20 to c * 2^20 + 2^20 - 1 (stream s begins s * 2^100 steps into the
// sequence, so no two chains overlap): its k-th sampler draws from stream
// c * 2^20 + k (tuning stages from k = 0, then the main run), and its last
// stream, which no sampler reaches (a chain has at most kMaxStages + 1),
// draws its dispersed start. Chain 0 is TuneAndRun's, whose streams are the
// nJump of the report's run.
inline constexpr std::uint64_t kChainStreams = std::uint64_t{1} << 20;
inline constexpr int kMaxChains = 64;

// The stream of chain `chain`'s k-th sampler, and that of its start.
std::uint64_t ChainStream(int chain, int k);
std::uint64_t StartStream(int chain);

// Chain `chain`'s start (chain >= 1), dispersed around the data's start
// values by z1 .. z5, five standard normals drawn in this order from a new
// generator at StartStream(chain), n the number of pairs (for data the
// samplers shift, the run disperses the start around the summary of the
// shifted pairs instead, and ChainRun::start adds the shift back):
//   mu1    = m1 + 2 (s1 / sqrt(n)) z1, and mu2 alike with m2, s2, z2: about
//            two standard errors of the mean;
//   sigma1 = s1 exp(2 z3 / sqrt(2 (n - 1))), and sigma2 alike with z4: about
//            two standard errors of log s on the log scale;
//   rho    = tanh(atanh(r) + 2 z5 / sqrt(max(n - 3, 1))): about two standard
//            errors on Fisher's z scale, that sum bounded to [-18, 18] so that
//            tanh stays inside (-1, 1) in double precision, also for n = 3.
ParamValues DispersedStart(const DataFile& file, int chain);

// One tuning stage's figures: the stage means, the acceptance rates and the
// number of widths the stage changed, as a stage block shows them.
struct StageFigures {
    ParamValues means, rates;
    int n_param = 0;
};

// A chain run without a report: what the report's blocks would show.
struct ChainRun {
    int chain = 0;  // counted from 0
    RunEnd end = RunEnd::Done;
    ParamValues start;                 // DispersedStart, in the data's coordinates
    std::vector<StageFigures> stages;  // one per tuning stage
    ParamValues widths;                // tuned proposal widths (Done only)
    ParamValues means;                 // posterior means of the main run (Done only)
    ParamValues rates;                 // acceptance rates of the main run (Done only)
    ChainDraws draws;                  // the main run's draws (Done only)
};

// TuneAndRun's procedure for chain `chain` >= 1 on its own streams, from
// DispersedStart and the data's first widths, writing nothing. The hooks are called on the calling thread.
ChainRun RunDispersedChain(const DataFile& file, int chain, const RunHooks& hooks = {});

struct ChainsResult {
    RunResult first;               // chain 0's: TuneAndRun writing fout
    std::vector<ChainRun> others;  // chains 1 to chains - 1, in order
};

// `chains` chains (1 to kMaxChains): chain 0 by TuneAndRun(fout, file, hooks)
// on the calling thread, started first; the others by RunDispersedChain on
// up to workers - 1 threads of their own, as far as the process's thread
// budget spares them (cmmn::ParallelFor), and on the calling thread once
// chain 0 is done, with no hooks but maxStages. With one chain nothing else
// runs: that is TuneAndRun. A chain draws ahead (MCMC::Evaluation) only where
// a worker is left over once every chain has one, chain 0 first, unless
// hooks.evaluation says how chain 0 evaluates. Every chain's figures are a
// function of the data and its index alone, whatever the worker count.
// Should chain 0 not end Done, the others stop after their current stage
// (RunEnd::Stopped or a finished run: their figures then serve nothing).
ChainsResult RunChains(LineSink& fout, const DataFile& file, int chains, const RunHooks& hooks = {},
                       unsigned workers = cmmn::Workers());

// Large data sets from this many rows on have their chains started while
// their data sections are written.
inline constexpr int kOverlapRows = 100000;

// WriteDataSections(fout, file), then RunChains(fout, file, chains, hooks,
// workers): the same lines in the same order. With two workers or more and
// at least kOverlapRows rows the chains run on a thread of their own while
// this thread writes the data sections (the chains need the data alone);
// their sections wait in memory until the data sections are written and go
// to fout as they are written from then on. The hooks are then called on
// that thread, which holds one of the process's threads (cmmn::ParallelFor),
// so that the listing's formatters and the chains share the processors.
// Should writing the data sections throw, the chains are asked to stop
// (after their current tuning stage; a main run already begun ends first)
// and joined before the exception leaves.
ChainsResult WriteDataSectionsAndRunChains(LineSink& fout, const DataFile& file, int chains,
                                           const RunHooks& hooks = {}, unsigned workers = cmmn::Workers());

}  // namespace Kestrane
