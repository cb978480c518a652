#include "input/DataReader.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "input/ParseLine.h"
#include "input/ReadBlock.h"
#include "input/ReadInChunks.h"
#include "text/LineReader.h"
#include "text/Utf16.h"

namespace Kestrane {

namespace {

cmmn::Expected<void, DataError> OpenData(Cp932LineReader& reader, const std::string& path)
{
    const auto opened = reader.Open(path);
    if (!opened)
        return FileRefusal(DataErrorCode::CannotRead, path, {opened.error()});
    return {};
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
    ChunksRead chunked{std::nullopt, nullptr, watch, false};
    if (!plan.oneThread) {
        chunked = ReadInChunks(reader, path, loc, hooks, plan);
        *bom = chunked.bom;
    }
    cmmn::Expected<DataSet, DataError> read = [&]() -> cmmn::Expected<DataSet, DataError> {
        if (chunked.read) {
            watch = std::move(chunked.watch);
            return std::move(*chunked.read);
        }
        if (!plan.oneThread && !reader.Rewind())
            return LineRefusal(DataErrorCode::ReadIncomplete, path, 1, {reader.ErrorText()});
        BlockScan count;
        const auto counted = ReadBlock(reader, path, loc, bom, nullptr, count);
        if (!counted)
            return counted.error();
        if (hooks.betweenPasses && !chunked.betweenPasses)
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
