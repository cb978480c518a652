// Where report lines go: the report file, or a list of lines in tests.
#pragma once

#include <string_view>

namespace Kestrane {

class LineSink {
public:
    virtual ~LineSink() = default;
    // One line of UTF-8 text, without its line end.
    virtual void WriteLine(std::string_view utf8) = 0;
    // Called after the last line of each section: a file sink hands what it
    // holds to the operating system, so that a crash afterwards loses no
    // section that was finished.
    virtual void EndSection() {}
};

}  // namespace Kestrane
