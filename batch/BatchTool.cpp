#include "batch/BatchTool.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <optional>
#include <ostream>
#include <string_view>

#include <unistd.h>

#include "KestraneVersion.h"  // KESTRANE_VERSION, written at build time
#include "analysis/AnalysisRun.h"
#include "analysis/DataReader.h"
#include "analysis/DataShift.h"
#include "analysis/Density.h"
#include "analysis/Posterior.h"
#include "analysis/TableReader.h"
#include "batch/BatchOptions.h"
#include "batch/DataRun.h"
#include "batch/ExactReference.h"
#include "batch/GroupRun.h"
#include "batch/ReplacingFile.h"
#include "batch/RunSummary.h"
#include "batch/TerminalProgress.h"
#include "cmmn/ParallelFor.h"
#include "cmmn/StandardStreamOf.h"
#include "cmmn/SystemError.h"
#include "cmmn/Workers.h"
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

// Round-trip text of a double, full stop as separator whatever the locale,
// so that R, Python and spreadsheets read it back exactly.
void AppendRoundTrip(std::string& line, double v)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    line.append(buf, r.ptr);
}

// The draws' column names: each parameter's long name, in chain order.
std::string DrawsHeader()
{
    std::string header;
    for (Param p : kParams) {
        if (p != Param::Mu1)
            header += ',';
        header += LongName(p);
    }
    return header;
}

// Rows of the five arrays' draws 0 to count - 1 in chain order, each led by
// `lead` where it is given: the chain counted from 1, then the draw's
// iteration from 1. A failed write sticks in the stream, for the file's
// Commit to report.
void WriteDrawRows(std::ostream& csv, const PerParam<const double*>& draws, std::size_t count,
                   const std::string* lead)
{
    std::string line;
    for (std::size_t i = 0; i < count; ++i) {
        line.clear();
        if (lead != nullptr)
            line = *lead + ',' + std::to_string(i + 1) + ',';
        for (Param p : kParams) {
            if (p != Param::Mu1)
                line += ',';
            AppendRoundTrip(line, draws[p][i]);
        }
        line += '\n';
        csv << line;
    }
}

void WriteDraws(std::ostream& csv, const MCMC& mc, int nSimu)
{
    csv << DrawsHeader() << '\n';
    // Entry 0 of each chain array is the start value.
    PerParam<const double*> draws;
    for (Param p : kParams)
        draws[p] = ChainOf(mc, p).get() + 1;
    WriteDrawRows(csv, draws, static_cast<std::size_t>(nSimu), nullptr);
}

// Every chain's draws, the report's first (the posterior's chain order),
// under the leading columns chain and iteration.
void WriteChainDraws(std::ostream& csv, const Posterior& posterior, std::span<const ChainRun> others)
{
    csv << "chain,iteration," << DrawsHeader() << '\n';
    for (std::size_t c = 0; c <= others.size(); ++c) {
        const ChainDraws& d = c == 0 ? posterior.Chains() : others[c - 1].draws;
        const std::string lead = std::to_string(c + 1);
        PerParam<const double*> draws;
        for (Param p : kParams)
            draws[p] = d[p].data();
        WriteDrawRows(csv, draws, d[Param::Mu1].size(), &lead);
    }
}

// The exact posterior's draws under the draws file's header, one row each.
void WriteExactDraws(std::ostream& csv, const ExactDraws& exact)
{
    csv << DrawsHeader() << '\n';
    PerParam<const double*> draws;
    for (std::size_t p = 0; p < 5; ++p)
        draws[kParams[p]] = exact[p].data();
    WriteDrawRows(csv, draws, exact[0].size(), nullptr);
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
        // A name with a control character would reach the user escaped,
        // no longer the name: such a column is named by its number.
        const bool control = std::any_of(name.begin(), name.end(), [](char ch) {
            return static_cast<unsigned char>(ch) < 0x20 || ch == '\x7F';
        });
        const bool byName =
            !name.empty() && !control && name.find(',') == std::string::npos &&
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

// The columns of x and y where --columns names none: said on err, with each
// column of numbers left out and why. Where more than two measures remain,
// or fewer than two beside identifiers the user could name, the message
// that asks for --columns, with *unclear set; the columns left out for a
// guess (their names or values) are said before it.
cmmn::Expected<std::array<int, 2>, DataError> TakeDefaultColumns(const Table& table, std::ostream& err,
                                                                 bool* unclear)
{
    const ColumnChoice choice = DefaultColumns(table);
    if (choice.ambiguous || choice.unclear) {
        for (const Identifier& id : choice.identifiers)
            if (id.kind != IdentifierKind::RowNumbers)
                err << LeftOutColumnText(table, id) << "\n";
        *unclear = true;
    }
    if (choice.ambiguous) {
        std::string list;
        for (const int c : choice.candidates) {
            if (!list.empty())
                list += ", ";
            list += table.header.empty() ? std::to_string(c + 1) : "\"" + ColumnLabel(table, c) + "\"";
        }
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
    for (const Identifier& id : choice.identifiers)
        err << LeftOutColumnText(table, id) << "\n";
    return chosen;
}

// DATA by the reader its name or --format asks for; the count and the lines
// of table rows left out for a missing value go to err and into `settings`,
// and so do the columns of a table taken by default (their names go into
// `settings` however they were chosen); the names of a table's two
// columns, where it has a header, to *names. *unclear is set where the
// table's columns of x and y must be named.
}  // namespace

cmmn::Expected<DataFile, DataError> ReadBatchData(const BatchOptions& o, const std::string& dataPath,
                                                  std::ostream& err, RunSettings& settings,
                                                  std::array<std::string, 2>* names, bool* unclear)
{
    const DataFormat format = o.format.value_or(FormatOfFile(dataPath));
    if (format == DataFormat::Marker) {
        auto read = ReadDataFile(dataPath);
        if (read)
            for (const DataError& notice : read.value().notices)
                err << DataErrorText(notice) << "\n";
        return read;
    }
    if (!o.format && FormatOfPath(dataPath) == DataFormat::Marker)
        err << DataErrorText(Utf16TableNotice(dataPath)) << "\n";
    const auto table = ReadTable(dataPath, o.columns);
    if (!table)
        return table.error();
    const auto columns = BatchColumns(o, table.value(), err, unclear);
    if (!columns)
        return columns.error();
    return BatchTablePairs(table.value(), columns.value(), err, settings, names);
}

cmmn::Expected<std::array<int, 2>, DataError> BatchColumns(const BatchOptions& o, const Table& table,
                                                           std::ostream& err, bool* unclear)
{
    return o.columns.empty() ? TakeDefaultColumns(table, err, unclear) : ChooseColumns(table, o.columns);
}

cmmn::Expected<DataFile, DataError> BatchTablePairs(const Table& table, const std::array<int, 2>& columns,
                                                    std::ostream& err, RunSettings& settings,
                                                    std::array<std::string, 2>* names)
{
    auto read = TableDataFile(table, columns);
    if (!read)
        return read.error();
    settings.xColumn = ColumnLabel(table, columns[0]);
    settings.yColumn = ColumnLabel(table, columns[1]);
    if (!table.header.empty())
        *names = {settings.xColumn, settings.yColumn};
    TablePairs& pairs = read.value();
    if (pairs.dropped > 0)
        err << DroppedRowsText(pairs) << "\n";
    settings.rowsLeftOut = pairs.dropped;
    settings.leftOutLines = pairs.droppedLines;
    return std::move(pairs.file);
}

namespace {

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
bool WriteDefaultDensity(LineSink& fout, const Posterior& posterior, Param p)
{
    const std::optional<double> h = DefaultBandwidth(posterior, p);
    if (!h)
        return false;
    WriteDensityBlockOf(fout, posterior, p, *h);
    return true;
}

// The absolute paths of the run's files; empty where the option is not
// given (and for the draws and the summary where they go to standard
// output, as "-" asks).
struct RunPaths {
    std::string data, report, draws, summary, text, plots, exactDraws;
    bool reportToStdout = false, drawsToStdout = false, summaryToStdout = false, textToStdout = false,
         exactDrawsToStdout = false;
};

// Whether `path`, an absolute path or "" for none, is standard output.
bool IsStandardOutput(const std::string& path)
{
    return !path.empty() && cmmn::StandardStreamOf(path) == STDOUT_FILENO;
}

RunPaths PathsOf(const BatchOptions& o)
{
    RunPaths paths;
    paths.data = AbsolutePath(o.data);
    paths.report = AbsolutePath(o.report);
    paths.reportToStdout = IsStandardOutput(paths.report);
    paths.drawsToStdout = o.draws == "-";
    if (!o.draws.empty() && !paths.drawsToStdout)
        paths.draws = AbsolutePath(o.draws);
    paths.summaryToStdout = o.summary == "-";
    if (!o.summary.empty() && !paths.summaryToStdout)
        paths.summary = AbsolutePath(o.summary);
    paths.textToStdout = o.text == "-";
    if (!o.text.empty() && !paths.textToStdout)
        paths.text = AbsolutePath(o.text);
    if (!o.plots.empty())
        paths.plots = AbsolutePath(o.plots);
    paths.exactDrawsToStdout = o.exactDraws == "-";
    if (!o.exactDraws.empty() && !paths.exactDrawsToStdout)
        paths.exactDraws = AbsolutePath(o.exactDraws);
    return paths;
}

// The files the run writes, open from OpenOutputs until the run is done.
struct Outputs {
    // The draws and the summary are written under a temporary name until
    // the run has succeeded, so that a report that cannot be created, or a
    // failed run, leaves an existing file of that name alone.
    ReplacingFile draws, summary, text, exactDraws;
    ReportWriter report;
};

// Standard output takes one output whole: two would write into each other.
// The message that names the first two that go there; none when at most
// one does.
std::optional<std::string> StandardOutputClash(const RunPaths& paths)
{
    const bool report = paths.reportToStdout;
    const bool draws = paths.drawsToStdout || IsStandardOutput(paths.draws);
    const bool summary = paths.summaryToStdout || IsStandardOutput(paths.summary);
    const std::string drawsName = paths.drawsToStdout ? std::string("-") : paths.draws;
    const std::string summaryName = paths.summaryToStdout ? std::string("-") : paths.summary;
    if (report && draws) {
        return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "The report \"%1\" and the draws file \"%2\" both go to standard "
                                           "output and would be written into each other. Write one of "
                                           "them to a file."),
                   {paths.report, drawsName});
    }
    if (report && summary) {
        return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "The report \"%1\" and the summary \"%2\" both go to standard "
                                           "output and would be written into each other. Write one of "
                                           "them to a file."),
                   {paths.report, summaryName});
    }
    if (draws && summary) {
        return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "The draws file \"%1\" and the summary \"%2\" both go to "
                                           "standard output and would be written into each other. Write "
                                           "one of them to a file."),
                   {drawsName, summaryName});
    }
    // The summary and the text together on standard output are refused as
    // bad usage before this.
    const bool text = paths.textToStdout || IsStandardOutput(paths.text);
    const std::string textName = paths.textToStdout ? std::string("-") : paths.text;
    if (report && text) {
        return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "The report \"%1\" and the text \"%2\" both go to standard "
                                           "output and would be written into each other. Write one of "
                                           "them to a file."),
                   {paths.report, textName});
    }
    if (draws && text) {
        return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "The draws file \"%1\" and the text \"%2\" both go to "
                                           "standard output and would be written into each other. Write "
                                           "one of them to a file."),
                   {drawsName, textName});
    }
    const bool exactDraws = paths.exactDrawsToStdout || IsStandardOutput(paths.exactDraws);
    if (exactDraws && (report || draws || summary || text)) {
        return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "The exact draws file \"%1\" and another output both go to "
                                           "standard output and would be written into each other. Write "
                                           "one of them to a file."),
                   {paths.exactDrawsToStdout ? std::string("-") : paths.exactDraws});
    }
    return std::nullopt;
}

// Checking the outputs: at most one of them on standard output, the report
// must not replace the data file, and no other output may be the data file,
// the report or another output, under any name. The exit status of a
// refusal, said on err; none when all is well.
std::optional<int> CheckOutputs(const RunPaths& paths, std::ostream& err)
{
    if (const auto clash = StandardOutputClash(paths)) {
        err << *clash << "\n";
        return kBatchRefused;
    }
    if (const auto checked = CheckReportPath(paths.data, paths.report); !checked) {
        err << DataErrorText(checked.error()) << "\n";
        return kBatchRefused;
    }
    if (!paths.draws.empty()) {
        if (const auto clash = DrawsPathClash(paths.draws, paths.data, paths.report)) {
            err << *clash << "\n";
            return kBatchRefused;
        }
    }
    if (!paths.summary.empty()) {
        if (SameFile(paths.summary, paths.data) || SameFile(paths.summary, paths.report) ||
            (!paths.draws.empty() && SameFile(paths.summary, paths.draws))) {
            err << Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                               "The summary file \"%1\" is the data file, the report or the "
                                               "draws file; writing the summary would destroy it. Choose "
                                               "another name for the summary."),
                       {paths.summary})
                << "\n";
            return kBatchRefused;
        }
    }
    if (!paths.text.empty()) {
        for (const std::string* other : {&paths.data, &paths.report, &paths.draws, &paths.summary}) {
            if (other->empty() || !SameFile(paths.text, *other))
                continue;
            err << Say(KESTRANE_TRANSLATE_NOOP(
                           "kestrane-batch", "The text file \"%1\" is the data file, the report, the draws "
                                             "or the summary file; writing the text would destroy it. Choose "
                                             "another name for the text."),
                       {paths.text})
                << "\n";
            return kBatchRefused;
        }
    }
    if (!paths.exactDraws.empty()) {
        for (const std::string* other :
             {&paths.data, &paths.report, &paths.draws, &paths.summary, &paths.text}) {
            if (other->empty() || !SameFile(paths.exactDraws, *other))
                continue;
            err << Say(KESTRANE_TRANSLATE_NOOP(
                           "kestrane-batch", "The exact draws file \"%1\" is the data file, the report, the "
                                             "draws file, the summary or the text file; writing the exact "
                                             "draws would destroy it. Choose another name for them."),
                       {paths.exactDraws})
                << "\n";
            return kBatchRefused;
        }
    }
    if (!paths.plots.empty()) {
        const RunFiles files{paths.data,    paths.report, paths.draws,
                             paths.summary, paths.text,   paths.exactDraws};
        if (const auto clash = PicturePathClash(paths.plots, files)) {
            err << *clash << "\n";
            return kBatchRefused;
        }
    }
    return std::nullopt;
}

// Opens `file` at `path`; false, with `form` filled with `shown` (the
// absolute path) and the reason said on err, when it cannot be opened.
bool OpenOutput(ReplacingFile& file, const std::string& path, const std::string& shown, const char* form,
                std::ostream& err)
{
    const auto opened = file.Open(path);
    if (!opened)
        err << Say(form, {shown, opened.error()}) << "\n";
    return opened.has_value();
}

// Opening the outputs: the draws and summary files beside their names, the
// pictures' folder, then the report. The exit status of a failure, said on
// err; none when every output is open.
std::optional<int> OpenOutputs(const BatchOptions& o, const RunPaths& paths, Outputs& outputs,
                               std::ostream& err, bool report)
{
    const char* drawsFailure =
        KESTRANE_TRANSLATE_NOOP("kestrane-batch", "The draws file \"%1\" cannot be written: %2.");
    if (paths.drawsToStdout) {
        if (const auto opened = outputs.draws.OpenStandardOutput(); !opened) {
            err << Say(drawsFailure, {o.draws, opened.error()}) << "\n";
            return kBatchWriteFailed;
        }
    } else if (!o.draws.empty() && !OpenOutput(outputs.draws, o.draws, paths.draws, drawsFailure, err)) {
        return kBatchWriteFailed;
    }
    if (!paths.summary.empty() &&
        !OpenOutput(
            outputs.summary, o.summary, paths.summary,
            KESTRANE_TRANSLATE_NOOP("kestrane-batch", "The summary file \"%1\" cannot be written: %2."), err))
        return kBatchWriteFailed;
    if (!paths.text.empty() &&
        !OpenOutput(outputs.text, o.text, paths.text,
                    KESTRANE_TRANSLATE_NOOP("kestrane-batch", "The text file \"%1\" cannot be written: %2."),
                    err))
        return kBatchWriteFailed;
    const char* exactDrawsFailure =
        KESTRANE_TRANSLATE_NOOP("kestrane-batch", "The exact draws file \"%1\" cannot be written: %2.");
    if (paths.exactDrawsToStdout) {
        if (const auto opened = outputs.exactDraws.OpenStandardOutput(); !opened) {
            err << Say(exactDrawsFailure, {o.exactDraws, opened.error()}) << "\n";
            return kBatchWriteFailed;
        }
    } else if (!paths.exactDraws.empty() &&
               !OpenOutput(outputs.exactDraws, o.exactDraws, paths.exactDraws, exactDrawsFailure, err)) {
        return kBatchWriteFailed;
    }
    if (!o.plots.empty()) {
        if (const std::optional<std::string> why = MakeFolder(o.plots)) {
            err << Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                               "The pictures folder \"%1\" cannot be made: %2."),
                       {paths.plots, *why})
                << "\n";
            return kBatchWriteFailed;
        }
    }
    if (!report)
        return std::nullopt;
    if (const auto created = outputs.report.Create(paths.report); !created) {
        err << ReportFailureText(outputs.report.Failure(), created.error()) << "\n";
        return kBatchWriteFailed;
    }
    return std::nullopt;
}

// Whether the posterior keeps the report's chain in chain order: for the
// summary, the pictures and, with several chains, the draws file, which is
// written once every chain is done.
bool KeepsChainOrder(const BatchOptions& o, const Outputs& outputs)
{
    return !o.summary.empty() || !o.text.empty() || !o.plots.empty() ||
           (o.chains > 1 && outputs.draws.IsOpen());
}

// A sink that drops every line: the report of a group run without reports.
class NullSink : public LineSink {
public:
    void WriteLine(std::string_view) override {}
};

// Running: the report's data sections and every chain, the report's chain
// writing the report; its streams go into `settings`, and with one chain
// its draws straight from the sampler into the draws file.
ChainsResult RunAnalysis(const BatchOptions& o, const DataFile& file, int maxStages, Outputs& outputs,
                         RunSettings& settings, const GroupHooks* group)
{
    RunHooks hooks;
    hooks.maxStages = maxStages;
    // The report's density blocks need only each curve's mode; the
    // pictures compute their curves in full.
    hooks.prepareFirstDensity = false;
    hooks.keepChainOrder = KeepsChainOrder(o, outputs) || (group != nullptr && group->wantSummary);
    hooks.rhoPrior = o.rhoPrior;
    // A group's run shows the groups' progress instead of its samplers'.
    if (isatty(STDERR_FILENO) && group == nullptr)
        hooks.views = [] { return std::make_unique<TerminalProgress>(stderr); };
    const bool several = o.chains > 1;
    hooks.observer = [&](const SamplerRun& run) {
        if (!run.main)
            settings.tuningStreams.push_back(run.nJump);
        else
            settings.mainStream = run.nJump;
        if (run.main && outputs.draws.IsOpen() && !several)
            WriteDraws(outputs.draws.Stream(), run.sampler, run.nSimu);
    };
    // Without a report the sections go nowhere.
    NullSink none;
    LineSink& report = group != nullptr && !group->report ? static_cast<LineSink&>(none) : outputs.report;
    ChainsResult run = WriteDataSectionsAndRunChains(report, file, o.chains, hooks);
    settings.stages = run.first.stages;
    return run;
}

// The end of an output: `shown`, the standard output it went to, flushed,
// or else its file put in place, `form` naming `path` where that fails. The
// exit status of a failure, said on err.
std::optional<int> EndOutput(std::ostream* shown, ReplacingFile& file, const std::string& path,
                             const char* form, std::ostream& err)
{
    if (shown != nullptr) {
        if (const int failure = FlushFailure(*shown)) {
            err << StandardOutputFailure(failure) << "\n";
            return kBatchWriteFailed;
        }
    } else if (const auto committed = file.Commit(); !committed) {
        err << Say(form, {path, committed.error()}) << "\n";
        return kBatchWriteFailed;
    }
    return std::nullopt;
}

// The summary into its file or onto standard output, from the figures of
// every chain; the exit status of a failure, said on err.
std::optional<int> WriteSummary(const RunPaths& paths, const RunSummary& summary, Outputs& outputs,
                                std::ostream& out, std::ostream& csv, std::ostream& err)
{
    // The CSV is written as it is; only the terminal's table is text.
    if (paths.summaryToStdout && isatty(STDOUT_FILENO))
        WriteSummaryTable(out, summary);
    else
        WriteSummaryCsv(paths.summaryToStdout ? csv : outputs.summary.Stream(), summary);
    return EndOutput(paths.summaryToStdout ? (isatty(STDOUT_FILENO) ? &out : &csv) : nullptr, outputs.summary,
                     paths.summary,
                     KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                             "The summary file \"%1\" could not be written completely: %2."),
                     err);
}

// The results paragraph into its file or onto standard output, in the
// user's language (on a terminal in its character set, as every message);
// the exit status of a failure, said on err.
std::optional<int> WriteText(const RunPaths& paths, const RunSummary& summary, Outputs& outputs,
                             std::ostream& out, std::ostream& err)
{
    (paths.textToStdout ? out : outputs.text.Stream()) << ResultsParagraph(summary) << '\n';
    return EndOutput(paths.textToStdout ? &out : nullptr, outputs.text, paths.text,
                     KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                             "The text file \"%1\" could not be written completely: %2."),
                     err);
}

// What the finishing step needs besides the outputs.
struct Finishing {
    const BatchOptions& options;
    const RunPaths& paths;
    const DataFile& file;
    const std::array<std::string, 2>& columnNames;
    const PlotWriter& plots;
    std::ostream& out;
    std::ostream& csv;  // the summary CSV on standard output
    std::ostream& err;
    GroupHooks* group;  // null for a run of its own
};

// Finishing: the density blocks and the report's close, then, where every
// chain settled, the draws, the summary and the pictures, and the line that
// names the report. The exit status.
int FinishRun(const Finishing& f, const ChainsResult& run, const RunSettings& settings,
              std::future<RhoPosterior>& exact, std::future<ExactReference>& reference,
              const ExactDraws& exactDraws, Outputs& outputs)
{
    const BatchOptions& o = f.options;
    std::ostream& err = f.err;
    const Posterior& posterior = run.first.posterior;
    // The report's chain is done, and so every other chain ran to its end.
    const ChainRun* unsettled = UnsettledChain(run);
    // The figures need nothing of the report: they are computed while it is
    // finished.
    GroupHooks* group = f.group;
    const bool summarise = !o.summary.empty() || !o.text.empty() || (group != nullptr && group->wantSummary);
    const bool report = group == nullptr || group->report;
    std::future<ChainFigures> summaries;
    // A group that has one processor to itself computes everything on its
    // own thread, so that a run over groups keeps one thread (and one
    // allocator arena) per processor.
    const bool alone = group != nullptr && cmmn::Workers() == 1;
    if (unsettled == nullptr && summarise)
        summaries = StartChainSummaries(posterior, run.others, !alone);

    std::vector<Param> windows{Param::Mu1};
    windows.insert(windows.end(), o.densities.begin(), o.densities.end());
    for (Param p : windows) {
        if (report && !WriteDefaultDensity(outputs.report, posterior, p))
            err << Say(KESTRANE_TRANSLATE_NOOP(
                           "kestrane-batch",
                           "The draws of %1 do not vary; no density block was written for it."),
                       {std::string(ShortName(p))})
                << "\n";
    }

    if (report) {
        if (const auto closed = outputs.report.Close(); !closed) {
            err << ReportFailureText(outputs.report.Failure(), closed.error()) << "\n";
            return kBatchWriteFailed;
        }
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
    if (o.chains > 1 && outputs.draws.IsOpen())
        WriteChainDraws(outputs.draws.Stream(), posterior, run.others);
    if (outputs.draws.IsOpen()) {
        if (const auto committed = outputs.draws.Commit(); !committed) {
            err << Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                               "The draws file \"%1\" could not be written completely: %2."),
                       {f.paths.drawsToStdout ? o.draws : f.paths.draws, committed.error()})
                << "\n";
            return kBatchWriteFailed;
        }
    }
    std::optional<RhoPosterior> exactRho;
    if (exact.valid())
        exactRho = exact.get();
    std::optional<ExactReference> exactReference;
    if (reference.valid())
        exactReference = reference.get();
    if (outputs.exactDraws.IsOpen()) {
        WriteExactDraws(outputs.exactDraws.Stream(), exactDraws);
        if (const auto committed = outputs.exactDraws.Commit(); !committed) {
            err << Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                               "The exact draws file \"%1\" could not be written completely: "
                                               "%2."),
                       {f.paths.exactDrawsToStdout ? o.exactDraws : f.paths.exactDraws, committed.error()})
                << "\n";
            return kBatchWriteFailed;
        }
    }
    if (summarise) {
        RunSummary summary =
            MakeRunSummary(summaries.get(), run, settings, *exactRho, f.file.data.n(), exactReference);
        if (!o.summary.empty())
            if (const auto failed = WriteSummary(f.paths, summary, outputs, f.out, f.csv, err))
                return *failed;
        if (!o.text.empty())
            if (const auto failed = WriteText(f.paths, summary, outputs, f.out, err))
                return *failed;
        if (group != nullptr)
            group->summary = std::move(summary);
    }
    if (!o.plots.empty()) {
        PlotRequest request(o.plots, o.plotWidth, o.plotHeight);
        request.data = &f.file.data;
        request.xName = f.columnNames[0];
        request.rhoPrior = o.rhoPrior;
        request.yName = f.columnNames[1];
        const FigureSize figure = FigureSizeOf(o);
        request.figureWidth = figure.width;
        request.figureHeight = figure.height;
        request.figureDpi = figure.dpi;
        if (exactRho && std::fabs(f.file.summary.r) < 1)
            request.exactRho = &*exactRho;
        std::unique_lock<std::mutex> drawing;
        if (group != nullptr && group->plotsLock != nullptr)
            drawing = std::unique_lock(*group->plotsLock);
        if (const auto drawn = f.plots(request, posterior, run.others); !drawn) {
            err << drawn.error() << "\n";
            return kBatchWriteFailed;
        }
    }
    if (group != nullptr)
        return kBatchDone;
    // Where the report, the summary, the text or the draws went to standard
    // output, that stream holds them alone.
    const bool outTaken = f.paths.reportToStdout || f.paths.summaryToStdout || f.paths.textToStdout ||
                          f.paths.exactDrawsToStdout || outputs.draws.IsStandardOutput() ||
                          outputs.summary.IsStandardOutput() || outputs.text.IsStandardOutput() ||
                          outputs.exactDraws.IsStandardOutput();
    (outTaken ? err : f.out) << EscapedValue(f.paths.report) << " was saved.\n";
    if (const int failure = FlushFailure(f.out)) {
        err << StandardOutputFailure(failure) << "\n";
        return kBatchWriteFailed;
    }
    return kBatchDone;
}

// The run after reading: the shift, the outputs, the chains and the
// finishing step. The exit status.
int AnalyseRead(const BatchOptions& options, const RunPaths& paths, const DataFile& file,
                RunSettings settings, const std::array<std::string, 2>& columnNames, const PlotWriter& plots,
                int maxStages, std::ostream& out, std::ostream& csv, std::ostream& err, GroupHooks* group)
{
    settings.shift = SamplerShift(file.data, file.summary);
    if (settings.shift.Any())
        err << DataErrorText(ShiftNotice(file.path, settings.shift)) << "\n";
    settings.pairs = file.data.n();
    settings.r = file.summary.r;
    settings.rhoPrior = options.rhoPrior;

    const bool report = group == nullptr || group->report;
    Outputs outputs;
    if (const auto failed = OpenOutputs(options, paths, outputs, err, report))
        return *failed;

    // The exact posterior of rho, for the summary and the rho picture, needs
    // the number of pairs and r alone: it is computed while the chains run.
    const bool summarise =
        !options.summary.empty() || !options.text.empty() || (group != nullptr && group->wantSummary);
    // A group with one processor to itself computes everything on its own
    // thread, so that a run over groups keeps one thread per processor.
    // Otherwise each task runs on a thread of its own (cmmn::StartTask).
    const bool alone = group != nullptr && cmmn::Workers() == 1;
    const auto start = [alone](auto task) {
        return alone ? std::async(std::launch::deferred, std::move(task)) : cmmn::StartTask(std::move(task));
    };
    std::future<RhoPosterior> exact;
    if (summarise || !options.plots.empty())
        exact = start([&file, prior = options.rhoPrior] {
            return ExactRhoPosterior(file.data.n(), file.summary.r, prior);
        });
    // So are the exact posterior's draws and the paired Bayes factor, on a
    // generator stream of their own.
    ExactDraws exactDraws;  // outlives the task that fills it
    std::future<ExactReference> reference;
    if (summarise || !options.exactDraws.empty()) {
        const ExactRequest request{options.exactCount, options.rhoPrior.width, options.effectPriorScale,
                                   cmmn::Workers()};
        ExactDraws* kept = options.exactDraws.empty() ? nullptr : &exactDraws;
        reference = start([&file, request, kept] { return MakeExactReference(file, request, kept); });
    }
    const ChainsResult run = RunAnalysis(options, file, maxStages, outputs, settings, group);
    if (run.first.end == RunEnd::StageLimit) {
        err << StageLimitMessage(run.first.stages) << "\n";
        if (report)
            if (const auto closed = outputs.report.Close(); !closed)
                err << ReportFailureText(outputs.report.Failure(), closed.error()) << "\n";
        return kBatchStageLimit;
    }
    const Finishing finishing{options, paths, file, columnNames, plots, out, csv, err, group};
    return FinishRun(finishing, run, settings, exact, reference, exactDraws, outputs);
}

}  // namespace

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const PlotWriter& plots, int maxStages, std::ostream* csvOut, const ForestWriter& forest)
{
    auto parsed = ParseBatchArgs(args);
    if (parsed && !parsed.value().plots.empty() && !plots)
        parsed = Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "--plots is not available here"));
    if (!parsed) {
        // One line of what is wrong and the usage line, not the whole help.
        err << "kestrane-batch: " << parsed.error() << "\n" << BatchUsageLine();
        return kBatchUsage;
    }
    const BatchOptions& options = parsed.value();
    if (options.help) {
        out << BatchHelpText();
        return kBatchDone;
    }
    if (options.version) {
        out << "kestrane-batch " << KESTRANE_VERSION << "\n";
        return kBatchDone;
    }

    if (IsGroupRun(options))
        return RunGroups(options, out, err, plots, maxStages, csvOut, forest);
    if (options.groupFirst > 0) {
        err << "kestrane-batch: "
            << Say(KESTRANE_TRANSLATE_NOOP(
                   "kestrane-batch", "--group-range applies to groups only (--group, or a folder as DATA)"))
            << "\n"
            << BatchUsageLine();
        return kBatchUsage;
    }

    const RunPaths paths = PathsOf(options);
    if (const auto refused = CheckOutputs(paths, err))
        return *refused;

    RunSettings settings = NewRunSettings(paths.data);
    std::array<std::string, 2> columnNames;
    bool unclear = false;
    const auto read = ReadBatchData(options, paths.data, err, settings, &columnNames, &unclear);
    if (!read) {
        err << DataErrorText(read.error()) << "\n";
        return unclear ? kBatchUsage : kBatchRefused;
    }
    return AnalyseRead(options, paths, read.value(), std::move(settings), columnNames, plots, maxStages, out,
                       csvOut != nullptr ? *csvOut : out, err, nullptr);
}

std::string AbsolutePath(const std::string& path)
{
    std::error_code ec;
    const auto abs = std::filesystem::absolute(path, ec);
    return ec ? path : abs.lexically_normal().string();
}

RunSettings NewRunSettings(const std::string& dataPath)
{
    return RunSettings{
        KESTRANE_VERSION, 0, kStageIterations, kMainIterations, {}, 0, dataPath, 0, {}, {}, {}};
}

int AnalyseDataFile(const BatchOptions& o, const DataFile& file, RunSettings settings,
                    const std::array<std::string, 2>& columnNames, std::ostream& out, std::ostream& err,
                    const PlotWriter& plots, int maxStages, std::ostream* csvOut, GroupHooks* group)
{
    const RunPaths paths = PathsOf(o);
    if (const auto refused = CheckOutputs(paths, err))
        return *refused;
    return AnalyseRead(o, paths, file, std::move(settings), columnNames, plots, maxStages, out,
                       csvOut != nullptr ? *csvOut : out, err, group);
}

}  // namespace Kestrane
