// The batch tool run in the test's own process: its exit status and what it
// wrote to standard output and standard error.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchTool.h"

namespace Kestrane::testing {

struct Outcome {
    int status;
    std::string out, err;
};

inline Outcome Batch(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int status = RunBatch(args, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace Kestrane::testing
