#include "batch/BatchTool.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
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
#include "batch/TerminalProgress.h"
#include "cmmn/cmmn.h"
#include "report/TextFile.h"

namespace Kestrane {

const char* const kBatchUsageText =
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
    "                  bandwidth; LIST is comma-separated: mu1,mu2,sgm1,sgm2,rho\n"
    "  --draws FILE    also write the main run's draws in chain order as CSV\n"
    "  --help          show this text\n"
    "\n"
    "Exit status: 0 done, 1 data file refused, 2 bad usage, 3 a file could not be written.\n";

namespace {

struct Options {
    std::vector<Param> densities;
    std::string draws;
    std::string data;
    std::string report;
    std::optional<DataFormat> format;  // from the name of DATA when not given
    std::string columns;
    bool help = false;
};

std::optional<Param> ParamNamed(std::string_view name)
{
    for (Param p : {Param::Mu1, Param::Mu2, Param::Sgm1, Param::Sgm2, Param::Rho})
        if (ShortName(p) == name)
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
                *problem = std::string(option) + " needs a value";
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
                        "unknown parameter \"" + name + "\" in --density (use mu1, mu2, sgm1, sgm2, rho)";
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
                *problem = "unknown format \"" + value + "\" in --format (use marker or table)";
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
        } else {
            *problem = "unknown option " + a;
            return std::nullopt;
        }
    }
    if (o.help)
        return o;
    if (files.size() != 2) {
        *problem = files.size() < 2 ? "DATA and REPORT are needed" : "too many arguments";
        return std::nullopt;
    }
    o.data = files[0];
    o.report = files[1];
    if (!o.columns.empty() && o.format.value_or(FormatOfPath(o.data)) != DataFormat::Table) {
        *problem = "--columns applies to a table only (a .csv or .tsv file, or --format table)";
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

bool WriteDraws(std::ofstream& csv, const MCMC& mc, int nSimu)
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
std::variant<DataFile, DataError> ReadData(const Options& o, const std::string& dataPath, std::ostream& err)
{
    if (o.format.value_or(FormatOfPath(dataPath)) == DataFormat::Marker)
        return ReadDataFile(dataPath);
    auto read = ReadTableFile(dataPath, o.columns);
    if (auto* refused = std::get_if<DataError>(&read))
        return std::move(*refused);
    TablePairs& pairs = std::get<TablePairs>(read);
    if (pairs.dropped > 0)
        err << DataErrorText(DroppedRowsNotice(pairs)) << "\n";
    return std::move(pairs.file);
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

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string problem;
    const auto options = ParseArgs(args, &problem);
    if (!options) {
        err << "kestrane-batch: " << problem << "\n\n" << kBatchUsageText;
        return kBatchUsage;
    }
    if (options->help) {
        out << kBatchUsageText;
        return kBatchDone;
    }

    const std::string dataPath = AbsolutePath(options->data);
    const std::string reportPath = AbsolutePath(options->report);
    if (const auto clash = CheckReportPath(dataPath, reportPath)) {
        err << DataErrorText(*clash) << "\n";
        return kBatchRefused;
    }

    auto read = ReadData(*options, dataPath, err);
    if (auto* refused = std::get_if<DataError>(&read)) {
        err << DataErrorText(*refused) << "\n";
        return kBatchRefused;
    }
    const DataFile& file = std::get<DataFile>(read);

    std::ofstream csv;
    if (!options->draws.empty()) {
        csv.open(options->draws, std::ios::binary | std::ios::trunc);
        if (!csv) {
            err << "The draws file \"" << AbsolutePath(options->draws) << "\" cannot be written.\n";
            return kBatchWriteFailed;
        }
    }

    ReportWriter fout;
    std::string error;
    if (!fout.Create(reportPath, &error)) {
        err << error << "\n";
        return kBatchWriteFailed;
    }

    if (isatty(STDERR_FILENO))
        DispMessage::SetViewFactory([] { return std::make_unique<TerminalProgress>(stderr); });

    bool drawsWritten = true;
    WriteDataSections(fout, file);
    TuneAndRun(fout, file, [&](const SamplerRun& run) {
        if (run.main && csv.is_open())
            drawsWritten = WriteDraws(csv, run.sampler, run.nSimu);
    });
    DispMessage::SetViewFactory({});

    std::vector<Param> windows{Param::Mu1};
    windows.insert(windows.end(), options->densities.begin(), options->densities.end());
    for (Param p : windows) {
        if (!WriteDefaultDensity(fout, p))
            err << "The draws of " << ShortName(p) << " do not vary; no density block was written for it.\n";
    }

    if (!fout.Close(&error)) {
        err << error << "\n";
        return kBatchWriteFailed;
    }
    if (!drawsWritten) {
        err << "The draws file \"" << AbsolutePath(options->draws) << "\" could not be written completely.\n";
        return kBatchWriteFailed;
    }
    out << reportPath << " was saved.\n";
    return kBatchDone;
}

}  // namespace Kestrane
