// The data phase's reading side for marker files: the data file's markers
// and fields read into the data set and its summary, with the checks that
// refuse a file before any report file is created. A regular file is read
// in chunks on several threads, or by the line reader's passes. Toolkit-free,
// shared by the desktop program and the batch tool.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "cmmn/Expected.h"
#include "cmmn/NumberFormat.h"
#include "cmmn/ParallelFor.h"
#include "input/CheckSummary.h"
#include "input/DataError.h"
#include "input/DataSet.h"
#include "input/ParseLine.h"

namespace Kestrane {

// Reads and checks the whole file: markers, two numbers on every data line,
// at least three pairs, spread in both variables, not perfectly correlated,
// finite sums. Nothing is written anywhere. A regular file is read in two
// passes over the same open file, which must not change in between: one that
// is rewritten, cut short or appended to while it is read is refused.
cmmn::Expected<DataFile, DataError> ReadDataFile(const std::string& path,
                                                 const cmmn::NumberLocale& loc = cmmn::UserNumberLocale());

// Points in the reading of a regular file at which a test changes the file,
// as an editor saving it or a copy over it would.
struct ReadHooks {
    std::function<void()> opened;         // after the open, before the counting pass
    std::function<void()> betweenPasses;  // after the counting pass, before the parsing pass
};
cmmn::Expected<DataFile, DataError> ReadDataFile(const std::string& path, const cmmn::NumberLocale& loc,
                                                 const ReadHooks& hooks);

// How a regular file is read. By default its data block is cut into chunks of
// chunkBytes that up to `threads` threads (0: cmmn::Workers()) count and
// parse, each line with the same functions as the line reader's passes, with
// the threads beyond the caller's taken from `budget` (nullptr: the
// process's); oneThread reads it in those passes alone, the reference that
// the chunks match bit for bit, refusals and notices included. A pipe, a
// FIFO or a device is read once by the line reader either way.
struct ReadPlan {
    bool oneThread = false;
    std::size_t chunkBytes = std::size_t{1} << 18;
    unsigned threads = 0;
    cmmn::ThreadBudget* budget = nullptr;
};
cmmn::Expected<DataFile, DataError> ReadDataFile(const std::string& path, const cmmn::NumberLocale& loc,
                                                 const ReadHooks& hooks, const ReadPlan& plan);

}  // namespace Kestrane
