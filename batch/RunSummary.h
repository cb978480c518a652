// The --summary of a main run: for each parameter the chain diagnostics
// (diagnostics/ChainDiagnostics) and the acceptance rate and tuned width,
// with the run's settings; written as CSV for programs or as an aligned
// table with a one-line verdict for a reader at a terminal.
#pragma once

#include <array>
#include <future>
#include <iosfwd>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "batch/BatchTool.h"
#include "cmmn/Param.h"
#include "diagnostics/ChainDiagnostics.h"

namespace Kestrane {

// R-hat below this and both ESS above the other for every parameter: the
// thresholds Vehtari et al. (2021) recommend before the figures are used.
inline constexpr double kRhatLimit = 1.01;
inline constexpr double kEssLimit = 400;

struct RunSettings {
    std::string version;  // the program's
    int stages = 0;       // tuning stages
    int stageIterations = 0, mainIterations = 0;
    std::vector<int> tuningStreams;  // generator stream of each tuning stage
    int mainStream = 0;
};

struct ParamSummary {
    Param param;
    ChainSummary chain;
    double acceptance = 0;  // of the main run
    double width = 0;       // tuned proposal width
};

struct RunSummary {
    RunSettings settings;
    std::array<ParamSummary, 5> params;  // in chain order
};

using ChainSummaries = std::array<ChainSummary, 5>;

// Starts the diagnostics of the five chains, side by side on threads of
// their own, as soon as the main run has ended: they need nothing of the
// sample store, so they run while the report is finished. `chains` must
// outlive the result.
std::future<ChainSummaries> StartChainSummaries(const MainChains& chains);

RunSummary MakeRunSummary(const ChainSummaries& chains, const RunResult& result, RunSettings settings);

// Header and one row per parameter; every number in shortest round-trip
// form with a full stop, "NaN" where a figure does not exist. The settings
// repeat on every row so that each row stands alone.
void WriteSummaryCsv(std::ostream& out, const RunSummary& summary);

// The settings, two aligned blocks (where the posterior lies, how precisely
// the chain fixes it) and the verdict.
void WriteSummaryTable(std::ostream& out, const RunSummary& summary);

// One line: every parameter passes, or which fall short and by what.
std::string Verdict(const RunSummary& summary);

}  // namespace Kestrane
