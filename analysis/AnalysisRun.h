// The analysis after the data phase: the report's data sections, the tuning
// stages until every acceptance rate lies in [0.3, 0.5], the main run, the
// sample store and the interval blocks. Toolkit-free; the front end hands the
// run what it takes part with (RunHooks): the maker of each sampler's
// progress view, an observer of each sampler, and a request to stop.
#pragma once

#include <functional>
#include <string>

#include "analysis/DataReader.h"
#include "report/LineSink.h"
#include "cmmn/Param.h"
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
    Done,        // main run, sample store and interval blocks
    Stopped,     // stopped by request at the end of a tuning stage
    StageLimit,  // kMaxStages tuning stages without settling
};

struct RunResult {
    RunEnd end = RunEnd::Done;
    int stages = 0;      // tuning stages run; also the main run's stream index
    ParamValues means;   // posterior means of the main run (Done only)
    ParamValues rates;   // acceptance rates of the main run (Done only)
    ParamValues widths;  // tuned proposal widths (Done only)
};

// What an observer sees after each sampler run, before the sampler is
// released: the stream indices for the tests, the main chain for --draws.
struct SamplerRun {
    const MCMC& sampler;
    int nJump;
    int nSimu;
    bool main;  // the main run rather than a tuning stage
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
};

// The message of a run that ended at kMaxStages, for both programs: its
// English form (%1 the stages run), and that form filled in.
const char* StageLimitForm();
std::string StageLimitText(int stages);
inline constexpr char kAnalysisRunContext[] = "Kestrane::AnalysisRun";

// Tuning stages, main run, sample store (filled and sorted), interval blocks;
// a stopped run or one at the stage limit writes no main run.
RunResult TuneAndRun(LineSink& fout, const DataFile& file, const RunHooks& hooks = {});

}  // namespace Kestrane
