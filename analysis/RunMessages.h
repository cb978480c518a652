// The analysis run's messages in the user's language, through the program's
// catalogue.
#pragma once

#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"

namespace Kestrane {

// The message of a run that ended at the stage limit, in the user's
// language.
std::string StageLimitMessage(int stages);

}  // namespace Kestrane
