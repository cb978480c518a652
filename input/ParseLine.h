// One data line of a marker file: its fields, cut at space, tab, comma,
// ideographic space and slash, and its pair of numbers; the refusals that
// name the file and the line. Shared by the line reader's passes and the
// chunked reader, so that both read every line alike. Toolkit-free.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cmmn/Expected.h"
#include "cmmn/NumberFormat.h"
#include "input/DataError.h"

namespace Kestrane {

// Field pos (0-based) of a data line, cutting at space, tab, comma, ideographic
// space and slash and skipping empty pieces; "" when there are fewer fields.
// In a locale whose decimal separator is the comma, the comma does not cut.
std::string SeekStr(std::string_view str, int pos, const cmmn::NumberLocale& loc = cmmn::UserNumberLocale());

// The field that starts at or after `i` (separators skipped), with `i` moved
// past it; empty when no field is left. A field is never empty. The comma
// cuts only where commaCuts.
std::string_view NextField(std::string_view str, std::size_t& i, bool commaCuts);

// A refusal that names the file; its form's places are the path, then `more`.
DataError FileRefusal(DataErrorCode code, const std::string& path, std::vector<std::string> more = {});

// A refusal that names the file and a line (1 or more); the places are the
// path, the line, then `more`.
DataError LineRefusal(DataErrorCode code, const std::string& path, int line,
                      std::vector<std::string> more = {});

// A marker line: one that begins with "/".
bool IsMarker(std::string_view head);

// The two numbers of data line `lineNumber` into row[0] and row[1], or the
// refusal of the line: no field, one field, a field that is no number.
cmmn::Expected<void, DataError> ParseLine(const std::string& path, int lineNumber, std::string_view line,
                                          const cmmn::NumberLocale& loc, double* row);

}  // namespace Kestrane
