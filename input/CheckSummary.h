// The checks of a data set once read, whatever its format, and the check
// that the report is not written over the data. Toolkit-free.
#pragma once

#include <string>

#include "cmmn/Expected.h"
#include "input/DataSet.h"

namespace Kestrane {

// The checks of a data set once read, whatever its format: spread in both
// variables, not perfectly correlated, sums of squares that do not overflow.
cmmn::Expected<void, DataError> CheckSummary(const std::string& path, const DataSet& data,
                                             const DataSummary& sum);

// A refusal when the report would be written over the data file itself
// (the same file under any name); nothing otherwise.
cmmn::Expected<void, DataError> CheckReportPath(const std::string& dataPath, const std::string& reportPath);

}  // namespace Kestrane
