// Runs over many groups: every group of a long table and of a folder gives
// the report and the summary figures of a run over a file of its own with
// its pairs; refused groups are listed and the others carry on; the
// groups' file names are safe and never shared; the run is the same on 1,
// 2 and 4 workers.
#include "batch/GroupRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "batch/BatchTool.h"
#include "cmmn/Workers.h"
#include "tests/batch/BatchRun.h"
#include "tests/support/TempDir.h"

namespace Kestrane {
namespace {

using testing::Batch;
using testing::ReadBytes;
using testing::TempDir;

struct SafeNameCase {
    const char* label;
    std::vector<std::string> names, stems;
};

// A row shows its label where GoogleTest prints the parameter (ctest's names,
// --gtest_list_tests, failures) instead of a dump of its bytes.
void PrintTo(const SafeNameCase& row, std::ostream* os)
{
    *os << row.label;
}

class SafeNames : public ::testing::TestWithParam<SafeNameCase> {};

TEST_P(SafeNames, KeepEveryNameApartAndOutOfHarm)
{
    EXPECT_EQ(SafeFileNames(GetParam().names), GetParam().stems);
}

const std::string kLongAscii(300, 'x');
const std::string kLongKana = [] {
    std::string s;
    for (int i = 0; i < 100; ++i)
        s += "\u3042";  // three bytes each
    return s;
}();

INSTANTIATE_TEST_SUITE_P(
    Table, SafeNames,
    ::testing::Values(
        SafeNameCase{"plain", {"Tokyo", "site 2", "\u6771\u4eac"}, {"Tokyo", "site 2", "\u6771\u4eac"}},
        SafeNameCase{"separators", {"a/b", "a\\b", "c:d", "e*f?g"}, {"a%2Fb", "a%5Cb", "c%3Ad", "e%2Af%3Fg"}},
        SafeNameCase{"quotes and pipes", {"\"q\"", "<a>|b"}, {"%22q%22", "%3Ca%3E%7Cb"}},
        SafeNameCase{"the escape itself", {"50%", "a%2Fb"}, {"50%25", "a%252Fb"}},
        SafeNameCase{"control bytes",
                     {std::string("a\nb\x1b", 4), std::string("n\0l", 3), "d\x7f"},
                     {"a%0Ab%1B", "n%00l", "d%7F"}},
        SafeNameCase{"dots and blanks at the ends",
                     {".", "..", ".hidden", "end.", " lead", "trail "},
                     {"%2E", "%2E%2E", "%2Ehidden", "end%2E", "%20lead", "trail%20"}},
        SafeNameCase{"Windows devices",
                     {"CON", "nul", "Com1", "lpt9.data", "COM10", "console"},
                     {"%43ON", "%6Eul", "%43om1", "%6Cpt9.data", "COM10", "console"}},
        SafeNameCase{
            "bytes of no character", {"a\xff", "\xe6\x9d", "\xc0\x80"}, {"a%FF", "%E6%9D", "%C0%80"}},
        SafeNameCase{"empty", {""}, {"%"}},
        SafeNameCase{"case clashes", {"A", "a", "a~2", "B"}, {"A", "a~2", "a~2~2", "B"}},
        SafeNameCase{"the same name twice", {"x", "x", "x"}, {"x", "x~2", "x~3"}},
        SafeNameCase{"too long",
                     {kLongAscii, kLongAscii + "y"},
                     {std::string(kMaxStemBytes, 'x'), std::string(kMaxStemBytes, 'x') + "~2"}},
        SafeNameCase{"too long, cut at a character", {kLongKana}, {kLongKana.substr(0, 198)}}),
    [](const ::testing::TestParamInfo<SafeNameCase>& row) {
        std::string name = row.param.label;
        for (char& c : name)
            if (c == ' ' || c == ',')
                c = '_';
        return name;
    });

// Three sites of twelve pairs each, their rows interleaved, and a fourth
// site with two pairs, which is refused.
const char* const kSites[] = {"north", "south", "east, upper"};

std::string SiteRow(int site, int i)
{
    const double x = 160 + 3 * site + (i * 7 % 11) * 1.5;
    const double y = 50 + 0.4 * (x - 160) * (site + 1) + (i * 5 % 7) * 1.25 - site;
    std::ostringstream row;
    row << x << "," << y;
    return row.str();
}

std::string Quoted(const std::string& name)
{
    return name.find(',') != std::string::npos ? "\"" + name + "\"" : name;
}

std::string LongTable()
{
    std::string text = "id,site,height,weight\n";
    int id = 1;
    for (int i = 0; i < 12; ++i)
        for (int s = 0; s < 3; ++s)
            text += std::to_string(id++) + "," + Quoted(kSites[s]) + "," + SiteRow(s, i) + "\n";
    text += std::to_string(id) + ",few,170,60\n" + std::to_string(id + 1) + ",few,171,62\n";
    return text;
}

// Site s's rows as a file of its own: the header and its rows, in order.
std::string SiteFile(int s)
{
    std::string text = "id,site,height,weight\n";
    for (int i = 0; i < 12; ++i)
        text += std::to_string(1 + 3 * i + s) + "," + Quoted(kSites[s]) + "," + SiteRow(s, i) + "\n";
    return text;
}

std::string FromSecondLine(const std::string& bytes)
{
    return bytes.substr(bytes.find('\n') + 1);
}

// The CSV's rows by their first fields' text (a row of a stacked summary
// less its group), without the columns that name files.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(field);
    return fields;
}

std::vector<std::vector<std::string>> CsvRows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        rows.push_back(Fields(line));
    return rows;
}

// The figures of a one-group summary's rows: every column but data_file.
std::vector<std::vector<std::string>> Figures(const std::vector<std::vector<std::string>>& rows,
                                              std::size_t from)
{
    const std::vector<std::string>& header = rows.front();
    std::vector<std::vector<std::string>> figures;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        std::vector<std::string> kept;
        for (std::size_t c = from; c < header.size(); ++c)
            if (header[c] != "data_file" && header[c] != "refusal")
                kept.push_back(rows[r][c]);
        figures.push_back(kept);
    }
    return figures;
}

// The stacked summary's rows of one group, with its header in front.
std::vector<std::vector<std::string>> GroupRows(const std::vector<std::vector<std::string>>& stacked,
                                                const std::string& group)
{
    std::vector<std::vector<std::string>> rows{stacked.front()};
    for (std::size_t r = 1; r < stacked.size(); ++r)
        if (stacked[r][0] == group)
            rows.push_back(stacked[r]);
    return rows;
}

// Every analysed site against a run over a file of its own: the report from
// its second line on, byte for byte, and every summary figure.
void ExpectEachSiteAsItsOwnFile(const TempDir& dir, const std::string& reports, const std::string& summary)
{
    const auto stacked = CsvRows(ReadBytes(summary));
    ASSERT_FALSE(stacked.empty());
    EXPECT_EQ(stacked.front().front(), "group");
    EXPECT_EQ(stacked.front().back(), "refusal");
    const std::vector<std::string> stems = SafeFileNames({kSites[0], kSites[1], kSites[2]});
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(kSites[s]);
        const std::string own = dir.Write("own-" + std::to_string(s) + ".csv", SiteFile(s));
        const std::string ownReport = dir.File("own.report.txt"), ownSummary = dir.File("own.summary.csv");
        ASSERT_EQ(Batch({"--summary", ownSummary, own, ownReport}).status, kBatchDone);
        EXPECT_EQ(FromSecondLine(ReadBytes(reports + "/" + stems[s] + ".report.txt")),
                  FromSecondLine(ReadBytes(ownReport)));
        const auto group = GroupRows(stacked, kSites[s]);
        ASSERT_EQ(group.size(), 9u);  // the header and eight rows
        EXPECT_EQ(Figures(group, 1), Figures(CsvRows(ReadBytes(ownSummary)), 0));
    }
}

TEST(GroupRun, EachGroupOfALongTableIsAnalysedAsAFileOfItsOwn)
{
    const TempDir dir;
    const std::string table = dir.Write("sites.csv", LongTable());
    const auto run = Batch({"--group", "site", "--summary", dir.File("all.csv"), table, dir.File("reports")});
    EXPECT_EQ(run.status, kBatchGroupsRefused) << run.err;
    ExpectEachSiteAsItsOwnFile(dir, dir.File("reports"), dir.File("all.csv"));
    // The refused site: a row of its own with its reason, nothing else.
    EXPECT_NE(run.err.find("sites.csv (few)"), std::string::npos) << run.err;
    const auto few = GroupRows(CsvRows(ReadBytes(dir.File("all.csv"))), "few");
    ASSERT_EQ(few.size(), 2u);
    EXPECT_EQ(few[1][1], "NA");
    EXPECT_NE(few[1].back().find("at least 3"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.File("reports/few.report.txt")));
}

TEST(GroupRun, EachFileOfAFolderIsAnalysedAsARunOverIt)
{
    const TempDir dir;
    std::filesystem::create_directories(dir.File("data"));
    for (int s = 0; s < 3; ++s)
        dir.Write(std::string("data/") + kSites[s] + ".csv", SiteFile(s));
    dir.Write("data/notes.md", "not data\n");
    dir.Write("data/.hidden.csv", "not a group\n");
    const auto run = Batch({"--summary", dir.File("all.csv"), dir.File("data"), dir.File("reports")});
    EXPECT_EQ(run.status, kBatchDone) << run.err;
    ExpectEachSiteAsItsOwnFile(dir, dir.File("reports"), dir.File("all.csv"));
    // The groups in name order, the hidden file and the other suffix left out.
    const auto stacked = CsvRows(ReadBytes(dir.File("all.csv")));
    ASSERT_EQ(stacked.size(), 1u + 3 * 8);
    EXPECT_EQ(stacked[1][0], "east, upper");
    EXPECT_EQ(stacked[9][0], "north");
    EXPECT_EQ(stacked[17][0], "south");
}

TEST(GroupRun, ARangeOfGroupsGivesThoseGroupsRowsOfTheWholeRun)
{
    const TempDir dir;
    const std::string table = dir.Write("sites.csv", LongTable());
    ASSERT_EQ(Batch({"--group", "site", "--summary", dir.File("all.csv"), table, "-"}).status,
              kBatchGroupsRefused);
    const auto part =
        Batch({"--group", "site", "--group-range", "2:3", "--summary", dir.File("part.csv"), table, "-"});
    EXPECT_EQ(part.status, kBatchDone) << part.err;
    const auto all = CsvRows(ReadBytes(dir.File("all.csv")));
    const auto some = CsvRows(ReadBytes(dir.File("part.csv")));
    ASSERT_EQ(some.size(), 1u + 2 * 8);
    EXPECT_EQ(std::vector(some.begin() + 1, some.end()), std::vector(all.begin() + 9, all.begin() + 25));
    // No reports where REPORT is "-".
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
}

TEST(GroupRun, IsTheSameOnOneTwoAndFourWorkers)
{
    const TempDir dir;
    const std::string table = dir.Write("sites.csv", LongTable());
    std::map<unsigned, std::string> summaries, reports;
    for (const unsigned workers : {1u, 2u, 4u}) {
        SCOPED_TRACE(workers);
        const cmmn::WorkersShare share(workers);
        const std::string out = dir.File("r" + std::to_string(workers));
        const auto run = Batch({"--group", "site", "--chains", "2", "--summary", out + ".csv", table, out});
        EXPECT_EQ(run.status, kBatchGroupsRefused);
        summaries[workers] = ReadBytes(out + ".csv");
        reports[workers] = ReadBytes(out + "/south.report.txt");
    }
    EXPECT_EQ(summaries[1], summaries[2]);
    EXPECT_EQ(summaries[1], summaries[4]);
    EXPECT_EQ(FromSecondLine(reports[1]), FromSecondLine(reports[4]));
}

struct RefusedRunCase {
    const char* label;
    std::vector<std::string> options;
    const char* table;
    int status;
    const char* said;
};

// A row shows its label where GoogleTest prints the parameter (ctest's names,
// --gtest_list_tests, failures) instead of a dump of its bytes.
void PrintTo(const RefusedRunCase& row, std::ostream* os)
{
    *os << row.label;
}

class RefusedGroupRun : public ::testing::TestWithParam<RefusedRunCase> {};

TEST_P(RefusedGroupRun, WritesNothing)
{
    const TempDir dir;
    const std::string table = dir.Write("t.csv", GetParam().table);
    std::vector<std::string> args = GetParam().options;
    args.insert(args.end(), {"--summary", dir.File("s.csv"), table, dir.File("reports")});
    const auto run = Batch(args);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_NE(run.err.find(GetParam().said), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("s.csv")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("reports")));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedGroupRun,
    ::testing::Values(
        RefusedRunCase{"NoSuchColumn", {"--group", "region"}, "site,x,y\na,1,2\n", kBatchUsage, "no column"},
        RefusedRunCase{"GroupIsX",
                       {"--group", "x", "--columns", "x,y"},
                       "site,x,y\na,1,2\n",
                       kBatchUsage,
                       "cannot be x or y"},
        RefusedRunCase{"EmptyGroup",
                       {"--group", "site"},
                       "site,x,y\na,1,2\n,2,3\n",
                       kBatchRefused,
                       "line 3: the group column"},
        RefusedRunCase{"BadRange",
                       {"--group", "site", "--group-range", "3:2"},
                       "site,x,y\na,1,2\n",
                       kBatchUsage,
                       "--group-range needs"},
        RefusedRunCase{"DrawsToStandardOutput",
                       {"--group", "site", "--draws", "-"},
                       "site,x,y\na,1,2\n",
                       kBatchUsage,
                       "name folders"}),
    [](const ::testing::TestParamInfo<RefusedRunCase>& row) { return row.param.label; });

TEST(GroupRun, RefusesReportsThatWouldReplaceAGroupsData)
{
    const TempDir dir;
    dir.Write("a.csv", SiteFile(0));
    // Group "a"'s report would be group "a.report"'s data file.
    const std::string other = dir.Write("a.report.txt", "/ start\n1 2\n2 3\n3 5\n/ end\n");
    const auto run = Batch({dir.Path().string(), dir.Path().string()});
    EXPECT_EQ(run.status, kBatchRefused);
    EXPECT_NE(run.err.find("one of the groups' data files"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(other), "/ start\n1 2\n2 3\n3 5\n/ end\n");
}

// Each group's pictures go into a subfolder named by its file stem, drawn on
// the thread that started the run, where the picture code lives.
TEST(GroupRun, DrawsEachGroupsPicturesIntoItsOwnFolderOnTheFirstThread)
{
    const TempDir dir;
    std::filesystem::create_directories(dir.File("data"));
    dir.Write("data/North.csv", SiteFile(0));
    dir.Write("data/north.tsv", SiteFile(1));
    std::vector<std::string> folders;
    bool elsewhere = false;
    const std::thread::id first = std::this_thread::get_id();
    const PlotWriter plots = [&](const PlotRequest& request, const Posterior&, std::span<const ChainRun>) {
        folders.push_back(std::filesystem::path(request.folder).filename().string());
        elsewhere = elsewhere || std::this_thread::get_id() != first;
        return cmmn::Expected<void, std::string>{};
    };
    std::ostringstream out, err;
    const cmmn::WorkersShare share(4);
    EXPECT_EQ(RunBatch({"--plots", dir.File("pictures"), dir.File("data"), "-"}, out, err, plots), kBatchDone)
        << err.str();
    EXPECT_EQ(folders, (std::vector<std::string>{"North", "north~2"}));
    EXPECT_FALSE(elsewhere);
}

TEST(GroupRun, GroupOptionsWithoutGroupsAreBadUsage)
{
    EXPECT_EQ(Batch({"--group", "site", KESTRANE_EXAMPLE, "out"}).status, kBatchUsage);
    const auto range = Batch({"--group-range", "1:2", KESTRANE_EXAMPLE, "out"});
    EXPECT_EQ(range.status, kBatchUsage);
    EXPECT_NE(range.err.find("applies to groups only"), std::string::npos) << range.err;
}

}  // namespace
}  // namespace Kestrane
