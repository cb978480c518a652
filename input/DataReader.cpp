#include "input/DataReader.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "cmmn/Workers.h"
#include "sampler/SufficientStats.h"
#include "text/LineReader.h"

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
    if (c == kIdeographicSpace.front() && str.substr(i, kIdeographicSpace.size()) == kIdeographicSpace)
        return kIdeographicSpace.size();
    return 0;
}

// The field that starts at or after `i` (separators skipped), with `i` moved
// past it; empty when no field is left. A field is never empty.
std::string_view NextField(std::string_view str, std::size_t& i, bool commaCuts)
{
    while (i < str.size()) {
        if (const std::size_t sep = SeparatorAt(str, i, commaCuts)) {
            i += sep;
            continue;
        }
        const std::size_t start = i;
        while (i < str.size() && SeparatorAt(str, i, commaCuts) == 0)
            ++i;
        return str.substr(start, i - start);
    }
    return {};
}

// A refusal that names the file; its form's places are the path, then `more`.
DataError FileRefusal(DataErrorCode code, const std::string& path, std::vector<std::string> more = {})
{
    more.insert(more.begin(), path);
    return MakeDataError(code, 0, std::move(more));
}

// A refusal that names the file and a line (1 or more); the places are the
// path, the line, then `more`.
DataError LineRefusal(DataErrorCode code, const std::string& path, int line,
                      std::vector<std::string> more = {})
{
    more.insert(more.begin(), {path, std::to_string(line)});
    return MakeDataError(code, line, std::move(more));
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

// What every refusal of a line reader's status says; nothing for Line and
// BadEncoding, which the callers judge themselves, and for End.
cmmn::Expected<void, DataError> ReaderRefusal(const std::string& path, const Cp932LineReader& reader,
                                              Cp932LineReader::Status status)
{
    using Status = Cp932LineReader::Status;
    if (status == Status::IoError) {
        return LineRefusal(DataErrorCode::ReadIncomplete, path, reader.LineNumber() + 1,
                           {reader.ErrorText()});
    }
    if (status == Status::TooLong) {
        return LineRefusal(DataErrorCode::LineTooLong, path, reader.LineNumber(),
                           {std::to_string(Cp932LineReader::kMaxLineBytes >> 20)});
    }
    if (!reader.IsRegularFile() && reader.Offset() > kMaxStreamBytes) {
        return LineRefusal(DataErrorCode::StreamTooLong, path, reader.LineNumber(),
                           {std::to_string(kMaxStreamBytes >> 20)});
    }
    return {};
}

// Skips the preamble and the start marker; the line number of the marker,
// or the refusal. *bom names the encoding of a byte-order mark that keeps
// the first line from being the start marker.
cmmn::Expected<int, DataError> SkipToStart(Cp932LineReader& reader, const std::string& path, const char** bom)
{
    std::string line;
    for (;;) {
        const auto status = reader.ReadLine(line, LineKeep{0});
        if (status == Cp932LineReader::Status::End) {
            return FileRefusal(DataErrorCode::NoStartMarker, path);
        }
        if (auto ok = ReaderRefusal(path, reader, status); !ok)
            return ok.error();
        if (reader.LineNumber() == 1 && bom != nullptr)
            *bom = ByteOrderMarkBeforeSlash(reader.Head());
        // A preamble line may hold anything, valid text or not; "/" is a
        // single byte in code page 932 and never the second byte of a pair.
        if (IsMarker(reader.Head()))
            return reader.LineNumber();
    }
}

cmmn::Expected<void, DataError> OpenData(Cp932LineReader& reader, const std::string& path)
{
    const auto opened = reader.Open(path);
    if (!opened)
        return FileRefusal(DataErrorCode::CannotRead, path, {opened.error()});
    return {};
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
    other.decimalPoint.assign(1, loc.decimalPoint == "." ? ',' : '.');
    if (cmmn::ParseNumber(field, other)) {
        return LineRefusal(DataErrorCode::NotANumberInLocale, path, lineNumber,
                           {std::string(field), loc.name, loc.decimalPoint});
    }
    return LineRefusal(DataErrorCode::NotANumber, path, lineNumber, {std::string(field)});
}

cmmn::Expected<void, DataError> ParseLine(const std::string& path, int lineNumber, std::string_view line,
                                          const cmmn::NumberLocale& loc, double* row)
{
    // The two fields are views into the line, found in one pass.
    std::size_t at = 0;
    const bool commaCuts = loc.decimalPoint != ",";
    const std::string_view f0 = NextField(line, at, commaCuts);
    const std::string_view f1 = NextField(line, at, commaCuts);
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
    row[0] = *x;
    row[1] = *y;
    return {};
}

// Watches, under a locale whose decimal separator is the full stop, for a
// file written with decimal commas: where every data line holds two fields
// that are each a number with a comma between digits ("157,8<TAB>48,9"), the
// commas cut each of them in two and the pair read is (157, 8). The data stay
// read so, and the user is told. A line longer than the reader keeps whole
// shows only its first two fields as the comma cuts them, and breaks the
// pattern.
class DecimalCommaWatch {
public:
    explicit DecimalCommaWatch(const cmmn::NumberLocale& loc)
        : watching_(loc.decimalPoint == "."), commaLoc_(loc)
    {
        commaLoc_.decimalPoint = ",";
    }

    // False once a line has broken the pattern: later lines need not be
    // seen.
    bool Watching() const { return watching_; }

    // Takes in what another watch saw of the lines that follow this one's.
    void Follow(const DecimalCommaWatch& next)
    {
        if (!watching_)
            return;
        if (!next.watching_) {
            watching_ = false;
        } else if (firstLine_ == 0) {
            firstLine_ = next.firstLine_;
            fields_[0] = next.fields_[0];
            fields_[1] = next.fields_[1];
            row_[0] = next.row_[0];
            row_[1] = next.row_[1];
        }
    }

    // A data line, read into `row`.
    void See(int lineNumber, std::string_view line, const double* row)
    {
        if (!watching_)
            return;
        std::size_t at = 0;
        const std::string_view f0 = NextField(line, at, false);
        const std::string_view f1 = NextField(line, at, false);
        watching_ = IsCommaNumber(f0) && IsCommaNumber(f1);
        if (watching_ && firstLine_ == 0) {
            firstLine_ = lineNumber;
            fields_[0] = f0;
            fields_[1] = f1;
            row_[0] = row[0];
            row_[1] = row[1];
        }
    }

    // The notice once every line has been seen; nullopt when a line broke
    // the pattern.
    std::optional<DataError> Notice(const std::string& path, const cmmn::NumberLocale& loc) const
    {
        if (!watching_ || firstLine_ == 0)
            return std::nullopt;
        return MakeDataError(DataErrorCode::DecimalCommas, firstLine_,
                             {path, std::to_string(firstLine_), fields_[0], fields_[1], loc.name,
                              cmmn::FormatGeneral(row_[0], loc), cmmn::FormatGeneral(row_[1], loc)});
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    bool IsCommaNumber(std::string_view field) const
    {
        const std::size_t comma = field.find(',');
        return comma != std::string_view::npos && comma > 0 && comma + 1 < field.size() &&
               IsDigit(field[comma - 1]) && IsDigit(field[comma + 1]) && cmmn::ParseNumber(field, commaLoc_);
    }

    bool watching_;
    cmmn::NumberLocale commaLoc_;
    int firstLine_ = 0;
    std::string fields_[2];
    double row_[2] = {0, 0};
};

// At least this many code units (16 bytes, shorter than any data file)
// before a file is judged to be UTF-16.
constexpr std::size_t kMinUtf16Units = 8;

// True when the file's first bytes are UTF-16 text, with or without a
// byte-order mark. Code page 932 text holds no NUL byte, while UTF-16 holds
// one in every other byte wherever it writes ASCII (digits, separators, line
// ends): at least half the code units have a zero high byte, and hardly any a
// zero low byte, so a file of NUL bytes alone is no UTF-16.
bool LooksLikeUtf16(std::string_view start)
{
    const std::size_t units = start.size() / 2;
    if (units < kMinUtf16Units)
        return false;
    std::size_t zeros[2] = {0, 0};
    for (std::size_t i = 0; i < 2 * units; ++i) {
        if (start[i] == '\0')
            ++zeros[i % 2];
    }
    const auto highZero = [units](std::size_t high, std::size_t low) {
        return 2 * high >= units && 8 * low < units;
    };
    return highZero(zeros[1], zeros[0]) || highZero(zeros[0], zeros[1]);
}

// The first lines a table check looks at.
constexpr std::size_t kTableLines = 10;

// True when the file's first lines look like a table that a spreadsheet
// exported: most of them, two at least, split into the same number (two or
// more) of fields at tabs, or at commas. Neither byte is ever part of a code
// page 932 pair, so the raw bytes are cut. `start` is the file's first bytes;
// a line it cuts off is left out unless the file ends there.
bool LooksLikeTable(std::string_view start, bool wholeFile)
{
    std::vector<std::string_view> lines;
    std::size_t from = 0;
    while (from < start.size() && lines.size() < kTableLines) {
        const std::size_t end = start.find_first_of("\r\n", from);
        if (end == std::string_view::npos && !wholeFile)
            break;
        const std::string_view line = start.substr(from, end == std::string_view::npos ? end : end - from);
        if (!line.empty())
            lines.push_back(line);
        from = end == std::string_view::npos ? start.size() : end + 1;
    }
    for (const char separator : {'\t', ','}) {
        std::vector<std::size_t> counts;
        for (const std::string_view line : lines)
            counts.push_back(static_cast<std::size_t>(std::count(line.begin(), line.end(), separator)) + 1);
        for (const std::size_t fields : counts) {
            const auto same = static_cast<std::size_t>(std::count(counts.begin(), counts.end(), fields));
            if (fields >= 2 && same >= 2 && 2 * same > lines.size())
                return true;
        }
    }
    return false;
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

namespace {

// Whether every pair lies on the least-squares line of y on x to within the
// rounding of its own numbers: each residual no larger than a few units in
// the last place of the largest term it is computed from. Collinear pairs
// written in decimals (y = 0.1 x + 0.3) pass; pairs whose correlation is
// merely within 1e-10 of 1 leave residuals millions of times larger.
bool OnAStraightLine(const DataSet& data, const DataSummary& sum)
{
    constexpr double kUlps = 64 * std::numeric_limits<double>::epsilon();
    const double slope = sum.r * sum.s2 / sum.s1;
    for (int i = 0; i < data.n(); ++i) {
        const double* xy = data.row(i);
        const double dy = xy[1] - sum.m2, fitted = slope * (xy[0] - sum.m1);
        const double size = std::max({std::fabs(xy[1]), std::fabs(sum.m2), std::fabs(fitted)});
        if (std::fabs(dy - fitted) > kUlps * size)
            return false;
    }
    return true;
}

}  // namespace

cmmn::Expected<void, DataError> CheckSummary(const std::string& path, const DataSet& data,
                                             const DataSummary& sum)
{
    // The codes of the first variable, then those of the second.
    const DataErrorCode noSpread[2] = {DataErrorCode::NoSpreadFirst, DataErrorCode::NoSpreadSecond};
    const DataErrorCode underflow[2] = {DataErrorCode::UnderflowFirst, DataErrorCode::UnderflowSecond};
    const DataErrorCode tooLarge[2] = {DataErrorCode::SpreadTooLargeFirst,
                                       DataErrorCode::SpreadTooLargeSecond};
    const double sds[2] = {sum.s1, sum.s2};
    for (int k = 0; k < 2; ++k) {
        if (sds[k] == 0.0)
            return FileRefusal(AllEqual(data, k) ? noSpread[k] : underflow[k], path);
        if (!std::isfinite(sds[k]))
            return FileRefusal(tooLarge[k], path);
    }
    if (!(std::fabs(sum.r) <= kPerfectCorrelation)) {
        if (OnAStraightLine(data, sum))
            return FileRefusal(DataErrorCode::PerfectCorrelation, path);
        char text[32];
        const auto written = std::to_chars(text, text + sizeof text, sum.r);
        return FileRefusal(DataErrorCode::NearPerfectCorrelation, path, {std::string(text, written.ptr)});
    }
    // The sampler works from raw sums of squares and products; where they
    // overflow, no proposal could ever be accepted.
    const SufficientStats stats = ComputeSufficientStats(data.n(), data.X());
    if (!std::isfinite(LogL(stats, sum.m1, sum.m2, sum.s1, sum.s2, sum.r))) {
        return FileRefusal(DataErrorCode::SumsOverflow, path);
    }
    return {};
}

std::string SeekStr(std::string_view str, int pos, const cmmn::NumberLocale& loc)
{
    const bool commaCuts = loc.decimalPoint != ",";
    std::size_t i = 0;
    for (int number = 0;; ++number) {
        const std::string_view field = NextField(str, i, commaCuts);
        if (field.empty() || number == pos)
            return std::string(field);
    }
}

DataSet::DataSet(int n) : n_(n < 0 ? 0 : n), values_(2 * static_cast<std::size_t>(n_), 0.0)
{
    PointRows();
}

DataSet::DataSet(Values xy, Private) : n_(static_cast<int>(xy.size() / 2)), values_(std::move(xy))
{
    values_.resize(2 * static_cast<std::size_t>(n_));
    PointRows();
}

DataSet::DataSet(const std::vector<double>& xy) : DataSet(Values(xy.begin(), xy.end()), Private{}) {}

DataSet::DataSet(int n, Private)
    : n_(n < 0 ? 0 : n), values_(2 * static_cast<std::size_t>(n_)), rows_(static_cast<std::size_t>(n_))
{
}

DataSet DataSet::Taken(Values xy)
{
    return DataSet(std::move(xy), Private{});
}

DataSet DataSet::Unset(int n)
{
    return DataSet(n, Private{});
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

void DataSet::PointRows(int from, int to)
{
    rows_.resize(static_cast<std::size_t>(n_));
    for (int i = from; i < to; ++i)
        rows_[static_cast<std::size_t>(i)] = row(i);
}

DataSummary Summarise(const DataSet& data, double shiftX, double shiftY)
{
    // The rows' values in row order straight from their buffer, not through
    // the row pointers: the same numbers, half the memory read.
    const int n = data.n();
    const double* xy = n > 0 ? data.row(0) : nullptr;
    DataSummary sum;
    double sx = 0, sy = 0;
    for (int i = 0; i < n; ++i) {
        sx += xy[2 * i] - shiftX;
        sy += xy[2 * i + 1] - shiftY;
    }
    const double dn = n;
    sum.m1 = sx / dn;
    sum.m2 = sy / dn;
    double sxx = 0, syy = 0, sxy = 0;
    for (int i = 0; i < n; ++i) {
        const double dx = (xy[2 * i] - shiftX) - sum.m1;
        const double dy = (xy[2 * i + 1] - shiftY) - sum.m2;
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

cmmn::Expected<void, DataError> CheckReportPath(const std::string& dataPath, const std::string& reportPath)
{
    std::error_code ec;
    if (!std::filesystem::equivalent(dataPath, reportPath, ec) || ec)
        return {};
    return MakeDataError(DataErrorCode::ReportIsData, 0, {reportPath});
}

namespace {

// The data block as one pass sees it: its line count, and where the pass also
// parses, the pairs up to the first bad line and that line's refusal.
struct BlockScan {
    int n = 0;
    DataSet::Values xy;
    cmmn::Expected<void, DataError> parsed;  // the refusal of the first bad line, if any
};

// Reads the data block up to and including the end marker. The text checks
// (line ends, code page 932, the end marker, the limits) refuse the file
// outright; a line without two numbers is only recorded, because a file that
// also fails a text check later is refused for that. The pairs are parsed
// where `watch` is given.
cmmn::Expected<void, DataError> ScanBlock(Cp932LineReader& reader, const std::string& path, int startLine,
                                          const cmmn::NumberLocale& loc, DecimalCommaWatch* watch,
                                          BlockScan& scan)
{
    const bool parse = watch != nullptr;
    const LineKeep keep{parse ? 2 : 0, loc.decimalPoint != ","};
    std::string line;
    for (;;) {
        const auto status = reader.ReadLine(line, keep);
        if (status == Cp932LineReader::Status::End) {
            return FileRefusal(DataErrorCode::NoEndMarker, path, {std::to_string(startLine)});
        }
        if (auto ok = ReaderRefusal(path, reader, status); !ok)
            return ok;
        if (IsMarker(reader.Head()))
            return {};
        if (status == Cp932LineReader::Status::BadEncoding)
            return LineRefusal(DataErrorCode::BadEncoding, path, reader.LineNumber());
        if (scan.n == std::numeric_limits<int>::max())
            return LineRefusal(DataErrorCode::TooManyLines, path, reader.LineNumber());
        ++scan.n;
        if (parse && scan.parsed) {
            double row[2];
            scan.parsed = ParseLine(path, reader.LineNumber(), line, loc, row);
            if (scan.parsed) {
                scan.xy.insert(scan.xy.end(), row, row + 2);
                watch->See(reader.LineNumber(), line, row);
            }
        }
    }
}

cmmn::Expected<void, DataError> TooFewPairs(const std::string& path, int n)
{
    if (n >= kMinimumPairs)
        return {};
    const std::string least = std::to_string(kMinimumPairs);
    if (n == 1)
        return FileRefusal(DataErrorCode::OnePair, path, {least});
    return FileRefusal(DataErrorCode::TooFewPairs, path, {std::to_string(n), least});
}

// The preamble, the data block and the pair count: what both ways of reading
// check before the numbers, and the pairs too where `watch` is given. The
// start marker's line.
cmmn::Expected<int, DataError> ReadBlock(Cp932LineReader& reader, const std::string& path,
                                         const cmmn::NumberLocale& loc, const char** bom,
                                         DecimalCommaWatch* watch, BlockScan& scan)
{
    const auto start = SkipToStart(reader, path, bom);
    if (!start)
        return start.error();
    if (auto ok = ScanBlock(reader, path, *start, loc, watch, scan); !ok)
        return ok.error();
    if (auto ok = TooFewPairs(path, scan.n); !ok)
        return ok.error();
    return *start;
}

// The parsing pass over the same open file: the start marker where the
// counting pass found it, exactly n lines of pairs into the data set
// allocated at n rows, then the end marker. A file that no longer holds them
// there has changed.
cmmn::Expected<DataSet, DataError> ParsingPass(Cp932LineReader& reader, const std::string& path,
                                               int startLine, int n, const cmmn::NumberLocale& loc,
                                               DecimalCommaWatch& watch)
{
    const DataError changed = FileRefusal(DataErrorCode::FileChanged, path);
    DataSet data(n);
    if (!reader.Rewind())
        return LineRefusal(DataErrorCode::ReadIncomplete, path, 1, {reader.ErrorText()});
    const auto start = SkipToStart(reader, path, nullptr);
    if (!start || *start != startLine)
        return changed;
    const LineKeep keep{2, loc.decimalPoint != ","};
    std::string line;
    // Row i from the next line.
    const auto parse = [&](int i) -> cmmn::Expected<void, DataError> {
        if (reader.ReadLine(line, keep) != Cp932LineReader::Status::Line)
            return changed;
        return ParseLine(path, reader.LineNumber(), line, loc, data.row(i));
    };
    // The lines are watched for decimal commas only until one breaks the
    // pattern, so the loop over the rest is the plain one.
    int i = 0;
    for (; i < n && watch.Watching(); ++i) {
        if (auto ok = parse(i); !ok)
            return ok.error();
        watch.See(reader.LineNumber(), line, data.row(i));
    }
    for (; i < n; ++i) {
        if (auto ok = parse(i); !ok)
            return ok.error();
    }
    // The end marker must follow the last pair counted; as in the counting
    // pass, its bytes after the "/" may be anything.
    const auto status = reader.ReadLine(line, LineKeep{0});
    if ((status != Cp932LineReader::Status::Line && status != Cp932LineReader::Status::BadEncoding) ||
        !IsMarker(reader.Head()))
        return changed;
    return data;
}

// The bytes of a chunk that one thread walks. The reading thread allocates
// every thread's buffer at the most a walk reads, so that the threads that
// walk allocate nothing and leave no memory of theirs behind; its pages are
// touched only as far as the bytes read.
class ChunkBuffer {
public:
    explicit ChunkBuffer(std::size_t capacity) : bytes_(std::make_unique_for_overwrite<char[]>(capacity)) {}
    char* data() { return bytes_.get(); }
    std::size_t size() const { return size_; }
    // At most the capacity.
    void resize(std::size_t size) { size_ = size; }
    char operator[](std::size_t i) const { return bytes_[i]; }
    operator std::string_view() const { return {bytes_.get(), size_}; }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
};

// The data block of a regular file cut at fixed offsets into chunks, read
// with pread so that several threads can walk their chunks at once. A line
// belongs to the chunk in which it begins and is read on past the chunk's
// end; a line longer than the line reader keeps whole, or a read that fails
// or comes short, leaves the chunk to the line reader's passes.
class ChunkedBlock {
public:
    ChunkedBlock(const Cp932LineReader& reader, unsigned long long begin, std::size_t chunkBytes)
        : reader_(reader), begin_(begin), end_(std::max(begin, reader.OpenedSize())),
          chunk_(std::max<std::size_t>(chunkBytes, 1))
    {
    }

    std::size_t Chunks() const { return static_cast<std::size_t>((end_ - begin_ + chunk_ - 1) / chunk_); }
    // The most a walk reads: one byte before the chunk, the chunk, and the
    // longest line begun at its last byte; never more than the block.
    std::size_t BufferBytes() const
    {
        return static_cast<std::size_t>(
            std::min<unsigned long long>(1 + chunk_ + kWindow, end_ - begin_ + 1));
    }

    // Calls see(line, ascii) with the raw bytes of each line that begins in
    // chunk k, without its line end, in order, until see returns false;
    // `ascii` true says that the line is ASCII. False when the chunk cannot
    // be walked here.
    template <class See>
    bool Walk(std::size_t k, ChunkBuffer& buffer, See&& see) const
    {
        const unsigned long long chunkBegin = begin_ + k * chunk_;
        const unsigned long long chunkEnd = std::min<unsigned long long>(chunkBegin + chunk_, end_);
        // One byte before the chunk tells whether a line begins at its start.
        const unsigned long long from = chunkBegin == begin_ ? chunkBegin : chunkBegin - 1;
        // The chunk and a few lines after it; where a line runs on past
        // them, up to the longest line begun at the chunk's last byte.
        const unsigned long long most = std::min<unsigned long long>(chunkEnd + kWindow, end_);
        unsigned long long to = std::min<unsigned long long>(chunkEnd + kOverhang, most);
        if (!ReadInto(buffer, 0, from, to))
            return false;
        // Whether every byte read is ASCII: a data file's usual chunk, whose
        // lines then need no look for code page 932 pairs.
        bool ascii = IsAscii(buffer);
        // The offset of the line end at or after `at`; buffer.size() where
        // the bytes up to `most` hold none.
        const auto lineEnd = [&](std::size_t at, std::size_t& end) {
            end = FindLineEnd(buffer, at);
            if (end < buffer.size() || to == most)
                return true;
            const std::size_t had = buffer.size();
            if (!ReadInto(buffer, had, to, most))
                return false;
            to = most;
            ascii = false;
            end = FindLineEnd(buffer, had);
            return true;
        };
        const auto first = static_cast<std::size_t>(chunkBegin - from);
        const auto last = static_cast<std::size_t>(chunkEnd - from);
        std::size_t at = first;
        std::size_t end = 0;
        if (first > 0) {
            const char before = buffer[first - 1];
            if (before == '\r' && buffer[first] == '\n') {
                at = first + 1;
            } else if (before != '\r' && before != '\n') {
                // A line begun before the chunk runs into it.
                if (!lineEnd(first, end))
                    return false;
                if (end == buffer.size())
                    return true;
                at = AfterLineEnd(buffer, end);
            }
        }
        while (at < last) {
            if (!lineEnd(at, end))
                return false;
            if (end - at > kWindow || (end == buffer.size() && to != end_))
                return false;
            if (!see(std::string_view(buffer).substr(at, end - at), ascii) || end == buffer.size())
                return true;
            at = AfterLineEnd(buffer, end);
        }
        return true;
    }

private:
    static constexpr std::size_t kWindow = Cp932LineReader::kKeepWindow;
    // Bytes read past a chunk at first: a few lines of a data file.
    static constexpr std::size_t kOverhang = 4096;

    // The file's bytes from `from` to `to` into buffer from `at` on, the
    // buffer cut there; false where they cannot all be read.
    bool ReadInto(ChunkBuffer& buffer, std::size_t at, unsigned long long from, unsigned long long to) const
    {
        const auto size = static_cast<std::size_t>(to - from);
        buffer.resize(at + size);
        const auto got = reader_.ReadAt(from, buffer.data() + at, size);
        return got && *got == size;
    }

    // Where the line after the line end at bytes[end] begins: CR LF is one
    // line end. Past a CR at the buffer's end, the next line begins after the
    // chunk either way.
    static std::size_t AfterLineEnd(std::string_view bytes, std::size_t end)
    {
        return bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? end + 2 : end + 1;
    }

    const Cp932LineReader& reader_;
    unsigned long long begin_;
    unsigned long long end_;  // the file's size when it was opened
    std::size_t chunk_;
};

// Runs task(k, buffer) for k = 0 to count - 1, taken in order, on up to
// `threads` threads (the calling one among them), each with a buffer of its
// own of bufferBytes.
void OnChunks(std::size_t count, unsigned threads, std::size_t bufferBytes,
              const std::function<void(std::size_t, ChunkBuffer&)>& task)
{
    const std::size_t used = std::min<std::size_t>(std::max(threads, 1u), std::max<std::size_t>(count, 1));
    std::vector<ChunkBuffer> buffers;
    buffers.reserve(used);
    for (std::size_t t = 0; t < used; ++t)
        buffers.emplace_back(bufferBytes);
    std::atomic<std::size_t> next{0};
    const auto work = [&](ChunkBuffer& buffer) {
        for (std::size_t k = next++; k < count; k = next++)
            task(k, buffer);
    };
    std::vector<std::jthread> pool;
    pool.reserve(used - 1);
    for (std::size_t t = 1; t < used; ++t)
        pool.emplace_back(work, std::ref(buffers[t]));
    work(buffers[0]);
}

// Lowers `stop` to k: the chunks after the first that ends the work need not
// be walked.
void StopAt(std::atomic<std::size_t>& stop, std::size_t k)
{
    std::size_t seen = stop.load();
    while (k < seen && !stop.compare_exchange_weak(seen, k)) {
    }
}

// What the counting of one chunk found: its data lines before whatever
// stopped it.
struct ChunkCount {
    enum class Stop { None, EndMarker, BadEncoding, Unwalkable };
    long long lines = 0;
    Stop stop = Stop::None;
};

// What the parsing of one chunk found: the refusal of its first bad line, if
// any, and what its lines told the decimal-comma watch.
struct ChunkParse {
    bool walked = true;
    cmmn::Expected<void, DataError> parsed;
    DecimalCommaWatch watch;
};

// The two passes of ReadTwice over the chunks of the data block on the
// workers, with the same refusals, the same pairs bit for bit and the same
// notice; nothing where the line reader's passes must decide (a line longer
// than it keeps whole, a failed read, more lines than a count holds).
std::optional<cmmn::Expected<DataSet, DataError>>
ReadInChunks(Cp932LineReader& reader, const std::string& path, const cmmn::NumberLocale& loc,
             const char** bom, DecimalCommaWatch& watch, const ReadHooks& hooks, const ReadPlan& plan,
             bool* betweenPassesCalled)
{
    const auto start = SkipToStart(reader, path, bom);
    if (!start)
        return start.error();
    const int startLine = *start;
    const ChunkedBlock block(reader, reader.Offset(), plan.chunkBytes);
    const std::size_t chunks = block.Chunks();
    const unsigned threads = plan.threads > 0 ? plan.threads : cmmn::Workers();

    std::vector<ChunkCount> counts(chunks);
    std::atomic<std::size_t> countStop{chunks};
    OnChunks(chunks, threads, block.BufferBytes(), [&](std::size_t k, ChunkBuffer& buffer) {
        if (k > countStop.load())
            return;
        // Counted here and stored once: the chunks of neighbouring threads
        // share cache lines.
        ChunkCount c;
        const bool walked = block.Walk(k, buffer, [&c](std::string_view line, bool ascii) {
            // As the counting pass sees a line: the end marker by its first
            // byte, whatever follows, then code page 932.
            if (!line.empty() && line.front() == '/') {
                c.stop = ChunkCount::Stop::EndMarker;
                return false;
            }
            Cp932Checker checker;
            if (!ascii)
                checker.Feed(line);
            if (!checker.Valid()) {
                c.stop = ChunkCount::Stop::BadEncoding;
                return false;
            }
            ++c.lines;
            return true;
        });
        if (!walked)
            c.stop = ChunkCount::Stop::Unwalkable;
        counts[k] = c;
        if (c.stop != ChunkCount::Stop::None)
            StopAt(countStop, k);
    });

    // The chunks in file order up to the end marker's; each one's first row.
    std::vector<long long> firstRow(chunks);
    long long n = 0;
    std::size_t markerChunk = chunks;
    for (std::size_t k = 0; k < chunks && markerChunk == chunks; ++k) {
        firstRow[k] = n;
        n += counts[k].lines;
        if (n > std::numeric_limits<int>::max() - 2 - static_cast<long long>(startLine))
            return std::nullopt;
        switch (counts[k].stop) {
        case ChunkCount::Stop::None:
            break;
        case ChunkCount::Stop::EndMarker:
            markerChunk = k;
            break;
        case ChunkCount::Stop::BadEncoding:
            return LineRefusal(DataErrorCode::BadEncoding, path, startLine + static_cast<int>(n) + 1);
        case ChunkCount::Stop::Unwalkable:
            return std::nullopt;
        }
    }
    if (markerChunk == chunks)
        return FileRefusal(DataErrorCode::NoEndMarker, path, {std::to_string(startLine)});
    if (auto ok = TooFewPairs(path, static_cast<int>(n)); !ok)
        return ok.error();

    if (hooks.betweenPasses)
        hooks.betweenPasses();
    *betweenPassesCalled = true;

    // The parsing pass: each chunk's lines into their rows of the data set,
    // then, in the end marker's chunk, the marker. A chunk that no longer
    // holds the lines counted in it has changed.
    const DataError changed = FileRefusal(DataErrorCode::FileChanged, path);
    DataSet data = DataSet::Unset(static_cast<int>(n));
    std::vector<ChunkParse> parses(markerChunk + 1, ChunkParse{true, {}, DecimalCommaWatch(loc)});
    std::atomic<std::size_t> parseStop{markerChunk};
    OnChunks(markerChunk + 1, threads, block.BufferBytes(), [&](std::size_t k, ChunkBuffer& buffer) {
        if (k > parseStop.load())
            return;
        ChunkParse p{true, {}, DecimalCommaWatch(loc)};
        const long long lines = counts[k].lines;
        long long i = 0;
        bool markerSeen = false;
        std::string decoded;
        p.walked = block.Walk(k, buffer, [&](std::string_view raw, bool ascii) {
            if (i == lines) {
                markerSeen = k == markerChunk && !raw.empty() && raw.front() == '/';
                if (!markerSeen)
                    p.parsed = changed;
                return false;
            }
            // The line as the line reader hands it on: an ASCII line as it
            // is, any other decoded from code page 932.
            std::string_view line = raw;
            if (!ascii && !IsAscii(raw)) {
                std::optional<std::string> utf8 = Cp932ToUtf8(raw);
                if (!utf8) {
                    p.parsed = changed;
                    return false;
                }
                decoded = std::move(*utf8);
                line = decoded;
            }
            const long long row = firstRow[k] + i;
            const int lineNumber = startLine + static_cast<int>(row) + 1;
            double* xy = data.row(static_cast<int>(row));
            p.parsed = ParseLine(path, lineNumber, line, loc, xy);
            if (!p.parsed)
                return false;
            p.watch.See(lineNumber, line, xy);
            ++i;
            return true;
        });
        if (p.walked && p.parsed && (i != lines || (k == markerChunk && !markerSeen)))
            p.parsed = changed;
        if (p.walked && p.parsed)
            data.PointRows(static_cast<int>(firstRow[k]), static_cast<int>(firstRow[k] + lines));
        const bool stops = !p.walked || !p.parsed;
        parses[k] = std::move(p);
        if (stops)
            StopAt(parseStop, k);
    });
    for (std::size_t k = 0; k <= markerChunk; ++k) {
        if (!parses[k].walked)
            return std::nullopt;
        if (!parses[k].parsed)
            return parses[k].parsed.error();
    }
    for (std::size_t k = 0; k <= markerChunk; ++k)
        watch.Follow(parses[k].watch);
    return data;
}

// A regular file: a counting pass, then a parsing pass over the same open
// file into the data set allocated at its exact size. Nothing but the rows is
// kept. A file whose size or modification time moved while it was read gives
// neither a report of data that never existed nor a message about a line it
// cut short: it changed. The passes go over the data block's chunks on the
// workers unless the plan asks for the line reader's, which also decide
// where the chunks cannot.
cmmn::Expected<DataSet, DataError> ReadTwice(Cp932LineReader& reader, const std::string& path,
                                             const cmmn::NumberLocale& loc, const char** bom,
                                             DecimalCommaWatch& watch, const ReadHooks& hooks,
                                             const ReadPlan& plan)
{
    if (hooks.opened)
        hooks.opened();
    bool betweenPassesCalled = false;
    std::optional<cmmn::Expected<DataSet, DataError>> chunked;
    if (!plan.oneThread)
        chunked = ReadInChunks(reader, path, loc, bom, watch, hooks, plan, &betweenPassesCalled);
    cmmn::Expected<DataSet, DataError> read = [&]() -> cmmn::Expected<DataSet, DataError> {
        if (chunked)
            return std::move(*chunked);
        if (!plan.oneThread && !reader.Rewind())
            return LineRefusal(DataErrorCode::ReadIncomplete, path, 1, {reader.ErrorText()});
        BlockScan count;
        const auto counted = ReadBlock(reader, path, loc, bom, nullptr, count);
        if (!counted)
            return counted.error();
        if (hooks.betweenPasses && !betweenPassesCalled)
            hooks.betweenPasses();
        return ParsingPass(reader, path, *counted, count.n, loc, watch);
    }();
    if (!reader.Unchanged())
        read = FileRefusal(DataErrorCode::FileChanged, path);
    reader.Close();
    return read;
}

// A pipe, a FIFO or a device: one pass that counts and parses at once, with
// the same order of refusals as the two passes.
cmmn::Expected<DataSet, DataError> ReadOnce(Cp932LineReader& reader, const std::string& path,
                                            const cmmn::NumberLocale& loc, const char** bom,
                                            DecimalCommaWatch& watch)
{
    BlockScan scan;
    const auto counted = ReadBlock(reader, path, loc, bom, &watch, scan);
    reader.Close();
    if (!counted)
        return counted.error();
    if (!scan.parsed)
        return scan.parsed.error();
    return DataSet::Taken(std::move(scan.xy));
}

// The refusal of the reading, or in its place what the file's first bytes
// tell more plainly: a byte-order mark before the start marker, UTF-16 text,
// a table without markers. A file that changed while it was read keeps that
// refusal: its first bytes may be another version's.
DataError Explained(DataError error, const std::string& path, const Cp932LineReader& reader, const char* bom)
{
    if (error.code == DataErrorCode::FileChanged)
        return error;
    // Whatever else went wrong, it followed from reading the data after the
    // wrong marker line, or from reading UTF-16 as code page 932.
    if (bom != nullptr)
        return MakeDataError(DataErrorCode::ByteOrderMark, 1, {path, bom});
    if (LooksLikeUtf16(reader.Start()))
        return FileRefusal(DataErrorCode::Utf16Text, path);
    const bool wholeFile = reader.Start().size() < Cp932LineReader::kStartBytes;
    if (error.code == DataErrorCode::NoStartMarker && LooksLikeTable(reader.Start(), wholeFile))
        return FileRefusal(DataErrorCode::NoStartMarkerTable, path);
    return error;
}

}  // namespace

cmmn::Expected<DataFile, DataError> ReadDataFile(const std::string& path, const cmmn::NumberLocale& loc)
{
    return ReadDataFile(path, loc, ReadHooks{}, ReadPlan{});
}

cmmn::Expected<DataFile, DataError> ReadDataFile(const std::string& path, const cmmn::NumberLocale& loc,
                                                 const ReadHooks& hooks)
{
    return ReadDataFile(path, loc, hooks, ReadPlan{});
}

cmmn::Expected<DataFile, DataError> ReadDataFile(const std::string& path, const cmmn::NumberLocale& loc,
                                                 const ReadHooks& hooks, const ReadPlan& plan)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        return FileRefusal(DataErrorCode::Folder, path);
    }
    Cp932LineReader reader;
    if (const auto opened = OpenData(reader, path); !opened)
        return opened.error();
    const char* bom = nullptr;
    DecimalCommaWatch watch(loc);
    auto read = reader.IsRegularFile() ? ReadTwice(reader, path, loc, &bom, watch, hooks, plan)
                                       : ReadOnce(reader, path, loc, &bom, watch);
    if (!read)
        return Explained(read.error(), path, reader, bom);

    DataFile file{path, std::move(*read), {}};
    file.summary = Summarise(file.data);
    if (auto checked = CheckSummary(path, file.data, file.summary); !checked)
        return checked.error();
    if (auto notice = watch.Notice(path, loc))
        file.notices.push_back(std::move(*notice));
    return file;
}

}  // namespace Kestrane
