// How a step of kestrane-batch fails: the exit status the tool ends with
// and the message that says why. Every step of a run returns a BatchStep
// (or an Expected of its value and a BatchFailure), and RunBatch says the
// message once, on standard error, as the run's last words; notices that
// do not end the run are said by the step as it goes.
#pragma once

#include <string>
#include <utility>

#include "cmmn/Expected.h"

namespace Kestrane {

struct BatchFailure {
    int status;  // a BatchExit of batch/BatchTool.h or kBatchGroupsRefused, never kBatchDone
    // Whole lines, each ended by a newline; empty where every line was said
    // already (a run over groups says each group's as it goes).
    std::string message;
};

// A step of the run that produces nothing: done, or how the run failed.
using BatchStep = cmmn::Expected<void, BatchFailure>;

// The failure that `line` (without its newline) says.
inline BatchFailure FailedWith(int status, std::string line)
{
    return BatchFailure{status, std::move(line) + "\n"};
}

}  // namespace Kestrane
