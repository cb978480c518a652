// The --summary of a main run: for each parameter and for the quantities
// mu1-mu2 and sigma1/sigma2 the chain diagnostics over every chain
// (diagnostics/ChainDiagnostics), the acceptance rate and tuned width, the
// chain that disagrees most with the others, with the run's settings and
// each chain's own; the share of draws of rho and of mu1-mu2 above and below
// zero, and the exact posterior of rho (diagnostics/RhoPosterior) with its
// Bayes factor of rho != 0 against rho = 0. Written as CSV for programs or
// as an aligned table with a verdict for a reader at a terminal.
#pragma once

#include <array>
#include <future>
#include <iosfwd>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/Posterior.h"
#include "batch/BatchTool.h"
#include "cmmn/Param.h"
#include "diagnostics/ChainDiagnostics.h"
#include "diagnostics/RhoPosterior.h"

namespace Kestrane {

// R-hat below this and both ESS above the other for every parameter: the
// thresholds Vehtari et al. (2021) recommend before the figures are used.
inline constexpr double kRhatLimit = 1.01;
inline constexpr double kEssLimit = 400;
// A chain whose mean of a parameter lies more than this many standard errors
// from the other chains' (MostDisagreeingChain's z) disagrees with them.
inline constexpr double kChainZLimit = 4;

// The quantities computed draw by draw from the parameters' draws, in the
// order of their rows after the parameters': the difference of the means
// and the ratio of the standard deviations.
inline constexpr std::size_t kDerivedRows = 2;
inline constexpr const char* kDerivedNames[kDerivedRows] = {"mu1-mu2", "sigma1/sigma2"};
inline constexpr std::size_t kSummaryRows = 5 + kDerivedRows;

struct RunSettings {
    std::string version;  // the program's
    int stages = 0;       // tuning stages
    int stageIterations = 0, mainIterations = 0;
    std::vector<int> tuningStreams;  // generator stream of each tuning stage
    int mainStream = 0;
    std::string dataFile;           // its absolute path
    int rowsLeftOut = 0;            // table rows without x or y
    std::vector<int> leftOutLines;  // where the first of them begin, ascending
    DataShift shift;                // what the samplers subtracted from x and y
    // The pairs analysed: the columns of x and y (a table's header names,
    // "column N" where it has none, "x" and "y" for a marker file), their
    // number and their sample correlation.
    std::string xColumn = "x", yColumn = "y";
    int pairs = 0;
    double r = std::numeric_limits<double>::quiet_NaN();
};

// One chain's own tuning: its stages, and its main run's acceptance rates
// and tuned proposal widths.
struct ChainSettings {
    int stages = 0;
    ParamValues rates, widths;
};

struct ParamSummary {
    Param param;
    ChainSummary chain;                   // over every chain
    double acceptance = 0;                // of the report's chain's main run
    double width = 0;                     // its tuned proposal width
    ChainDisagreement disagreement = {};  // chain -1 with one chain
};

// A row of a quantity computed draw by draw.
struct DerivedSummary {
    const char* name = "";  // one of kDerivedNames
    ChainSummary chain;
    ChainDisagreement disagreement = {};
};

// The share of the draws above zero and that below it, each the mean of an
// indicator, with its MCSE: the indicator's standard deviation over the
// square root of its ESS of the mean. NaN for the MCSE where every draw
// falls on one side.
struct SignShares {
    double above = 0, mcseAbove = 0, below = 0, mcseBelow = 0;
};

struct RunSummary {
    RunSettings settings;                // the report's chain's
    std::array<ParamSummary, 5> params;  // in chain order
    std::array<DerivedSummary, kDerivedRows> derived;
    std::vector<ChainSettings> chains;  // every chain's, the report's first
    SignShares rhoSign;                 // P(rho > 0), P(rho < 0)
    SignShares differenceSign;          // P(mu1 > mu2), P(mu1 < mu2)
    RhoPosterior exact;                 // of rho, from the number of pairs and r
};

// What the draws of every chain give: the summary and the most disagreeing
// chain of each row (the parameters, then the derived quantities), and the
// shares of rho and of mu1-mu2 on either side of zero.
struct ChainFigures {
    std::array<ChainSummary, kSummaryRows> rows;
    std::array<ChainDisagreement, kSummaryRows> disagreement;
    SignShares rhoSign, differenceSign;
};

// Starts the figures of every chain's draws, the rows side by side on
// threads of their own: the report's chain (the posterior's chain order)
// first, then the others, all equally long; they need nothing of the
// report, so they run while it is finished. `posterior` and `others` must
// outlive the result and keep their draws in place. With `ownThread`
// false the figures are computed on the thread that asks for them, when it
// does: for a run over groups whose every processor already runs a group.
std::future<ChainFigures> StartChainSummaries(const Posterior& posterior,
                                              std::span<const ChainRun> others = {}, bool ownThread = true);

// The summary of a run whose chains all ended Done: `run.first` is the
// report's chain, `exact` the exact posterior of rho for the data.
RunSummary MakeRunSummary(const ChainFigures& figures, const ChainsResult& run, RunSettings settings,
                          RhoPosterior exact);

// Header and one row per parameter, then one per derived quantity; every
// number in shortest round-trip form with a full stop, "NaN" where a figure
// does not exist and "NA" where it does not apply to the row (the
// acceptance rate of mu1-mu2, the exact posterior's figures in every row but
// rho's, the most disagreeing chain of a one-chain run). The settings repeat
// on every row so that each row stands alone, and every column holds one
// type in every run, so that the summaries of many runs stack into one
// table: the tuning streams as their first and last numbers, the lines of
// the rows left out and each chain's settings as bracketed lists
// ("[12;15;30]", "[]" for none) that no reader takes for a number. After
// today's columns come shift_x and shift_y, the shift the samplers
// subtracted from x and from y (0 where none), then the pairs analysed:
// x_column, y_column, n and r.
void WriteSummaryCsv(std::ostream& out, const RunSummary& summary);

// The prior of rho that the Bayes factor assumes, as a phrase in the
// user's language that follows "with": "a uniform prior on ρ from −1 to 1"
// (the flat prior of the chain, whose density at 0 is 1/2).
std::string RhoPriorText(const RunSettings& settings);

// A paragraph of the results that a paper can quote, in the user's
// language, on one line: the correlation of the two columns by name with n,
// the exact posterior median and 95% interval of rho and P(rho > 0), the
// Bayes factor with its prior, the difference of the means with its 95%
// interval and P(mu1 > mu2), and a sentence on the chains' checks. Figures
// have no more decimals than their MCSE allows (rho's two, unless the
// posterior is narrower than a hundredth), probabilities three at most,
// and those that never exceed 1 in size no leading zero.
std::string ResultsParagraph(const RunSummary& summary);

// A block of the table: its title line (none for the second), the
// column names and the rows of cells, names first, figures with a full stop.
struct SummaryBlock {
    std::string title;
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

// What WriteSummaryTable shows, in the user's language, for a front end that
// lays it out itself: the settings' lines, each ending in a line end, the
// blocks, the answers about rho and mu1 - mu2 (lines without the last line
// end) and the verdict.
struct SummaryTableText {
    std::string settings;
    std::vector<SummaryBlock> blocks;
    std::string answers;
    std::string verdict;
};
SummaryTableText SummaryTable(const RunSummary& summary);

// The settings, two aligned blocks (where the posterior lies, how precisely
// the chains fix it), with several chains each chain's acceptance rates and
// widths, the answers about rho and mu1 - mu2, and the verdict, in the
// user's language; columns are aligned by their width on a terminal, where a
// Japanese character takes two.
void WriteSummaryTable(std::ostream& out, const RunSummary& summary);

// Every parameter passes, in one line; or a line with the limits, one line
// per parameter that falls short, saying by what, and a closing line. With
// several chains, then a line per parameter whose most disagreeing chain
// lies beyond kChainZLimit standard errors from the others or leaves an
// R-hat below kRhatLimit only once it is left out. Short lines, so that a
// terminal never wraps inside a number.
std::string Verdict(const RunSummary& summary);

}  // namespace Kestrane
