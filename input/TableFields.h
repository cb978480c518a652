// How the table readers judge one field: missing, a number in a given
// locale or in either. Toolkit-free.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cmmn/NumberFormat.h"

namespace Kestrane {

// The decimal separators a table may use.
extern const cmmn::NumberLocale kTableFullStop;
extern const cmmn::NumberLocale kTableComma;

// The text between double quotes, as a message names a column.
std::string Quoted(std::string_view text);

// No field, an empty one, "NA" or ".".
bool IsMissing(std::string_view field);

bool IsNumber(std::string_view field, const cmmn::NumberLocale& loc);

// A number with either decimal separator, as the columns are found before
// the table's separator is known.
std::optional<double> AnyNumber(std::string_view field);

}  // namespace Kestrane
