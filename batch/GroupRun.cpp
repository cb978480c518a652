#include "batch/GroupRun.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include "batch/DataRun.h"
#include "batch/PooledEstimates.h"
#include "cmmn/ParallelFor.h"
#include "cmmn/SystemError.h"
#include "cmmn/Workers.h"
#include "input/InputMessages.h"
#include "input/TableReader.h"
#include "output/ReplacingFile.h"
#include "platform/Say.h"
#include "platform/Translations.h"
#include "summary/RunSummary.h"

namespace Kestrane {

namespace {

// The bytes of the UTF-8 character that begins at text[i], where a whole
// one does; 0 for a byte that is no part of one.
std::size_t CharacterBytes(std::string_view text, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xC2 ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF5 ? 4
                                             : 0;
    if (length == 0 || i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 0;
    return length;
}

// Whether the name, up to its first full stop, is one Windows keeps for a
// device.
bool IsDeviceName(std::string_view name)
{
    const std::string_view stem = name.substr(0, name.find('.'));
    std::string upper(stem);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL")
        return true;
    return upper.size() == 4 && (upper.rfind("COM", 0) == 0 || upper.rfind("LPT", 0) == 0) &&
           upper[3] >= '1' && upper[3] <= '9';
}

std::string Escaped(unsigned char byte)
{
    constexpr char kHex[] = "0123456789ABCDEF";
    return {'%', kHex[byte >> 4], kHex[byte & 0xF]};
}

// SafeFileNames' form of one name, before stems are told apart.
std::string SafeStem(const std::string& name)
{
    if (name.empty())
        return "%";
    std::string stem;
    const bool device = IsDeviceName(name);
    for (std::size_t i = 0; i < name.size();) {
        const auto byte = static_cast<unsigned char>(name[i]);
        const std::size_t length = CharacterBytes(name, i);
        const bool edge = i == 0 || i + 1 == name.size();
        const bool escape =
            length == 0 || byte < 0x20 || byte == 0x7F ||
            std::string_view("/\\:*?\"<>|%").find(static_cast<char>(byte)) != std::string_view::npos ||
            (edge && (byte == '.' || byte == ' ')) || (i == 0 && device);
        const std::string piece = escape ? Escaped(byte) : name.substr(i, std::max<std::size_t>(length, 1));
        if (stem.size() + piece.size() > kMaxStemBytes)
            break;
        stem += piece;
        i += escape ? 1 : length;
    }
    return stem;
}

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A CSV field, in double quotes with its quotes doubled where it holds a
// comma, a quote or a line end.
std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// One group before it is analysed: its name, and either the data file of
// its own (a folder's) or its rows as a table of their own (--group).
struct GroupSource {
    std::string name;
    std::string path;  // the data file, or the long table's
    std::optional<Table> table;
};

// The folder's data files as groups: every regular file (or link to one)
// whose name ends in .txt, .csv or .tsv in any case and does not begin with
// a full stop, in the byte order of the names.
cmmn::Expected<std::vector<GroupSource>, std::string> FolderGroups(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        const std::string lower = LowerAscii(file);
        const bool suffix = lower.size() > 4 &&
                            (lower.ends_with(".txt") || lower.ends_with(".csv") || lower.ends_with(".tsv"));
        std::error_code typed;
        if (suffix && file.front() != '.' && std::filesystem::is_regular_file(it->path(), typed))
            files.push_back(file);
    }
    if (ec)
        return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "The folder \"%1\" cannot be read: %2."),
                   {EscapedValue(folder), cmmn::SystemErrorText(ec.value())});
    std::sort(files.begin(), files.end());
    std::vector<GroupSource> groups;
    for (const std::string& file : files)
        groups.push_back(
            {file.substr(0, file.size() - 4), (std::filesystem::path(folder) / file).string(), {}});
    return groups;
}

// The 0-based column named by header name, or else by 1-based number.
std::optional<int> ColumnNamed(const Table& table, const std::string& name)
{
    const auto named = std::find(table.header.begin(), table.header.end(), name);
    if (named != table.header.end())
        return static_cast<int>(named - table.header.begin());
    int number = 0;
    const auto r = std::from_chars(name.data(), name.data() + name.size(), number);
    if (r.ec == std::errc() && r.ptr == name.data() + name.size() && number >= 1 && number <= table.columns)
        return number - 1;
    return std::nullopt;
}

// A table of the rows of `table` that `keep` takes, each row as it is but
// for the group column, which is left empty: so a group's rows read as a
// file of their own with its header would, the group column a column
// without values that is never taken for x or y. Its lines are counted
// from the header's as in such a file.
Table SubTable(const Table& table, std::string path, std::string text, int rows)
{
    Table sub;
    sub.path = std::move(path);
    sub.delimiter = table.delimiter;
    sub.header = table.header;
    sub.columns = table.columns;
    sub.rows = rows;
    sub.text = std::move(text);
    sub.bodyStart = 0;
    sub.bodyLine = table.header.empty() ? 1 : 2;
    return sub;
}

// Appends a row of the table to `text` with its group column emptied.
void AppendRow(std::string& text, const TableRows& row, int groupColumn)
{
    for (int f = 0; f < row.Count(); ++f) {
        if (f > 0)
            text += Table::kFieldEnd;
        if (f != groupColumn)
            text += row.Field(f);
    }
    text += Table::kRowEnd;
}

// The long table cut into its groups, and the columns of x and y chosen
// once over all its rows (the group column left out), said on err.
struct TableGroups {
    std::vector<GroupSource> groups;
    std::array<int, 2> columns{};
};

cmmn::Expected<TableGroups, BatchFailure> SplitTable(const BatchOptions& o, std::ostream& err)
{
    const auto read = ReadTable(o.data, o.columns);
    if (!read)
        return FailedWith(kBatchRefused, DataErrorText(read.error()));
    const Table& table = read.value();
    const std::optional<int> column = ColumnNamed(table, o.group);
    if (!column) {
        return FailedWith(
            kBatchUsage,
            "kestrane-batch: " +
                Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "The data file \"%1\" has no column \"%2\" "
                                                              "for --group."),
                    {EscapedValue(table.path), EscapedValue(o.group)}));
    }
    TableGroups cut;
    std::unordered_map<std::string, std::size_t> index;
    std::vector<std::string> texts;
    std::vector<int> counts;
    std::string all;
    for (TableRows rows(table); rows.Next();) {
        const std::string_view value = rows.Field(*column);
        if (value.empty()) {
            return FailedWith(
                kBatchRefused,
                "kestrane-batch: " +
                    Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "The data file \"%1\", line %2: the group "
                                                                  "column \"%3\" is empty."),
                        {EscapedValue(table.path), std::to_string(rows.Line()),
                         EscapedValue(ColumnLabel(table, *column))}));
        }
        const auto [at, added] = index.try_emplace(std::string(value), texts.size());
        if (added) {
            texts.emplace_back();
            counts.push_back(0);
            cut.groups.push_back({std::string(value), table.path, {}});
        }
        AppendRow(texts[at->second], rows, *column);
        ++counts[at->second];
        AppendRow(all, rows, *column);
    }
    // The columns over every row, the group column without values.
    Table whole = SubTable(table, table.path, std::move(all), table.rows);
    for (int c : table.numericColumns)
        if (c != *column)
            whole.numericColumns.push_back(c);
    bool unclear = false;
    const auto columns = BatchColumns(o, whole, err, &unclear);
    if (!columns)
        return FailedWith(unclear ? kBatchUsage : kBatchRefused, DataErrorText(columns.error()));
    cut.columns = columns.value();
    if (cut.columns[0] == *column || cut.columns[1] == *column) {
        return FailedWith(
            kBatchUsage,
            "kestrane-batch: " +
                Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "The group column \"%1\" cannot be x or y."),
                    {EscapedValue(ColumnLabel(table, *column))}));
    }
    for (std::size_t g = 0; g < cut.groups.size(); ++g) {
        GroupSource& group = cut.groups[g];
        group.table = SubTable(table, table.path + " (" + group.name + ")", std::move(texts[g]), counts[g]);
    }
    return cut;
}

// What one group left when it was done, until it is written in group order.
struct GroupResult {
    GroupOutcome outcome;
    int status = kBatchDone;
    std::string messages;  // its lines for standard error
    std::string rows;      // its rows of the stacked summary
};

// The columns of the stacked summary: "group", then a one-group summary's,
// then "refusal".
std::vector<std::string> SummaryColumns()
{
    std::ostringstream one;
    WriteSummaryCsv(one, RunSummary{});
    const std::string text = one.str();
    const std::string header = text.substr(0, text.find('\n'));
    std::vector<std::string> columns;
    for (std::size_t start = 0;;) {
        const std::size_t comma = header.find(',', start);
        columns.push_back(header.substr(start, comma - start));
        if (comma == std::string::npos)
            return columns;
        start = comma + 1;
    }
}

// A group's rows of the stacked summary: its one-group summary's rows, each
// led by the group's name and ended by an empty refusal.
std::string AnalysedRows(const std::string& name, const RunSummary& summary)
{
    std::ostringstream one;
    WriteSummaryCsv(one, summary);
    const std::string text = one.str();
    const std::string lead = CsvField(name) + ',';
    std::string rows;
    for (std::size_t start = text.find('\n') + 1; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        rows += lead;
        rows.append(text, start, end - start);
        rows += ",\n";
        start = end + 1;
    }
    return rows;
}

// The one row of a refused group: its name, the program's version and the
// data file where their columns are, NA in every other, and the reason.
std::string RefusedRow(const std::vector<std::string>& columns, const GroupOutcome& outcome,
                       const std::string& dataFile, const std::string& version)
{
    std::string row = CsvField(outcome.name);
    for (std::size_t c = 1; c < columns.size(); ++c) {
        row += ',';
        row += columns[c] == "data_file" ? CsvField(dataFile) : columns[c] == "version" ? version : "NA";
    }
    return row + ',' + CsvField(outcome.reason) + '\n';
}

// The last line of a group's messages: why it was not analysed.
std::string LastLine(const std::string& messages)
{
    std::string text = messages;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    const std::size_t end = text.rfind('\n');
    return end == std::string::npos ? text : text.substr(end + 1);
}

// "about 3 min", "about 40 s".
std::string TimeLeft(double seconds)
{
    if (seconds >= 120)
        return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "about %1 min"),
                   {std::to_string(static_cast<long long>(std::ceil(seconds / 60)))});
    return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "about %1 s"),
               {std::to_string(static_cast<long long>(std::ceil(seconds)))});
}

// The group outputs' paths, stems and folders, for every group of the run.
struct GroupPaths {
    std::string reports, draws, text, plots;  // folders; empty where not asked for
    std::vector<std::string> stems;
};

// The paths of group g's own run.
BatchOptions GroupOptions(const BatchOptions& o, const GroupPaths& paths, const GroupSource& source,
                          std::size_t g)
{
    BatchOptions own = o;
    own.group.clear();
    own.groupFirst = own.groupLast = 0;
    own.summary.clear();
    own.data = source.path;
    const std::filesystem::path stem = paths.stems[g];
    // No report is written, but the checks of the other outputs want a
    // report path that none of them can be.
    own.report = paths.reports.empty()
                     ? "/dev/null"
                     : (paths.reports / std::filesystem::path(stem.string() + ".report.txt")).string();
    if (!paths.draws.empty())
        own.draws = (paths.draws / std::filesystem::path(stem.string() + ".draws.csv")).string();
    if (!paths.text.empty())
        own.text = (paths.text / std::filesystem::path(stem.string() + ".text.txt")).string();
    if (!paths.plots.empty())
        own.plots = (paths.plots / stem).string();
    return own;
}

// The identity of an existing file.
std::optional<std::pair<dev_t, ino_t>> FileIdentity(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return std::pair{st.st_dev, st.st_ino};
}

// Refuses outputs that would replace a data file of the run: with the
// reports beside the data, a group's report may be another group's data.
BatchStep DataClash(const BatchOptions& o, const GroupPaths& paths, const std::vector<GroupSource>& groups,
                    std::size_t first, std::size_t last, const std::string& summary)
{
    std::set<std::pair<dev_t, ino_t>> data;
    for (const GroupSource& g : groups)
        if (const auto id = FileIdentity(g.path))
            data.insert(*id);
    const auto clash = [&data](const std::string& path) -> std::optional<std::string> {
        const auto id = FileIdentity(path);
        if (path.empty() || !id || data.count(*id) == 0)
            return std::nullopt;
        return "kestrane-batch: " +
               Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "\"%1\" is one of the groups' data files; writing it would "
                                           "destroy it. Choose folders for the outputs apart from the "
                                           "data."),
                   {EscapedValue(path)});
    };
    if (auto found = clash(summary))
        return FailedWith(kBatchRefused, *found);
    for (std::size_t g = first; g < last; ++g) {
        const BatchOptions run = GroupOptions(o, paths, groups[g], g);
        for (const std::string* path : {&run.report, &run.draws, &run.text})
            if (auto found = clash(*path))
                return FailedWith(kBatchRefused, *found);
    }
    return {};
}

}  // namespace

bool IsGroupRun(const BatchOptions& o)
{
    return !o.group.empty() || IsFolder(o.data);
}

std::vector<std::string> SafeFileNames(const std::vector<std::string>& names)
{
    std::vector<std::string> stems;
    std::set<std::string> taken;  // lower-case forms
    for (const std::string& name : names) {
        const std::string stem = SafeStem(name);
        std::string chosen = stem;
        for (int k = 2; taken.count(LowerAscii(chosen)) > 0; ++k)
            chosen = stem + "~" + std::to_string(k);
        taken.insert(LowerAscii(chosen));
        stems.push_back(chosen);
    }
    return stems;
}

BatchStep FinishGroups(const std::vector<GroupOutcome>& outcomes, const BatchOptions& o, std::ostream& out,
                       std::ostream& csv, const ForestWriter& forest)
{
    const bool drawForest = !o.plots.empty() && forest;
    if (o.pool.empty() && !drawForest)
        return {};
    const bool any =
        std::any_of(outcomes.begin(), outcomes.end(), [](const GroupOutcome& g) { return !g.refused; });
    if (!any)
        return {};
    const PooledRho pooled = PoolGroups(outcomes);
    if (!o.pool.empty()) {
        const std::string path = o.pool == "-" ? o.pool : AbsolutePath(o.pool);
        if (const auto written = WritePoolOutput(path, outcomes, pooled, out, csv,
                                                 o.pool == "-" && isatty(STDOUT_FILENO) != 0);
            !written)
            return FailedWith(kBatchWriteFailed, written.error());
    }
    if (drawForest) {
        const ForestRequest request{AbsolutePath(o.plots), o.plotWidth, o.plotHeight, o.forestByEstimate};
        if (const auto drawn = forest(outcomes, pooled, request); !drawn)
            return FailedWith(kBatchWriteFailed, drawn.error());
    }
    return {};
}

BatchStep RunGroups(const BatchOptions& o, std::ostream& out, std::ostream& err, const PlotWriter& plots,
                    int maxStages, std::ostream* csvOut, const ForestWriter& forest)
{
    if (o.draws == "-" || o.text == "-" || o.draws.rfind("/dev/", 0) == 0) {
        return UsageFailure(
            Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                        "with groups, --draws and --text name folders, not \"%1\""),
                {EscapedValue(o.draws == "-" || o.draws.rfind("/dev/", 0) == 0 ? o.draws : o.text)}));
    }
    if (!o.exactDraws.empty())
        return UsageFailure(
            Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "--exact-draws applies to a run of one data set")));
    if (!o.pool.empty() && o.pool != "-") {
        const RunFiles files{AbsolutePath(o.data),
                             AbsolutePath(o.report),
                             o.draws.empty() ? "" : AbsolutePath(o.draws),
                             o.summary.empty() || o.summary == "-" ? "" : AbsolutePath(o.summary),
                             o.text.empty() ? "" : AbsolutePath(o.text),
                             ""};
        if (const auto checked = PoolPathClash(AbsolutePath(o.pool), files); !checked)
            return FailedWith(kBatchRefused, checked.error());
    }
    std::vector<GroupSource> groups;
    std::array<int, 2> columns{};
    if (!o.group.empty()) {
        auto cut = SplitTable(o, err);
        if (!cut)
            return cut.error();
        groups = std::move(cut.value().groups);
        columns = cut.value().columns;
    } else {
        auto listed = FolderGroups(o.data);
        if (!listed)
            return FailedWith(kBatchRefused, "kestrane-batch: " + listed.error());
        groups = std::move(listed.value());
    }
    if (groups.empty()) {
        return FailedWith(kBatchRefused,
                          "kestrane-batch: " + Say(KESTRANE_TRANSLATE_NOOP(
                                                       "kestrane-batch",
                                                       "The folder \"%1\" holds no .txt, .csv or .tsv file."),
                                                   {EscapedValue(o.data)}));
    }

    // Every group's stem over all groups, so that a task of an array job
    // names a group's files as a run over all of them does.
    GroupPaths paths;
    {
        std::vector<std::string> names;
        for (const GroupSource& g : groups)
            names.push_back(g.name);
        paths.stems = SafeFileNames(names);
    }
    std::size_t first = 0, last = groups.size();
    if (o.groupFirst > 0) {
        first = std::min(static_cast<std::size_t>(o.groupFirst - 1), groups.size());
        last = std::min(static_cast<std::size_t>(o.groupLast), groups.size());
    }

    const struct {
        const std::string& option;
        std::string* folder;
    } folders[] = {
        {o.report, &paths.reports}, {o.draws, &paths.draws}, {o.text, &paths.text}, {o.plots, &paths.plots}};
    for (const auto& f : folders) {
        if (f.option.empty() || (&f.option == &o.report && f.option == "-"))
            continue;
        if (const auto made = MakeFolder(f.option); !made) {
            return FailedWith(
                kBatchWriteFailed,
                Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "The folder \"%1\" cannot be made: %2."),
                    {EscapedValue(f.option), made.error()}));
        }
        *f.folder = f.option;
    }

    const bool summaryToStdout = o.summary == "-";
    const std::string summaryPath = o.summary.empty() || summaryToStdout ? std::string() : o.summary;
    if (auto checked = DataClash(o, paths, groups, first, last, summaryPath); !checked)
        return checked;

    ReplacingFile summaryFile;
    if (!summaryPath.empty()) {
        if (const auto opened = summaryFile.Open(summaryPath); !opened) {
            return FailedWith(kBatchWriteFailed,
                              Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                                          "The summary file \"%1\" cannot be written: %2."),
                                  {EscapedValue(AbsolutePath(summaryPath)), opened.error()}));
        }
    }
    std::ostream* summary = summaryToStdout        ? (csvOut != nullptr ? csvOut : &out)
                            : summaryFile.IsOpen() ? &summaryFile.Stream()
                                                   : nullptr;
    const std::vector<std::string> summaryColumns = SummaryColumns();
    if (summary != nullptr) {
        *summary << "group";
        for (std::size_t c = 0; c < summaryColumns.size(); ++c)
            *summary << ',' << summaryColumns[c];
        *summary << ",refusal\n";
    }

    // The groups side by side: each thread takes the next group nobody runs
    // yet, with its share of the processors; the calling thread works too.
    const std::size_t count = last - first;
    const unsigned workers = cmmn::Workers();
    // The picture code must run on the program's first thread, which made
    // its application object: with --plots the groups take turns there,
    // each with every processor.
    const unsigned threads =
        o.plots.empty() ? static_cast<unsigned>(std::clamp<std::size_t>(count, 1, workers)) : 1;
    const unsigned share = std::max(1u, workers / threads);
    std::vector<std::optional<GroupResult>> results(count);
    std::vector<GroupOutcome> outcomes;
    outcomes.reserve(count);
    std::size_t written = 0;  // groups whose results went out, in group order
    int status = kBatchDone;
    std::size_t refused = 0;
    std::mutex lock, plotsLock;
    const bool progress = isatty(STDERR_FILENO) != 0;
    const auto started = std::chrono::steady_clock::now();
    const auto showProgress = [&] {
        if (!progress)
            return;
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        err << "\r\033[K";
        if (written == 0) {
            err << Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "%1 of %2 groups done"),
                       {std::to_string(written), std::to_string(count)});
        } else {
            const double left = elapsed / static_cast<double>(written) * static_cast<double>(count - written);
            err << Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "%1 of %2 groups done, %3 left"),
                       {std::to_string(written), std::to_string(count), TimeLeft(left)});
        }
        err << std::flush;
    };
    const auto runGroup = [&](std::size_t k) {
        const std::size_t g = first + k;
        const GroupSource& source = groups[g];  // this task's alone
        const BatchOptions own = GroupOptions(o, paths, source, g);
        GroupResult result;
        result.outcome.name = source.name;
        std::ostringstream messages, ignored;
        RunSettings settings = NewRunSettings(AbsolutePath(source.path));
        std::array<std::string, 2> names;
        bool unclear = false;
        const auto read = source.table
                              ? BatchTablePairs(*source.table, columns, messages, settings, &names)
                              : ReadBatchData(own, source.path, messages, settings, &names, &unclear);
        if (!read) {
            result.outcome.reason = DataErrorText(read.error());
            messages << result.outcome.reason << "\n";
            result.status = kBatchRefused;
        } else {
            GroupHooks hooks;
            hooks.report = !paths.reports.empty();
            // The figures each group's outcome carries come from its summary.
            hooks.wantSummary = summary != nullptr || !o.plots.empty() || !o.pool.empty();
            hooks.plotsLock = &plotsLock;
            const BatchStep analysed = AnalyseDataFile(own, read.value(), settings, names, ignored, messages,
                                                       plots, maxStages, nullptr, &hooks);
            if (!analysed) {
                messages << analysed.error().message;
                result.status = analysed.error().status;
            }
            const DataFile& file = read.value();
            result.outcome.n = file.data.n();
            result.outcome.r = file.summary.r;
            if (result.status != kBatchDone)
                result.outcome.reason = LastLine(messages.str());
            if (hooks.summary) {
                const RunSummary& s = *hooks.summary;
                result.outcome.exact = s.exact;
                // The curve is for drawing one group's rho; over many groups
                // it would be most of the memory the outcomes take.
                result.outcome.exact.rho = std::vector<double>();
                result.outcome.exact.density = std::vector<double>();
                result.outcome.differenceMedian = s.derived[0].chain.q50;
                result.outcome.differenceLower = s.derived[0].chain.q025;
                result.outcome.differenceUpper = s.derived[0].chain.q975;
                if (summary != nullptr)
                    result.rows = AnalysedRows(source.name, s);
            }
        }
        result.outcome.refused = result.status != kBatchDone;
        if (result.outcome.refused && summary != nullptr)
            result.rows = RefusedRow(summaryColumns, result.outcome, settings.dataFile, settings.version);
        result.messages = messages.str();
        // The group's rows are read: their table goes.
        groups[g].table.reset();

        // Out in group order: this group's, and those after it that are done.
        const std::lock_guard hold(lock);
        results[k] = std::move(result);
        const std::size_t before = written;
        while (written < count && results[written]) {
            GroupResult& done = *results[written];
            if (!done.messages.empty()) {
                if (progress)
                    err << "\r\033[K";
                err << done.messages;
            }
            if (summary != nullptr)
                *summary << done.rows;
            if (done.outcome.refused) {
                ++refused;
                // A file that could not be written outranks a refused group.
                if (done.status == kBatchWriteFailed)
                    status = kBatchWriteFailed;
                else if (status != kBatchWriteFailed)
                    status = kBatchGroupsRefused;
            }
            outcomes.push_back(std::move(done.outcome));
            results[written].reset();
            ++written;
        }
        if (written > before)
            showProgress();
    };

    showProgress();
    // Each group sizes what it runs inside from its share (Workers()), and
    // whatever threads it starts come from the process's budget, of which
    // the groups side by side hold their own.
    cmmn::ParallelFor(count, threads, [&](std::size_t k) {
        const cmmn::WorkersShare own(share);
        runGroup(k);
    });
    if (progress)
        err << "\r\033[K" << std::flush;

    if (summaryFile.IsOpen()) {
        if (const auto committed = summaryFile.Commit(); !committed) {
            return FailedWith(
                kBatchWriteFailed,
                Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                            "The summary file \"%1\" could not be written completely: %2."),
                    {EscapedValue(AbsolutePath(summaryPath)), committed.error()}));
        }
    } else if (summaryToStdout) {
        if (const int failure = FlushFailure(*summary))
            return FailedWith(kBatchWriteFailed, StandardOutputFailure(failure));
    }
    if (auto finished = FinishGroups(outcomes, o, out, csvOut != nullptr ? *csvOut : out, forest); !finished)
        return finished;
    std::ostream& said = summaryToStdout ? err : out;
    said << Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "%1 of %2 groups were analysed, %3 refused."),
                {std::to_string(count - refused), std::to_string(count), std::to_string(refused)})
         << "\n";
    if (const int failure = FlushFailure(out))
        return FailedWith(kBatchWriteFailed, StandardOutputFailure(failure));
    // Each refused group's lines were said with it.
    if (status != kBatchDone)
        return BatchFailure{status, {}};
    return {};
}

}  // namespace Kestrane
