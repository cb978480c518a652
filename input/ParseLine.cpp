/*
 * Cuts a data line into fields and turns the first two into a pair of numbers, or into a refusal
 * naming the file and line. NextField does the cutting for ParseLine and SeekStr alike, each call
 * carrying on from the position the last one left. The locale decides whether a comma cuts or
 * belongs to a number. When a field fails to parse, NotANumber examines it again to find the most
 * specific reason.
 */
#include "input/ParseLine.h"

#include <utility>

namespace Kestrane {

namespace {

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";  // U+3000 in UTF-8

// Length of the separator that starts at str[i], 0 when none does.
std::size_t SeparatorAt(std::string_view str, std::size_t i, bool commaCuts)
{
    const char c = str[i];
    if (c == ' ' || c == '\t' || c == '/' || (c == ',' && commaCuts))
        return 1;
    // Near the end of the text substr comes back shorter than three bytes and so cannot match.
    if (c == kIdeographicSpace.front() && str.substr(i, kIdeographicSpace.size()) == kIdeographicSpace)
        return kIdeographicSpace.size();
    return 0;
}

// Why a field is not a number, with a hint where the number is beyond the
// double range, where it is typed in full-width characters, or where only the
// locale's decimal separator is the problem.
DataError NotANumber(const std::string& path, int lineNumber, std::string_view field,
                     const cmmn::NumberLocale& loc)
{
    const cmmn::NumberFault fault = cmmn::WhyNotANumber(field, loc);
    if (fault == cmmn::NumberFault::TooLarge)
        return LineRefusal(DataErrorCode::NumberTooLarge, path, lineNumber, {std::string(field)});
    if (fault == cmmn::NumberFault::FullWidth) {
        return LineRefusal(DataErrorCode::FullWidthNumber, path, lineNumber,
                           {std::string(field), cmmn::HalfWidth(field)});
    }
    cmmn::NumberLocale other = loc;
    // Swaps full stop and comma: under a comma locale a "157.8" that failed to parse is tried with
    // the full stop, and the refusal then carries the locale's name and separator as the hint.
    other.decimalPoint.assign(1, loc.decimalPoint == "." ? ',' : '.');
    if (cmmn::ParseNumber(field, other)) {
        return LineRefusal(DataErrorCode::NotANumberInLocale, path, lineNumber,
                           {std::string(field), loc.name, loc.decimalPoint});
    }
    return LineRefusal(DataErrorCode::NotANumber, path, lineNumber, {std::string(field)});
}

}  // namespace

std::string_view NextField(std::string_view str, std::size_t& i, bool commaCuts)
{
    while (i < str.size()) {
        if (const std::size_t sep = SeparatorAt(str, i, commaCuts)) {
            i += sep;
            continue;
        }
        const std::size_t start = i;
        // Stepping by single bytes is enough, as in UTF-8 the lead byte of U+3000 never occurs
        // inside another character.
        while (i < str.size() && SeparatorAt(str, i, commaCuts) == 0)
            ++i;
        // i stays on the separator: with the comma cutting, "1, 2" gives "1" with i = 1, then "2"
        // with i = 4.
        return str.substr(start, i - start);
    }
    return {};
}

DataError FileRefusal(DataErrorCode code, const std::string& path, std::vector<std::string> more)
{
    more.insert(more.begin(), path);
    return MakeDataError(code, 0, std::move(more));
}

DataError LineRefusal(DataErrorCode code, const std::string& path, int line, std::vector<std::string> more)
{
    more.insert(more.begin(), {path, std::to_string(line)});
    return MakeDataError(code, line, std::move(more));
}

bool IsMarker(std::string_view head)
{
    return !head.empty() && head.front() == '/';
}

cmmn::Expected<void, DataError> ParseLine(const std::string& path, int lineNumber, std::string_view line,
                                          const cmmn::NumberLocale& loc, double* row)
{
    // The two fields are views into the line, found in one pass.
    std::size_t at = 0;
    const bool commaCuts = loc.decimalPoint != ",";
    const std::string_view f0 = NextField(line, at, commaCuts);
    const std::string_view f1 = NextField(line, at, commaCuts);
    // A line of separators alone is not empty and gets NoField.
    if (f0.empty())
        return LineRefusal(line.empty() ? DataErrorCode::EmptyLine : DataErrorCode::NoField, path,
                           lineNumber);
    if (f1.empty())
        return LineRefusal(DataErrorCode::OneField, path, lineNumber, {std::string(f0)});
    const auto x = cmmn::ParseNumber(f0, loc);
    if (!x)
        return NotANumber(path, lineNumber, f0, loc);
    const auto y = cmmn::ParseNumber(f1, loc);
    if (!y)
        return NotANumber(path, lineNumber, f1, loc);
    // Written only once both fields have parsed, so a refused line leaves row untouched; fields
    // after the second are not looked at.
    row[0] = *x;
    row[1] = *y;
    return {};
}

std::string SeekStr(std::string_view str, int pos, const cmmn::NumberLocale& loc)
{
    const bool commaCuts = loc.decimalPoint != ",";
    std::size_t i = 0;
    for (int number = 0;; ++number) {
        const std::string_view field = NextField(str, i, commaCuts);
        // An empty field means the line ran out, which ends the loop for a pos beyond the last
        // field.
        if (field.empty() || number == pos)
            return std::string(field);
    }
}

}  // namespace Kestrane
