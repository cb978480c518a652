// libFuzzer target for the table reader. The first input byte chooses
// whether the columns are named ("2,1") or left to the default; the rest is
// the file. Text that is valid UTF-8 is also given with a byte-order mark
// and as UTF-16 LE and BE with theirs, and every form must give the same
// result. An accepted table must cut into exactly the rows and fields that
// a plain reading of its text finds (a quote opens only at the start of a
// field), on the same lines, and hold exactly the pairs of the chosen
// columns under the table's one decimal separator; an accepted data set
// must obey the refusal rules (three pairs at least, finite values, spread
// in both variables, no perfect correlation); a refusal must say so in the
// form "The data file "PATH"...".
#include "input/TableReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "tests/support/Utf16.h"
#include "text/Cp932.h"

namespace {

using Kestrane::DataError;
using Kestrane::DataErrorCode;
using Kestrane::Table;
using Kestrane::TablePairs;

const cmmn::NumberLocale kFullStop{"C", ".", "-"};
const cmmn::NumberLocale kComma{"C", ",", "-"};

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "table reader fuzz check failed: %s\n", what);
    std::abort();
}

// The bytes as a regular file in memory, reopened by its /proc name; one
// file per form, so that the forms can be compared.
std::string AsFile(std::string_view bytes, int form)
{
    static int fds[4] = {-1, -1, -1, -1};
    int& fd = fds[form];
    if (fd < 0)
        fd = ::memfd_create("kestrane-table-fuzz", 0);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        Fail("memfd");
    return "/proc/self/fd/" + std::to_string(fd);
}

// Valid UTF-8 by decoding: each sequence the shortest for its code point,
// no surrogate, nothing above U+10FFFF.
bool IsUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        const std::size_t extra = lead < 0x80   ? 0
                                  : lead < 0xC0 ? 9
                                  : lead < 0xE0 ? 1
                                  : lead < 0xF0 ? 2
                                  : lead < 0xF8 ? 3
                                                : 9;
        if (extra == 9 || s.size() - i <= extra)
            return false;
        std::uint32_t c = extra == 0 ? lead : lead & (0x3Fu >> extra);
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80)
                return false;
            c = c << 6 | (b & 0x3Fu);
        }
        const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (c < least[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

struct RefRow {
    int line = 0;
    std::vector<std::string> fields;
};

struct RefCut {
    std::vector<RefRow> rows;
    int openQuote = 0;
};

std::string Trimmed(const std::string& s)
{
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The rows of the text by the delimiter, field by field, without the
// reader's in-place bookkeeping; rows that are one empty field are left out.
RefCut Cut(const std::string& t, char delimiter)
{
    RefCut cut;
    RefRow row{1, {}};
    std::string field;
    bool quoted = false, wasQuoted = false;
    int line = 1;
    const auto endField = [&] {
        row.fields.push_back(wasQuoted ? field : Trimmed(field));
        field.clear();
        wasQuoted = false;
    };
    const auto endRow = [&] {
        endField();
        if (row.fields.size() > 1 || !row.fields[0].empty())
            cut.rows.push_back(row);
        row = RefRow{line, {}};
    };
    int quoteLine = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        const bool crlf = c == '\r' && i + 1 < t.size() && t[i + 1] == '\n';
        if (quoted) {
            if (c == '"' && i + 1 < t.size() && t[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                if (c == '\n' || (c == '\r' && !crlf))
                    ++line;
                field += c;
            }
        } else if (c == '"' && !wasQuoted && Trimmed(field).empty()) {
            field.clear();
            quoted = wasQuoted = true;
            quoteLine = line;
        } else if (c == delimiter) {
            endField();
        } else if (c == '\r' || c == '\n') {
            i += crlf ? 1 : 0;
            ++line;
            endRow();
        } else {
            field += c;
        }
    }
    if (quoted)
        cut.openQuote = quoteLine;
    else if (!field.empty() || wasQuoted || !row.fields.empty())
        endRow();
    return cut;
}

bool IsMissing(std::string_view f)
{
    return f.empty() || f == "NA" || f == ".";
}

void CheckForm(const DataError& error, const std::string& path)
{
    if (error.message.rfind("The data file \"" + path + "\"", 0) != 0)
        Fail("refusal not in the form of the data file's messages");
    if (error.line < 0)
        Fail("negative line number");
}

// The table's rows against the plain cutting of its decoded text.
void CheckRows(const Table& table, const std::string& text)
{
    const RefCut cut = Cut(text, table.delimiter);
    if (cut.openQuote > 0)
        Fail("accepted a quote that never closes");
    std::size_t next = 0;
    if (!table.header.empty()) {
        if (cut.rows.empty() || cut.rows[0].fields != table.header)
            Fail("the header is not the first row");
        next = 1;
    }
    int widest = 0;
    for (const RefRow& row : cut.rows)
        widest = std::max(widest, static_cast<int>(row.fields.size()));
    if (table.columns != widest)
        Fail("the count of columns differs from the widest row");
    if (table.rows != static_cast<int>(cut.rows.size() - next))
        Fail("the count of rows differs");
    Kestrane::TableRows rows(table);
    for (; next < cut.rows.size(); ++next) {
        if (!rows.Next())
            Fail("fewer rows than the text holds");
        const RefRow& row = cut.rows[next];
        if (rows.Line() != row.line)
            Fail("a row begins on another line");
        if (rows.Count() != static_cast<int>(row.fields.size()))
            Fail("a row has another count of fields");
        for (int c = 0; c < rows.Count(); ++c)
            if (rows.Field(c) != row.fields[static_cast<std::size_t>(c)])
                Fail("a field differs from the text");
    }
    if (rows.Next())
        Fail("more rows than the text holds");
}

// The pairs of the chosen columns against a plain reading of the rows.
void CheckPairs(const Table& table, const std::array<int, 2>& columns, const TablePairs& pairs)
{
    std::vector<std::array<std::string, 2>> present;
    int dropped = 0;
    bool comma = false, fullStop = false;
    for (Kestrane::TableRows rows(table); rows.Next();) {
        const std::array<std::string, 2> xy{std::string(rows.Field(columns[0])),
                                            std::string(rows.Field(columns[1]))};
        if (IsMissing(xy[0]) || IsMissing(xy[1])) {
            ++dropped;
            continue;
        }
        for (const std::string& f : xy) {
            comma = comma || (f.find(',') != std::string::npos && cmmn::ParseNumber(f, kComma));
            fullStop = fullStop || (f.find('.') != std::string::npos && cmmn::ParseNumber(f, kFullStop));
        }
        present.push_back(xy);
    }
    if (table.delimiter != ',' && comma && fullStop)
        Fail("accepted a table that mixes decimal separators");
    const cmmn::NumberLocale& loc = table.delimiter != ',' && comma ? kComma : kFullStop;
    const Kestrane::DataSet& data = pairs.file.data;
    if (pairs.dropped != dropped || data.n() != static_cast<int>(present.size()))
        Fail("the pairs and rows left out differ from the rows");
    for (int i = 0; i < data.n(); ++i) {
        for (int k = 0; k < 2; ++k) {
            const auto v =
                cmmn::ParseNumber(present[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)], loc);
            if (!v || !std::isfinite(*v))
                Fail("accepted a field that is not a finite number");
            if (!(data.row(i)[k] == *v))
                Fail("a pair differs from its row");
        }
    }
    if (data.n() < 3)
        Fail("fewer than three pairs accepted");
    const auto& s = pairs.file.summary;
    if (!(s.s1 > 0) || !(s.s2 > 0) || !std::isfinite(s.s1) || !std::isfinite(s.s2))
        Fail("a variable without a finite spread accepted");
    if (!(std::fabs(s.r) <= 1.0 - 1e-10))
        Fail("perfect correlation accepted");
}

// What one form of the file gives: the refusal, or the table and its pairs.
struct Outcome {
    std::optional<DataError> refused;
    std::optional<Table> table;
    std::optional<TablePairs> pairs;
};

Outcome Read(std::string_view bytes, int form, std::string_view wanted, const std::string* text)
{
    Outcome outcome;
    const std::string path = AsFile(bytes, form);
    auto table = Kestrane::ReadTable(path, wanted);
    if (!table) {
        CheckForm(table.error(), path);
        outcome.refused = table.error();
        return outcome;
    }
    if (text)
        CheckRows(table.value(), *text);
    const auto columns = Kestrane::ChooseColumns(table.value(), wanted);
    if (!columns) {
        CheckForm(columns.error(), path);
        outcome.refused = columns.error();
    } else if (auto pairs = Kestrane::TableDataFile(table.value(), columns.value()); !pairs) {
        CheckForm(pairs.error(), path);
        outcome.refused = pairs.error();
    } else {
        CheckPairs(table.value(), columns.value(), pairs.value());
        outcome.pairs = std::move(pairs.value());
    }
    outcome.table = std::move(table.value());
    return outcome;
}

void CheckSame(const Outcome& a, const Outcome& b)
{
    if (a.refused.has_value() != b.refused.has_value())
        Fail("two encodings of one text: one refused, one not");
    if (a.refused && (a.refused->code != b.refused->code || a.refused->line != b.refused->line))
        Fail("two encodings of one text refused differently");
    if (a.table.has_value() != b.table.has_value())
        Fail("two encodings of one text: one table, one not");
    if (a.table && (a.table->delimiter != b.table->delimiter || a.table->header != b.table->header ||
                    a.table->rows != b.table->rows || a.table->numericColumns != b.table->numericColumns))
        Fail("two encodings of one text give different tables");
    if (a.pairs) {
        const Kestrane::DataSet &x = a.pairs->file.data, &y = b.pairs->file.data;
        if (x.n() != y.n())
            Fail("two encodings of one text give different pair counts");
        for (int i = 0; i < x.n(); ++i)
            if (!(x.row(i)[0] == y.row(i)[0]) || !(x.row(i)[1] == y.row(i)[1]))
                Fail("two encodings of one text give different pairs");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view wanted = (data[0] & 1u) != 0 ? "2,1" : "";
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    const bool utf16Mark = bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF";
    std::string_view utf8 = bytes;
    const bool utf8Mark = utf8.substr(0, 3) == "\xEF\xBB\xBF";
    if (utf8Mark)
        utf8.remove_prefix(3);
    if (utf16Mark || !IsUtf8(utf8)) {
        // UTF-16 as given, code page 932, or neither.
        std::optional<std::string> text;
        if (!utf16Mark)
            text = Kestrane::Cp932ToUtf8(utf8);
        const Outcome outcome = Read(bytes, 0, wanted, text ? &*text : nullptr);
        const auto code = outcome.refused ? outcome.refused->code : DataErrorCode::None;
        if (!utf16Mark && !text && code != DataErrorCode::TableNotText &&
            code != DataErrorCode::TableUtf16NoMark)
            Fail("accepted bytes that are neither UTF-8 nor code page 932");
        return 0;
    }
    // One mark is read as such; a second would be text.
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF") {
        Read(bytes, 0, wanted, nullptr);
        return 0;
    }

    const std::string text(utf8);
    const Outcome plain = Read(text, 0, wanted, &text);
    if (plain.refused && plain.refused->code == DataErrorCode::TableUtf16NoMark) {
        if (text.find('\0') == std::string::npos)
            Fail("taken for UTF-16 without a zero byte");
        return 0;
    }
    CheckSame(plain, Read("\xEF\xBB\xBF" + text, 1, wanted, &text));
    CheckSame(plain, Read(Kestrane::testing::ToUtf16(text, false, true), 2, wanted, &text));
    CheckSame(plain, Read(Kestrane::testing::ToUtf16(text, true, true), 3, wanted, &text));
    return 0;
}
