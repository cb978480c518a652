// The command line of kestrane-batch: one table of its options, each with
// what it sets and its help lines, from which the parser, the usage line and
// --help are all made, so that none of them can fall behind the others.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/TableReader.h"
#include "cmmn/Expected.h"
#include "cmmn/Param.h"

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
    int plotWidth = 0, plotHeight = 0;
    int chains = 1;     // 1 to kMaxChains; the first is the report's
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

// The options parsed from args (without the program name), or one line that
// says what is wrong with them, in the user's language.
cmmn::Expected<BatchOptions, std::string> ParseBatchArgs(const std::vector<std::string>& args);

// "usage: kestrane-batch [--format F] ... DATA REPORT", every option in the
// table's order, wrapped below 80 columns; ends with a newline.
std::string BatchUsageLine();

// The whole --help text: the usage line, what the tool does, one entry per
// option and the exit statuses.
std::string BatchHelpText();

}  // namespace Kestrane
