#include "analysis/TableReader.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>

#include "report/Cp932.h"

namespace Kestrane {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A table of ten million pairs with long numbers is about 400 MB; a file
// beyond this is no table of pairs, and holding it whole would only exhaust
// memory.
constexpr std::uintmax_t kMaximumTableBytes = 1024u * 1024u * 1024u;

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

// UTF-8 text without its byte-order mark: the bytes themselves when they are
// valid UTF-8, else their decoding as code page 932.
std::optional<std::string> DecodeText(std::string_view bytes)
{
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        bytes.remove_prefix(kByteOrderMark.size());
    if (IsUtf8(bytes))
        return std::string(bytes);
    return Cp932ToUtf8(bytes);
}

// Tab, else semicolon, else comma: the first of them found outside quotes on
// the first line that holds anything.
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

// Cuts the text into records: fields at the delimiter, records at CR LF, LF
// or CR outside quotes. A quoted field keeps delimiters, line ends and
// doubled quotes (as one) inside it. Rows with nothing but blanks are no
// records. The line number of a quote that never closes goes to *openQuote.
std::vector<TableRecord> CutRecords(std::string_view text, char delimiter, int* openQuote)
{
    std::vector<TableRecord> records;
    TableRecord record;
    std::string field;
    bool fieldQuoted = false;  // the field began with a quote, so blanks are kept
    int line = 1;
    record.line = 1;
    const auto endField = [&] {
        record.fields.push_back(fieldQuoted ? field : std::string(TrimBlanks(field)));
        field.clear();
        fieldQuoted = false;
    };
    const auto endRecord = [&] {
        endField();
        const bool blank = record.fields.size() == 1 && record.fields[0].empty();
        if (!blank)
            records.push_back(std::move(record));
        record = TableRecord{};
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"' && TrimBlanks(field).empty() && !fieldQuoted) {
            const int quoteLine = line;
            field.clear();
            fieldQuoted = true;
            ++i;
            for (;;) {
                if (i >= text.size()) {
                    *openQuote = quoteLine;
                    return records;
                }
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
                    ++line;
                field += text[i++];
            }
            continue;
        }
        if (c == delimiter) {
            endField();
            ++i;
        } else if (c == '\r' || c == '\n') {
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            endRecord();
            ++line;
            record.line = line;
        } else {
            field += c;
            ++i;
        }
    }
    if (!field.empty() || fieldQuoted || !record.fields.empty())
        endRecord();
    return records;
}

bool IsMissing(std::string_view field)
{
    return field.empty() || field == "NA" || field == ".";
}

bool IsNumber(std::string_view field, const cmmn::NumberLocale& loc)
{
    return cmmn::ParseNumber(field, loc).has_value();
}

// The field of a column, or "" (missing) where the row is shorter.
std::string_view FieldOf(const TableRecord& record, int column)
{
    const auto c = static_cast<std::size_t>(column);
    return c < record.fields.size() ? std::string_view(record.fields[c]) : std::string_view();
}

// Text (neither missing nor a number) in some column of the first row, where
// the first value present below it is a number: the first row names the
// columns.
bool FirstRowIsHeader(const std::vector<TableRecord>& records, const cmmn::NumberLocale& loc)
{
    if (records.size() < 2)
        return false;
    const TableRecord& first = records.front();
    for (std::size_t c = 0; c < first.fields.size(); ++c) {
        const std::string_view name = first.fields[c];
        if (IsMissing(name) || IsNumber(name, loc))
            continue;
        for (std::size_t r = 1; r < records.size(); ++r) {
            const std::string_view below = FieldOf(records[r], static_cast<int>(c));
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
bool UsesDecimalComma(const std::vector<TableRecord>& records)
{
    for (const TableRecord& record : records)
        for (const std::string& field : record.fields)
            if (field.find(',') != std::string::npos && IsNumber(field, kComma))
                return true;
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

std::variant<Table, DataError> ReadTable(const std::string& path)
{
    std::string bytes;
    DataError error;
    if (!ReadBytes(path, bytes, &error))
        return error;
    const std::optional<std::string> text = DecodeText(bytes);
    if (!text)
        return MakeDataError(DataErrorCode::TableNotText, 0, {path});

    Table table;
    table.path = path;
    table.delimiter = DetectDelimiter(*text);
    int openQuote = 0;
    table.records = CutRecords(*text, table.delimiter, &openQuote);
    if (openQuote > 0)
        return MakeDataError(DataErrorCode::TableOpenQuote, openQuote, {path, std::to_string(openQuote)});
    table.decimalComma = table.delimiter == ';' && UsesDecimalComma(table.records);
    const cmmn::NumberLocale& loc = table.decimalComma ? kComma : kFullStop;
    if (FirstRowIsHeader(table.records, loc)) {
        table.header = std::move(table.records.front().fields);
        table.records.erase(table.records.begin());
    }

    table.columns = static_cast<int>(table.header.size());
    for (const TableRecord& record : table.records)
        table.columns = std::max(table.columns, static_cast<int>(record.fields.size()));
    // A number with the other decimal separator still makes a column of
    // numbers, so that it is refused by name rather than passed over.
    const cmmn::NumberLocale& other = table.decimalComma ? kFullStop : kComma;
    for (int c = 0; c < table.columns; ++c) {
        for (const TableRecord& record : table.records) {
            const std::string_view field = FieldOf(record, c);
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

std::variant<std::array<int, 2>, DataError> ChooseColumns(const Table& table, std::string_view spec)
{
    if (spec.empty()) {
        if (table.numericColumns.size() < 2) {
            if (table.numericColumns.size() == 1)
                return MakeDataError(DataErrorCode::TableOneColumn, 0, {table.path});
            return MakeDataError(DataErrorCode::TableTooFewColumns, 0,
                                 {table.path, std::to_string(table.numericColumns.size())});
        }
        return std::array<int, 2>{table.numericColumns[0], table.numericColumns[1]};
    }
    const std::size_t comma = spec.find(',');
    if (comma == std::string_view::npos || spec.find(',', comma + 1) != std::string_view::npos) {
        return MakeDataError(DataErrorCode::TableColumnsNotTwo, 0, {table.path, std::string(spec)});
    }
    std::array<int, 2> columns{};
    const std::string_view names[2] = {spec.substr(0, comma), spec.substr(comma + 1)};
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

std::variant<TablePairs, DataError> TableDataFile(const Table& table, const std::array<int, 2>& columns)
{
    const cmmn::NumberLocale& loc = table.decimalComma ? kComma : kFullStop;
    int n = 0;
    int dropped = 0;
    for (const TableRecord& record : table.records) {
        if (IsMissing(FieldOf(record, columns[0])) || IsMissing(FieldOf(record, columns[1])))
            ++dropped;
        else
            ++n;
    }
    if (n < kMinimumPairs) {
        const std::string x = ColumnLabel(table, columns[0]), y = ColumnLabel(table, columns[1]);
        const std::string least = std::to_string(kMinimumPairs);
        if (n == 1)
            return MakeDataError(DataErrorCode::TableOnePair, 0, {table.path, x, y, least});
        return MakeDataError(DataErrorCode::TableTooFewPairs, 0,
                             {table.path, std::to_string(n), x, y, least});
    }

    TablePairs pairs{DataFile{table.path, DataSet(n), {}}, dropped};
    int i = 0;
    for (const TableRecord& record : table.records) {
        const std::string_view fx = FieldOf(record, columns[0]);
        const std::string_view fy = FieldOf(record, columns[1]);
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
    if (auto bad = CheckSummary(table.path, pairs.file.data, pairs.file.summary))
        return *bad;
    return pairs;
}

DataError DroppedRowsNotice(const TablePairs& pairs)
{
    const std::string n = std::to_string(pairs.file.data.n());
    if (pairs.dropped == 1)
        return MakeDataError(DataErrorCode::RowLeftOut, 0, {pairs.file.path, n});
    return MakeDataError(DataErrorCode::RowsLeftOut, 0, {pairs.file.path, std::to_string(pairs.dropped), n});
}

std::variant<TablePairs, DataError> ReadTableFile(const std::string& path, std::string_view columns)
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
