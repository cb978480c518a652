#include "analysis/DataReader.h"

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>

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

bool IsMarker(std::string_view head)
{
    return !head.empty() && head.front() == '/';
}

// A pipe, a FIFO or a device is read once, and what it sends before the end
// marker is limited: /dev/zero or `yes` never end. A regular file has its
// size; only its lines are limited (by the line reader).
constexpr unsigned long long kMaxStreamBytes = 1ull << 28;

// The name of the encoding whose byte-order mark stands before a "/" at the
// start of the first line, as an editor writes it when it saves a data file
// in UTF-8 or UTF-16; nullptr when the line does not begin so.
const char* ByteOrderMarkBeforeSlash(std::string_view head)
{
    using namespace std::string_view_literals;
    if (head.substr(0, 4) == "\xEF\xBB\xBF/"sv)
        return "UTF-8";
    if (head.substr(0, 4) == "\xFF\xFE/\0"sv || head.substr(0, 4) == "\xFE\xFF\0/"sv)
        return "UTF-16";
    return nullptr;
}

// What every refusal of a line reader's status says; nullopt for Line and
// BadEncoding, which the callers judge themselves, and for End.
std::optional<DataError> ReaderRefusal(const std::string& path, const Cp932LineReader& reader,
                                       Cp932LineReader::Status status)
{
    using Status = Cp932LineReader::Status;
    if (status == Status::IoError) {
        return Refusal(path, reader.LineNumber() + 1,
                       "the file could not be read to its end (" + reader.ErrorText() + ").");
    }
    if (status == Status::TooLong) {
        return Refusal(path, reader.LineNumber(),
                       "the line runs on for more than " +
                           std::to_string(Cp932LineReader::kMaxLineBytes >> 20) +
                           " MiB without a line end; no line of a data file is that long, so this is "
                           "not a data file (a device or a binary file?).");
    }
    if (!reader.IsRegularFile() && reader.Offset() > kMaxStreamBytes) {
        return Refusal(path, reader.LineNumber(),
                       "it is not a regular file but a pipe or a device, and it sent more than " +
                           std::to_string(kMaxStreamBytes >> 20) +
                           " MiB without the end of the data; no data file is that long. Save the "
                           "data in a regular file and choose that one.");
    }
    return std::nullopt;
}

// Skips the preamble and the start marker; the line number of the marker,
// or the refusal. *bom names the encoding of a byte-order mark that keeps
// the first line from being the start marker.
std::variant<int, DataError> SkipToStart(Cp932LineReader& reader, const std::string& path, const char** bom)
{
    std::string line;
    for (;;) {
        const auto status = reader.ReadLine(line, LineKeep{0});
        if (status == Cp932LineReader::Status::End) {
            return Refusal(path, 0,
                           "no start marker was found: the data must follow a line whose first "
                           "character is \"/\".");
        }
        if (auto bad = ReaderRefusal(path, reader, status))
            return *bad;
        if (reader.LineNumber() == 1 && bom != nullptr)
            *bom = ByteOrderMarkBeforeSlash(reader.Head());
        // A preamble line may hold anything, valid text or not; "/" is a
        // single byte in code page 932 and never the second byte of a pair.
        if (IsMarker(reader.Head()))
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

// True when column k (0 for x, 1 for y) holds one value only.
bool AllEqual(const DataSet& data, int k)
{
    for (int i = 1; i < data.n(); ++i) {
        if (data.row(i)[k] != data.row(0)[k])
            return false;
    }
    return true;
}

}  // namespace

// 2^26: a mean this many standard deviations from zero leaves the spread
// below the last bit of the raw sums of squares.
constexpr double kUnresolvedOffset = 0x1p26;

DataError DataFileRefusal(const std::string& path, int line, const std::string& what)
{
    return Refusal(path, line, what);
}

std::optional<DataError> CheckSummary(const std::string& path, const DataSet& data, const DataSummary& sum)
{
    const char* names[2] = {"first", "second"};
    const double sds[2] = {sum.s1, sum.s2};
    for (int k = 0; k < 2; ++k) {
        if (sds[k] == 0.0 && AllEqual(data, k))
            return Refusal(path, 0,
                           std::string("the ") + names[k] +
                               " variable has no spread: all its values are equal.");
        if (sds[k] == 0.0) {
            return Refusal(path, 0,
                           std::string("the values of the ") + names[k] +
                               " variable differ, but they are so close to zero that the squares of "
                               "their deviations from the mean underflow to zero, so their spread "
                               "cannot be computed. Multiply the variable by a large power of ten "
                               "(1e200, say) and read the results in that unit.");
        }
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
    // Where a variable's mean is 2^26 or more standard deviations from zero,
    // its squared deviations lie below 2^-52 of its squares: the raw sums the
    // likelihood works from keep no bit of the spread, and the tuning stages
    // wander without settling or settle on a meaningless spread.
    const double means[2] = {sum.m1, sum.m2};
    for (int k = 0; k < 2; ++k) {
        if (std::fabs(means[k]) >= kUnresolvedOffset * sds[k]) {
            return Refusal(path, 0,
                           std::string("the values of the ") + names[k] +
                               " variable are very large compared with their spread (their mean is "
                               "67108864 or more times their standard deviation), so the sums of "
                               "squares the likelihood is computed from cannot resolve the spread. "
                               "Subtract a constant close to the mean from every value of the " +
                               names[k] + " variable and analyse the differences.");
        }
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

DataSet::DataSet(std::vector<double> xy) : n_(static_cast<int>(xy.size() / 2)), values_(std::move(xy))
{
    values_.resize(2 * static_cast<std::size_t>(n_));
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

namespace {

// The data block as one pass sees it: its line count, and where the pass also
// parses, the pairs up to the first bad line and that line's refusal.
struct BlockScan {
    int n = 0;
    std::vector<double> xy;
    std::optional<DataError> badLine;
};

// Reads the data block up to and including the end marker. The text checks
// (line ends, code page 932, the end marker, the limits) refuse the file
// outright; a line without two numbers is only recorded, because a file that
// also fails a text check later is refused for that.
std::optional<DataError> ScanBlock(Cp932LineReader& reader, const std::string& path, int startLine,
                                   const cmmn::NumberLocale& loc, bool parse, BlockScan& scan)
{
    const LineKeep keep{parse ? 2 : 0, loc.decimalPoint != ","};
    std::string line;
    for (;;) {
        const auto status = reader.ReadLine(line, keep);
        if (status == Cp932LineReader::Status::End) {
            return Refusal(path, 0,
                           "no end marker was found: after the start marker on line " +
                               std::to_string(startLine) + ", no line begins with \"/\" to end the data.");
        }
        if (auto bad = ReaderRefusal(path, reader, status))
            return *bad;
        if (IsMarker(reader.Head()))
            return std::nullopt;
        if (status == Cp932LineReader::Status::BadEncoding)
            return Refusal(path, reader.LineNumber(),
                           "the line is not valid Shift-JIS (code page 932) text.");
        if (scan.n == std::numeric_limits<int>::max())
            return Refusal(path, reader.LineNumber(), "the data block holds more lines than can be counted.");
        ++scan.n;
        if (parse && !scan.badLine) {
            double row[2];
            scan.badLine = ParseLine(path, reader.LineNumber(), line, loc, row);
            if (!scan.badLine)
                scan.xy.insert(scan.xy.end(), row, row + 2);
        }
    }
}

std::optional<DataError> TooFewPairs(const std::string& path, int n)
{
    if (n >= kMinimumPairs)
        return std::nullopt;
    return Refusal(path, 0,
                   "it holds " + std::to_string(n) + (n == 1 ? " pair" : " pairs") +
                       " between its markers; at least " + std::to_string(kMinimumPairs) +
                       " are needed to estimate a correlation.");
}

// The preamble, the data block and the pair count: what both ways of reading
// check before the numbers. The file is closed afterwards.
std::optional<DataError> ReadBlock(Cp932LineReader& reader, const std::string& path,
                                   const cmmn::NumberLocale& loc, const char** bom, bool parse,
                                   BlockScan& scan)
{
    const auto start = SkipToStart(reader, path, bom);
    if (const auto* bad = std::get_if<DataError>(&start))
        return *bad;
    if (auto bad = ScanBlock(reader, path, std::get<int>(start), loc, parse, scan))
        return bad;
    reader.Close();
    return TooFewPairs(path, scan.n);
}

// A regular file: a counting pass, then a parsing pass into the data set
// allocated at its exact size. Nothing but the rows is kept.
std::variant<DataSet, DataError> ReadTwice(Cp932LineReader& reader, const std::string& path,
                                           const cmmn::NumberLocale& loc, const char** bom)
{
    BlockScan count;
    if (auto bad = ReadBlock(reader, path, loc, bom, false, count))
        return *bad;

    DataSet data(count.n);
    DataError error;
    if (!OpenData(reader, path, error))
        return error;
    if (!std::holds_alternative<int>(SkipToStart(reader, path, nullptr)))
        return Refusal(path, 0, "the file changed while it was being read.");
    const LineKeep keep{2, loc.decimalPoint != ","};
    std::string line;
    for (int i = 0; i < count.n; ++i) {
        if (reader.ReadLine(line, keep) != Cp932LineReader::Status::Line)
            return Refusal(path, 0, "the file changed while it was being read.");
        if (auto bad = ParseLine(path, reader.LineNumber(), line, loc, data.row(i)))
            return *bad;
    }
    reader.Close();
    return data;
}

// A pipe, a FIFO or a device: one pass that counts and parses at once, with
// the same order of refusals as the two passes.
std::variant<DataSet, DataError> ReadOnce(Cp932LineReader& reader, const std::string& path,
                                          const cmmn::NumberLocale& loc, const char** bom)
{
    BlockScan scan;
    if (auto bad = ReadBlock(reader, path, loc, bom, true, scan))
        return *bad;
    if (scan.badLine)
        return *scan.badLine;
    return DataSet(std::move(scan.xy));
}

}  // namespace

std::variant<DataFile, DataError> ReadDataFile(const std::string& path, const cmmn::NumberLocale& loc)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        return Refusal(path, 0,
                       "it is a folder, not a file. Choose the data file itself, inside the folder.");
    }
    DataError error;
    Cp932LineReader reader;
    if (!OpenData(reader, path, error))
        return error;
    const char* bom = nullptr;
    auto read =
        reader.IsRegularFile() ? ReadTwice(reader, path, loc, &bom) : ReadOnce(reader, path, loc, &bom);
    if (std::holds_alternative<DataError>(read) && bom != nullptr) {
        // Whatever else went wrong, it followed from reading the data after
        // the wrong marker line.
        return Refusal(path, 1,
                       std::string("the file begins with a byte-order mark of ") + bom +
                           ", so its first line does not begin with \"/\" and is not taken as the "
                           "start marker. Save the file as Shift-JIS (code page 932) text without a "
                           "byte-order mark.");
    }
    if (auto* bad = std::get_if<DataError>(&read))
        return std::move(*bad);

    DataFile file{path, std::move(std::get<DataSet>(read)), {}};
    file.summary = Summarise(file.data);
    if (auto bad = CheckSummary(path, file.data, file.summary))
        return *bad;
    return file;
}

}  // namespace Kestrane
