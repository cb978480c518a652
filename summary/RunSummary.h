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
#include <cmath>
#include <cstdint>
#include <future>
#include <iosfwd>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/Posterior.h"
#include "cmmn/Param.h"
#include "cmmn/RhoPrior.h"
#include "diagnostics/ChainDiagnostics.h"
#include "diagnostics/ExactPosterior.h"
#include "diagnostics/PairedBayesFactor.h"
#include "diagnostics/RhoPosterior.h"

namespace Kestrane {

// R-hat below this and both ESS above the other for every parameter: the
// thresholds Vehtari et al. (2021) recommend before the figures are used.
inline constexpr double kRhatLimit = 1.01;
inline constexpr double kEssLimit = 400;
// A chain whose mean of a parameter lies more than this many standard errors
// from the other chains' (MostDisagreeingChain's z) disagrees with them.
inline constexpr double kChainZLimit = 4;

// A draw's median or 95% limit this many standard errors or more from the
// exact posterior's (the errors of both combined) misses the posterior.
inline constexpr double kExactZLimit = 4;

// The quantities computed draw by draw from the parameters' draws, in the
// order of their rows after the parameters': the difference of the means,
// the ratio of the standard deviations and the standardised effect d_z.
inline constexpr std::size_t kDerivedRows = 3;
inline constexpr const char* kDerivedNames[kDerivedRows] = {"mu1-mu2", "sigma1/sigma2", "d_z"};
inline constexpr std::size_t kSummaryRows = 5 + kDerivedRows;

// d_z: the difference of the means over the standard deviation of x - y,
// (mu1 - mu2) / sqrt(sigma1^2 + sigma2^2 - 2 rho sigma1 sigma2). Its sign is
// that of mu1 - mu2, so P(d_z > 0) is P(mu1 > mu2) draw for draw.
inline double StandardisedEffect(double mu1, double mu2, double sgm1, double sgm2, double rho)
{
    return (mu1 - mu2) / std::sqrt(sgm1 * sgm1 + sgm2 * sgm2 - 2 * rho * sgm1 * sgm2);
}

// Independent draws of the exact posterior (diagnostics/ExactPosterior),
// kept away from every chain's generator streams: kExactBlocks streams from
// the one after the last chain's.
inline constexpr std::uint64_t kExactDrawsStream = std::uint64_t{1} << 26;
inline constexpr std::size_t kExactDrawsDefault = 100000;
// The default scale of the Cauchy prior on the standardised effect.
inline constexpr double kEffectPriorScale = 0.70710678118654752;

// What needs no chain: the figures of every row from the exact draws, in
// row order (for rho the quadrature's stand instead), and the paired
// Bayes factor of the differences x - y.
struct ExactReference {
    std::size_t draws = 0;  // kept; 0 where too few were kept to use
    bool Drawn() const { return draws > 0; }
    std::array<ExactFigures, kSummaryRows> rows{};
    PairedFactors paired;
    double effectScale = kEffectPriorScale;
};

struct RunSettings {
    std::string version;  // the program's
    int stages = 0;       // tuning stages
    int stageIterations = 0, mainIterations = 0;
    std::vector<int> tuningStreams;  // generator stream of each tuning stage
    int mainStream = 0;
    std::string dataFile;           // its absolute path
    int rowsLeftOut = 0;            // table rows without x or y
    std::vector<int> leftOutLines;  // where the first of them begin, ascending
    cmmn::RhoPrior rhoPrior;        // of the chains and the exact posterior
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
    RunSettings settings;                          // the report's chain's
    std::array<ParamSummary, kParamCount> params;  // in chain order
    std::array<DerivedSummary, kDerivedRows> derived;
    std::vector<ChainSettings> chains;  // every chain's, the report's first
    SignShares rhoSign;                 // P(rho > 0), P(rho < 0)
    SignShares differenceSign;          // P(mu1 > mu2), P(mu1 < mu2), also d_z's
    RhoPosterior exact;                 // of rho, from the number of pairs and r
    long long pairs = 0;                // n; 0 where not known: every moment taken to exist
    std::optional<ExactReference> reference;
};

// Whether the posterior mean and standard deviation of summary row `row`
// exist for this many pairs (every one where the count is not known).
MomentsExist RowMoments(long long pairs, std::size_t row);

// The row's name: the parameter's long name, or the derived quantity's.
std::string RowName(std::size_t row);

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
// `pairs` the number of pairs, `reference` the figures from exact draws
// where they were made.
RunSummary MakeRunSummary(const ChainFigures& figures, const ChainsResult& run, RunSettings settings,
                          RhoPosterior exact, long long pairs = 0,
                          std::optional<ExactReference> reference = std::nullopt);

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
// Then, against the exact posterior, a line per row whose median or 95%
// limit lies kExactZLimit or more standard errors from the exact one, or
// whose share above zero does; last, where the pairs are too few for some
// moments to exist, which, and that the medians are the figures to quote.
std::string Verdict(const RunSummary& summary);

// Whether the verdict finds nothing wrong with each row, in row order.
std::array<bool, kSummaryRows> VerdictOk(const RunSummary& summary);

// text as one CSV field: in double quotes, its quotes doubled, where it
// holds a comma, a quote or a line end.
std::string SummaryCsvField(const std::string& text);

// Rows under a header in columns as wide as their widest cell on a terminal
// (East Asian wide characters counting two): the first column to the
// left, the others to the right.
void WriteAlignedBlock(std::ostream& out, const std::vector<std::string>& header,
                       const std::vector<std::vector<std::string>>& rows);

}  // namespace Kestrane
