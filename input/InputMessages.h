// The input's refusals and notices in the user's language, through the
// program's catalogue: a data file's refusal, the rows and the columns a
// table left out.
#pragma once

#include <string>
#include <vector>

#include "input/DataError.h"
#include "input/TableReader.h"

namespace Kestrane {

// A data file's refusal or notice in the user's language: its code's form
// through the catalogue, filled with its values; the English message where
// the code has no form.
std::string DataErrorText(const DataError& error);

// Where the rows left out of a table begin, in the user's language:
// "Lines left out: 12, 15, 30.", or "First lines left out: ..." where
// `dropped` exceeds the lines kept.
std::string LeftOutLinesText(int dropped, const std::vector<int>& lines);

// The notice on rows left out of a table, with the lines where they begin.
std::string DroppedRowsText(const TablePairs& pairs);

// Why a column of numbers was left out of the default choice of x and y, in
// the user's language, naming the column by its header name (by its number
// where the table has none).
std::string LeftOutColumnText(const Table& table, const Identifier& id);

}  // namespace Kestrane
