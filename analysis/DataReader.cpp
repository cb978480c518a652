#include "analysis/DataReader.h"

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <optional>

#include "report/TextFile.h"
#include "sampler/SufficientStats.h"

namespace Kestrane {

namespace {

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";  // U+3000 in UTF-8

// Correlations closer to +-1 than this are treated as exact: collinear data
// such as y = 2x + 1 computes r a few units in the last place below 1.
constexpr double kPerfectCorrelation = 1.0 - 1e-10;

// Length of the separator that starts at str[i], 0 when none does.
std::size_t SeparatorAt(std::string_view str, std::size_t i, bool commaCuts)
{
    const char c = str[i];
    if (c == ' ' || c == '\t' || c == '/' || (c == ',' && commaCuts))
        return 1;
    if (str.substr(i, kIdeographicSpace.size()) == kIdeographicSpace)
        return kIdeographicSpace.size();
    return 0;
}

std::string Quoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '"').append(text).append(1, '"');
    return quoted;
}

DataError Refusal(const std::string& path, int line, const std::string& what)
{
    std::string message = "The data file " + Quoted(path);
    if (line > 0)
        message += ", line " + std::to_string(line);
    message += ": " + what;
    return DataError{message, line};
}

bool IsMarker(std::string_view rawOrDecoded)
{
    return !rawOrDecoded.empty() && rawOrDecoded.front() == '/';
}

// Skips the preamble and the start marker; the line number of the marker,
// or 0 when the file ends first.
int SkipToStart(Cp932LineReader& reader)
{
    std::string line;
    for (;;) {
        const auto status = reader.ReadLine(line);
        if (status == Cp932LineReader::Status::End || status == Cp932LineReader::Status::IoError)
            return 0;
        // A preamble line may hold anything, valid text or not; "/" is a
        // single byte in code page 932 and never the second byte of a pair.
        if (IsMarker(line))
            return reader.LineNumber();
    }
}

bool OpenData(Cp932LineReader& reader, const std::string& path, DataError& error)
{
    std::string reason;
    if (reader.Open(path, &reason))
        return true;
    error = DataError{"The data file " + Quoted(path) + " cannot be read: " + reason + ".", 0};
    return false;
}

// Why a field is not a number, with a hint where only the locale's decimal
// separator is the problem.
std::string NotANumber(std::string_view field, const cmmn::NumberLocale& loc)
{
    std::string what = Quoted(field) + " is not a number";
    cmmn::NumberLocale other = loc;
    other.decimalPoint.assign(1, loc.decimalPoint == "." ? ',' : '.');
    if (cmmn::ParseNumber(field, other)) {
        what.append(" in the locale in force (").append(loc.name);
        what.append("), whose decimal separator is ").append(Quoted(loc.decimalPoint));
    }
    return what + ".";
}

std::optional<DataError> ParseLine(const std::string& path, int lineNumber, const std::string& line,
                                   const cmmn::NumberLocale& loc, double* row)
{
    const std::string f0 = SeekStr(line, 0, loc);
    const std::string f1 = SeekStr(line, 1, loc);
    const std::string need = "every line between the two marker lines must hold two numbers, x and y.";
    if (f0.empty())
        return Refusal(path, lineNumber,
                       (line.empty() ? "the line is empty; " : "the line holds no field; ") + need);
    if (f1.empty())
        return Refusal(path, lineNumber, "the line holds only one field, " + Quoted(f0) + "; " + need);
    const auto x = cmmn::ParseNumber(f0, loc);
    if (!x)
        return Refusal(path, lineNumber, NotANumber(f0, loc));
    const auto y = cmmn::ParseNumber(f1, loc);
    if (!y)
        return Refusal(path, lineNumber, NotANumber(f1, loc));
    row[0] = *x;
    row[1] = *y;
    return std::nullopt;
}

}  // namespace

DataError DataFileRefusal(const std::string& path, int line, const std::string& what)
{
    return Refusal(path, line, what);
}

std::optional<DataError> CheckSummary(const std::string& path, const DataSet& data, const DataSummary& sum)
{
    const char* names[2] = {"first", "second"};
    const double sds[2] = {sum.s1, sum.s2};
    for (int k = 0; k < 2; ++k) {
        if (sds[k] == 0.0)
            return Refusal(path, 0,
                           std::string("the ") + names[k] +
                               " variable has no spread: all its values are equal.");
        if (!std::isfinite(sds[k]))
            return Refusal(path, 0,
                           std::string("the spread of the ") + names[k] +
                               " variable cannot be computed: its values are too large.");
    }
    if (!(std::fabs(sum.r) <= kPerfectCorrelation)) {
        return Refusal(path, 0,
                       "the two variables are perfectly correlated (the points lie on a straight "
                       "line), so there is no correlation to estimate.");
    }
    // The sampler works from raw sums of squares and products; where they
    // overflow, no proposal could ever be accepted.
    const SufficientStats stats = ComputeSufficientStats(data.n(), data.X());
    if (!std::isfinite(LogL(stats, sum.m1, sum.m2, sum.s1, sum.s2, sum.r))) {
        return Refusal(path, 0,
                       "the values are too large: their sums of squares overflow, so the "
                       "likelihood cannot be computed.");
    }
    return std::nullopt;
}

std::string SeekStr(std::string_view str, int pos, const cmmn::NumberLocale& loc)
{
    const bool commaCuts = loc.decimalPoint != ",";
    int number = 0;
    std::size_t i = 0;
    while (i < str.size()) {
        if (const std::size_t sep = SeparatorAt(str, i, commaCuts)) {
            i += sep;
            continue;
        }
        const std::size_t start = i;
        while (i < str.size() && SeparatorAt(str, i, commaCuts) == 0)
            ++i;
        if (number == pos)
            return std::string(str.substr(start, i - start));
        ++number;
    }
    return {};
}

DataSet::DataSet(int n) : n_(n < 0 ? 0 : n), values_(2 * static_cast<std::size_t>(n_))
{
    PointRows();
}

DataSet::DataSet(const DataSet& other) : n_(other.n_), values_(other.values_)
{
    PointRows();
}

DataSet& DataSet::operator=(const DataSet& other)
{
    if (this != &other) {
        n_ = other.n_;
        values_ = other.values_;
        PointRows();
    }
    return *this;
}

void DataSet::PointRows()
{
    rows_.resize(static_cast<std::size_t>(n_));
    for (int i = 0; i < n_; ++i)
        rows_[static_cast<std::size_t>(i)] = row(i);
}

DataSummary Summarise(const DataSet& data)
{
    const int n = data.n();
    const double* const* X = data.X();
    DataSummary sum;
    double sx = 0, sy = 0;
    for (int i = 0; i < n; ++i) {
        sx += X[i][0];
        sy += X[i][1];
    }
    const double dn = n;
    sum.m1 = sx / dn;
    sum.m2 = sy / dn;
    double sxx = 0, syy = 0, sxy = 0;
    for (int i = 0; i < n; ++i) {
        const double dx = X[i][0] - sum.m1;
        const double dy = X[i][1] - sum.m2;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dy * dx;
    }
    const double d = dn - 1.0;
    sum.s1 = std::sqrt(sxx / d);
    sum.s2 = std::sqrt(syy / d);
    sum.r = (sxy / d) / (sum.s2 * sum.s1);
    return sum;
}

std::optional<DataError> CheckReportPath(const std::string& dataPath, const std::string& reportPath)
{
    std::error_code ec;
    if (!std::filesystem::equivalent(dataPath, reportPath, ec) || ec)
        return std::nullopt;
    return DataError{"The report file " + Quoted(reportPath) +
                         " is the data file itself; writing the report would destroy the data. "
                         "Choose another name for the report.",
                     0};
}

std::variant<DataFile, DataError> ReadDataFile(const std::string& path, const cmmn::NumberLocale& loc)
{
    DataError error;
    Cp932LineReader reader;

    // Counting pass: the data block's lines, checked as text.
    if (!OpenData(reader, path, error))
        return error;
    const int startLine = SkipToStart(reader);
    if (startLine == 0)
        return Refusal(path, 0,
                       "no start marker was found: the data must follow a line whose first "
                       "character is \"/\".");
    int n = 0;
    std::string line;
    for (;;) {
        const auto status = reader.ReadLine(line);
        if (status == Cp932LineReader::Status::IoError)
            return Refusal(path, reader.LineNumber(), "the file could not be read to its end.");
        if (status == Cp932LineReader::Status::End) {
            return Refusal(path, 0,
                           "no end marker was found: after the start marker on line " +
                               std::to_string(startLine) + ", no line begins with \"/\" to end the data.");
        }
        if (status == Cp932LineReader::Status::BadEncoding) {
            if (IsMarker(line))
                break;
            return Refusal(path, reader.LineNumber(),
                           "the line is not valid Shift-JIS (code page 932) text.");
        }
        if (IsMarker(line))
            break;
        ++n;
    }
    reader.Close();
    if (n < kMinimumPairs) {
        return Refusal(path, 0,
                       "it holds " + std::to_string(n) + (n == 1 ? " pair" : " pairs") +
                           " between its markers; at least " + std::to_string(kMinimumPairs) +
                           " are needed to estimate a correlation.");
    }

    // Parsing pass: exactly n lines into the data set allocated at n rows.
    DataFile file{path, DataSet(n), {}};
    if (!OpenData(reader, path, error))
        return error;
    if (SkipToStart(reader) == 0)
        return Refusal(path, 0, "the file changed while it was being read.");
    for (int i = 0; i < n; ++i) {
        if (reader.ReadLine(line) != Cp932LineReader::Status::Line)
            return Refusal(path, 0, "the file changed while it was being read.");
        if (auto bad = ParseLine(path, reader.LineNumber(), line, loc, file.data.row(i)))
            return *bad;
    }
    reader.Close();

    file.summary = Summarise(file.data);
    if (auto bad = CheckSummary(path, file.data, file.summary))
        return *bad;
    return file;
}

}  // namespace Kestrane
