// The report file's failures in the user's language, through the program's
// catalogue.
#pragma once

#include <string>
#include <vector>

#include "report/ReportWriter.h"

namespace Kestrane {

// Why the report file failed, in the user's language; `english` (the text
// the writer gave) where the failure has no code.
std::string ReportFailureText(const ReportFailure& failure, const std::string& english);

}  // namespace Kestrane
