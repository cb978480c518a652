// The input step of both programs: from a data file's path to the data set
// ready for the run, with the columns of x and y the summary names, the
// table rows left out and the shift the samplers subtract. The marker file
// or the table is read as its name, its first bytes or the caller asks; a
// table's two columns are chosen by the caller (the batch tool by --columns
// or the default rule, the desktop program in its column window), and what
// the user is told goes to the caller as it arises, so that each front end
// says it in its own way. Toolkit-free.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cmmn/Expected.h"
#include "input/DataError.h"
#include "input/DataFormat.h"
#include "input/DataSet.h"
#include "input/DataShift.h"
#include "input/Table.h"
#include "input/TableDataFile.h"

namespace Kestrane {

struct InputRequest {
    // The reader; nullopt to go by FormatOfFile.
    std::optional<DataFormat> format;
    // The two columns ("NAME,NAME") by whose first fields ReadTable decides
    // on a header row; empty for the default ones.
    std::string columns;
    // Whether the user is told Utf16TableNotice where FormatOfFile takes a
    // file that its name gives to the marker format for a table.
    bool tellUtf16Table = true;
};

// The data set ready for the run and what the run's settings take from the
// reading.
struct DataInput {
    DataFile file;
    // The columns of x and y: a table's header names, "column N" where it
    // has none, "x" and "y" for a marker file.
    std::string xColumn = "x", yColumn = "y";
    bool headerNames = false;  // a table with a header row: the two are its names
    int rowsLeftOut = 0;       // table rows without x or y
    std::vector<int> leftOutLines;
    DataShift shift;  // what the samplers subtract from x and y
};

// The caller's part in the step.
struct InputSteps {
    // Each notice about the file, when it arises: a table under a marker
    // name, data that look written for another locale.
    std::function<void(const DataError&)> notice;
    // The columns of x and y of a table read whole, or the refusal; nullopt
    // where the user chose none.
    std::function<std::optional<cmmn::Expected<std::array<int, 2>, DataError>>(const Table&)> chooseColumns;
    // The table rows left out for a missing x or y, where there are any,
    // once the pairs are read.
    std::function<void(const TablePairs&)> rowsLeftOut;
};

// Reads, checks and prepares the data file at `path`; nullopt where
// steps.chooseColumns chose no columns.
std::optional<cmmn::Expected<DataInput, DataError>>
ReadDataInput(const std::string& path, const InputRequest& request, const InputSteps& steps);

// The pairs of two columns of a table already read, as ReadDataInput takes
// them: for the groups of one table, which is read once.
cmmn::Expected<DataInput, DataError> TableDataInput(const Table& table, const std::array<int, 2>& columns,
                                                    const InputSteps& steps);

}  // namespace Kestrane
