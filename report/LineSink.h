// Where report lines go: the report file, or a list of lines in tests.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace Kestrane {

// Calls f with each line of `lines`, where every line is ended by '\n' (a
// last piece without one is a line too); the '\n' is not passed on.
template <class F>
void ForEachLine(std::string_view lines, F f)
{
    while (!lines.empty()) {
        const std::size_t length = std::min(lines.find('\n'), lines.size());
        f(lines.substr(0, length));
        lines.remove_prefix(std::min(length + 1, lines.size()));
    }
}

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
        ForEachLine(utf8Lines, [this](std::string_view line) { WriteLine(line); });
    }
    // The line end of a sink that writes each ASCII line as its bytes and
    // this end (the report file: "\r\n"); empty where the sink has no such
    // form. Lines of that form may be made on any thread and handed to
    // WriteEncodedLines.
    virtual std::string_view AsciiLineEnd() const { return {}; }
    // ASCII lines, each ended by AsciiLineEnd(): the same as WriteLine for
    // each of them in turn, the end not part of the line.
    virtual void WriteEncodedLines(std::string_view asciiLines)
    {
        const std::string_view end = AsciiLineEnd();
        while (!asciiLines.empty()) {
            const std::size_t length = std::min(asciiLines.find(end), asciiLines.size());
            WriteLine(asciiLines.substr(0, length));
            asciiLines.remove_prefix(std::min(length + end.size(), asciiLines.size()));
        }
    }
    // Called after the last line of each section: a file sink hands what it
    // holds to the operating system, so that a crash afterwards loses no
    // section that was finished.
    virtual void EndSection() {}
};

}  // namespace Kestrane
