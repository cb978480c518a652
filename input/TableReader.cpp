#include "input/TableReader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <utility>

#include "cmmn/SystemError.h"
#include "text/Cp932.h"

namespace Kestrane {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// A million pairs with an id column take about 18 MB, so this holds some
// fourteen million; the table is held as its text, no longer than the file,
// beside the pairs read from it, so a larger file would only exhaust memory.
// The marker reader limits a pipe the same way.
constexpr std::uintmax_t kMaximumTableBytes = 256u * 1024u * 1024u;

// How much of a file without a byte-order mark is looked at for the zero
// bytes of UTF-16.
constexpr std::size_t kUtf16Sample = 64u * 1024u;

const cmmn::NumberLocale kFullStop{"C", ".", "-"};
const cmmn::NumberLocale kComma{"C", ",", "-"};

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// Well-formed UTF-8: shortest forms only, no surrogates, nothing above
// U+10FFFF. Such text never holds the bytes 0xFE and 0xFF.
bool IsUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        // Eight ASCII bytes at a time: none has its high bit set.
        std::uint64_t eight = 0;
        if (s.size() - i >= sizeof eight) {
            std::memcpy(&eight, s.data() + i, sizeof eight);
            if ((eight & 0x8080808080808080u) == 0) {
                i += sizeof eight;
                continue;
            }
        }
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

// UTF-16 code units (the byte-order mark removed) as UTF-8, in a string of
// exactly the size it needs; false where they are not UTF-16: an odd byte at
// the end, or a surrogate without its partner.
bool Utf16ToUtf8(std::string_view units, bool bigEndian, std::string& utf8)
{
    if (units.size() % 2 != 0)
        return false;
    const auto unit = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(units[i]);
        const auto second = static_cast<unsigned char>(units[i + 1]);
        return bigEndian ? static_cast<std::uint32_t>(first << 8 | second)
                         : static_cast<std::uint32_t>(second << 8 | first);
    };
    // The code point at unit i and the units it takes; 0 units where none
    // starts there.
    const auto codePoint = [&](std::size_t i, std::size_t* taken) -> std::uint32_t {
        const std::uint32_t u = unit(i);
        *taken = 0;
        if (u >= 0xDC00 && u <= 0xDFFF)
            return 0;
        if (u < 0xD800 || u > 0xDBFF) {
            *taken = 2;
            return u;
        }
        if (i + 2 >= units.size())
            return 0;
        const std::uint32_t low = unit(i + 2);
        if (low < 0xDC00 || low > 0xDFFF)
            return 0;
        *taken = 4;
        return 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
    };
    std::size_t size = 0;
    for (std::size_t i = 0, taken = 0; i < units.size(); i += taken) {
        const std::uint32_t c = codePoint(i, &taken);
        if (taken == 0)
            return false;
        size += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    }
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0, taken = 0; i < units.size(); i += taken) {
        const std::uint32_t c = codePoint(i, &taken);
        const auto put = [&](std::uint32_t byte) { out.push_back(static_cast<char>(byte)); };
        if (c < 0x80) {
            put(c);
        } else if (c < 0x800) {
            put(0xC0 | c >> 6);
            put(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            put(0xE0 | c >> 12);
            put(0x80 | (c >> 6 & 0x3F));
            put(0x80 | (c & 0x3F));
        } else {
            put(0xF0 | c >> 18);
            put(0x80 | (c >> 12 & 0x3F));
            put(0x80 | (c >> 6 & 0x3F));
            put(0x80 | (c & 0x3F));
        }
    }
    utf8 = std::move(out);
    return true;
}

// Text whose every other byte is mostly zero: the ASCII of UTF-16, which
// passes for UTF-8 with a NUL after (or before) each character. No table in
// UTF-8 or code page 932 holds zero bytes.
bool LooksLikeUtf16(std::string_view bytes)
{
    const std::size_t n = std::min(bytes.size(), kUtf16Sample) & ~std::size_t{1};
    std::size_t zeros[2] = {0, 0};  // at even and at odd offsets
    for (std::size_t i = 0; i < n; ++i)
        if (bytes[i] == '\0')
            ++zeros[i % 2];
    const std::size_t more = std::max(zeros[0], zeros[1]), fewer = std::min(zeros[0], zeros[1]);
    return more > 0 && more * 4 >= n / 2 && fewer * 4 <= more;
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
    if (std::string_view(bytes).substr(0, kByteOrderMark.size()) == kByteOrderMark)
        bytes.erase(0, kByteOrderMark.size());
    else if (LooksLikeUtf16(bytes))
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

bool IsMissing(std::string_view field)
{
    return field.empty() || field == "NA" || field == ".";
}

bool IsNumber(std::string_view field, const cmmn::NumberLocale& loc)
{
    return cmmn::ParseNumber(field, loc).has_value();
}

// A number with either decimal separator, as the columns are found before
// the table's separator is known.
std::optional<double> AnyNumber(std::string_view field)
{
    if (const std::optional<double> v = cmmn::ParseNumber(field, kFullStop))
        return v;
    return cmmn::ParseNumber(field, kComma);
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

// The first column holds 1, 2, ..., n down the n rows, every one present.
// Only the first field of each row is looked at, so the rows are not cut.
bool FirstColumnNumbersTheRows(const Table& table)
{
    const std::string_view text = table.text;
    double i = 0;
    for (std::size_t start = table.bodyStart; start < text.size();) {
        const std::size_t end = std::min(text.find(Table::kRowEnd, start), text.size());
        const std::string_view row = text.substr(start, end - start);
        start = end + 1;
        if (row.empty())
            continue;  // a blank row
        const std::optional<double> v = AnyNumber(row.substr(0, row.find(Table::kFieldEnd)));
        if (!v || !(*v == ++i))
            return false;
    }
    return i > 0;
}

// AnyNumber of a field, read directly where it is an optional minus and at
// most 15 digits, the form of every identifier: such a number is exact in a
// double, so the value is AnyNumber's.
std::optional<double> WholeOrAnyNumber(std::string_view field)
{
    const std::size_t digits = field.size() - (field.front() == '-' ? 1 : 0);
    if (digits == 0 || digits > 15)
        return AnyNumber(field);
    long long whole = 0;
    for (std::size_t i = field.size() - digits; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9')
            return AnyNumber(field);
        whole = whole * 10 + (field[i] - '0');
    }
    return static_cast<double>(field.front() == '-' ? -whole : whole);
}

// Which of `columns` hold distinct whole numbers that run up, or down, with
// the rows, at least three of them, missing fields passed over; *down says
// which way each runs. One walk over the rows for every column.
std::vector<bool> RunningColumns(const Table& table, const std::vector<int>& columns, std::vector<bool>* down)
{
    struct Run {
        double last = 0;
        int count = 0;
        int way = 0;  // +1 up, -1 down, 0 not known yet
        bool broken = false;
    };
    std::vector<Run> runs(columns.size());
    std::size_t open = columns.size();
    // The rows are walked in the text itself, each only as far as the last
    // column asked for: a column that runs makes this walk read every row.
    const std::string_view text = table.text;
    for (std::size_t start = table.bodyStart; open > 0 && start < text.size();) {
        const std::size_t end = std::min(text.find(Table::kRowEnd, start), text.size());
        const std::string_view row = text.substr(start, end - start);
        start = end + 1;
        if (row.empty())
            continue;  // a blank row
        std::size_t from = 0;
        int at = 0;  // the column that begins at `from`
        for (std::size_t k = 0; k < columns.size(); ++k) {
            Run& run = runs[k];
            while (at < columns[k] && from <= row.size()) {
                const std::size_t next = row.find(Table::kFieldEnd, from);
                from = next == std::string_view::npos ? row.size() + 1 : next + 1;
                ++at;
            }
            const std::string_view field = from > row.size()
                                               ? std::string_view()
                                               : row.substr(from, row.find(Table::kFieldEnd, from) - from);
            if (run.broken || IsMissing(field))
                continue;
            const std::optional<double> v = WholeOrAnyNumber(field);
            const int way = !v || !(*v == std::floor(*v)) ? 0
                            : run.count == 0              ? 1
                            : *v > run.last               ? 1
                            : *v < run.last               ? -1
                                                          : 0;
            if (way == 0 || (run.count > 1 && way != run.way)) {
                run.broken = true;
                --open;
                continue;
            }
            if (run.count == 1)
                run.way = way;
            run.last = *v;
            ++run.count;
        }
    }
    std::vector<bool> running(columns.size());
    down->assign(columns.size(), false);
    for (std::size_t k = 0; k < columns.size(); ++k) {
        running[k] = !runs[k].broken && runs[k].count >= 3;
        (*down)[k] = runs[k].way < 0;
    }
    return running;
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

// A number written with the full stop, or with the comma, as decimal
// separator; a whole number is of neither kind.
bool HasDecimal(std::string_view field, const cmmn::NumberLocale& loc)
{
    return field.find(loc.decimalPoint) != std::string_view::npos && IsNumber(field, loc);
}

}  // namespace

TableRows::TableRows(const Table& table)
    : text_(table.text), next_(table.bodyStart), nextLine_(table.bodyLine),
      lineEndsInFields_(table.lineEndsInFields)
{
}

bool TableRows::Next()
{
    const char* const text = text_.data();
    while (next_ < text_.size()) {
        const auto* rowEnd =
            static_cast<const char*>(std::memchr(text + next_, Table::kRowEnd, text_.size() - next_));
        const std::size_t end = rowEnd != nullptr ? static_cast<std::size_t>(rowEnd - text) : text_.size();
        fields_.clear();
        std::size_t start = next_;
        for (std::size_t i = next_; i < end; ++i) {
            if (text[i] == Table::kFieldEnd) {
                fields_.push_back(text_.substr(start, i - start));
                start = i + 1;
            }
        }
        fields_.push_back(text_.substr(start, end - start));
        int lineEnds = 0;  // inside quoted fields
        for (std::size_t i = next_; lineEndsInFields_ && i < end; ++i)
            if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= end || text[i + 1] != '\n')))
                ++lineEnds;
        line_ = nextLine_;
        nextLine_ = line_ + lineEnds + 1;
        next_ = rowEnd != nullptr ? end + 1 : end;
        if (fields_.size() > 1 || !fields_.front().empty())
            return true;
    }
    fields_.clear();
    return false;
}

std::string_view TableRows::Field(int column) const
{
    if (column < 0 || column >= Count())
        return {};
    return fields_[static_cast<std::size_t>(column)];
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

DataFormat FormatOfFile(const std::string& path)
{
    if (FormatOfPath(path) == DataFormat::Table)
        return DataFormat::Table;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return DataFormat::Marker;
    std::ifstream in(path, std::ios::binary);
    char start[2] = {};
    if (!in.read(start, sizeof start))
        return DataFormat::Marker;
    const std::string_view mark(start, sizeof start);
    return mark == kUtf16LeMark || mark == kUtf16BeMark ? DataFormat::Table : DataFormat::Marker;
}

DataError Utf16TableNotice(const std::string& path)
{
    return MakeDataError(DataErrorCode::Utf16Table, 0, {path});
}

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

std::string ColumnLabel(const Table& table, int column)
{
    const auto c = static_cast<std::size_t>(column);
    if (c < table.header.size() && !table.header[c].empty())
        return table.header[c];
    return "column " + std::to_string(column + 1);
}

bool NamesAnIdentifier(std::string_view header)
{
    // Full-width ASCII (U+FF01 to U+FF5E, EF BC 81 to EF BD 9E in UTF-8) as
    // half-width, blanks around the name dropped.
    std::string name;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const auto b = static_cast<unsigned char>(header[i]);
        const auto second = i + 2 < header.size() ? static_cast<unsigned char>(header[i + 1]) : 0u;
        const auto third = i + 2 < header.size() ? static_cast<unsigned char>(header[i + 2]) : 0u;
        if (b == 0xEF && ((second == 0xBC && third >= 0x81 && third <= 0xBF) ||
                          (second == 0xBD && third >= 0x80 && third <= 0x9E))) {
            name += static_cast<char>((second == 0xBC ? 0x21 - 0x81 : 0x61 - 0x81) + third);
            i += 2;
        } else {
            name += header[i];
        }
    }
    const std::size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    std::string lower = name;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    for (const std::string_view word :
         {"id", "no", "no.", "nr", "nr.", "number", "code", "subject", "participant", "case"}) {
        if (lower.size() < word.size() || lower.compare(lower.size() - word.size(), word.size(), word) != 0)
            continue;
        const std::size_t at = lower.size() - word.size();
        if (at == 0 || !isLetter(name[at - 1]))
            return true;
        const char before = name[at - 1], start = name[at];
        if (before >= 'a' && before <= 'z' && start >= 'A' && start <= 'Z')
            return true;
    }
    for (const std::string_view word : {"番号", "参加者", "被験者", "対象者", "コード"}) {
        if (name.size() >= word.size() && name.compare(name.size() - word.size(), word.size(), word) == 0)
            return true;
    }
    return false;
}

bool ColumnChoice::Guessed() const
{
    return std::any_of(identifiers.begin(), identifiers.end(),
                       [](const Identifier& id) { return id.kind != IdentifierKind::RowNumbers; });
}

ColumnChoice DefaultColumns(const Table& table)
{
    if (table.defaultChoice)
        return *table.defaultChoice;
    ColumnChoice choice;
    std::vector<int> named;  // the columns of numbers that have a name, or a table without header
    for (int c : table.numericColumns) {
        const auto at = static_cast<std::size_t>(c);
        if (at < table.header.size() && table.header[at].empty())
            choice.identifiers.push_back({c, IdentifierKind::RowNumbers});
        else
            named.push_back(c);
    }
    if (named.size() <= 2) {
        choice.candidates = named;
    } else {
        // A first column of 1, 2, ..., n is how R and spreadsheets number
        // rows.
        const bool firstNumbers = named.front() == 0 && FirstColumnNumbersTheRows(table);
        std::vector<int> rest;  // neither row numbers nor named so: their values decide
        for (const int c : named) {
            const auto at = static_cast<std::size_t>(c);
            if (c == 0 && firstNumbers)
                choice.identifiers.push_back({c, IdentifierKind::RowNumbers});
            else if (at < table.header.size() && NamesAnIdentifier(table.header[at]))
                choice.identifiers.push_back({c, IdentifierKind::Named});
            else
                rest.push_back(c);
        }
        // Measures stop the walk over the rows at their first decimal or
        // turn, so it reads the whole table only for a column that runs.
        std::vector<bool> down;
        const std::vector<bool> running = RunningColumns(table, rest, &down);
        std::vector<Identifier> runningIds;
        for (std::size_t k = 0; k < rest.size(); ++k) {
            if (running[k])
                runningIds.push_back({rest[k], IdentifierKind::Running, down[k]});
            else
                choice.candidates.push_back(rest[k]);
        }
        // Values alone are a guess that gives way where it would leave fewer
        // than two measures: a dose of 1, 2, 3 beside an ID is x.
        if (choice.candidates.size() + runningIds.size() > 0 && choice.candidates.size() < 2) {
            for (const Identifier& id : runningIds)
                choice.candidates.push_back(id.column);
            std::sort(choice.candidates.begin(), choice.candidates.end());
        } else {
            choice.identifiers.insert(choice.identifiers.end(), runningIds.begin(), runningIds.end());
        }
        std::sort(choice.identifiers.begin(), choice.identifiers.end(),
                  [](const Identifier& a, const Identifier& b) { return a.column < b.column; });
    }
    if (choice.candidates.size() >= 2)
        choice.columns = {choice.candidates[0], choice.candidates[1]};
    choice.ambiguous = choice.candidates.size() > 2;
    choice.unclear = choice.candidates.size() < 2 && choice.Guessed();
    return choice;
}

std::vector<int> ListedColumns(const Table& table, const ColumnChoice& choice)
{
    std::vector<bool> identifier(static_cast<std::size_t>(table.columns), false);
    for (const Identifier& id : choice.identifiers)
        identifier[static_cast<std::size_t>(id.column)] = true;
    std::vector<int> listed;
    for (int c = 0; c < table.columns; ++c)
        if (!identifier[static_cast<std::size_t>(c)])
            listed.push_back(c);
    for (const Identifier& id : choice.identifiers)
        listed.push_back(id.column);
    return listed;
}

cmmn::Expected<std::array<int, 2>, DataError> ChosenColumns(const Table& table, const ColumnChoice& choice)
{
    if (choice.candidates.size() >= 2)
        return choice.columns;
    if (choice.unclear) {
        std::string list;
        for (const Identifier& id : choice.identifiers)
            list += (list.empty() ? "" : ", ") + Quoted(ColumnLabel(table, id.column));
        return MakeDataError(DataErrorCode::TableIdentifiersOnly, 0, {table.path, list});
    }
    if (!choice.identifiers.empty()) {
        return MakeDataError(DataErrorCode::TableRowNumbersOnly, 0,
                             {table.path, std::to_string(choice.identifiers.front().column + 1)});
    }
    if (choice.candidates.size() == 1)
        return MakeDataError(DataErrorCode::TableOneColumn, 0, {table.path});
    return MakeDataError(DataErrorCode::TableTooFewColumns, 0, {table.path, "0"});
}

cmmn::Expected<std::array<int, 2>, DataError> ChooseColumns(const Table& table, std::string_view wanted)
{
    if (wanted.empty())
        return ChosenColumns(table, DefaultColumns(table));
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
    int n = 0;
    int dropped = 0;
    struct FirstDecimal {
        int line = 0;
        std::string field;
    } fullStop, comma;
    std::vector<int> droppedLines;
    for (TableRows rows(table); rows.Next();) {
        const std::string_view fx = rows.Field(columns[0]), fy = rows.Field(columns[1]);
        if (IsMissing(fx) || IsMissing(fy)) {
            ++dropped;
            if (droppedLines.size() < kDroppedLinesKept)
                droppedLines.push_back(rows.Line());
            continue;
        }
        ++n;
        if (table.delimiter == ',')
            continue;
        for (const std::string_view field : {fx, fy}) {
            if (fullStop.line == 0 && HasDecimal(field, kFullStop))
                fullStop = {rows.Line(), std::string(field)};
            if (comma.line == 0 && HasDecimal(field, kComma))
                comma = {rows.Line(), std::string(field)};
        }
    }
    if (fullStop.line > 0 && comma.line > 0) {
        return MakeDataError(DataErrorCode::TableMixedDecimals, 0,
                             {table.path, std::to_string(fullStop.line), fullStop.field,
                              std::to_string(comma.line), comma.field});
    }
    if (n < kMinimumPairs) {
        const std::string x = ColumnLabel(table, columns[0]), y = ColumnLabel(table, columns[1]);
        const std::string least = std::to_string(kMinimumPairs);
        if (n == 1)
            return MakeDataError(DataErrorCode::TableOnePair, 0, {table.path, x, y, least});
        return MakeDataError(DataErrorCode::TableTooFewPairs, 0,
                             {table.path, std::to_string(n), x, y, least});
    }

    const bool decimalComma = comma.line > 0;
    const cmmn::NumberLocale& loc = decimalComma ? kComma : kFullStop;
    TablePairs pairs{DataFile{table.path, DataSet(n), {}}, dropped, std::move(droppedLines)};
    int i = 0;
    for (TableRows rows(table); rows.Next();) {
        const std::string_view fx = rows.Field(columns[0]), fy = rows.Field(columns[1]);
        if (IsMissing(fx) || IsMissing(fy))
            continue;
        double* row = pairs.file.data.row(i++);
        for (int k = 0; k < 2; ++k) {
            const std::string_view field = k == 0 ? fx : fy;
            const std::optional<double> v = cmmn::ParseNumber(field, loc);
            if (!v) {
                // With a hint where only the decimal separator is wrong.
                DataErrorCode code = DataErrorCode::TableNotANumber;
                if (IsNumber(field, decimalComma ? kFullStop : kComma))
                    code = decimalComma ? DataErrorCode::TableNotANumberComma
                                        : DataErrorCode::TableNotANumberPoint;
                return MakeDataError(code, rows.Line(),
                                     {table.path, std::to_string(rows.Line()), std::string(field),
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
    const auto table = ReadTable(path, columns);
    if (!table)
        return table.error();
    const auto chosen = ChooseColumns(*table, columns);
    if (!chosen)
        return chosen.error();
    return TableDataFile(*table, *chosen);
}

}  // namespace Kestrane
