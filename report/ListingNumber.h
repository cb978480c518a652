// The numbers of the data listing: cmmn::AppendGeneralPadded's text for
// every value, made without the general formatter for the values data files
// hold (up to six decimals), about three times faster.
#pragma once

#include <cstddef>
#include <string>

#include "cmmn/NumberFormat.h"

namespace Kestrane::report {

// Appends exactly what cmmn::AppendGeneralPadded(out, v, width, loc)
// appends: v to 15 significant digits in the shorter of fixed and
// scientific form, trailing zeros dropped, right-aligned in `width` code
// points.
void AppendListingNumber(std::string& out, double v, std::size_t width, const cmmn::NumberLocale& loc);

}  // namespace Kestrane::report
