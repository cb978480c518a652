// The run settings that the summary reports, filled here alone for both
// programs: the program's version and iteration counts when a run begins,
// then what the input step read. Toolkit-free.
#pragma once

#include <string>

#include "input/DataInput.h"
#include "summary/RunSummary.h"

namespace Kestrane {

// The settings of a run over `dataPath` (absolute) before its data are read.
RunSettings NewRunSettings(const std::string& dataPath);

// The columns of x and y, the rows left out, the pairs, their correlation
// and the samplers' shift, from the input step.
void TakeDataInput(RunSettings& settings, const DataInput& input);

}  // namespace Kestrane
