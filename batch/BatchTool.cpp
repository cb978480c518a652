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
#include "analysis/Density.h"
#include "analysis/Posterior.h"
#include "analysis/RunMessages.h"
#include "batch/BatchFailure.h"
#include "batch/BatchOptions.h"
#include "batch/DataRun.h"
#include "batch/GroupRun.h"
#include "batch/TerminalProgress.h"
#include "cmmn/ParallelFor.h"
#include "cmmn/StandardStreamOf.h"
#include "cmmn/SystemError.h"
#include "cmmn/Workers.h"
#include "diagnostics/RhoPosterior.h"
#include "input/DataInput.h"
#include "input/DataReader.h"
#include "input/DataShift.h"
#include "input/InputMessages.h"
#include "input/TableReader.h"
#include "output/ReplacingFile.h"
#include "platform/Say.h"
#include "platform/Translations.h"
#include "report/ReportMessages.h"
#include "report/ReportWriter.h"
#include "summary/ExactReference.h"
#include "summary/InputSettings.h"
#include "summary/RunSummary.h"

namespace Kestrane {

namespace {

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
    for (std::size_t p = 0; p < kParamCount; ++p)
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
        // which is not the name: such a column is named by its number.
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

// What the batch tool tells while it reads: each notice, and the table rows
// left out, on err.
InputSteps BatchInputSteps(std::ostream& err)
{
    InputSteps steps;
    steps.notice = [&err](const DataError& notice) { err << DataErrorText(notice) << "\n"; };
    steps.rowsLeftOut = [&err](const TablePairs& pairs) { err << DroppedRowsText(pairs) << "\n"; };
    return steps;
}

// The data set of the input step, its figures put into `settings` and the
// names of a table's two columns, where it has a header, into *names.
cmmn::Expected<DataFile, DataError> BatchInput(cmmn::Expected<DataInput, DataError> read,
                                               RunSettings& settings, std::array<std::string, 2>* names)
{
    if (!read)
        return read.error();
    DataInput& input = read.value();
    TakeDataInput(settings, input);
    if (input.headerNames)
        *names = {input.xColumn, input.yColumn};
    return std::move(input.file);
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
    InputSteps steps = BatchInputSteps(err);
    // The columns are always given or refused here: nothing is left to ask.
    steps.chooseColumns = [&](const Table& table) {
        return std::optional(BatchColumns(o, table, err, unclear));
    };
    auto read = ReadDataInput(dataPath, InputRequest{o.format, o.columns, true}, steps);
    return BatchInput(std::move(*read), settings, names);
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
    return BatchInput(TableDataInput(table, columns, BatchInputSteps(err)), settings, names);
}

namespace {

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
// The message that names the first two that go there, when more than one
// does.
cmmn::Expected<void, std::string> StandardOutputClash(const RunPaths& paths)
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
    return {};
}

// Checking the outputs: at most one of them on standard output, the report
// must not replace the data file, and no other output may be the data file,
// the report or another output, under any name.
BatchStep CheckOutputs(const RunPaths& paths)
{
    if (const auto clash = StandardOutputClash(paths); !clash)
        return FailedWith(kBatchRefused, clash.error());
    if (const auto checked = CheckReportPath(paths.data, paths.report); !checked) {
        return FailedWith(kBatchRefused, DataErrorText(checked.error()));
    }
    if (!paths.draws.empty()) {
        if (const auto checked = DrawsPathClash(paths.draws, paths.data, paths.report); !checked)
            return FailedWith(kBatchRefused, checked.error());
    }
    if (!paths.summary.empty()) {
        if (SameFile(paths.summary, paths.data) || SameFile(paths.summary, paths.report) ||
            (!paths.draws.empty() && SameFile(paths.summary, paths.draws))) {
            return FailedWith(
                kBatchRefused,
                Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                            "The summary file \"%1\" is the data file, the report or the "
                                            "draws file; writing the summary would destroy it. Choose "
                                            "another name for the summary."),
                    {paths.summary}));
        }
    }
    if (!paths.text.empty()) {
        for (const std::string* other : {&paths.data, &paths.report, &paths.draws, &paths.summary}) {
            if (other->empty() || !SameFile(paths.text, *other))
                continue;
            return FailedWith(
                kBatchRefused,
                Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                            "The text file \"%1\" is the data file, the report, the draws "
                                            "or the summary file; writing the text would destroy it. Choose "
                                            "another name for the text."),
                    {paths.text}));
        }
    }
    if (!paths.exactDraws.empty()) {
        for (const std::string* other :
             {&paths.data, &paths.report, &paths.draws, &paths.summary, &paths.text}) {
            if (other->empty() || !SameFile(paths.exactDraws, *other))
                continue;
            return FailedWith(
                kBatchRefused,
                Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                            "The exact draws file \"%1\" is the data file, the report, the "
                                            "draws file, the summary or the text file; writing the exact "
                                            "draws would destroy it. Choose another name for them."),
                    {paths.exactDraws}));
        }
    }
    if (!paths.plots.empty()) {
        const RunFiles files{paths.data,    paths.report, paths.draws,
                             paths.summary, paths.text,   paths.exactDraws};
        if (const auto checked = PicturePathClash(paths.plots, files); !checked)
            return FailedWith(kBatchRefused, checked.error());
    }
    return {};
}

// Opening the outputs: the draws, summary, text and exact draws files
// beside their names (or on standard output), the pictures' folder, then
// the report.
BatchStep OpenOutputs(const BatchOptions& o, const RunPaths& paths, Outputs& outputs, bool report)
{
    const struct {
        ReplacingFile& file;
        const std::string& given;  // the name as given, which opens it
        const std::string& path;   // the absolute path, which a message shows; empty for none
        bool toStdout;
        const char* form;  // %1 the name, %2 the reason
    } files[] = {
        {outputs.draws, o.draws, paths.draws, paths.drawsToStdout,
         KESTRANE_TRANSLATE_NOOP("kestrane-batch", "The draws file \"%1\" cannot be written: %2.")},
        {outputs.summary, o.summary, paths.summary, false,
         KESTRANE_TRANSLATE_NOOP("kestrane-batch", "The summary file \"%1\" cannot be written: %2.")},
        {outputs.text, o.text, paths.text, false,
         KESTRANE_TRANSLATE_NOOP("kestrane-batch", "The text file \"%1\" cannot be written: %2.")},
        {outputs.exactDraws, o.exactDraws, paths.exactDraws, paths.exactDrawsToStdout,
         KESTRANE_TRANSLATE_NOOP("kestrane-batch", "The exact draws file \"%1\" cannot be written: %2.")},
    };
    for (const auto& f : files) {
        if (f.toStdout) {
            if (const auto opened = f.file.OpenStandardOutput(); !opened)
                return FailedWith(kBatchWriteFailed, Say(f.form, {f.given, opened.error()}));
        } else if (!f.path.empty()) {
            if (const auto opened = f.file.Open(f.given); !opened)
                return FailedWith(kBatchWriteFailed, Say(f.form, {f.path, opened.error()}));
        }
    }
    if (!o.plots.empty()) {
        if (const auto made = MakeFolder(o.plots); !made) {
            return FailedWith(kBatchWriteFailed,
                              Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                                          "The pictures folder \"%1\" cannot be made: %2."),
                                  {paths.plots, made.error()}));
        }
    }
    if (!report)
        return {};
    if (const auto created = outputs.report.Create(paths.report); !created)
        return FailedWith(kBatchWriteFailed, ReportFailureText(outputs.report.Failure(), created.error()));
    return {};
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
// or else its file put in place, `form` naming `path` where that fails.
BatchStep EndOutput(std::ostream* shown, ReplacingFile& file, const std::string& path, const char* form)
{
    if (shown != nullptr) {
        if (const int failure = FlushFailure(*shown))
            return FailedWith(kBatchWriteFailed, StandardOutputFailure(failure));
    } else if (const auto committed = file.Commit(); !committed) {
        return FailedWith(kBatchWriteFailed, Say(form, {path, committed.error()}));
    }
    return {};
}

// The summary into its file or onto standard output, from the figures of
// every chain.
BatchStep WriteSummary(const RunPaths& paths, const RunSummary& summary, Outputs& outputs, std::ostream& out,
                       std::ostream& csv)
{
    // The CSV is written as it is; only the terminal's table is text.
    if (paths.summaryToStdout && isatty(STDOUT_FILENO))
        WriteSummaryTable(out, summary);
    else
        WriteSummaryCsv(paths.summaryToStdout ? csv : outputs.summary.Stream(), summary);
    return EndOutput(paths.summaryToStdout ? (isatty(STDOUT_FILENO) ? &out : &csv) : nullptr, outputs.summary,
                     paths.summary,
                     KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                             "The summary file \"%1\" could not be written completely: %2."));
}

// The results paragraph into its file or onto standard output, in the
// user's language (on a terminal in its character set, as every message).
BatchStep WriteText(const RunPaths& paths, const RunSummary& summary, Outputs& outputs, std::ostream& out)
{
    (paths.textToStdout ? out : outputs.text.Stream()) << ResultsParagraph(summary) << '\n';
    return EndOutput(paths.textToStdout ? &out : nullptr, outputs.text, paths.text,
                     KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                             "The text file \"%1\" could not be written completely: %2."));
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

// Whether the run makes the summary: for the summary file, the text or a
// group's outcome.
bool Summarises(const BatchOptions& o, const GroupHooks* group)
{
    return !o.summary.empty() || !o.text.empty() || (group != nullptr && group->wantSummary);
}

// Whether the run writes a report: a group's run may not.
bool WritesReport(const GroupHooks* group)
{
    return group == nullptr || group->report;
}

// The density block of mu1 and of each window --density opens, each at its
// default bandwidth; the draws of a parameter that do not vary are said on
// err, and the run goes on.
void WriteDensityBlocks(const Finishing& f, const Posterior& posterior, Outputs& outputs)
{
    std::vector<Param> windows{Param::Mu1};
    windows.insert(windows.end(), f.options.densities.begin(), f.options.densities.end());
    for (Param p : windows) {
        if (!WriteDefaultDensity(outputs.report, posterior, p))
            f.err << Say(KESTRANE_TRANSLATE_NOOP(
                             "kestrane-batch",
                             "The draws of %1 do not vary; no density block was written for it."),
                         {std::string(ShortName(p))})
                  << "\n";
    }
}

// The report's last lines and its file put in place.
BatchStep CloseReport(Outputs& outputs)
{
    if (const auto closed = outputs.report.Close(); !closed)
        return FailedWith(kBatchWriteFailed, ReportFailureText(outputs.report.Failure(), closed.error()));
    return {};
}

// A chain other than the report's that did not settle ends the run after
// the report: nothing else is written.
BatchStep CheckSettled(const ChainsResult& run)
{
    const ChainRun* unsettled = UnsettledChain(run);
    if (unsettled == nullptr)
        return {};
    return FailedWith(
        kBatchStageLimit,
        Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                    "Chain %1 was stopped after %2 tuning stages: its proposal widths "
                                    "did not settle. The report, from chain 1 alone, is complete; "
                                    "nothing else was written."),
            {std::to_string(unsettled->chain + 1), std::to_string(unsettled->stages.size())}));
}

// The draws file put in place, with several chains written from every
// chain's draws first.
BatchStep CommitDraws(const Finishing& f, const ChainsResult& run, Outputs& outputs)
{
    const BatchOptions& o = f.options;
    if (!outputs.draws.IsOpen())
        return {};
    if (o.chains > 1)
        WriteChainDraws(outputs.draws.Stream(), run.first.posterior, run.others);
    if (const auto committed = outputs.draws.Commit(); !committed) {
        return FailedWith(
            kBatchWriteFailed,
            Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                        "The draws file \"%1\" could not be written completely: %2."),
                {f.paths.drawsToStdout ? o.draws : f.paths.draws, committed.error()}));
    }
    return {};
}

// The exact posterior's draws written and their file put in place.
BatchStep CommitExactDraws(const Finishing& f, const ExactDraws& exactDraws, Outputs& outputs)
{
    const BatchOptions& o = f.options;
    if (!outputs.exactDraws.IsOpen())
        return {};
    WriteExactDraws(outputs.exactDraws.Stream(), exactDraws);
    if (const auto committed = outputs.exactDraws.Commit(); !committed) {
        return FailedWith(
            kBatchWriteFailed,
            Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                        "The exact draws file \"%1\" could not be written completely: "
                                        "%2."),
                {f.paths.exactDrawsToStdout ? o.exactDraws : f.paths.exactDraws, committed.error()}));
    }
    return {};
}

// The summary file and the text from the summary; a group's summary goes
// into its hooks.
BatchStep WriteSummaries(const Finishing& f, RunSummary summary, Outputs& outputs)
{
    const BatchOptions& o = f.options;
    if (!o.summary.empty())
        if (auto written = WriteSummary(f.paths, summary, outputs, f.out, f.csv); !written)
            return written;
    if (!o.text.empty())
        if (auto written = WriteText(f.paths, summary, outputs, f.out); !written)
            return written;
    if (f.group != nullptr)
        f.group->summary = std::move(summary);
    return {};
}

// The pictures of --plots, drawn one run at a time where a group run
// shares the drawing.
BatchStep DrawPictures(const Finishing& f, const ChainsResult& run,
                       const std::optional<RhoPosterior>& exactRho)
{
    const BatchOptions& o = f.options;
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
    if (f.group != nullptr && f.group->plotsLock != nullptr)
        drawing = std::unique_lock(*f.group->plotsLock);
    if (const auto drawn = f.plots(request, run.first.posterior, run.others); !drawn)
        return FailedWith(kBatchWriteFailed, drawn.error());
    return {};
}

// The line that names the report: on standard output, or on standard error
// where the report, the summary, the text or the draws went to standard
// output, which then holds them alone.
BatchStep SaySaved(const Finishing& f, const Outputs& outputs)
{
    const bool outTaken = f.paths.reportToStdout || f.paths.summaryToStdout || f.paths.textToStdout ||
                          f.paths.exactDrawsToStdout || outputs.draws.IsStandardOutput() ||
                          outputs.summary.IsStandardOutput() || outputs.text.IsStandardOutput() ||
                          outputs.exactDraws.IsStandardOutput();
    (outTaken ? f.err : f.out) << EscapedValue(f.paths.report) << " was saved.\n";
    if (const int failure = FlushFailure(f.out))
        return FailedWith(kBatchWriteFailed, StandardOutputFailure(failure));
    return {};
}

// Finishing: the density blocks and the report's close, then, where every
// chain settled, the draws, the summary and the pictures, and the line that
// names the report.
BatchStep FinishRun(const Finishing& f, const ChainsResult& run, const RunSettings& settings,
                    std::future<RhoPosterior>& exact, std::future<ExactReference>& reference,
                    const ExactDraws& exactDraws, Outputs& outputs)
{
    const BatchOptions& o = f.options;
    const Posterior& posterior = run.first.posterior;
    // The report's chain is done, and so every other chain ran to its end.
    const bool settled = UnsettledChain(run) == nullptr;
    // The figures need nothing of the report: they are computed while it is
    // finished.
    GroupHooks* group = f.group;
    const bool summarise = Summarises(o, group);
    const bool report = WritesReport(group);
    std::future<ChainFigures> summaries;
    // A group that has one processor to itself computes everything on its
    // own thread, so that a run over groups keeps one thread (and one
    // allocator arena) per processor.
    const bool alone = group != nullptr && cmmn::Workers() == 1;
    if (settled && summarise)
        summaries = StartChainSummaries(posterior, run.others, !alone);

    if (report) {
        WriteDensityBlocks(f, posterior, outputs);
        if (auto closed = CloseReport(outputs); !closed)
            return closed;
    }
    if (auto checked = CheckSettled(run); !checked)
        return checked;
    if (auto committed = CommitDraws(f, run, outputs); !committed)
        return committed;
    std::optional<RhoPosterior> exactRho;
    if (exact.valid())
        exactRho = exact.get();
    std::optional<ExactReference> exactReference;
    if (reference.valid())
        exactReference = reference.get();
    if (auto committed = CommitExactDraws(f, exactDraws, outputs); !committed)
        return committed;
    if (summarise) {
        RunSummary summary =
            MakeRunSummary(summaries.get(), run, settings, *exactRho, f.file.data.n(), exactReference);
        if (auto written = WriteSummaries(f, std::move(summary), outputs); !written)
            return written;
    }
    if (!o.plots.empty())
        if (auto drawn = DrawPictures(f, run, exactRho); !drawn)
            return drawn;
    if (group != nullptr)
        return {};
    return SaySaved(f, outputs);
}

// The run after reading: the shift, the outputs, the chains and the
// finishing step.
BatchStep AnalyseRead(const BatchOptions& options, const RunPaths& paths, const DataFile& file,
                      RunSettings settings, const std::array<std::string, 2>& columnNames,
                      const PlotWriter& plots, int maxStages, std::ostream& out, std::ostream& csv,
                      std::ostream& err, GroupHooks* group)
{
    if (settings.shift.Any())
        err << DataErrorText(ShiftNotice(file.path, settings.shift)) << "\n";
    settings.rhoPrior = options.rhoPrior;

    const bool report = WritesReport(group);
    Outputs outputs;
    if (auto opened = OpenOutputs(options, paths, outputs, report); !opened)
        return opened;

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
        BatchFailure stopped = FailedWith(kBatchStageLimit, StageLimitMessage(run.first.stages));
        if (report)
            if (const auto closed = CloseReport(outputs); !closed)
                stopped.message += closed.error().message;
        return stopped;
    }
    const Finishing finishing{options, paths, file, columnNames, plots, out, csv, err, group};
    return FinishRun(finishing, run, settings, exact, reference, exactDraws, outputs);
}

// The whole run of the command line: its options, then a run over groups
// or the checks of the outputs, the reading and the analysis.
BatchStep RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                         const PlotWriter& plots, int maxStages, std::ostream* csvOut,
                         const ForestWriter& forest)
{
    auto parsed = ParseBatchArgs(args);
    if (parsed && !parsed.value().plots.empty() && !plots)
        parsed = Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "--plots is not available here"));
    if (!parsed)
        return UsageFailure(parsed.error());
    const BatchOptions& options = parsed.value();
    if (options.help) {
        out << BatchHelpText();
        return {};
    }
    if (options.version) {
        out << "kestrane-batch " << KESTRANE_VERSION << "\n";
        return {};
    }

    if (IsGroupRun(options))
        return RunGroups(options, out, err, plots, maxStages, csvOut, forest);
    if (options.groupFirst > 0) {
        return UsageFailure(Say(KESTRANE_TRANSLATE_NOOP(
            "kestrane-batch", "--group-range applies to groups only (--group, or a folder as DATA)")));
    }

    const RunPaths paths = PathsOf(options);
    if (auto checked = CheckOutputs(paths); !checked)
        return checked;

    RunSettings settings = NewRunSettings(paths.data);
    std::array<std::string, 2> columnNames;
    bool unclear = false;
    const auto read = ReadBatchData(options, paths.data, err, settings, &columnNames, &unclear);
    if (!read)
        return FailedWith(unclear ? kBatchUsage : kBatchRefused, DataErrorText(read.error()));
    return AnalyseRead(options, paths, read.value(), std::move(settings), columnNames, plots, maxStages, out,
                       csvOut != nullptr ? *csvOut : out, err, nullptr);
}

}  // namespace

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const PlotWriter& plots, int maxStages, std::ostream* csvOut, const ForestWriter& forest)
{
    const BatchStep run = RunCommandLine(args, out, err, plots, maxStages, csvOut, forest);
    if (run)
        return kBatchDone;
    err << run.error().message;
    return run.error().status;
}

std::string AbsolutePath(const std::string& path)
{
    std::error_code ec;
    const auto abs = std::filesystem::absolute(path, ec);
    return ec ? path : abs.lexically_normal().string();
}

BatchStep AnalyseDataFile(const BatchOptions& o, const DataFile& file, RunSettings settings,
                          const std::array<std::string, 2>& columnNames, std::ostream& out, std::ostream& err,
                          const PlotWriter& plots, int maxStages, std::ostream* csvOut, GroupHooks* group)
{
    const RunPaths paths = PathsOf(o);
    if (auto checked = CheckOutputs(paths); !checked)
        return checked;
    return AnalyseRead(o, paths, file, std::move(settings), columnNames, plots, maxStages, out,
                       csvOut != nullptr ? *csvOut : out, err, group);
}

}  // namespace Kestrane
