#include "analysis/TableReader.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include "report/Cp932.h"

namespace Kestrane {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A million pairs with an id column take about 18 MB, so this holds some
// fourteen million; the whole table is held while it is read, at about
// twice its size with the rows' bookkeeping, so a larger file would only
// exhaust memory. The marker reader limits a pipe the same way.
constexpr std::uintmax_t kMaximumTableBytes = 256u * 1024u * 1024u;

const cmmn::NumberLocale kFullStop{"C", ".", "-"};
const cmmn::NumberLocale kComma{"C", ",", "-"};

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// Well-formed UTF-8: shortest forms only, no surrogates, nothing above
// U+10FFFF.
bool IsUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            if (b == 0xE0)
                low = 0xA0;
            if (b == 0xED)
                high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            if (b == 0xF0)
                low = 0x90;
            if (b == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (s.size() - i <= extra)
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF))
                return false;
        }
        i += extra + 1;
    }
    return true;
}

// The whole file's bytes; false with the refusal in *error.
bool ReadBytes(const std::string& path, std::string& bytes, DataError* error)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        *error = MakeDataError(DataErrorCode::TableFolder, 0, {path});
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = MakeDataError(DataErrorCode::TableCannotOpen, 0, {path});
        return false;
    }
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > kMaximumTableBytes) {
            *error = MakeDataError(DataErrorCode::TableTooLarge, 0, {path});
            return false;
        }
    }
    if (in.bad()) {
        *error = MakeDataError(DataErrorCode::TableCannotRead, 0, {path});
        return false;
    }
    return true;
}

// Turns the file's bytes into UTF-8 text without a byte-order mark: the
// bytes themselves when they are valid UTF-8, else their decoding as code
// page 932; false when they are neither.
bool DecodeText(std::string& bytes)
{
    if (std::string_view(bytes).substr(0, kByteOrderMark.size()) == kByteOrderMark)
        bytes.erase(0, kByteOrderMark.size());
    if (IsUtf8(bytes))
        return true;
    std::optional<std::string> decoded = Cp932ToUtf8(bytes);
    if (!decoded)
        return false;
    bytes = std::move(*decoded);
    return true;
}

// The delimiter by the first line that holds anything: tab where it has one
// outside quotes, else semicolon where it has one, else comma. A comma in a
// semicolon table is a decimal comma, one in a tab table is text.
char DetectDelimiter(std::string_view text)
{
    bool quoted = false, tab = false, semicolon = false, content = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            content = true;
        } else if (!quoted && (c == '\n' || c == '\r')) {
            if (content)
                break;
        } else if (!quoted) {
            tab = tab || c == '\t';
            semicolon = semicolon || c == ';';
            content = content || c != ' ';
        }
    }
    return tab ? '\t' : semicolon ? ';' : ',';
}

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool OnlyBlanks(std::string_view s)
{
    return TrimBlanks(s).empty();
}

// Cuts table.text into records in place: fields at the delimiter, records at
// CR LF, LF or CR outside quotes. A quoted field keeps delimiters, line ends
// and doubled quotes (as one) inside it. Each field's bytes move to the
// front of the text, which never outgrows what has been read, as unquoting
// only shortens it. Rows with nothing but blanks are no records. The line
// number of a quote that never closes goes to *openQuote.
void CutRecords(Table& table, int* openQuote)
{
    std::string& s = table.text;
    const char delimiter = table.delimiter;
    std::size_t r = 0, w = 0;  // read and write positions, w <= r
    std::size_t fieldStart = 0;
    bool fieldQuoted = false;  // the field began with a quote, so blanks are kept
    int line = 1;
    TableRecord record{1, 0, 0};
    const auto endField = [&] {
        std::string_view field(s.data() + fieldStart, w - fieldStart);
        if (!fieldQuoted)
            field = TrimBlanks(field);
        const auto offset = static_cast<std::size_t>(field.data() - s.data());
        table.fields.push_back(
            {static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(field.size())});
        ++record.count;
        fieldStart = w;
        fieldQuoted = false;
    };
    const auto endRecord = [&] {
        endField();
        if (record.count == 1 && table.fields.back().size == 0)
            table.fields.pop_back();
        else
            table.records.push_back(record);
        record = TableRecord{line, static_cast<std::uint32_t>(table.fields.size()), 0};
    };
    while (r < s.size()) {
        const char c = s[r];
        if (c == '"' && !fieldQuoted && OnlyBlanks(std::string_view(s.data() + fieldStart, w - fieldStart))) {
            const int quoteLine = line;
            w = fieldStart;
            fieldQuoted = true;
            ++r;
            for (;;) {
                if (r >= s.size()) {
                    *openQuote = quoteLine;
                    return;
                }
                if (s[r] == '"') {
                    if (r + 1 < s.size() && s[r + 1] == '"') {
                        s[w++] = '"';
                        r += 2;
                        continue;
                    }
                    ++r;
                    break;
                }
                if (s[r] == '\n' || (s[r] == '\r' && (r + 1 >= s.size() || s[r + 1] != '\n')))
                    ++line;
                s[w++] = s[r++];
            }
            continue;
        }
        if (c == delimiter) {
            endField();
            ++r;
        } else if (c == '\r' || c == '\n') {
            r += (c == '\r' && r + 1 < s.size() && s[r + 1] == '\n') ? 2 : 1;
            ++line;
            endRecord();
        } else {
            s[w++] = c;
            ++r;
        }
    }
    if (w > fieldStart || fieldQuoted || record.count > 0)
        endRecord();
    s.resize(w);
}

bool IsMissing(std::string_view field)
{
    return field.empty() || field == "NA" || field == ".";
}

bool IsNumber(std::string_view field, const cmmn::NumberLocale& loc)
{
    return cmmn::ParseNumber(field, loc).has_value();
}

// Text (neither missing nor a number) in some column of the first row, where
// the first value present below it is a number: the first row names the
// columns.
bool FirstRowIsHeader(const Table& table, const cmmn::NumberLocale& loc)
{
    const std::vector<TableRecord>& records = table.records;
    if (records.size() < 2)
        return false;
    const TableRecord& first = records.front();
    for (int c = 0; c < static_cast<int>(first.count); ++c) {
        const std::string_view name = table.Field(first, c);
        if (IsMissing(name) || IsNumber(name, loc))
            continue;
        for (std::size_t r = 1; r < records.size(); ++r) {
            const std::string_view below = table.Field(records[r], c);
            if (IsMissing(below))
                continue;
            if (IsNumber(below, loc))
                return true;
            break;
        }
    }
    return false;
}

// Numbers written with the comma: a semicolon table holding a field that only
// the comma makes a number.
bool UsesDecimalComma(const Table& table)
{
    for (const TableField& f : table.fields) {
        const std::string_view field(table.text.data() + f.offset, f.size);
        if (field.find(',') != std::string_view::npos && IsNumber(field, kComma))
            return true;
    }
    return false;
}

// Column c (0-based) by a header name, or else by a 1-based number.
std::optional<int> ColumnNamed(const Table& table, std::string_view name)
{
    const auto it = std::find(table.header.begin(), table.header.end(), name);
    if (it != table.header.end())
        return static_cast<int>(it - table.header.begin());
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    if (name.size() > 9)
        return std::nullopt;
    const int number = std::stoi(std::string(name));
    if (number < 1 || number > table.columns)
        return std::nullopt;
    return number - 1;
}

std::string ColumnList(const Table& table)
{
    std::string list;
    for (int c = 0; c < table.columns; ++c) {
        if (c > 0)
            list += ", ";
        list += table.header.empty() ? std::to_string(c + 1) : Quoted(ColumnLabel(table, c));
    }
    return list;
}

}  // namespace

std::string_view Table::Field(const TableRecord& record, int column) const
{
    if (column < 0 || static_cast<std::uint32_t>(column) >= record.count)
        return {};
    const TableField& f = fields[record.first + static_cast<std::uint32_t>(column)];
    return std::string_view(text.data() + f.offset, f.size);
}

DataFormat FormatOfPath(std::string_view path)
{
    if (path.size() < 4)
        return DataFormat::Marker;
    std::string ext(path.substr(path.size() - 4));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ext == ".csv" || ext == ".tsv" ? DataFormat::Table : DataFormat::Marker;
}

cmmn::Expected<Table, DataError> ReadTable(const std::string& path)
{
    Table table;
    table.path = path;
    DataError error;
    if (!ReadBytes(path, table.text, &error))
        return error;
    if (!DecodeText(table.text))
        return MakeDataError(DataErrorCode::TableNotText, 0, {path});

    table.delimiter = DetectDelimiter(table.text);
    int openQuote = 0;
    CutRecords(table, &openQuote);
    if (openQuote > 0)
        return MakeDataError(DataErrorCode::TableOpenQuote, openQuote, {path, std::to_string(openQuote)});
    table.decimalComma = table.delimiter == ';' && UsesDecimalComma(table);
    const cmmn::NumberLocale& loc = table.decimalComma ? kComma : kFullStop;
    if (FirstRowIsHeader(table, loc)) {
        const TableRecord& first = table.records.front();
        for (int c = 0; c < static_cast<int>(first.count); ++c)
            table.header.emplace_back(table.Field(first, c));
        table.records.erase(table.records.begin());
    }

    table.columns = static_cast<int>(table.header.size());
    for (const TableRecord& record : table.records)
        table.columns = std::max(table.columns, static_cast<int>(record.count));
    // A number with the other decimal separator still makes a column of
    // numbers, so that it is refused by name rather than passed over.
    const cmmn::NumberLocale& other = table.decimalComma ? kFullStop : kComma;
    for (int c = 0; c < table.columns; ++c) {
        for (const TableRecord& record : table.records) {
            const std::string_view field = table.Field(record, c);
            if (IsMissing(field))
                continue;
            if (IsNumber(field, loc) || IsNumber(field, other))
                table.numericColumns.push_back(c);
            break;
        }
    }
    return table;
}

std::string ColumnLabel(const Table& table, int column)
{
    const auto c = static_cast<std::size_t>(column);
    if (c < table.header.size() && !table.header[c].empty())
        return table.header[c];
    return "column " + std::to_string(column + 1);
}

cmmn::Expected<std::array<int, 2>, DataError> ChooseColumns(const Table& table, std::string_view wanted)
{
    if (wanted.empty()) {
        if (table.numericColumns.size() < 2) {
            if (table.numericColumns.size() == 1)
                return MakeDataError(DataErrorCode::TableOneColumn, 0, {table.path});
            return MakeDataError(DataErrorCode::TableTooFewColumns, 0,
                                 {table.path, std::to_string(table.numericColumns.size())});
        }
        return std::array<int, 2>{table.numericColumns[0], table.numericColumns[1]};
    }
    const std::size_t comma = wanted.find(',');
    if (comma == std::string_view::npos || wanted.find(',', comma + 1) != std::string_view::npos) {
        return MakeDataError(DataErrorCode::TableColumnsNotTwo, 0, {table.path, std::string(wanted)});
    }
    std::array<int, 2> columns{};
    const std::string_view names[2] = {wanted.substr(0, comma), wanted.substr(comma + 1)};
    for (int k = 0; k < 2; ++k) {
        const std::optional<int> c = ColumnNamed(table, names[k]);
        if (!c) {
            return MakeDataError(DataErrorCode::TableNoSuchColumn, 0,
                                 {table.path, std::string(names[k]), ColumnList(table)});
        }
        columns[static_cast<std::size_t>(k)] = *c;
    }
    if (columns[0] == columns[1])
        return MakeDataError(DataErrorCode::TableSameColumn, 0, {table.path, std::string(names[0])});
    return columns;
}

cmmn::Expected<TablePairs, DataError> TableDataFile(const Table& table, const std::array<int, 2>& columns)
{
    const cmmn::NumberLocale& loc = table.decimalComma ? kComma : kFullStop;
    int n = 0;
    int dropped = 0;
    std::vector<int> droppedLines;
    for (const TableRecord& record : table.records) {
        if (IsMissing(table.Field(record, columns[0])) || IsMissing(table.Field(record, columns[1]))) {
            ++dropped;
            if (droppedLines.size() < kDroppedLinesKept)
                droppedLines.push_back(record.line);
        } else {
            ++n;
        }
    }
    if (n < kMinimumPairs) {
        const std::string x = ColumnLabel(table, columns[0]), y = ColumnLabel(table, columns[1]);
        const std::string least = std::to_string(kMinimumPairs);
        if (n == 1)
            return MakeDataError(DataErrorCode::TableOnePair, 0, {table.path, x, y, least});
        return MakeDataError(DataErrorCode::TableTooFewPairs, 0,
                             {table.path, std::to_string(n), x, y, least});
    }

    TablePairs pairs{DataFile{table.path, DataSet(n), {}}, dropped, std::move(droppedLines)};
    int i = 0;
    for (const TableRecord& record : table.records) {
        const std::string_view fx = table.Field(record, columns[0]);
        const std::string_view fy = table.Field(record, columns[1]);
        if (IsMissing(fx) || IsMissing(fy))
            continue;
        double* row = pairs.file.data.row(i++);
        for (int k = 0; k < 2; ++k) {
            const std::string_view field = k == 0 ? fx : fy;
            const std::optional<double> v = cmmn::ParseNumber(field, loc);
            if (!v) {
                // With a hint where only the decimal separator is wrong.
                DataErrorCode code = DataErrorCode::TableNotANumber;
                if (IsNumber(field, table.decimalComma ? kFullStop : kComma))
                    code = table.decimalComma ? DataErrorCode::TableNotANumberComma
                                              : DataErrorCode::TableNotANumberPoint;
                return MakeDataError(code, record.line,
                                     {table.path, std::to_string(record.line), std::string(field),
                                      ColumnLabel(table, columns[static_cast<std::size_t>(k)])});
            }
            row[k] = *v;
        }
    }
    pairs.file.summary = Summarise(pairs.file.data);
    if (auto checked = CheckSummary(table.path, pairs.file.data, pairs.file.summary); !checked)
        return checked.error();
    return pairs;
}

DataError DroppedRowsNotice(const TablePairs& pairs)
{
    const std::string n = std::to_string(pairs.file.data.n());
    if (pairs.dropped == 1)
        return MakeDataError(DataErrorCode::RowLeftOut, 0, {pairs.file.path, n});
    return MakeDataError(DataErrorCode::RowsLeftOut, 0, {pairs.file.path, std::to_string(pairs.dropped), n});
}

cmmn::Expected<TablePairs, DataError> ReadTableFile(const std::string& path, std::string_view columns)
{
    auto table = ReadTable(path);
    if (auto* error = std::get_if<DataError>(&table))
        return *error;
    const Table& read = std::get<Table>(table);
    const auto chosen = ChooseColumns(read, columns);
    if (const auto* error = std::get_if<DataError>(&chosen))
        return *error;
    return TableDataFile(read, std::get<std::array<int, 2>>(chosen));
}

}  // namespace Kestrane
