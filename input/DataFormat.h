// Which reader a data file goes to: the marker format or a delimited table,
// by its name or, where the name says nothing, by its first bytes.
// Toolkit-free.
#pragma once

#include <string>
#include <string_view>

#include "input/DataError.h"

namespace Kestrane {

// How a data file is read.
enum class DataFormat { Marker, Table };

// Table for a name ending in ".csv" or ".tsv" in any case, Marker for every
// other name.
DataFormat FormatOfPath(std::string_view path);

// The format of a file when none is asked for: Table for a name that
// FormatOfPath takes for one, and for a regular file that begins with a
// UTF-16 byte-order mark, which no marker file can (Excel saves its
// "Unicode text" so, as a .txt: tab-separated, CR LF, a header row); Marker
// for every other file. A pipe or a device is not looked into, since the
// bytes read from it would be gone.
DataFormat FormatOfFile(const std::string& path);

// What the user is told when FormatOfFile reads a file that its name gives
// to the marker format as a table.
DataError Utf16TableNotice(const std::string& path);

}  // namespace Kestrane
