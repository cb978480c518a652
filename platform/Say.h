// The program's messages in the user's language: the batch tool, the
// summary and the output files say their messages through Say, so that
// each takes the same way through the catalogue.
#pragma once

#include <string>
#include <vector>

namespace Kestrane {

// The catalogue context of the tool's own messages.
inline constexpr char kBatchContext[] = "kestrane-batch";

// `english` through the catalogue, its places %1 ... filled with `values`;
// `english` is marked for the catalogue under `context` where it is
// written.
std::string Say(const char* english, const std::vector<std::string>& values = {},
                const char* context = kBatchContext);

}  // namespace Kestrane
