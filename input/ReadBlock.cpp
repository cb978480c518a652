#include "input/ReadBlock.h"

#include <limits>

#include "input/ParseLine.h"

namespace Kestrane {

namespace {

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

}  // namespace

const char* ByteOrderMarkBeforeSlash(std::string_view head)
{
    using namespace std::string_view_literals;
    if (head.substr(0, 4) == "\xEF\xBB\xBF/"sv)
        return "UTF-8";
    if (head.substr(0, 4) == "\xFF\xFE/\0"sv || head.substr(0, 4) == "\xFE\xFF\0/"sv)
        return "UTF-16";
    return nullptr;
}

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

cmmn::Expected<void, DataError> TooFewPairs(const std::string& path, int n)
{
    if (n >= kMinimumPairs)
        return {};
    const std::string least = std::to_string(kMinimumPairs);
    if (n == 1)
        return FileRefusal(DataErrorCode::OnePair, path, {least});
    return FileRefusal(DataErrorCode::TooFewPairs, path, {std::to_string(n), least});
}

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

}  // namespace Kestrane
