#include "batch/BatchTool.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string_view>

#include "analysis/AnalysisRun.h"
#include "analysis/DataReader.h"
#include "analysis/Density.h"
#include "analysis/TableReader.h"
#include "platform/Translations.h"
#include "batch/RunSummary.h"
#include "batch/DrawsFile.h"
#include "batch/TerminalProgress.h"
#include "cmmn/cmmn.h"
#include "report/TextFile.h"

namespace Kestrane {

const char* const kBatchUsageText = KESTRANE_TRANSLATE_NOOP(
    "kestrane-batch",
    "usage: kestrane-batch [--density LIST] [--draws FILE] DATA REPORT\n"
    "\n"
    "Estimates mu1, mu2, sigma1, sigma2 and rho of a bivariate normal distribution\n"
    "from the pairs in DATA and writes the report to REPORT (code page 932, CR LF),\n"
    "replacing a file of that name. The report ends with the density block of mu1.\n"
    "\n"
    "  --format F      read DATA as marker text (marker) or as a CSV or TSV table\n"
    "                  (table); by default a name ending in .csv or .tsv is a table\n"
    "  --columns X,Y   the table's columns of x and y, by header name or 1-based\n"
    "                  number; by default its first two columns of numbers\n"
    "  --density LIST  append one density block per name, in order, at the default\n"
    "                  bandwidth; LIST is comma-separated names of mu1, mu2,\n"
    "                  sigma1 (or sgm1), sigma2 (or sgm2) and rho\n"
    "  --draws FILE    also write the main run's draws in chain order as CSV\n"
    "  --summary FILE  also write the main run's diagnostics (ESS, R-hat, MCSE,\n"
    "                  shortest 95% interval) and settings as CSV; with -, to\n"
    "                  standard output, as a table with a verdict on a terminal\n"
    "  --plots DIR     also draw the five density pictures as BMP, PNG and SVG,\n"
    "                  a trace per parameter and an overview into the folder DIR\n"
    "  --size WxH      the pictures' size in pixels (default: the density\n"
    "                  windows' maximised picture size)\n"
    "  --help          show this text\n"
    "\n"
    "Exit status: 0 done, 1 data file refused, 2 bad usage, 3 a file could not be written,\n"
    "4 the tuning stages did not settle (the report holds their blocks).\n");

namespace {

// One of the tool's own messages in the user's language, its places %1 ...
// filled with `values`; `english` is marked for the catalogue where it is
// written.
std::string Say(const char* english, const std::vector<std::string>& values = {})
{
    return TranslatedForm("kestrane-batch", english, values);
}

struct Options {
    std::vector<Param> densities;
    std::string draws;
    std::string data;
    std::string report;
    std::optional<DataFormat> format;  // from the name of DATA when not given
    std::string columns;
    std::string summary;  // "-" for standard output
    std::string plots;
    int plotWidth = 0, plotHeight = 0;
    bool help = false;
};

// Pictures from 100 pixels, where the text font is a few pixels high, to
// just below 2^15, the limit of a bitmap.
constexpr int kMinPicture = 100;
constexpr int kMaxPicture = 32767;

// "640x480": two whole numbers in [kMinPicture, kMaxPicture].
bool ParseSize(const std::string& text, int* width, int* height)
{
    const std::size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    const auto number = [](std::string_view digits, int* v) {
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), *v);
        return r.ec == std::errc() && r.ptr == digits.data() + digits.size() && *v >= kMinPicture &&
               *v <= kMaxPicture;
    };
    const std::string_view all(text);
    return number(all.substr(0, x), width) && number(all.substr(x + 1), height);
}

std::optional<Param> ParamNamed(std::string_view name)
{
    for (Param p : {Param::Mu1, Param::Mu2, Param::Sgm1, Param::Sgm2, Param::Rho})
        if (ShortName(p) == name || LongName(p) == name)
            return p;
    return std::nullopt;
}

// Parses the command line; a problem goes into *problem.
std::optional<Options> ParseArgs(const std::vector<std::string>& args, std::string* problem)
{
    Options o;
    std::vector<std::string> files;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string value;
        const auto takeValue = [&](std::string_view option) -> bool {
            if (a.size() > option.size() && a.compare(0, option.size(), option) == 0 &&
                a[option.size()] == '=') {
                value = a.substr(option.size() + 1);
                return true;
            }
            if (a != option)
                return false;
            if (i + 1 >= args.size()) {
                *problem =
                    Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "%1 needs a value"), {std::string(option)});
                return true;
            }
            value = args[++i];
            return true;
        };
        if (optionsEnd || a.empty() || a[0] != '-' || a == "-") {
            files.push_back(a);
        } else if (a == "--") {
            optionsEnd = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (takeValue("--density")) {
            if (!problem->empty())
                return std::nullopt;
            std::size_t start = 0;
            for (;;) {
                const std::size_t comma = value.find(',', start);
                const std::string name = value.substr(start, comma - start);
                const auto p = ParamNamed(name);
                if (!p) {
                    *problem =
                        Say(KESTRANE_TRANSLATE_NOOP(
                                "kestrane-batch",
                                "unknown parameter \"%1\" in --density (use mu1, mu2, sigma1, sigma2, rho)"),
                            {name});
                    return std::nullopt;
                }
                o.densities.push_back(*p);
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
        } else if (takeValue("--format")) {
            if (!problem->empty())
                return std::nullopt;
            if (value != "marker" && value != "table") {
                *problem =
                    Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                                "unknown format \"%1\" in --format (use marker or table)"),
                        {value});
                return std::nullopt;
            }
            o.format = value == "table" ? DataFormat::Table : DataFormat::Marker;
        } else if (takeValue("--columns")) {
            if (!problem->empty())
                return std::nullopt;
            o.columns = value;
        } else if (takeValue("--draws")) {
            if (!problem->empty())
                return std::nullopt;
            o.draws = value;
        } else if (takeValue("--summary")) {
            if (!problem->empty())
                return std::nullopt;
            o.summary = value;
        } else if (takeValue("--plots")) {
            if (!problem->empty())
                return std::nullopt;
            o.plots = value;
        } else if (takeValue("--size")) {
            if (!problem->empty())
                return std::nullopt;
            if (!ParseSize(value, &o.plotWidth, &o.plotHeight)) {
                *problem = Say(
                    KESTRANE_TRANSLATE_NOOP(
                        "kestrane-batch", "--size needs WIDTHxHEIGHT in pixels, such as 800x600, not \"%1\""),
                    {value});
                return std::nullopt;
            }
        } else {
            *problem = Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "unknown option %1"), {a});
            return std::nullopt;
        }
    }
    if (o.help)
        return o;
    if (files.size() != 2) {
        *problem = files.size() < 2
                       ? Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "DATA and REPORT are needed"))
                       : Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "too many arguments"));
        return std::nullopt;
    }
    o.data = files[0];
    o.report = files[1];
    if (o.plotWidth > 0 && o.plots.empty()) {
        *problem = Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "--size applies to --plots only"));
        return std::nullopt;
    }
    if (!o.columns.empty() && o.format.value_or(FormatOfPath(o.data)) != DataFormat::Table) {
        *problem = Say(KESTRANE_TRANSLATE_NOOP(
            "kestrane-batch", "--columns applies to a table only (a .csv or .tsv file, or --format table)"));
        return std::nullopt;
    }
    return o;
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

bool WriteDraws(std::ostream& csv, const MCMC& mc, int nSimu)
{
    csv << "mu1,mu2,sigma1,sigma2,rho\n";
    std::string line;
    for (int i = 1; i <= nSimu; ++i) {
        line.clear();
        for (const double* chain :
             {mc.mean1.get(), mc.mean2.get(), mc.sd1.get(), mc.sd2.get(), mc.rho.get()}) {
            if (!line.empty())
                line += ',';
            AppendRoundTrip(line, chain[i]);
        }
        line += '\n';
        csv << line;
    }
    csv.flush();
    return static_cast<bool>(csv);
}

// DATA by the reader its name or --format asks for; the count of table rows
// left out for a missing value goes to err.
cmmn::Expected<DataFile, DataError> ReadData(const Options& o, const std::string& dataPath, std::ostream& err)
{
    if (o.format.value_or(FormatOfPath(dataPath)) == DataFormat::Marker) {
        auto read = ReadDataFile(dataPath);
        if (read)
            for (const DataError& notice : read.value().notices)
                err << DataErrorText(notice) << "\n";
        return read;
    }
    auto read = ReadTableFile(dataPath, o.columns);
    if (!read)
        return read.error();
    TablePairs& pairs = read.value();
    if (pairs.dropped > 0)
        err << DataErrorText(DroppedRowsNotice(pairs)) << "\n";
    return std::move(pairs.file);
}

MainChains CopyChains(const MCMC& mc, int nSimu)
{
    MainChains chains;
    const double* arrays[] = {mc.mean1.get(), mc.mean2.get(), mc.sd1.get(), mc.sd2.get(), mc.rho.get()};
    for (std::size_t i = 0; i < chains.size(); ++i)
        chains[i].assign(arrays[i] + 1, arrays[i] + 1 + nSimu);  // entry 0 is the start value
    return chains;
}

// The block a density window appends when it opens at its default bandwidth;
// false when the draws have no range to draw over.
bool WriteDefaultDensity(LineSink& fout, Param p)
{
    const std::optional<double> h = DefaultBandwidth(p);
    if (!h)
        return false;
    DrawDensity(&fout, p, *h);
    return true;
}

}  // namespace

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const PlotWriter& plots, int maxStages)
{
    std::string problem;
    auto options = ParseArgs(args, &problem);
    if (options && !options->plots.empty() && !plots) {
        options.reset();
        problem = Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "--plots is not available here"));
    }
    if (!options) {
        err << "kestrane-batch: " << problem << "\n\n" << Say(kBatchUsageText);
        return kBatchUsage;
    }
    if (options->help) {
        out << Say(kBatchUsageText);
        return kBatchDone;
    }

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

    const auto read = ReadData(*options, dataPath, err);
    if (!read) {
        err << DataErrorText(read.error()) << "\n";
        return kBatchRefused;
    }
    const DataFile& file = read.value();

    // Written under a temporary name until the run has succeeded, so that a
    // report that cannot be created leaves an existing draws file alone.
    DrawsFile draws;
    std::string drawsError;
    if (!options->draws.empty() && !draws.Open(options->draws, &drawsError)) {
        err << Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "The draws file \"%1\" cannot be written: %2."),
                   {AbsolutePath(options->draws), drawsError})
            << "\n";
        return kBatchWriteFailed;
    }

    // Like the draws, written under a temporary name until the run has
    // succeeded, so that a failed run leaves an existing summary alone.
    DrawsFile summaryFile;
    std::string summaryError;
    if (!options->summary.empty() && !summaryToStdout && !summaryFile.Open(options->summary, &summaryError)) {
        err << Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "The summary file \"%1\" cannot be written."),
                   {AbsolutePath(options->summary)})
            << "\n";
        return kBatchWriteFailed;
    }
    if (!options->plots.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options->plots, ec);
        if (!std::filesystem::is_directory(options->plots)) {
            err << Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                               "The pictures folder \"%1\" cannot be made."),
                       {AbsolutePath(options->plots)})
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
    if (isatty(STDERR_FILENO))
        hooks.views = [] { return std::make_unique<TerminalProgress>(stderr); };

    bool drawsWritten = true;
    const bool keepChains = !options->summary.empty() || !options->plots.empty();
    MainChains chains;
    std::future<ChainSummaries> summaries;  // declared after chains, so that it ends first
    RunSettings settings{KESTRANE_VERSION, 0, kStageIterations, kMainIterations, {}, 0};
    WriteDataSections(fout, file);
    hooks.observer = [&](const SamplerRun& run) {
        if (!run.main)
            settings.tuningStreams.push_back(run.nJump);
        else
            settings.mainStream = run.nJump;
        if (run.main && draws.IsOpen())
            drawsWritten = WriteDraws(draws.Stream(), run.sampler, run.nSimu);
        if (run.main && keepChains)
            chains = CopyChains(run.sampler, run.nSimu);
        if (run.main && !options->summary.empty())
            summaries = StartChainSummaries(chains);
    };
    const RunResult result = TuneAndRun(fout, file, hooks);
    settings.stages = result.stages;
    if (result.end == RunEnd::StageLimit) {
        err << StageLimitMessage(result.stages) << "\n";
        if (const auto closed = fout.Close(); !closed)
            err << ReportFailureText(fout.Failure(), closed.error()) << "\n";
        return kBatchStageLimit;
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
    if (draws.IsOpen() && !(drawsWritten && draws.Commit())) {
        err << Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "The draws file \"%1\" could not be written completely."),
                   {AbsolutePath(options->draws)})
            << "\n";
        return kBatchWriteFailed;
    }
    if (!options->summary.empty()) {
        const RunSummary summary = MakeRunSummary(summaries.get(), result, settings);
        if (summaryToStdout && isatty(STDOUT_FILENO))
            WriteSummaryTable(out, summary);
        else
            WriteSummaryCsv(summaryToStdout ? out : summaryFile.Stream(), summary);
        if (!summaryToStdout) {
            if (!summaryFile.Commit()) {
                err << Say(KESTRANE_TRANSLATE_NOOP(
                               "kestrane-batch", "The summary file \"%1\" could not be written completely."),
                           {AbsolutePath(options->summary)})
                    << "\n";
                return kBatchWriteFailed;
            }
        }
    }
    if (!options->plots.empty() &&
        !plots({options->plots, options->plotWidth, options->plotHeight}, chains, &problem)) {
        err << problem << "\n";
        return kBatchWriteFailed;
    }
    // With the summary on standard output, that stream holds the summary alone.
    (summaryToStdout ? err : out) << reportPath << " was saved.\n";
    return kBatchDone;
}

}  // namespace Kestrane
