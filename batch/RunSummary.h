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
    std::string dataFile;           // its absolute path
    int rowsLeftOut = 0;            // table rows without x or y
    std::vector<int> leftOutLines;  // where the first of them begin, ascending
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
// repeat on every row so that each row stands alone, and every column holds
// one type in every run, so that the summaries of many runs stack into one
// table: the tuning streams as their first and last numbers, the lines of
// the rows left out as a bracketed list ("[12;15;30]", "[]" for none) that
// no reader takes for a number.
void WriteSummaryCsv(std::ostream& out, const RunSummary& summary);

// The settings, two aligned blocks (where the posterior lies, how precisely
// the chain fixes it) and the verdict, in the user's language; columns are
// aligned by their width on a terminal, where a Japanese character takes two.
void WriteSummaryTable(std::ostream& out, const RunSummary& summary);

// Every parameter passes, in one line; or a line with the limits, one line
// per parameter that falls short, saying by what, and a closing line. Short
// lines, so that a terminal never wraps inside a number.
std::string Verdict(const RunSummary& summary);

}  // namespace Kestrane
