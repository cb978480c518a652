#include "input/DataReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "tests/support/TempDir.h"
#include "text/Cp932.h"

extern char** environ;

namespace Kestrane {
namespace {

using testing::TempDir;

const cmmn::NumberLocale kC{};
const cmmn::NumberLocale kGerman{"de_DE", ",", "-"};

// Three non-collinear pairs that any reading case can append to.
const char* const kMorePairs = "3 5\r\n4 9\r\n";

struct SeekCase {
    const char* name;
    const char* line;
    int pos;
    const char* expected;
};

TEST(SeekStr, CutsAtFiveSeparatorsAndSkipsEmptyPieces)
{
    const SeekCase cases[] = {
        {"comma", "1.5,2.5", 1, "2.5"},
        {"blanks", "1.5    2.5", 1, "2.5"},
        {"tab", "1.5\t2.5", 1, "2.5"},
        {"ideographic space",
         "1.5\xE3\x80\x80"
         "2.5",
         1, "2.5"},
        {"slash", "1.5/2.5", 1, "2.5"},
        {"comma with blanks", "1.5 , 2.5", 1, "2.5"},
        {"leading and trailing", "  \t1.5 2.5 ,", 0, "1.5"},
        {"third word ignored", "1.5 2.5 words", 1, "2.5"},
        {"third word itself", "1.5 2.5 words", 2, "words"},
        {"past the end", "1.5 2.5", 2, ""},
        {"empty line", "", 0, ""},
        {"separators only", " ,/\t", 0, ""},
        {"no separator", "abc", 0, "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SeekStr(c.line, c.pos, kC), c.expected);
    }
}

TEST(SeekStr, CommaIsNoSeparatorWhereItIsTheDecimalSeparator)
{
    EXPECT_EQ(SeekStr("172,3 65,2", 0, kGerman), "172,3");
    EXPECT_EQ(SeekStr("172,3 65,2", 1, kGerman), "65,2");
    EXPECT_EQ(SeekStr("172,3/65,2", 1, kGerman), "65,2");
    EXPECT_EQ(SeekStr("172,3 65,2", 1, kC), "3");
}

struct ReadCase {
    const char* name;
    std::string bytes;  // CP932
    std::vector<std::pair<double, double>> rows;
    cmmn::NumberLocale loc = kC;
    std::string notice = {};  // the notice after the path; "" for none
};

class ReadDataFileTest : public ::testing::Test {
protected:
    // The file of c.bytes read under c.loc, its pairs checked against
    // c.rows; nullopt when it was refused.
    std::optional<DataFile> ReadRows(const ReadCase& c)
    {
        const std::string path = dir.Write("data.txt", c.bytes);
        auto result = ReadDataFile(path, c.loc);
        if (const auto* refused = (!result ? &result.error() : nullptr)) {
            ADD_FAILURE() << refused->message;
            return std::nullopt;
        }
        DataFile& file = result.value();
        EXPECT_EQ(file.path, path);
        EXPECT_EQ(file.data.n(), static_cast<int>(c.rows.size()));
        for (int i = 0; i < file.data.n() && i < static_cast<int>(c.rows.size()); ++i) {
            EXPECT_EQ(file.data.X()[i][0], c.rows[static_cast<std::size_t>(i)].first) << "row " << i;
            EXPECT_EQ(file.data.X()[i][1], c.rows[static_cast<std::size_t>(i)].second) << "row " << i;
        }
        return std::move(file);
    }

    TempDir dir;
};

TEST_F(ReadDataFileTest, ReadsOnlyTheDataBlock)
{
    const std::string title = Utf8ToCp932("身長と体重（2026年）");
    const ReadCase cases[] = {
        {"preamble and trailing text",
         title + "\r\nmore text\r\n/start\r\n1.5 2.5\r\n" + kMorePairs + "/end\r\n9 9\r\ntrailer\r\n",
         {{1.5, 2.5}, {3, 5}, {4, 9}}},
        {"LF line ends", "/\n1 2\n3 5\n4 9\n/\n", {{1, 2}, {3, 5}, {4, 9}}},
        {"CR line ends", "/\r1 2\r3 5\r4 9\r/", {{1, 2}, {3, 5}, {4, 9}}},
        {"mixed line ends", "x\r/\n1 2\r\n3 5\r4 9\n/\r\n", {{1, 2}, {3, 5}, {4, 9}}},
        {"blank then slash is data",
         "/\r\n /7 8\r\n" + std::string(kMorePairs) + "/\r\n",
         {{7, 8}, {3, 5}, {4, 9}}},
        {"numbers as parsed", "/\r\n1.50 2e1\r\n-3 +5\r\n4. .5E+1\r\n/\r\n", {{1.5, 20}, {-3, 5}, {4, 5}}},
        {"ideographic space and slash",
         "/\r\n1" + Utf8ToCp932("　") + "2\r\n3/5\r\n4 , 9\r\n/\r\n",
         {{1, 2}, {3, 5}, {4, 9}}},
        {"comma decimals",
         "/\r\n172,3 65,2\r\n160,5\t50\r\n181 77,25\r\n/\r\n",
         {{172.3, 65.2}, {160.5, 50}, {181, 77.25}},
         kGerman},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReadRows(c);
    }
}

TEST_F(ReadDataFileTest, SummaryUsesDivisorsNAndNMinusOne)
{
    const std::string path = dir.Write("data.txt", "/\r\n1 2\r\n2 5\r\n3 5\r\n/\r\n");
    auto result = ReadDataFile(path, kC);
    ASSERT_TRUE(result.has_value());
    const DataSummary& s = result.value().summary;
    EXPECT_EQ(s.m1, 2.0);
    EXPECT_EQ(s.m2, 4.0);
    EXPECT_EQ(s.s1, 1.0);
    EXPECT_EQ(s.s2, std::sqrt(3.0));
    EXPECT_EQ(s.r, (3.0 / 2.0) / (std::sqrt(3.0) * 1.0));
}

TEST(DataSet, CopiesPointAtTheirOwnRows)
{
    DataSet a(2);
    a.row(1)[0] = 7;
    const DataSet b = a;
    a.row(1)[0] = 8;
    EXPECT_EQ(b.X()[1][0], 7);
    EXPECT_EQ(b.X()[1], b.row(1));
}

struct RefusalCase {
    const char* name;
    std::string bytes;
    int line;             // expected line number, 0 for none
    const char* message;  // part of the expected message
    cmmn::NumberLocale loc = kC;
};

TEST_F(ReadDataFileTest, RefusesInvalidFilesWithAClearMessage)
{
    const RefusalCase cases[] = {
        {"no start marker", "1 2\r\n3 4\r\n", 0, "no start marker"},
        {"empty file", "", 0, "no start marker"},
        {"no end marker", "title\r\n/\r\n1 2\r\n3 5\r\n4 9\r\n", 0, "no end marker"},
        {"empty data line", "/\r\n1 2\r\n\r\n3 5\r\n4 9\r\n/\r\n", 3, "the line is empty"},
        {"separators only", "/\r\n1 2\r\n , \r\n3 5\r\n4 9\r\n/\r\n", 3, "holds no field"},
        {"one field", "/\r\n1 2\r\n3\r\n4 9\r\n/\r\n", 3, "only one field, \"3\""},
        {"not a number", "/\r\n1 2\r\n3 five\r\n4 9\r\n/\r\n", 3, "\"five\" is not a number."},
        {"nan is not a number", "/\r\nnan 2\r\n3 5\r\n4 9\r\n/\r\n", 2, "\"nan\" is not a number"},
        {"hexadecimal", "/\r\n0x10 2\r\n3 5\r\n4 9\r\n/\r\n", 2, "\"0x10\" is not a number"},
        {"full stop in a comma locale", "/\r\n1.5 2\r\n3 5\r\n4 9\r\n/\r\n", 2,
         "\"1.5\" is not a number in the locale in force (de_DE), whose decimal separator is \",\"", kGerman},
        {"bad code page 932", "/\r\n1 2\r\n3 \x85\x40\r\n4 9\r\n/\r\n", 3, "not valid Shift-JIS"},
        {"two pairs", "/\r\n1 2\r\n3 5\r\n/\r\n", 0, "2 pairs between its markers; at least 3"},
        {"no pairs", "/\r\n/\r\n", 0, "0 pairs"},
        {"x without spread", "/\r\n1 2\r\n1 5\r\n1 9\r\n/\r\n", 0, "first variable has no spread"},
        {"y without spread", "/\r\n1 2\r\n3 2\r\n4 2\r\n/\r\n", 0, "second variable has no spread"},
        {"collinear", "/\r\n1 3\r\n2 5\r\n3 7\r\n4 9\r\n7 15\r\n/\r\n", 0, "perfectly correlated"},
        {"anti-collinear", "/\r\n1 -2\r\n2 -4\r\n3 -6\r\n/\r\n", 0, "perfectly correlated"},
        {"spread overflows", "/\r\n1e200 2\r\n-1e200 5\r\n3 9\r\n/\r\n", 0, "its values are too large"},
        {"sums of squares overflow", "/\r\n1e155 2\r\n1.0000000001e155 5\r\n1.0000000003e155 4\r\n/\r\n", 0,
         "sums of squares overflow"},
        {"beyond the double range", "/\r\n1e400 2\r\n3 5\r\n4 9\r\n/\r\n", 2,
         "\"1e400\" is a number too large to hold (beyond about 1.8e308). Values beyond about 1e154 cannot "
         "be analysed: divide the variable by a power of ten"},
        {"four hundred digits", "/\r\n1 2\r\n3 1" + std::string(399, '0') + "\r\n4 9\r\n/\r\n", 3,
         "0\" is a number too large to hold"},
        {"full-width minus and full stop", "/\r\n1 2\r\n3 \x81\x7c\x82\x52\x81\x44\x82\x54\r\n4 9\r\n/\r\n",
         3,
         "\"\uFF0D\uFF13\uFF0E\uFF15\" is not a number: it holds full-width characters. Type numbers in "
         "half-width characters, as \"-3.5\"."},
        {"full-width digits with a unit", "/\r\n1 2\r\n3 \x82\x54kg\r\n4 9\r\n/\r\n", 3,
         "\"\uFF15kg\" is not a number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("data.txt", c.bytes);
        auto result = ReadDataFile(path, c.loc);
        const auto* error = (!result ? &result.error() : nullptr);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->line, c.line);
        EXPECT_NE(error->message.find(c.message), std::string::npos) << error->message;
        EXPECT_EQ(error->message.rfind("The data file \"" + path + "\"", 0), 0u) << error->message;
        if (c.line > 0) {
            EXPECT_NE(error->message.find("line " + std::to_string(c.line) + ":"), std::string::npos);
        }
    }
}

// Under a full-stop locale a file whose every data line holds two numbers
// with decimal commas is read as it always was, the commas cutting fields,
// and the user is told how it was read and which locale reads the commas.
TEST_F(ReadDataFileTest, DecimalCommasUnderAFullStopLocaleComeWithANotice)
{
    const ReadCase cases[] = {
        {"tab",
         "title\r\n/\r\n157,8\t48,9\r\n189,1\t94,3\r\n160,2\t54,2\r\n/\r\n",
         {{157, 8}, {189, 1}, {160, 2}},
         kC,
         ": every data line looks like two numbers with decimal commas, such as \"157,8\" and \"48,9\" on "
         "line 3, but the decimal separator of the locale in force (C) is the full stop, so the comma "
         "separates fields and line 3 is read as x = 157, y = 8. If the commas are decimal separators, run "
         "under a locale that has them, such as LC_NUMERIC=de_DE.UTF-8 with LC_ALL unset."},
        {"blanks, a minus and a remark",
         "/\r\n160,7 -66,8 note\r\n180,3  60,2\r\n169,7\x81\x40"
         "65,6\r\n/\r\n",
         {{160, 7}, {180, 3}, {169, 7}},
         kC,
         ": every data line looks like two numbers with decimal commas, such as \"160,7\" and \"-66,8\" on "
         "line 2, but the decimal separator of the locale in force (C) is the full stop, so the comma "
         "separates fields and line 2 is read as x = 160, y = 7. If the commas are decimal separators, run "
         "under a locale that has them, such as LC_NUMERIC=de_DE.UTF-8 with LC_ALL unset."},
        {"one line without commas",
         "/\r\n157,8\t48,9\r\n189.1\t94.3\r\n160,2\t54,2\r\n/\r\n",
         {{157, 8}, {189.1, 94.3}, {160, 2}}},
        // Each of these lines breaks the pattern once: a field without a
        // comma, a comma without a digit after it, a full stop.
        {"one line off the pattern",
         "/\r\n157,8\t48,9\r\n189,1\t94\t3\r\n160,2\t54,\r\n155,4\t62.7\r\n/\r\n",
         {{157, 8}, {189, 1}, {160, 2}, {155, 4}}},
        {"comma locale",
         "/\r\n157,8\t48,9\r\n189,1\t94,3\r\n160,2\t54,2\r\n/\r\n",
         {{157.8, 48.9}, {189.1, 94.3}, {160.2, 54.2}},
         kGerman},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DataFile> file = ReadRows(c);
        if (!file)
            continue;
        if (c.notice.empty()) {
            EXPECT_TRUE(file->notices.empty()) << file->notices.front().message;
            continue;
        }
        ASSERT_EQ(file->notices.size(), 1u);
        const DataError& notice = file->notices.front();
        EXPECT_EQ(notice.message, "The data file \"" + file->path + "\"" + c.notice);
        EXPECT_EQ(notice.code, DataErrorCode::DecimalCommas);
        EXPECT_EQ(FillForm(DataErrorForm(notice.code), notice.values), notice.message);
    }
}

// A file that changes while it is read, where an editor's save, a copy or a
// cut would change it: it is refused as changed, never analysed with pairs
// that never stood in one version of it, nor refused for a line the change
// cut short.
TEST_F(ReadDataFileTest, FileThatChangesWhileReadIsRefused)
{
    const std::string original = "title\r\n/\r\n1 2\r\n3 5\r\n4 9\r\n6 7\r\n/\r\nend\r\n";
    // Overwrites bytes at `offset` in place: the size stays.
    const auto overwrite = [](const std::string& path, std::size_t offset, const std::string& bytes) {
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(static_cast<std::streamoff>(offset));
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    const auto append = [](const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
    };
    const auto cutAt = [&original](const std::string& path, const char* before) {
        std::filesystem::resize_file(path, original.find(before));
    };
    const struct {
        const char* name;
        bool duringCounting;  // changed once opened, before the counting pass; else between the passes
        std::function<void(const std::string&)> change;
    } cases[] = {
        {"rewritten in place with the same size", false,
         [&](const std::string& path) { overwrite(path, original.find("1 2"), "8 2"); }},
        {"rewritten with a pair more", false,
         [&](const std::string& path) { overwrite(path, original.find("/\r\nend"), "5 5\r\n/\r\nend\r\n"); }},
        {"appended to", false, [&](const std::string& path) { append(path, "8 8\r\n"); }},
        {"cut short in the last pair", false, [&](const std::string& path) { cutAt(path, " 7\r\n/"); }},
        {"cut short before the end marker", false, [&](const std::string& path) { cutAt(path, "/\r\nend"); }},
        {"cut short while counting", true, [&](const std::string& path) { cutAt(path, "/\r\nend"); }},
        {"cut short in a pair while counting", true, [&](const std::string& path) { cutAt(path, " 9"); }},
    };
    // The line reader's passes, and the chunks (of a few bytes, so that the
    // file has many) on two threads.
    const ReadPlan plans[] = {{true}, {false, 4, 2}};
    for (const auto& c : cases) {
        for (const ReadPlan& plan : plans) {
            SCOPED_TRACE(std::string(c.name) + (plan.oneThread ? ", one thread" : ", in chunks"));
            const std::string path = dir.Write("data.txt", original);
            // Saved an hour ago: any later write moves the modification time.
            std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                                       std::chrono::hours(1));
            ReadHooks hooks;
            (c.duringCounting ? hooks.opened : hooks.betweenPasses) = [&] { c.change(path); };
            auto result = ReadDataFile(path, kC, hooks, plan);
            const auto* error = (!result ? &result.error() : nullptr);
            if (error == nullptr) {
                ADD_FAILURE() << "analysed with x0 = " << result.value().data.X()[0][0];
                continue;
            }
            EXPECT_EQ(error->message,
                      "The data file \"" + path + "\": the file changed while it was being read.");
            EXPECT_EQ(error->code, DataErrorCode::FileChanged);
            EXPECT_EQ(error->line, 0);
        }
    }
}

// Another file renamed over the data file between the passes, as a copy or
// an editor's safe save does: the second pass still reads the file the first
// one counted, so the pairs are the pairs of one version.
TEST_F(ReadDataFileTest, FileReplacedUnderItsNameIsReadFromTheVersionOpened)
{
    const std::string path = dir.Write("data.txt", "/\r\n1 2\r\n3 5\r\n4 9\r\n/\r\n");
    const std::string other = dir.Write("other.txt", "/\r\n10 20\r\n30 50\r\n40 90\r\n50 10\r\n/\r\n");
    ReadHooks hooks;
    hooks.betweenPasses = [&] { std::filesystem::rename(other, path); };
    auto result = ReadDataFile(path, kC, hooks);
    const auto* file = (result ? &result.value() : nullptr);
    ASSERT_NE(file, nullptr) << result.error().message;
    ASSERT_EQ(file->data.n(), 3);
    const double expected[3][2] = {{1, 2}, {3, 5}, {4, 9}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(file->data.X()[i][0], expected[i][0]) << "row " << i;
        EXPECT_EQ(file->data.X()[i][1], expected[i][1]) << "row " << i;
    }
}

TEST_F(ReadDataFileTest, MissingFileNamesTheReason)
{
    auto result = ReadDataFile(dir.File("absent.txt"), kC);
    ASSERT_TRUE(!result.has_value());
    EXPECT_NE(result.error().message.find("cannot be read"), std::string::npos);
}

// A process whose command line is `text`: its /proc/PID/cmdline is a
// regular file whose size reads 0 and whose bytes are `text`, a NUL, then
// the sleep's own argument and a NUL.
class ProcessNamed {
public:
    explicit ProcessNamed(const std::string& text)
    {
        std::string name = text, seconds = "600";
        char* argv[] = {name.data(), seconds.data(), nullptr};
        spawned_ = ::posix_spawn(&pid_, "/bin/sleep", nullptr, nullptr, argv, environ) == 0;
        // The child may not have replaced its image yet: until it has, its
        // command line is ours.
        for (int tries = 0; spawned_ && tries < 10000 && CommandLineText().rfind(text, 0) != 0; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ProcessNamed()
    {
        if (!spawned_)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ProcessNamed(const ProcessNamed&) = delete;
    ProcessNamed& operator=(const ProcessNamed&) = delete;
    bool Spawned() const { return spawned_; }
    std::string CommandLine() const { return "/proc/" + std::to_string(pid_) + "/cmdline"; }
    std::string CommandLineText() const
    {
        std::ifstream in(CommandLine(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    pid_t pid_ = 0;
    bool spawned_ = false;
};

// procfs and sysfs give a regular file of size 0 that holds text all the
// same: it is read as a pipe is, with the pairs of the same bytes in a file.
TEST_F(ReadDataFileTest, RegularFileOfSizeZeroIsReadAsAStream)
{
    const std::string text = "title\n/ start\n1 2\n2 3.5\n3 3\n4 6\n/ end\n";
    const ProcessNamed process(text);
    ASSERT_TRUE(process.Spawned());
    ASSERT_EQ(process.CommandLineText().rfind(text, 0), 0u);
    struct stat info {};
    ASSERT_EQ(::stat(process.CommandLine().c_str(), &info), 0);
    ASSERT_TRUE(S_ISREG(info.st_mode));
    ASSERT_EQ(info.st_size, 0);
    for (const bool oneThread : {false, true}) {
        SCOPED_TRACE(oneThread ? "line reader" : "chunks");
        ReadPlan plan;
        plan.oneThread = oneThread;
        const auto fromProc = ReadDataFile(process.CommandLine(), kC, {}, plan);
        ASSERT_TRUE(fromProc.has_value()) << fromProc.error().message;
        const auto fromFile = ReadDataFile(dir.Write("same.txt", text), kC, {}, plan);
        ASSERT_TRUE(fromFile.has_value());
        const DataSet& proc = fromProc.value().data;
        const DataSet& file = fromFile.value().data;
        ASSERT_EQ(proc.n(), 4);
        ASSERT_EQ(file.n(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(proc.row(i)[0], file.row(i)[0]) << "row " << i;
            EXPECT_EQ(proc.row(i)[1], file.row(i)[1]) << "row " << i;
        }
    }
}

}  // namespace
}  // namespace Kestrane
