// The command line of kestrane-batch: one table of its options, each with
// what it sets and its help lines, from which the parser, the usage line and
// --help are all made, so that none of them can fall behind the others.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "batch/BatchFailure.h"
#include "cmmn/Expected.h"
#include "cmmn/Param.h"
#include "cmmn/RhoPrior.h"
#include "input/DataFormat.h"
#include "input/TableReader.h"

namespace Kestrane {

struct BatchOptions {
    std::vector<Param> densities;
    std::string draws;
    std::string data;
    std::string report;
    std::optional<DataFormat> format;  // from the name of DATA when not given
    std::string columns;               // "X,Y" as given; empty for the default choice
    std::string summary;               // "-" for standard output
    std::string text;                  // the results paragraph's file; "-" for standard output
    std::string plots;
    std::string pool;               // the pooled estimates' file; "-" for standard output
    bool forestByEstimate = false;  // the forest plots' lines by their medians, not in group order
    int plotWidth = 0, plotHeight = 0;
    // --figure-size as given: a width and height in centimetres, inches or
    // pixels (0 where not given: kFigureWidthCm x kFigureHeightCm), and
    // --dpi (0 where not given: kFigureDpi).
    double figureWidth = 0, figureHeight = 0;
    enum class FigureUnit { Cm, In, Px } figureUnit = FigureUnit::Cm;
    int figureDpi = 0;
    int chains = 1;                                 // 1 to kMaxChains; the first is the report's
    cmmn::RhoPrior rhoPrior;                        // --rho-prior; the uniform one by default
    std::string exactDraws;                         // --exact-draws FILE
    std::size_t exactCount = 100000;                // kMinExactDraws to kMaxExactDraws
    double effectPriorScale = 0.70710678118654752;  // R > 0 of the paired Bayes factor
    std::string group;  // the table's column of group names, by header name or 1-based number
    // --group-range FIRST:LAST, the groups counted from 1 in group order;
    // 0 for none given. LAST may lie beyond the last group.
    long long groupFirst = 0, groupLast = 0;
    bool help = false;
    bool version = false;
};

// Pictures from 100 pixels, where the text font is a few pixels high, to
// just below 2^15, the limit of a bitmap, each way, and of at most 2^26
// pixels (8192 x 8192): with 4 bytes a pixel a picture then takes 256 MiB
// and the overview, 2.5 pictures' worth, 640 MiB; a run at the bound peaks
// at about 700 MB.
inline constexpr int kMinPicture = 100;
inline constexpr int kMaxPicture = 32767;
inline constexpr long long kMaxPicturePixels = 1LL << 26;

// The exact posterior's independent draws: enough for the quantiles' order
// statistics one standard error either side, and at most 48 bytes each
// (five parameters and a working row) within about 500 MB.
inline constexpr std::size_t kMinExactDraws = 1000;
inline constexpr std::size_t kMaxExactDraws = 10000000;

// The figures' default: a journal's single column, 8.5 x 6 cm at 300 pixels
// to the inch; --dpi from 72 to 2400.
inline constexpr double kFigureWidthCm = 8.5;
inline constexpr double kFigureHeightCm = 6;
inline constexpr int kFigureDpi = 300;
inline constexpr int kMinDpi = 72;
inline constexpr int kMaxDpi = 2400;

// The figures' size in pixels and their resolution, from the options.
struct FigureSize {
    int width = 0, height = 0, dpi = kFigureDpi;
};
FigureSize FigureSizeOf(const BatchOptions& o);

// The options parsed from args (without the program name), or one line that
// says what is wrong with them, in the user's language.
cmmn::Expected<BatchOptions, std::string> ParseBatchArgs(const std::vector<std::string>& args);

// Bad usage: "kestrane-batch: " and `what` (one line in the user's
// language), then the usage line, not the whole help.
BatchFailure UsageFailure(const std::string& what);

// Whether the command line asks for a run over many groups, which --pool
// and --forest-order need.
bool GroupsGiven(const BatchOptions& options);

// Whether `path` names a folder (a link to one included).
bool IsFolder(const std::string& path);

// "usage: kestrane-batch [--format F] ... DATA REPORT", every option in the
// table's order, wrapped below 80 columns; ends with a newline.
std::string BatchUsageLine();

// The whole --help text: the usage line, what the tool does, one entry per
// option and the exit statuses.
std::string BatchHelpText();

}  // namespace Kestrane
