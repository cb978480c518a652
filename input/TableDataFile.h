// The pairs of a table's two columns as the data set: rows with a missing
// value left out and counted, the decimal separator taken from the numbers,
// then the checks every data file passes. Toolkit-free.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "cmmn/Expected.h"
#include "input/DataError.h"
#include "input/DataSet.h"
#include "input/Table.h"

namespace Kestrane {

// How many of the lines where rows were left out TablePairs keeps.
inline constexpr std::size_t kDroppedLinesKept = 5;

struct TablePairs {
    DataFile file;
    int dropped = 0;  // rows left out because x or y was missing
    // The lines on which the first kDroppedLinesKept of them begin, ascending.
    std::vector<int> droppedLines;
};

// The pairs of the two columns in file order. A row whose x or y is missing
// (no field, an empty one, "NA" or ".") is left out and counted; any other
// field that is not a number refuses the file. A table separated by tabs or
// semicolons takes its decimal separator from the numbers of the two
// columns, the comma or the full stop, and is refused where they hold both;
// a table separated by commas has the full stop. Then the checks every data
// file passes: at least three pairs, spread, correlation, finite sums.
cmmn::Expected<TablePairs, DataError> TableDataFile(const Table& table, const std::array<int, 2>& columns);

// What the user is told when rows were left out: the file, the count and
// the pairs that remain, in the same code-and-values form as a refusal.
DataError DroppedRowsNotice(const TablePairs& pairs);

}  // namespace Kestrane
