// The data phase's reading side for delimited tables: CSV and TSV files as a
// spreadsheet exports them (comma, semicolon or tab; an optional header row;
// quoted fields with doubled quotes inside; UTF-8 with or without a
// byte-order mark, UTF-16 with one, or code page 932). Two of its columns
// become the same DataFile the marker format gives, under the same checks,
// so the report cannot tell the two formats apart. Toolkit-free, shared by
// the desktop program and the batch tool.
#pragma once

#include <string>
#include <string_view>

#include "input/ColumnChoice.h"
#include "input/DataFormat.h"
#include "input/DataReader.h"
#include "input/ReadTable.h"
#include "input/Table.h"
#include "input/TableDataFile.h"

namespace Kestrane {

// ReadTable, ChooseColumns and TableDataFile in one.
cmmn::Expected<TablePairs, DataError> ReadTableFile(const std::string& path, std::string_view columns = {});

}  // namespace Kestrane
