// The analysis after the data phase: the report's data sections, the tuning
// stages until every acceptance rate lies in [0.3, 0.5], the main run, the
// sample store and the interval blocks. Toolkit-free; the progress of each
// sampler run goes through its DispMessage view.
#pragma once

#include <functional>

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

struct RunResult {
    int stages = 0;      // tuning stages run; also the main run's stream index
    ParamValues means;   // posterior means of the main run
    ParamValues rates;   // acceptance rates of the main run
    ParamValues widths;  // tuned proposal widths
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

// Tuning stages, main run, sample store (filled and sorted), interval blocks.
RunResult TuneAndRun(LineSink& fout, const DataFile& file, const SamplerRunObserver& observer = {});

}  // namespace Kestrane
