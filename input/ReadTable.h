// A delimited table read whole: the file's bytes decoded to UTF-8 (UTF-8
// with or without a byte-order mark, UTF-16 with one, or code page 932), cut
// into rows and fields, and its first row taken for a header or for data.
// Toolkit-free.
#pragma once

#include <string>
#include <string_view>

#include "cmmn/Expected.h"
#include "input/DataError.h"
#include "input/Table.h"

namespace Kestrane {

// Reads, decodes and cuts the whole file, and decides whether its first row
// is a header: only where the first row's fields in the columns of x and y
// (those `wanted` names, as ChooseColumns reads it, or else the default
// ones) are names, none of them a number. Refuses a file that is neither
// UTF-8, UTF-16 with a byte-order mark nor code page 932, UTF-16 without a
// mark, one with a quote that never closes, a row wider than
// kMaximumTableColumns, one larger than any table of real pairs, and a
// first row that mixes numbers and names in those columns.
cmmn::Expected<Table, DataError> ReadTable(const std::string& path, std::string_view wanted = {});

}  // namespace Kestrane
