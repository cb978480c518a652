#include "input/ReadTable.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <utility>

#include "cmmn/SystemError.h"
#include "input/ColumnChoice.h"
#include "input/TableFields.h"
#include "text/Cp932.h"
#include "text/Utf16.h"
#include "text/Utf8.h"

namespace Kestrane {

namespace {

// A million pairs with an id column take about 18 MB, so this holds some
// fourteen million; the table is held as its text, no longer than the file,
// beside the pairs read from it, so a larger file would only exhaust memory.
// The marker reader limits a pipe the same way.
constexpr std::uintmax_t kMaximumTableBytes = 256u * 1024u * 1024u;

// The whole file's bytes, or the refusal. A regular file
// is read into a buffer of its size, so the buffer never grows past it.
cmmn::Expected<void, DataError> ReadBytes(const std::string& path, std::string& bytes)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        return MakeDataError(DataErrorCode::TableFolder, 0, {path});
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // The same words as for a marker file, with the system's reason.
        return MakeDataError(DataErrorCode::CannotRead, 0,
                             {path, cmmn::SystemErrorText(errno != 0 ? errno : EIO)});
    }
    if (const std::uintmax_t size = std::filesystem::file_size(path, ec); !ec) {
        if (size > kMaximumTableBytes) {
            return MakeDataError(DataErrorCode::TableTooLarge, 0, {path});
        }
        bytes.reserve(static_cast<std::size_t>(size));
    }
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > kMaximumTableBytes) {
            return MakeDataError(DataErrorCode::TableTooLarge, 0, {path});
        }
    }
    if (in.bad()) {
        return MakeDataError(DataErrorCode::TableCannotRead, 0, {path});
    }
    return {};
}

// Turns the file's bytes into UTF-8 text without a byte-order mark: UTF-16
// after its mark, the bytes themselves when they are valid UTF-8, else
// their decoding as code page 932.
cmmn::Expected<void, DataError> DecodeText(const std::string& path, std::string& bytes)
{
    const std::string_view start = std::string_view(bytes).substr(0, 2);
    if (start == kUtf16LeMark || start == kUtf16BeMark) {
        const bool bigEndian = start == kUtf16BeMark;
        if (!Utf16ToUtf8(std::string_view(bytes).substr(2), bigEndian, bytes))
            return MakeDataError(DataErrorCode::TableBadUtf16, 0,
                                 {path, bigEndian ? "UTF-16 BE" : "UTF-16 LE"});
        return {};
    }
    if (std::string_view(bytes).substr(0, kUtf8Mark.size()) == kUtf8Mark)
        bytes.erase(0, kUtf8Mark.size());
    else if (LooksLikeUnmarkedUtf16(bytes))
        return MakeDataError(DataErrorCode::TableUtf16NoMark, 0, {path});
    if (IsUtf8(bytes))
        return {};
    std::optional<std::string> decoded = Cp932ToUtf8(bytes);
    if (!decoded)
        return MakeDataError(DataErrorCode::TableNotText, 0, {path});
    bytes = std::move(*decoded);
    return {};
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Whether `delimiter` occurs outside quotes in the first row that holds
// anything but spaces. A quote opens only at the start of a field, where
// nothing but blanks follows the row's start or a tab, semicolon or comma,
// as the cutter opens it whichever of them turns out to be the delimiter.
bool FirstRowHolds(std::string_view text, char delimiter)
{
    bool quoted = false, fieldStart = true, content = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (c == delimiter) {
            return true;
        } else if (c == '"' && fieldStart) {
            quoted = true;
            fieldStart = false;
            content = true;
        } else if (c == '\n' || c == '\r') {
            if (content)
                return false;
            fieldStart = true;
        } else if (c == '\t' || c == ';' || c == ',') {
            fieldStart = true;
            content = true;
        } else if (c != ' ') {
            fieldStart = false;
            content = true;
        }
    }
    return false;
}

// The delimiter by the first row that holds anything: tab where it has one
// outside quotes, else semicolon where it has one, else comma.
char DetectDelimiter(std::string_view text)
{
    if (FirstRowHolds(text, '\t'))
        return '\t';
    return FirstRowHolds(text, ';') ? ';' : ',';
}

struct CutRows {
    bool lineEndsInFields = false;
    int rows = 0;       // rows that are not blank
    int widest = 0;     // the most fields of a row
    int openQuote = 0;  // line of a quote that never closes, 0 when none
    int tooWide = 0;    // line of a row of more than kMaximumTableColumns fields, 0 when none
};

// Cuts the text into fields in place: fields at the delimiter, rows at CR LF,
// LF or CR outside quotes. A quote opens a field only at its start (after
// blanks) and keeps delimiters, line ends and doubled quotes (as one) inside
// it; blanks around a field that is not quoted are dropped. Each field's
// bytes move to the front of the text followed by kFieldEnd or kRowEnd, and
// the text never outgrows what has been read: the quotes, the blanks and a
// CR LF take at least the place of what replaces them.
CutRows CutText(std::string& s, char delimiter)
{
    CutRows cut;
    std::size_t r = 0, w = 0;  // read and write positions, w <= r
    std::size_t fieldStart = 0;
    bool fieldQuoted = false;  // the field began with a quote, so blanks are kept
    bool lastEmpty = false;    // the field ended last is empty
    int fields = 0;            // fields of the row ended so far
    int line = 1, rowLine = 1;
    const auto endField = [&](bool atEnd, char end) {
        if (!fieldQuoted)
            while (w > fieldStart && IsBlank(s[w - 1]))
                --w;
        lastEmpty = w == fieldStart;
        if (!atEnd)
            s[w++] = end;
        fieldStart = w;
        fieldQuoted = false;
        if (++fields > kMaximumTableColumns && cut.tooWide == 0)
            cut.tooWide = rowLine;
    };
    const auto endRow = [&] {
        if (fields > 1 || !lastEmpty) {
            ++cut.rows;
            cut.widest = std::max(cut.widest, fields);
        }
        fields = 0;
    };
    while (r < s.size() && cut.tooWide == 0) {
        const char c = s[r];
        if (c == '"' && !fieldQuoted && w == fieldStart) {
            const int quoteLine = line;
            fieldQuoted = true;
            ++r;
            for (;;) {
                if (r >= s.size()) {
                    cut.openQuote = quoteLine;
                    return cut;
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
                if (s[r] == '\n' || (s[r] == '\r' && (r + 1 >= s.size() || s[r + 1] != '\n'))) {
                    ++line;
                    cut.lineEndsInFields = true;
                }
                s[w++] = s[r++];
            }
            continue;
        }
        if (c == delimiter) {
            endField(false, Table::kFieldEnd);
            ++r;
        } else if (c == '\r' || c == '\n') {
            endField(false, Table::kRowEnd);
            endRow();
            r += (c == '\r' && r + 1 < s.size() && s[r + 1] == '\n') ? 2 : 1;
            rowLine = ++line;
        } else if (IsBlank(c) && w == fieldStart && !fieldQuoted) {
            ++r;
        } else {
            s[w++] = c;
            ++r;
        }
    }
    if (cut.tooWide == 0 && (w > fieldStart || fieldQuoted || fields > 0)) {
        endField(true, Table::kRowEnd);
        endRow();
    }
    s.resize(w);
    return cut;
}

// The columns whose first value present is a number, ascending.
std::vector<int> NumericColumns(const Table& table)
{
    enum Kind : char { Open, Number, Text };
    std::vector<Kind> kinds(static_cast<std::size_t>(table.columns), Open);
    int open = table.columns;
    TableRows rows(table);
    while (open > 0 && rows.Next()) {
        for (int c = 0; c < rows.Count(); ++c) {
            Kind& kind = kinds[static_cast<std::size_t>(c)];
            const std::string_view field = rows.Field(c);
            if (kind != Open || IsMissing(field))
                continue;
            kind = AnyNumber(field) ? Number : Text;
            --open;
        }
    }
    std::vector<int> numeric;
    for (int c = 0; c < table.columns; ++c)
        if (kinds[static_cast<std::size_t>(c)] == Number)
            numeric.push_back(c);
    return numeric;
}

// The columns whose fields in the first row decide whether it is a header:
// those of x and y, as asked for or by default, else every column of
// numbers.
std::vector<int> DecidingColumns(const Table& table, std::string_view wanted,
                                 std::shared_ptr<const ColumnChoice>* computed)
{
    if (!wanted.empty()) {
        if (const auto chosen = ChooseColumns(table, wanted))
            return {chosen.value()[0], chosen.value()[1]};
    }
    *computed = std::make_shared<const ColumnChoice>(DefaultColumns(table));
    const ColumnChoice& choice = **computed;
    if (choice.candidates.size() >= 2)
        return {choice.columns[0], choice.columns[1]};
    return table.numericColumns;
}

// Takes the first of the table's `rows` rows for its header where its fields
// in the deciding columns are names, and for data where they are numbers
// (or missing); refuses a first row that holds both.
cmmn::Expected<void, DataError> DecideHeader(Table& table, int rows, std::string_view wanted)
{
    table.rows = rows;
    if (rows >= 2) {
        TableRows first(table);
        first.Next();
        for (int c = 0; c < first.Count(); ++c)
            table.header.emplace_back(first.Field(c));
        table.bodyStart = first.NextStart();
        table.bodyLine = first.NextLine();
        table.rows = rows - 1;
        table.numericColumns = NumericColumns(table);
        std::optional<std::string_view> number, name;
        std::shared_ptr<const ColumnChoice> computed;
        for (int c : DecidingColumns(table, wanted, &computed)) {
            const std::string_view field = first.Field(c);
            if (IsMissing(field))
                continue;
            std::optional<std::string_view>& kind = AnyNumber(field) ? number : name;
            if (!kind)
                kind = field;
        }
        if (number && name) {
            return MakeDataError(
                DataErrorCode::TableFirstRowMixed, first.Line(),
                {table.path, std::to_string(first.Line()), std::string(*number), std::string(*name)});
        }
        if (name) {
            // The table stays as it was decided on: its default choice is
            // that one.
            table.defaultChoice = std::move(computed);
            return {};
        }
        table.header.clear();
        table.bodyStart = 0;
        table.bodyLine = 1;
        table.rows = rows;
    }
    table.numericColumns = NumericColumns(table);
    return {};
}

}  // namespace

cmmn::Expected<Table, DataError> ReadTable(const std::string& path, std::string_view wanted)
{
    Table table;
    table.path = path;
    if (const auto read = ReadBytes(path, table.text); !read)
        return read.error();
    if (const auto decoded = DecodeText(path, table.text); !decoded)
        return decoded.error();

    table.delimiter = DetectDelimiter(table.text);
    const CutRows cut = CutText(table.text, table.delimiter);
    if (cut.openQuote > 0)
        return MakeDataError(DataErrorCode::TableOpenQuote, cut.openQuote,
                             {path, std::to_string(cut.openQuote)});
    if (cut.tooWide > 0) {
        return MakeDataError(DataErrorCode::TableTooManyColumns, cut.tooWide,
                             {path, std::to_string(cut.tooWide), std::to_string(kMaximumTableColumns)});
    }
    table.columns = cut.widest;
    table.lineEndsInFields = cut.lineEndsInFields;
    if (const auto decided = DecideHeader(table, cut.rows, wanted); !decided)
        return decided.error();
    return table;
}

}  // namespace Kestrane
