// Where report lines go: the report file, or a list of lines in tests.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

namespace Kestrane {

class LineSink {
public:
    virtual ~LineSink() = default;
    // One line of UTF-8 text, without its line end.
    virtual void WriteLine(std::string_view utf8) = 0;
    // Several lines at once, each ended by '\n' (which is not part of the
    // line): the same as WriteLine for each of them in turn. A sink may take
    // them in one piece.
    virtual void WriteLines(std::string_view utf8Lines)
    {
        while (!utf8Lines.empty()) {
            const void* end = std::memchr(utf8Lines.data(), '\n', utf8Lines.size());
            const std::size_t length =
                end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - utf8Lines.data())
                               : utf8Lines.size();
            WriteLine(utf8Lines.substr(0, length));
            utf8Lines.remove_prefix(std::min(length + 1, utf8Lines.size()));
        }
    }
    // Called after the last line of each section: a file sink hands what it
    // holds to the operating system, so that a crash afterwards loses no
    // section that was finished.
    virtual void EndSection() {}
};

}  // namespace Kestrane
