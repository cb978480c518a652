// The line reader's passes over a marker file: the preamble up to the start
// marker, the data block counted (and parsed, where a watch is given) up to
// the end marker, and the parsing pass over the same open file into a data
// set of the counted size. What the chunked reader cannot decide falls back
// to these. Toolkit-free.
#pragma once

#include <string>

#include "cmmn/Expected.h"
#include "cmmn/NumberFormat.h"
#include "input/DataSet.h"
#include "input/DecimalCommaWatch.h"
#include "text/LineReader.h"

namespace Kestrane {

// A pipe, a FIFO or a device is read once, and what it sends before the end
// marker is limited: /dev/zero or `yes` never end. A regular file has its
// size; only its lines are limited (by the line reader).
constexpr unsigned long long kMaxStreamBytes = 1ull << 28;

// The name of the encoding whose byte-order mark stands before a "/" at the
// start of the first line, as an editor writes it when it saves a data file
// in UTF-8 or UTF-16; nullptr when the line does not begin so.
const char* ByteOrderMarkBeforeSlash(std::string_view head);

// What every refusal of a line reader's status says; nothing for Line and
// BadEncoding, which the callers judge themselves, and for End.
cmmn::Expected<void, DataError> ReaderRefusal(const std::string& path, const Cp932LineReader& reader,
                                              Cp932LineReader::Status status);

// Skips the preamble and the start marker; the line number of the marker,
// or the refusal. *bom names the encoding of a byte-order mark that keeps
// the first line from being the start marker.
cmmn::Expected<int, DataError> SkipToStart(Cp932LineReader& reader, const std::string& path,
                                           const char** bom);

// The data block as one pass sees it: its line count, and where the pass also
// parses, the pairs up to the first bad line and that line's refusal.
struct BlockScan {
    int n = 0;
    DataSet::Values xy;
    cmmn::Expected<void, DataError> parsed;  // the refusal of the first bad line, if any
};

// The refusal of fewer than kMinimumPairs pairs.
cmmn::Expected<void, DataError> TooFewPairs(const std::string& path, int n);

// The preamble, the data block and the pair count: what both ways of reading
// check before the numbers, and the pairs too where `watch` is given. The
// start marker's line.
cmmn::Expected<int, DataError> ReadBlock(Cp932LineReader& reader, const std::string& path,
                                         const cmmn::NumberLocale& loc, const char** bom,
                                         DecimalCommaWatch* watch, BlockScan& scan);

// The parsing pass over the same open file: the start marker where the
// counting pass found it, exactly n lines of pairs into the data set
// allocated at n rows, then the end marker. A file that no longer holds them
// there has changed.
cmmn::Expected<DataSet, DataError> ParsingPass(Cp932LineReader& reader, const std::string& path,
                                               int startLine, int n, const cmmn::NumberLocale& loc,
                                               DecimalCommaWatch& watch);

}  // namespace Kestrane
