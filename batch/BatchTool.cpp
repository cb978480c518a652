#include "batch/BatchTool.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <ostream>
#include <string_view>

#include <unistd.h>

#include "KestraneVersion.h"  // KESTRANE_VERSION, written at build time
#include "analysis/AnalysisRun.h"
#include "analysis/DataReader.h"
#include "analysis/Density.h"
#include "analysis/TableReader.h"
#include "batch/BatchOptions.h"
#include "batch/ReplacingFile.h"
#include "batch/RunSummary.h"
#include "batch/TerminalProgress.h"
#include "cmmn/SystemError.h"
#include "cmmn/cmmn.h"
#include "diagnostics/RhoPosterior.h"
#include "platform/Translations.h"
#include "report/ReportWriter.h"

namespace Kestrane {

namespace {

// One of the tool's own messages in the user's language, its places %1 ...
// filled with `values`; `english` is marked for the catalogue where it is
// written.
std::string Say(const char* english, const std::vector<std::string>& values = {})
{
    return TranslatedForm("kestrane-batch", english, values);
}

// The absolute, lexically clean path, as a file dialog returns it.
std::string AbsolutePath(const std::string& path)
{
    std::error_code ec;
    const auto abs = std::filesystem::absolute(path, ec);
    return ec ? path : abs.lexically_normal().string();
}

// Round-trip text of a double, full stop as separator whatever the locale,
// so that R, Python and spreadsheets read it back exactly.
void AppendRoundTrip(std::string& line, double v)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    line.append(buf, r.ptr);
}

// Rows of the five arrays' draws 0 to count - 1 in chain order, each led by
// `lead` where it is given: the chain counted from 1, then the draw's
// iteration from 1. A failed write sticks in the stream, for the file's
// Commit to report.
void WriteDrawRows(std::ostream& csv, const std::array<const double*, 5>& draws, std::size_t count,
                   const std::string* lead)
{
    std::string line;
    for (std::size_t i = 0; i < count; ++i) {
        line.clear();
        if (lead != nullptr)
            line = *lead + ',' + std::to_string(i + 1) + ',';
        for (std::size_t k = 0; k < draws.size(); ++k) {
            if (k > 0)
                line += ',';
            AppendRoundTrip(line, draws[k][i]);
        }
        line += '\n';
        csv << line;
    }
}

void WriteDraws(std::ostream& csv, const MCMC& mc, int nSimu)
{
    csv << "mu1,mu2,sigma1,sigma2,rho\n";
    // Entry 0 of each chain array is the start value.
    WriteDrawRows(
        csv, {mc.mean1.get() + 1, mc.mean2.get() + 1, mc.sd1.get() + 1, mc.sd2.get() + 1, mc.rho.get() + 1},
        static_cast<std::size_t>(nSimu), nullptr);
}

// Every chain's draws, the report's first, under the leading columns chain
// and iteration.
void WriteChainDraws(std::ostream& csv, const std::vector<MainChains>& chains)
{
    csv << "chain,iteration,mu1,mu2,sigma1,sigma2,rho\n";
    for (std::size_t c = 0; c < chains.size(); ++c) {
        const MainChains& d = chains[c];
        const std::string lead = std::to_string(c + 1);
        WriteDrawRows(csv, {d[0].data(), d[1].data(), d[2].data(), d[3].data(), d[4].data()}, d[0].size(),
                      &lead);
    }
}

// The value of a --columns option that names these two columns: by header
// name where the name leads back to the column, else by number; quoted for
// the shell where it needs to be.
std::string ColumnsOption(const Table& table, const std::array<int, 2>& columns)
{
    std::string value;
    for (const int c : columns) {
        if (!value.empty())
            value += ',';
        const auto named = static_cast<std::size_t>(c);
        const std::string name = named < table.header.size() ? table.header[named] : std::string();
        const bool byName =
            !name.empty() && name.find(',') == std::string::npos &&
            std::find(table.header.begin(), table.header.end(), name) == table.header.begin() + c;
        value += byName ? name : std::to_string(c + 1);
    }
    if (value.find_first_of(" \t\n'\"\\$`!*?[](){}<>|&;#~") == std::string::npos)
        return "--columns " + value;
    std::string quoted = "'";
    for (const char ch : value)
        quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return "--columns " + quoted + "'";
}

// The columns of x and y where --columns names none: said on err, with any
// column left out as row numbers. Where more than two columns of numbers
// remain, the message that lists them, with *unclear set.
cmmn::Expected<std::array<int, 2>, DataError> TakeDefaultColumns(const Table& table, std::ostream& err,
                                                                 bool* unclear)
{
    const ColumnChoice choice = DefaultColumns(table);
    if (choice.ambiguous) {
        std::string list;
        for (const int c : choice.candidates) {
            if (!list.empty())
                list += ", ";
            list += table.header.empty() ? std::to_string(c + 1) : "\"" + ColumnLabel(table, c) + "\"";
        }
        *unclear = true;
        return DataError{
            "kestrane-batch: " +
            Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                        "The data file \"%1\" has %2 columns of numbers (%3), so which "
                                        "two are x and y is not clear; name them with --columns, such "
                                        "as %4."),
                {table.path, std::to_string(choice.candidates.size()), list,
                 ColumnsOption(table, choice.columns)})};
    }
    auto chosen = ChosenColumns(table, choice);
    if (!chosen)
        return chosen;
    const std::array<int, 2>& xy = chosen.value();
    if (table.header.empty()) {
        err << Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "The data file \"%1\" has no header row: x and y are its columns "
                                           "%2 and %3."),
                   {table.path, std::to_string(xy[0] + 1), std::to_string(xy[1] + 1)})
            << "\n";
    } else {
        err << Say(KESTRANE_TRANSLATE_NOOP(
                       "kestrane-batch", "The data file \"%1\": x and y are its columns \"%2\" and \"%3\"."),
                   {table.path, ColumnLabel(table, xy[0]), ColumnLabel(table, xy[1])})
            << "\n";
    }
    for (const int c : choice.rowNumbers) {
        err << Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "Column %1 holds row numbers (it has no name, or 1, 2, 3, ... in "
                                           "order) and was left out."),
                   {std::to_string(c + 1)})
            << "\n";
    }
    return chosen;
}

// DATA by the reader its name or --format asks for; the count and the lines
// of table rows left out for a missing value go to err and into `settings`,
// and so do the columns of a table taken by default; the names of a table's
// two columns, where it has a header, to *names. *unclear is set where the
// table's columns of x and y must be named.
cmmn::Expected<DataFile, DataError> ReadData(const BatchOptions& o, const std::string& dataPath,
                                             std::ostream& err, RunSettings& settings,
                                             std::array<std::string, 2>* names, bool* unclear)
{
    if (o.format.value_or(FormatOfPath(dataPath)) == DataFormat::Marker) {
        auto read = ReadDataFile(dataPath);
        if (read)
            for (const DataError& notice : read.value().notices)
                err << DataErrorText(notice) << "\n";
        return read;
    }
    const auto table = ReadTable(dataPath, o.columns);
    if (!table)
        return table.error();
    const auto columns = o.columns.empty() ? TakeDefaultColumns(table.value(), err, unclear)
                                           : ChooseColumns(table.value(), o.columns);
    if (!columns)
        return columns.error();
    auto read = TableDataFile(table.value(), columns.value());
    if (!read)
        return read.error();
    if (!table.value().header.empty())
        *names = {ColumnLabel(table.value(), columns.value()[0]),
                  ColumnLabel(table.value(), columns.value()[1])};
    TablePairs& pairs = read.value();
    if (pairs.dropped > 0)
        err << DroppedRowsText(pairs) << "\n";
    settings.rowsLeftOut = pairs.dropped;
    settings.leftOutLines = pairs.droppedLines;
    return std::move(pairs.file);
}

// Makes the folder and the folders above it; why not, in the system's
// words, when it is no folder afterwards.
std::optional<std::string> MakeFolder(const std::string& path)
{
    std::error_code made;
    std::filesystem::create_directories(path, made);
    std::error_code looked;
    if (std::filesystem::is_directory(path, looked))
        return std::nullopt;
    if (made)
        return cmmn::SystemErrorText(made.value());
    return cmmn::SystemErrorText(looked ? looked.value() : ENOTDIR);
}

MainChains CopyChains(const MCMC& mc, int nSimu)
{
    MainChains chains;
    const double* arrays[] = {mc.mean1.get(), mc.mean2.get(), mc.sd1.get(), mc.sd2.get(), mc.rho.get()};
    for (std::size_t i = 0; i < chains.size(); ++i)
        chains[i].assign(arrays[i] + 1, arrays[i] + 1 + nSimu);  // entry 0 is the start value
    return chains;
}

// The first chain after the report's that did not end Done; with the
// report's chain done, only the stage limit ends one early.
const ChainRun* UnsettledChain(const ChainsResult& run)
{
    for (const ChainRun& other : run.others)
        if (other.end != RunEnd::Done)
            return &other;
    return nullptr;
}

// The block a density window appends when it opens at its default bandwidth;
// false when the draws have no range to draw over.
bool WriteDefaultDensity(LineSink& fout, Param p)
{
    const std::optional<double> h = DefaultBandwidth(p);
    if (!h)
        return false;
    WriteDensityBlockOf(fout, p, *h);
    return true;
}

}  // namespace

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const PlotWriter& plots, int maxStages, std::ostream* csvOut)
{
    auto parsed = ParseBatchArgs(args);
    if (parsed && !parsed.value().plots.empty() && !plots)
        parsed = Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "--plots is not available here"));
    if (!parsed) {
        // One line of what is wrong and the usage line, not the whole help.
        err << "kestrane-batch: " << parsed.error() << "\n" << BatchUsageLine();
        return kBatchUsage;
    }
    const BatchOptions* options = &parsed.value();
    if (options->help) {
        out << BatchHelpText();
        return kBatchDone;
    }
    if (options->version) {
        out << "kestrane-batch " << KESTRANE_VERSION << "\n";
        return kBatchDone;
    }
    std::string problem;

    const std::string dataPath = AbsolutePath(options->data);
    const std::string reportPath = AbsolutePath(options->report);
    if (const auto checked = CheckReportPath(dataPath, reportPath); !checked) {
        err << DataErrorText(checked.error()) << "\n";
        return kBatchRefused;
    }
    if (!options->draws.empty()) {
        if (const auto clash = DrawsPathClash(AbsolutePath(options->draws), dataPath, reportPath)) {
            err << *clash << "\n";
            return kBatchRefused;
        }
    }
    const bool summaryToStdout = options->summary == "-";
    if (!options->summary.empty() && !summaryToStdout) {
        // The summary must destroy none of the run's other files either.
        const std::string summaryPath = AbsolutePath(options->summary);
        if (SameFile(summaryPath, dataPath) || SameFile(summaryPath, reportPath) ||
            (!options->draws.empty() && SameFile(summaryPath, AbsolutePath(options->draws)))) {
            err << Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                               "The summary file \"%1\" is the data file, the report or the "
                                               "draws file; writing the summary would destroy it. Choose "
                                               "another name for the summary."),
                       {summaryPath})
                << "\n";
            return kBatchRefused;
        }
    }
    if (!options->plots.empty()) {
        // Nor may a picture, under a name that another file of the run has.
        const RunFiles files{dataPath, reportPath, options->draws.empty() ? "" : AbsolutePath(options->draws),
                             options->summary.empty() || summaryToStdout ? ""
                                                                         : AbsolutePath(options->summary)};
        if (const auto clash = PicturePathClash(AbsolutePath(options->plots), files)) {
            err << *clash << "\n";
            return kBatchRefused;
        }
    }

    RunSettings settings{KESTRANE_VERSION, 0, kStageIterations, kMainIterations, {}, 0, dataPath, 0, {}};
    std::array<std::string, 2> columnNames;
    bool unclear = false;
    const auto read = ReadData(*options, dataPath, err, settings, &columnNames, &unclear);
    if (!read) {
        err << DataErrorText(read.error()) << "\n";
        return unclear ? kBatchUsage : kBatchRefused;
    }
    const DataFile& file = read.value();

    // Written under a temporary name until the run has succeeded, so that a
    // report that cannot be created leaves an existing draws file alone.
    ReplacingFile draws;
    std::string drawsError;
    if (!options->draws.empty() && !draws.Open(options->draws, &drawsError)) {
        err << Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "The draws file \"%1\" cannot be written: %2."),
                   {AbsolutePath(options->draws), drawsError})
            << "\n";
        return kBatchWriteFailed;
    }

    // Like the draws, written under a temporary name until the run has
    // succeeded, so that a failed run leaves an existing summary alone.
    ReplacingFile summaryFile;
    std::string summaryError;
    if (!options->summary.empty() && !summaryToStdout && !summaryFile.Open(options->summary, &summaryError)) {
        err << Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "The summary file \"%1\" cannot be written: %2."),
                   {AbsolutePath(options->summary), summaryError})
            << "\n";
        return kBatchWriteFailed;
    }
    if (!options->plots.empty()) {
        if (const std::optional<std::string> why = MakeFolder(options->plots)) {
            err << Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                               "The pictures folder \"%1\" cannot be made: %2."),
                       {AbsolutePath(options->plots), *why})
                << "\n";
            return kBatchWriteFailed;
        }
    }

    ReportWriter fout;
    if (const auto created = fout.Create(reportPath); !created) {
        err << ReportFailureText(fout.Failure(), created.error()) << "\n";
        return kBatchWriteFailed;
    }

    RunHooks hooks;
    hooks.maxStages = maxStages;
    // The report's density blocks need only each curve's mode; the
    // pictures compute their curves in full.
    hooks.prepareFirstDensity = false;
    if (isatty(STDERR_FILENO))
        hooks.views = [] { return std::make_unique<TerminalProgress>(stderr); };

    const int chainCount = options->chains;
    const bool several = chainCount > 1;
    // With several chains the draws file is written once every chain is done.
    const bool keepChains =
        !options->summary.empty() || !options->plots.empty() || (several && draws.IsOpen());
    std::vector<MainChains> chains(1);  // the report's chain first
    chains.reserve(static_cast<std::size_t>(chainCount));
    // The exact posterior of rho needs the number of pairs and r alone: it
    // is computed while the chains run.
    std::future<RhoPosterior> exact;
    if (!options->summary.empty())
        exact = std::async(std::launch::async,
                           [&file] { return ExactRhoPosterior(file.data.n(), file.summary.r); });
    std::future<ChainFigures> summaries;  // declared after chains, so that it ends first
    WriteDataSections(fout, file);
    hooks.observer = [&](const SamplerRun& run) {
        if (!run.main)
            settings.tuningStreams.push_back(run.nJump);
        else
            settings.mainStream = run.nJump;
        if (run.main && draws.IsOpen() && !several)
            WriteDraws(draws.Stream(), run.sampler, run.nSimu);
        if (run.main && keepChains)
            chains[0] = CopyChains(run.sampler, run.nSimu);
        if (run.main && !options->summary.empty() && !several)
            summaries = StartChainSummaries(chains);
    };
    ChainsResult run = RunChains(fout, file, chainCount, hooks);
    const RunResult& result = run.first;
    settings.stages = result.stages;
    if (result.end == RunEnd::StageLimit) {
        err << StageLimitMessage(result.stages) << "\n";
        if (const auto closed = fout.Close(); !closed)
            err << ReportFailureText(fout.Failure(), closed.error()) << "\n";
        return kBatchStageLimit;
    }
    // The report's chain is done, and so every other chain ran to its end.
    const ChainRun* unsettled = UnsettledChain(run);
    if (unsettled == nullptr && several && keepChains) {
        for (ChainRun& other : run.others)
            chains.push_back(std::move(other.draws));
        if (!options->summary.empty())
            summaries = StartChainSummaries(chains);
    }

    std::vector<Param> windows{Param::Mu1};
    windows.insert(windows.end(), options->densities.begin(), options->densities.end());
    for (Param p : windows) {
        if (!WriteDefaultDensity(fout, p))
            err << Say(KESTRANE_TRANSLATE_NOOP(
                           "kestrane-batch",
                           "The draws of %1 do not vary; no density block was written for it."),
                       {std::string(ShortName(p))})
                << "\n";
    }

    if (const auto closed = fout.Close(); !closed) {
        err << ReportFailureText(fout.Failure(), closed.error()) << "\n";
        return kBatchWriteFailed;
    }
    if (unsettled != nullptr) {
        err << Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "Chain %1 was stopped after %2 tuning stages: its proposal widths "
                                           "did not settle. The report, from chain 1 alone, is complete; "
                                           "nothing else was written."),
                   {std::to_string(unsettled->chain + 1), std::to_string(unsettled->stages.size())})
            << "\n";
        return kBatchStageLimit;
    }
    if (several && draws.IsOpen())
        WriteChainDraws(draws.Stream(), chains);
    if (draws.IsOpen() && !draws.Commit(&drawsError)) {
        err << Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "The draws file \"%1\" could not be written completely: %2."),
                   {AbsolutePath(options->draws), drawsError})
            << "\n";
        return kBatchWriteFailed;
    }
    if (!options->summary.empty()) {
        const RunSummary summary = MakeRunSummary(summaries.get(), run, settings, exact.get());
        // The CSV is written as it is; only the terminal's table is text.
        std::ostream& csv = csvOut != nullptr ? *csvOut : out;
        if (summaryToStdout && isatty(STDOUT_FILENO))
            WriteSummaryTable(out, summary);
        else
            WriteSummaryCsv(summaryToStdout ? csv : summaryFile.Stream(), summary);
        if (summaryToStdout) {
            if (const int failure = FlushFailure(isatty(STDOUT_FILENO) ? out : csv)) {
                err << StandardOutputFailure(failure) << "\n";
                return kBatchWriteFailed;
            }
        } else if (!summaryFile.Commit(&summaryError)) {
            err << Say(KESTRANE_TRANSLATE_NOOP(
                           "kestrane-batch", "The summary file \"%1\" could not be written completely: %2."),
                       {AbsolutePath(options->summary), summaryError})
                << "\n";
            return kBatchWriteFailed;
        }
    }
    PlotRequest request(options->plots, options->plotWidth, options->plotHeight);
    request.data = &file.data;
    request.xName = columnNames[0];
    request.yName = columnNames[1];
    if (!options->plots.empty() && !plots(request, chains, &problem)) {
        err << problem << "\n";
        return kBatchWriteFailed;
    }
    // Where the summary or the draws went to standard output, that stream
    // holds them alone.
    const bool outTaken = summaryToStdout || draws.IsStandardOutput() || summaryFile.IsStandardOutput();
    (outTaken ? err : out) << reportPath << " was saved.\n";
    if (const int failure = FlushFailure(out)) {
        err << StandardOutputFailure(failure) << "\n";
        return kBatchWriteFailed;
    }
    return kBatchDone;
}

}  // namespace Kestrane
