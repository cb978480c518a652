// libFuzzer target for the data reader. The first input byte chooses the
// number locale (full stop or comma); the rest is the file. Every input is
// read both as a regular file and through a pipe, and the two results,
// notices included, must agree. An accepted file must obey the refusal rules
// (three pairs at least, finite values, spread in both variables, no perfect
// correlation), hold exactly the pairs that a plain whole-line reading of its
// data block finds, and come with the decimal-comma notice exactly where a
// plain reading finds every data line in that pattern; a refused one must say
// so in the form "The data file "PATH"...", without a control character, and
// only for a reason its bytes show (a number too large, UTF-16, a table).
// The regular file is read in chunks of a few bytes on two threads and in the
// line reader's passes on one, which must agree bit for bit.
#include "input/DataReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "text/Cp932.h"

namespace {

using Kestrane::DataError;
using Kestrane::DataFile;

const cmmn::NumberLocale kLocales[] = {{"C", ".", "-"}, {"de_DE", ",", "-"}};

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "data reader fuzz check failed: %s\n", what);
    std::abort();
}

// The input as a regular file in memory, reopened by its /proc name.
std::string AsFile(std::string_view bytes)
{
    static const int fd = ::memfd_create("kestrane-fuzz", 0);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        Fail("memfd");
    return "/proc/self/fd/" + std::to_string(fd);
}

// The input through a pipe; libFuzzer's inputs fit in its buffer, so the
// writing end is filled and closed before the reader starts.
cmmn::Expected<DataFile, DataError> ReadThroughPipe(std::string_view bytes, const cmmn::NumberLocale& loc)
{
    int fds[2];
    if (::pipe(fds) != 0 || ::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20) < 0)
        Fail("pipe");
    if (::write(fds[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        Fail("pipe write");
    ::close(fds[1]);
    auto result = Kestrane::ReadDataFile("/dev/fd/" + std::to_string(fds[0]), loc);
    ::close(fds[0]);
    return result;
}

// The lines of the file, cut at CR LF, LF and CR, the bytes after the last
// line end a line of their own.
std::vector<std::string_view> Lines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        lines.push_back(bytes.substr(start, i - start));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.push_back(bytes.substr(start));
    return lines;
}

// The first two fields of a decoded line, cut at the five separators.
std::vector<std::string> FirstFields(const std::string& utf8, bool commaCuts)
{
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < utf8.size() && fields.size() <= 2;) {
        const bool ideographic = utf8.compare(i, 3, "\xE3\x80\x80") == 0;
        const char c = utf8[i];
        if (ideographic || c == ' ' || c == '\t' || c == '/' || (c == ',' && commaCuts)) {
            if (!fields.back().empty())
                fields.emplace_back();
            i += ideographic ? 3 : 1;
            continue;
        }
        fields.back() += c;
        ++i;
    }
    if (fields.back().empty())
        fields.pop_back();
    return fields;
}

void CheckAccepted(std::string_view bytes, const DataFile& file, const cmmn::NumberLocale& loc)
{
    const int n = file.data.n();
    if (n < 3)
        Fail("fewer than three pairs accepted");
    const auto& s = file.summary;
    if (!(s.s1 > 0) || !(s.s2 > 0) || !std::isfinite(s.s1) || !std::isfinite(s.s2))
        Fail("a variable without a finite spread accepted");
    if (!(std::fabs(s.r) <= 1.0 - 1e-10))
        Fail("perfect correlation accepted");

    const auto lines = Lines(bytes);
    std::size_t start = 0;
    while (start < lines.size() && (lines[start].empty() || lines[start][0] != '/'))
        ++start;
    std::size_t end = start + 1;
    while (end < lines.size() && (lines[end].empty() || lines[end][0] != '/'))
        ++end;
    if (end >= lines.size())
        Fail("accepted without both markers");
    if (static_cast<std::size_t>(n) != end - start - 1)
        Fail("pair count differs from the lines between the markers");
    for (int i = 0; i < n; ++i) {
        const auto decoded = Kestrane::Cp932ToUtf8(lines[start + 1 + static_cast<std::size_t>(i)]);
        if (!decoded)
            Fail("accepted a data line that is not CP932");
        const auto fields = FirstFields(*decoded, loc.decimalPoint != ",");
        if (fields.size() < 2)
            Fail("accepted a data line without two fields");
        const auto x = cmmn::ParseNumber(fields[0], loc);
        const auto y = cmmn::ParseNumber(fields[1], loc);
        if (!x || !y)
            Fail("accepted a field that is not a number");
        if (!std::isfinite(*x) || !std::isfinite(*y))
            Fail("accepted a value that is not finite");
        const double* row = file.data.X()[i];
        if (!(row[0] == *x) || !(row[1] == *y))
            Fail("a pair differs from its line");
    }
}

// A field read under a full-stop locale as two numbers with a decimal
// comma between digits ("157,8").
bool IsCommaNumber(const std::string& field)
{
    const std::size_t comma = field.find(',');
    const auto digit = [&](std::size_t i) { return field[i] >= '0' && field[i] <= '9'; };
    return comma != std::string::npos && comma > 0 && comma + 1 < field.size() && digit(comma - 1) &&
           digit(comma + 1) && cmmn::ParseNumber(field, kLocales[1]);
}

// Under a full-stop locale, the notice comes exactly where every data line's
// first two fields, cut without the comma, are such numbers.
void CheckNotice(std::string_view bytes, const DataFile& file, const cmmn::NumberLocale& loc)
{
    bool commas = loc.decimalPoint == ".";
    const auto lines = Lines(bytes);
    std::size_t start = 0;
    while (start < lines.size() && (lines[start].empty() || lines[start][0] != '/'))
        ++start;
    for (int i = 0; commas && i < file.data.n(); ++i) {
        const auto decoded = Kestrane::Cp932ToUtf8(lines[start + 1 + static_cast<std::size_t>(i)]);
        const auto fields = FirstFields(decoded.value_or(""), false);
        commas = fields.size() >= 2 && IsCommaNumber(fields[0]) && IsCommaNumber(fields[1]);
    }
    if (file.notices.size() != (commas ? 1u : 0u))
        Fail(commas ? "decimal commas without the notice" : "a notice without decimal commas");
    if (commas && file.notices[0].code != Kestrane::DataErrorCode::DecimalCommas)
        Fail("the notice is not the decimal-comma notice");
}

void CheckRefused(std::string_view bytes, const DataError& error, const std::string& path,
                  const cmmn::NumberLocale& loc)
{
    using Kestrane::DataErrorCode;
    if (error.message.rfind("The data file \"" + path + "\"", 0) != 0)
        Fail("refusal not in the form of the data file's messages");
    if (error.line < 0)
        Fail("negative line number");
    for (const char c : error.message) {
        if (static_cast<unsigned char>(c) < 0x20u || c == 0x7F)
            Fail("a control character in a refusal");
    }
    // The memory file and the pipe never change while they are read.
    if (error.code == DataErrorCode::FileChanged)
        Fail("an unchanged file refused as changed");
    if (error.code == DataErrorCode::NumberTooLarge) {
        std::string field = error.values.at(2);
        if (loc.decimalPoint == ",")
            std::replace(field.begin(), field.end(), ',', '.');
        if (!std::isinf(std::strtod(field.c_str(), nullptr)))
            Fail("a number refused as too large that strtod holds");
    }
    if (error.code == DataErrorCode::Utf16Text && std::count(bytes.begin(), bytes.end(), '\0') < 4)
        Fail("refused as UTF-16 without NUL bytes");
    if (error.code == DataErrorCode::NoStartMarkerTable &&
        bytes.find_first_of("\t,") == std::string_view::npos)
        Fail("refused as a table without tabs or commas");
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameError(const DataError& a, const DataError& b)
{
    return a.message == b.message && a.line == b.line && a.code == b.code && a.values == b.values;
}

// The regular file read in chunks of `chunk` bytes on two threads against
// its reading in the line reader's passes.
void CheckChunked(const std::string& path, const cmmn::NumberLocale& loc, std::size_t chunk)
{
    Kestrane::ReadPlan reference;
    reference.oneThread = true;
    Kestrane::ReadPlan chunked;
    chunked.chunkBytes = chunk;
    chunked.threads = 2;
    const auto a = Kestrane::ReadDataFile(path, loc, {}, chunked);
    const auto b = Kestrane::ReadDataFile(path, loc, {}, reference);
    if (a.has_value() != b.has_value())
        Fail("the chunks and the line reader disagree");
    if (!b) {
        if (!SameError(a.error(), b.error()))
            Fail("the chunks and the line reader refuse differently");
        return;
    }
    if (a->data.n() != b->data.n() || a->notices.size() != b->notices.size())
        Fail("the chunks and the line reader give different counts");
    for (int i = 0; i < a->data.n(); ++i) {
        if (!SameBits(a->data.X()[i][0], b->data.X()[i][0]) ||
            !SameBits(a->data.X()[i][1], b->data.X()[i][1]))
            Fail("the chunks and the line reader give different pairs");
    }
    const auto& s = a->summary;
    const auto& t = b->summary;
    if (!SameBits(s.m1, t.m1) || !SameBits(s.s1, t.s1) || !SameBits(s.m2, t.m2) || !SameBits(s.s2, t.s2) ||
        !SameBits(s.r, t.r))
        Fail("the chunks and the line reader give different summaries");
    for (std::size_t i = 0; i < a->notices.size(); ++i) {
        if (!SameError(a->notices[i], b->notices[i]))
            Fail("the chunks and the line reader give different notices");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const cmmn::NumberLocale& loc = kLocales[data[0] & 1u];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::string path = AsFile(bytes);
    CheckChunked(path, loc, 1 + (data[0] >> 1));
    const auto fromFile = Kestrane::ReadDataFile(path, loc);
    const auto fromPipe = ReadThroughPipe(bytes, loc);
    if (fromFile.has_value() != fromPipe.has_value())
        Fail("a pipe and a regular file of the same bytes disagree");

    if (const auto* file = (fromFile ? &fromFile.value() : nullptr)) {
        CheckAccepted(bytes, *file, loc);
        CheckNotice(bytes, *file, loc);
        const auto& piped = fromPipe.value();
        if (piped.notices.size() != file->notices.size())
            Fail("a pipe and a regular file give different notices");
        if (piped.data.n() != file->data.n())
            Fail("a pipe and a regular file give different pair counts");
        for (int i = 0; i < file->data.n(); ++i) {
            if (!(file->data.X()[i][0] == piped.data.X()[i][0]) ||
                !(file->data.X()[i][1] == piped.data.X()[i][1]))
                Fail("a pipe and a regular file give different pairs");
        }
        return 0;
    }
    const auto& a = fromFile.error();
    const auto& b = fromPipe.error();
    CheckRefused(bytes, a, path, loc);
    if (a.line != b.line)
        Fail("a pipe and a regular file are refused on different lines");
    const auto tail = [](const std::string& m) { return m.substr(m.find('"', 15)); };
    if (tail(a.message) != tail(b.message) || a.code != b.code)
        Fail("a pipe and a regular file are refused for different reasons");
    return 0;
}
