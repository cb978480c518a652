// A report sink for tests that keeps every line it is given, as UTF-8
// without a line end, in the order written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/LineSink.h"

namespace Kestrane::testing {

class LinesSink : public LineSink {
public:
    void WriteLine(std::string_view utf8) override { lines.emplace_back(utf8); }
    std::vector<std::string> lines;
};

}  // namespace Kestrane::testing
