// One data set's analysis as kestrane-batch runs it, from reading to its
// last output, for the run over many groups (batch/GroupRun), which hands
// each group's data and outputs to it and takes its summary back in place
// of a summary file. RunBatch runs a single data set the same way.
#pragma once

#include <array>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>

#include "batch/BatchFailure.h"
#include "batch/BatchOptions.h"
#include "batch/BatchTool.h"
#include "cmmn/Expected.h"
#include "input/DataReader.h"
#include "input/TableReader.h"
#include "summary/InputSettings.h"
#include "summary/RunSummary.h"

namespace Kestrane {

// What a group's analysis does differently from a run of its own.
struct GroupHooks {
    bool report = true;               // false: no report (REPORT "-"), and so no density blocks
    bool wantSummary = false;         // make the summary into `summary` (no summary file)
    std::mutex* plotsLock = nullptr;  // held while the pictures are drawn
    std::optional<RunSummary> summary;
};

// The absolute, lexically clean path, as a file dialog returns it; the path
// as given where it has none.
std::string AbsolutePath(const std::string& path);

// DATA by the reader its name or --format asks for, with the notices on
// err; see RunBatch.
cmmn::Expected<DataFile, DataError> ReadBatchData(const BatchOptions& o, const std::string& dataPath,
                                                  std::ostream& err, RunSettings& settings,
                                                  std::array<std::string, 2>* names, bool* unclear);

// The columns of x and y of a table: those --columns names, or else the
// default ones, said on err (*unclear set where the user must name them).
cmmn::Expected<std::array<int, 2>, DataError> BatchColumns(const BatchOptions& o, const Table& table,
                                                           std::ostream& err, bool* unclear);

// The table's pairs of those columns as ReadBatchData takes them: the rows
// left out said on err and put into `settings` with the columns' names,
// which go to *names too where the table has a header.
cmmn::Expected<DataFile, DataError> BatchTablePairs(const Table& table, const std::array<int, 2>& columns,
                                                    std::ostream& err, RunSettings& settings,
                                                    std::array<std::string, 2>* names);

// The analysis of data already read into the outputs that `o` names: the
// checks of those outputs, the run, the report and every other output,
// exactly as RunBatch does it after reading. With `group` the summary goes
// into group->summary, no progress is shown and no "was saved." line is
// written.
BatchStep AnalyseDataFile(const BatchOptions& o, const DataFile& file, RunSettings settings,
                          const std::array<std::string, 2>& columnNames, std::ostream& out, std::ostream& err,
                          const PlotWriter& plots, int maxStages, std::ostream* csvOut, GroupHooks* group);

}  // namespace Kestrane
