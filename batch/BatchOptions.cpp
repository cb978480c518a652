#include "batch/BatchOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "analysis/AnalysisRun.h"
#include "batch/BatchTool.h"
#include "cmmn/Expected.h"
#include "platform/Say.h"
#include "platform/Translations.h"
#include "text/Utf8.h"

namespace Kestrane {

namespace {

// What an option does with its value; a problem in the user's words, or
// nothing when the value is good.
using Setter = cmmn::Expected<void, std::string> (*)(BatchOptions&, const std::string& value);

struct OptionEntry {
    const char* name;   // "--density"
    const char* value;  // "LIST"; nullptr for an option without a value
    const char* help;   // its help entry, lines after the first without indent
    Setter set;
};

std::optional<Param> ParamNamed(std::string_view name)
{
    for (Param p : kParams)
        if (ShortName(p) == name || LongName(p) == name)
            return p;
    return std::nullopt;
}

// A picture size in pixels.
struct PictureSize {
    int width = 0, height = 0;
};

// "640x480": two whole numbers in [kMinPicture, kMaxPicture] whose product
// is at most kMaxPicturePixels; otherwise why not.
cmmn::Expected<PictureSize, std::string> ParseSize(const std::string& text)
{
    PictureSize size;
    const std::size_t x = text.find('x');
    const auto number = [](std::string_view digits, int* v) {
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), *v);
        return r.ec == std::errc() && r.ptr == digits.data() + digits.size() && *v >= kMinPicture &&
               *v <= kMaxPicture;
    };
    const std::string_view all(text);
    if (x == std::string::npos || !number(all.substr(0, x), &size.width) ||
        !number(all.substr(x + 1), &size.height)) {
        return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "--size needs WIDTHxHEIGHT in pixels, each from %2 to %3 and at "
                                           "most %4 pixels in all, such as 800x600, not \"%1\""),
                   {text, std::to_string(kMinPicture), std::to_string(kMaxPicture),
                    std::to_string(kMaxPicturePixels)});
    }
    const long long pixels = static_cast<long long>(size.width) * size.height;
    if (pixels > kMaxPicturePixels) {
        return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "--size %1 is %2 pixels; a picture may have at most %3 "
                                           "pixels, such as 8192x8192"),
                   {text, std::to_string(pixels), std::to_string(kMaxPicturePixels)});
    }
    return size;
}

cmmn::Expected<void, std::string> SetFormat(BatchOptions& o, const std::string& value)
{
    if (value != "marker" && value != "table") {
        return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "unknown format \"%1\" in --format (use marker or table)"),
                   {value});
    }
    o.format = value == "table" ? DataFormat::Table : DataFormat::Marker;
    return {};
}

// Exactly two names or numbers: one column, or three, cannot be x and y.
cmmn::Expected<void, std::string> SetColumns(BatchOptions& o, const std::string& value)
{
    const std::size_t comma = value.find(',');
    if (comma == std::string::npos || comma == 0 || comma + 1 == value.size() ||
        value.find(',', comma + 1) != std::string::npos) {
        return Say(
            KESTRANE_TRANSLATE_NOOP(
                "kestrane-batch",
                "--columns needs two columns, x and y, such as --columns 2,3 or --columns height,weight, "
                "not \"%1\""),
            {value});
    }
    o.columns = value;
    return {};
}

cmmn::Expected<void, std::string> SetDensities(BatchOptions& o, const std::string& value)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = value.find(',', start);
        const std::string name = value.substr(start, comma - start);
        const auto p = ParamNamed(name);
        if (!p) {
            return Say(KESTRANE_TRANSLATE_NOOP(
                           "kestrane-batch",
                           "unknown parameter \"%1\" in --density (use mu1, mu2, sigma1, sigma2, rho)"),
                       {name});
        }
        o.densities.push_back(*p);
        if (comma == std::string::npos)
            return {};
        start = comma + 1;
    }
}

// A whole number from 1 to kMaxChains in decimal digits.
cmmn::Expected<void, std::string> SetChains(BatchOptions& o, const std::string& value)
{
    const char* end = value.data() + value.size();
    const auto r = std::from_chars(value.data(), end, o.chains);
    if (r.ec != std::errc() || r.ptr != end || o.chains < 1 || o.chains > kMaxChains) {
        return Say(KESTRANE_TRANSLATE_NOOP(
                       "kestrane-batch", "--chains needs a whole number of chains from 1 to %1, not \"%2\""),
                   {std::to_string(kMaxChains), value});
    }
    return {};
}

// A positive finite number, or a fraction of two ("1/3"), in full stops
// whatever the locale, as a command line is written.
std::optional<double> PositiveWidth(std::string_view text)
{
    const auto number = [](std::string_view digits, double* v) {
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), *v);
        return r.ec == std::errc() && r.ptr == digits.data() + digits.size() && std::isfinite(*v);
    };
    double width = 0;
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        if (!number(text, &width))
            return std::nullopt;
    } else {
        double numerator = 0, denominator = 0;
        if (!number(text.substr(0, slash), &numerator) || !number(text.substr(slash + 1), &denominator) ||
            !(denominator > 0))
            return std::nullopt;
        width = numerator / denominator;
    }
    if (!(width > 0) || !std::isfinite(width))
        return std::nullopt;
    return width;
}

// "uniform", or "beta:K" with K > 0: beta:1 is the uniform prior itself.
cmmn::Expected<void, std::string> SetRhoPrior(BatchOptions& o, const std::string& value)
{
    constexpr std::string_view kBeta = "beta:";
    std::optional<double> width;
    if (value == "uniform")
        width = 1;
    else if (value.starts_with(kBeta))
        width = PositiveWidth(std::string_view(value).substr(kBeta.size()));
    if (!width) {
        return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "--rho-prior needs uniform or beta:K with a width K above 0, such "
                                           "as beta:0.5 or beta:1/3, not \"%1\""),
                   {value});
    }
    o.rhoPrior = {*width, true};
    return {};
}

// A whole number of exact draws from kMinExactDraws to kMaxExactDraws.
cmmn::Expected<void, std::string> SetExactCount(BatchOptions& o, const std::string& value)
{
    const char* end = value.data() + value.size();
    const auto r = std::from_chars(value.data(), end, o.exactCount);
    if (r.ec != std::errc() || r.ptr != end || o.exactCount < kMinExactDraws ||
        o.exactCount > kMaxExactDraws) {
        return Say(
            KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                    "--exact-count needs a whole number of draws from %1 to %2, not \"%3\""),
            {std::to_string(kMinExactDraws), std::to_string(kMaxExactDraws), value});
    }
    return {};
}

// A positive finite number in C form, such as 0.5 or 1e-1.
cmmn::Expected<void, std::string> SetEffectPriorScale(BatchOptions& o, const std::string& value)
{
    const char* end = value.data() + value.size();
    const auto r = std::from_chars(value.data(), end, o.effectPriorScale);
    if (r.ec != std::errc() || r.ptr != end || !(o.effectPriorScale > 0) ||
        !std::isfinite(o.effectPriorScale)) {
        return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "--effect-prior-scale needs a positive number, such as 0.5, not "
                                           "\"%1\""),
                   {value});
    }
    return {};
}

// "FIRST:LAST", two whole numbers from 1 with FIRST <= LAST.
cmmn::Expected<void, std::string> SetGroupRange(BatchOptions& o, const std::string& value)
{
    const std::size_t colon = value.find(':');
    const auto number = [](std::string_view digits, long long* v) {
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), *v);
        return r.ec == std::errc() && r.ptr == digits.data() + digits.size() && *v >= 1;
    };
    const std::string_view all(value);
    if (colon == std::string::npos || !number(all.substr(0, colon), &o.groupFirst) ||
        !number(all.substr(colon + 1), &o.groupLast) || o.groupFirst > o.groupLast) {
        o.groupFirst = o.groupLast = 0;
        return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "--group-range needs FIRST:LAST, the groups counted from 1, "
                                           "such as 1:50, not \"%1\""),
                   {value});
    }
    return {};
}

cmmn::Expected<void, std::string> SetSize(BatchOptions& o, const std::string& value)
{
    const auto size = ParseSize(value);
    if (!size)
        return size.error();
    o.plotWidth = size->width;
    o.plotHeight = size->height;
    return {};
}

// "8.5x6cm", "3.3x2.4in" or "1004x709px": two positive numbers with a full
// stop for decimals (whole numbers in pixels) and the unit after the second.
cmmn::Expected<void, std::string> SetFigureSize(BatchOptions& o, const std::string& value)
{
    const struct {
        const char* suffix;
        BatchOptions::FigureUnit unit;
    } units[] = {{"cm", BatchOptions::FigureUnit::Cm},
                 {"in", BatchOptions::FigureUnit::In},
                 {"px", BatchOptions::FigureUnit::Px}};
    const std::string_view all(value);
    const auto number = [](std::string_view digits, double* v, bool whole) {
        if (digits.empty() || digits.find_first_not_of(whole ? "0123456789" : "0123456789.") != digits.npos)
            return false;
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), *v);
        return r.ec == std::errc() && r.ptr == digits.data() + digits.size() && *v > 0;
    };
    for (const auto& [suffix, unit] : units) {
        if (!all.ends_with(suffix))
            continue;
        const std::string_view sizes = all.substr(0, all.size() - 2);
        const std::size_t x = sizes.find('x');
        const bool whole = unit == BatchOptions::FigureUnit::Px;
        if (x != std::string_view::npos && number(sizes.substr(0, x), &o.figureWidth, whole) &&
            number(sizes.substr(x + 1), &o.figureHeight, whole)) {
            o.figureUnit = unit;
            return {};
        }
    }
    return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                       "--figure-size needs WIDTHxHEIGHT and a unit, cm, in "
                                       "or px, such as 8.5x6cm, not \"%1\""),
               {value});
}

cmmn::Expected<void, std::string> SetDpi(BatchOptions& o, const std::string& value)
{
    const char* end = value.data() + value.size();
    const auto r = std::from_chars(value.data(), end, o.figureDpi);
    if (r.ec != std::errc() || r.ptr != end || o.figureDpi < kMinDpi || o.figureDpi > kMaxDpi) {
        return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "--dpi needs a whole number of pixels to the inch from %1 to %2, "
                                           "not \"%3\""),
                   {std::to_string(kMinDpi), std::to_string(kMaxDpi), value});
    }
    return {};
}

// An option whose value is taken as it is: a file or folder name.
template <std::string BatchOptions::*field>
cmmn::Expected<void, std::string> SetText(BatchOptions& o, const std::string& value)
{
    o.*field = value;
    return {};
}

// "group" keeps the groups' order, "estimate" sorts by the median of rho.
cmmn::Expected<void, std::string> SetForestOrder(BatchOptions& o, const std::string& value)
{
    if (value != "group" && value != "estimate") {
        return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "unknown order \"%1\" in --forest-order (use group or estimate)"),
                   {value});
    }
    o.forestByEstimate = value == "estimate";
    return {};
}

template <bool BatchOptions::*flag>
cmmn::Expected<void, std::string> SetFlag(BatchOptions& o, const std::string&)
{
    o.*flag = true;
    return {};
}

const OptionEntry kOptions[] = {
    {"--format", "F",
     KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                             "read DATA as marker text (marker) or as a CSV or TSV table\n"
                             "(table); by default a name ending in .csv or .tsv is a table"),
     SetFormat},
    {"--columns", "X,Y",
     KESTRANE_TRANSLATE_NOOP("kestrane-batch", "the table's columns of x and y, by header name or 1-based\n"
                                               "number; by default its first two columns of numbers"),
     SetColumns},
    {"--density", "LIST",
     KESTRANE_TRANSLATE_NOOP("kestrane-batch", "append one density block per name, in order, at the default\n"
                                               "bandwidth; LIST is comma-separated names of mu1, mu2,\n"
                                               "sigma1 (or sgm1), sigma2 (or sgm2) and rho"),
     SetDensities},
    {"--chains", "N",
     KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                             "run N chains (1 to 64, default 1), the others from dispersed\n"
                             "starts; the report comes from the first alone, the summary\n"
                             "from them all, and the draws file holds every chain"),
     SetChains},
    {"--group", "COLUMN",
     KESTRANE_TRANSLATE_NOOP("kestrane-batch", "analyse each group of the table's rows apart, one per value\n"
                                               "of COLUMN (header name or 1-based number) in order of first\n"
                                               "appearance; REPORT is then a folder of GROUP.report.txt"),
     SetText<&BatchOptions::group>},
    {"--group-range", "FIRST:LAST",
     KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                             "with groups, analyse only groups FIRST to LAST (counted from\n"
                             "1), as a task of an array job does"),
     SetGroupRange},
    {"--rho-prior", "P",
     KESTRANE_TRANSLATE_NOOP("kestrane-batch", "the prior of rho: uniform (the default) or beta:K, the\n"
                                               "stretched beta prior of width K > 0 ((rho + 1) / 2 ~\n"
                                               "Beta(1/K, 1/K); beta:1 is the uniform prior)"),
     SetRhoPrior},
    {"--draws", "FILE",
     KESTRANE_TRANSLATE_NOOP("kestrane-batch", "also write the main run's draws in chain order as CSV;\n"
                                               "with -, to standard output"),
     SetText<&BatchOptions::draws>},
    {"--exact-draws", "FILE",
     KESTRANE_TRANSLATE_NOOP("kestrane-batch", "also write the exact posterior's independent draws, which\n"
                                               "the summary holds the chain against, as CSV"),
     SetText<&BatchOptions::exactDraws>},
    {"--exact-count", "N",
     KESTRANE_TRANSLATE_NOOP("kestrane-batch", "draw N independent draws of the exact posterior (1000 to\n"
                                               "10000000, default 100000)"),
     SetExactCount},
    {"--effect-prior-scale", "R",
     KESTRANE_TRANSLATE_NOOP("kestrane-batch", "the scale of the Cauchy prior on the standardised effect\n"
                                               "d_z in the paired Bayes factor (default 0.7071)"),
     SetEffectPriorScale},
    {"--summary", "FILE",
     KESTRANE_TRANSLATE_NOOP("kestrane-batch", "also write the main run's diagnostics (ESS, R-hat, MCSE,\n"
                                               "shortest 95% interval) and settings as CSV; with -, to\n"
                                               "standard output, as a table with a verdict on a terminal"),
     SetText<&BatchOptions::summary>},
    {"--text", "FILE",
     KESTRANE_TRANSLATE_NOOP("kestrane-batch", "also write a paragraph of the results for a paper, in the\n"
                                               "messages' language, as UTF-8 text; with -, to standard\n"
                                               "output"),
     SetText<&BatchOptions::text>},
    {"--plots", "DIR",
     KESTRANE_TRANSLATE_NOOP("kestrane-batch", "also draw the five density pictures, a trace per\n"
                                               "parameter, an overview and a figure for a paper per\n"
                                               "parameter into the folder DIR, as PNG, SVG and PDF"),
     SetText<&BatchOptions::plots>},
    {"--pool", "FILE",
     KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                             "with groups, also write the pooled estimates of rho (a common\n"
                             "rho and random effects on Fisher's z) as CSV; with -, to\n"
                             "standard output, as a table on a terminal"),
     SetText<&BatchOptions::pool>},
    {"--forest-order", "O",
     KESTRANE_TRANSLATE_NOOP("kestrane-batch", "the forest plots' lines in group order (group, the default)\n"
                                               "or by their median of rho (estimate)"),
     SetForestOrder},
    {"--size", "WxH",
     KESTRANE_TRANSLATE_NOOP("kestrane-batch", "the pictures' size in pixels (default: the density\n"
                                               "windows' maximised picture size)"),
     SetSize},
    {"--figure-size", "SIZE",
     KESTRANE_TRANSLATE_NOOP("kestrane-batch", "the figures' size: WIDTHxHEIGHT and a unit, cm, in or px\n"
                                               "(default 8.5x6cm, a journal's column)"),
     SetFigureSize},
    {"--dpi", "N",
     KESTRANE_TRANSLATE_NOOP("kestrane-batch", "the figures' pixels to the inch (72 to 2400, default 300)"),
     SetDpi},
    {"--version", nullptr, KESTRANE_TRANSLATE_NOOP("kestrane-batch", "show the program's version"),
     SetFlag<&BatchOptions::version>},
    {"--help", nullptr, KESTRANE_TRANSLATE_NOOP("kestrane-batch", "show this text"),
     SetFlag<&BatchOptions::help>},
};

// "--density LIST", or "--help" for an option without a value.
std::string Synopsis(const OptionEntry& option)
{
    return std::string(option.name) + (option.value != nullptr ? std::string(" ") + option.value : "");
}

const OptionEntry* OptionNamed(std::string_view name)
{
    for (const OptionEntry& option : kOptions)
        if (name == option.name)
            return &option;
    if (name == "-h")
        return OptionNamed("--help");
    return nullptr;
}

// The relations between options that no single option can check.
cmmn::Expected<void, std::string> CheckTogether(const BatchOptions& o, bool forestOrderGiven)
{
    if (!o.pool.empty() && !GroupsGiven(o))
        return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "--pool applies to a run over groups only"));
    if (forestOrderGiven && (o.plots.empty() || !GroupsGiven(o))) {
        return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "--forest-order applies to --plots in a run over groups only"));
    }
    if (o.pool == "-" && (o.summary == "-" || o.text == "-")) {
        return Say(KESTRANE_TRANSLATE_NOOP(
            "kestrane-batch", "--pool - cannot go to standard output with --summary - or --text -"));
    }
    if (o.plotWidth > 0 && o.plots.empty())
        return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "--size applies to --plots only"));
    if ((o.figureWidth > 0 || o.figureDpi > 0) && o.plots.empty())
        return Say(
            KESTRANE_TRANSLATE_NOOP("kestrane-batch", "--figure-size and --dpi apply to --plots only"));
    if (const FigureSize figure = FigureSizeOf(o);
        figure.width < kMinPicture || figure.height < kMinPicture || figure.width > kMaxPicture ||
        figure.height > kMaxPicture ||
        static_cast<long long>(figure.width) * figure.height > kMaxPicturePixels) {
        return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "The figures would be %1x%2 pixels; each way they need %3 to %4, "
                                           "and %5 pixels at most in all"),
                   {std::to_string(figure.width), std::to_string(figure.height), std::to_string(kMinPicture),
                    std::to_string(kMaxPicture), std::to_string(kMaxPicturePixels)});
    }
    if (o.summary == "-" && o.text == "-") {
        return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "--summary - and --text - cannot both go to standard output"));
    }
    if (!o.group.empty() && o.format.value_or(FormatOfFile(o.data)) != DataFormat::Table) {
        return Say(KESTRANE_TRANSLATE_NOOP(
            "kestrane-batch", "--group applies to a table only (a .csv or .tsv file, or --format table)"));
    }
    if (!o.columns.empty() && o.format.value_or(FormatOfFile(o.data)) != DataFormat::Table &&
        !IsFolder(o.data)) {
        return Say(KESTRANE_TRANSLATE_NOOP(
            "kestrane-batch", "--columns applies to a table only (a .csv or .tsv file, or --format table)"));
    }
    return {};
}

}  // namespace

FigureSize FigureSizeOf(const BatchOptions& o)
{
    FigureSize size;
    size.dpi = o.figureDpi > 0 ? o.figureDpi : kFigureDpi;
    const bool given = o.figureWidth > 0;
    const double w = given ? o.figureWidth : kFigureWidthCm, h = given ? o.figureHeight : kFigureHeightCm;
    const BatchOptions::FigureUnit unit = given ? o.figureUnit : BatchOptions::FigureUnit::Cm;
    // Inches to pixels at the resolution; 2.54 cm to the inch. Sizes beyond
    // any picture are held at its bound, which the check then refuses.
    const double inches = unit == BatchOptions::FigureUnit::Cm ? 1 / 2.54 : 1;
    const auto pixels = [&](double v) {
        const double px = unit == BatchOptions::FigureUnit::Px ? v : std::round(v * inches * size.dpi);
        return static_cast<int>(std::min(px, static_cast<double>(kMaxPicture) + 1));
    };
    size.width = pixels(w);
    size.height = pixels(h);
    return size;
}

cmmn::Expected<BatchOptions, std::string> ParseBatchArgs(const std::vector<std::string>& args)
{
    BatchOptions o;
    std::vector<std::string> files;
    bool optionsEnd = false;
    bool forestOrderGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnd || a.empty() || a[0] != '-' || a == "-") {
            files.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnd = true;
            continue;
        }
        const std::size_t equals = a.find('=');
        const OptionEntry* option = OptionNamed(std::string_view(a).substr(0, equals));
        if (option == nullptr || (option->value == nullptr && equals != std::string::npos))
            return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "unknown option %1"), {a});
        std::string value;
        if (option->value != nullptr) {
            if (equals != std::string::npos) {
                value = a.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "%1 needs a value"), {option->name});
            }
        }
        if (const auto set = option->set(o, value); !set)
            return set.error();
        forestOrderGiven = forestOrderGiven || option->set == SetForestOrder;
    }
    if (o.help || o.version)
        return o;
    if (files.size() != 2) {
        return files.size() < 2 ? Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "DATA and REPORT are needed"))
                                : Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "too many arguments"));
    }
    o.data = files[0];
    o.report = files[1];
    if (const auto together = CheckTogether(o, forestOrderGiven); !together)
        return together.error();
    return o;
}

BatchFailure UsageFailure(const std::string& what)
{
    return BatchFailure{kBatchUsage, "kestrane-batch: " + what + "\n" + BatchUsageLine()};
}

bool IsFolder(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

bool GroupsGiven(const BatchOptions& o)
{
    return !o.group.empty() || IsFolder(o.data);
}

std::string BatchUsageLine()
{
    constexpr std::size_t kWidth = 79;
    std::string usage = Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "usage:")) + " kestrane-batch";
    const std::string indent(TerminalColumns(usage) + 1, ' ');
    std::size_t lineStart = 0;
    const auto append = [&](const std::string& item) {
        if (TerminalColumns(std::string_view(usage).substr(lineStart)) + 1 + item.size() > kWidth) {
            usage += "\n";
            lineStart = usage.size();
            usage += indent;
        } else {
            usage += " ";
        }
        usage += item;
    };
    for (const OptionEntry& option : kOptions)
        append("[" + Synopsis(option) + "]");
    // The two files stay on one line, as they are given.
    append("DATA REPORT");
    return usage + "\n";
}

std::string BatchHelpText()
{
    // The option column: two blanks, the widest "--name VALUE", two blanks.
    constexpr std::size_t kHelpColumn = 18;
    std::string help = BatchUsageLine() + "\n";
    help += Say(KESTRANE_TRANSLATE_NOOP(
        "kestrane-batch", "Estimates mu1, mu2, sigma1, sigma2 and rho of a bivariate normal distribution\n"
                          "from the pairs in DATA and writes the report to REPORT (code page 932, CR LF),\n"
                          "replacing a file of that name. The report ends with the density block of mu1.\n"));
    help += "\n";
    for (const OptionEntry& option : kOptions) {
        std::string entry = "  " + Synopsis(option);
        // An entry too wide for the column has its help on the lines under it.
        if (entry.size() + 2 > kHelpColumn)
            entry += "\n" + std::string(kHelpColumn, ' ');
        else
            entry.resize(kHelpColumn, ' ');
        const std::string text = Say(option.help);
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = text.find('\n', start);
            entry += text.substr(start, end - start) + "\n";
            if (end == std::string::npos || end + 1 == text.size())
                break;
            start = end + 1;
            entry += std::string(kHelpColumn, ' ');
        }
        help += entry;
    }
    help += "\n";
    help += Say(KESTRANE_TRANSLATE_NOOP(
        "kestrane-batch",
        "Exit status: 0 done, 1 data file refused, 2 bad usage, 3 a file could not be written,\n"
        "4 the tuning stages did not settle (the report holds their blocks), 5 some groups\n"
        "were refused or did not settle (the others were analysed).\n"));
    return help;
}

}  // namespace Kestrane
