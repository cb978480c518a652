// What kestrane-batch may write and when: the draws file never lands on the
// data file or the report, under any name; an existing draws file or report
// survives every refusal and failure; a report another run is writing is
// refused; the data may come from a pipe; the number locale is LC_NUMERIC's.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchTool.h"
#include "report/TextFile.h"
#include "tests/batch/BatchRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/Outcome.h"

namespace Kestrane {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::Succeeded;
using testing::TempDir;

const std::string kExample = KESTRANE_EXAMPLE;
const std::string kData = "title\r\n/ start\r\n1 2\r\n3 5\r\n4 9\r\n2 2\r\n/ end\r\n";
const std::string kOldDraws = "an older draws file\n";
const std::string kOldReport = "an older report\r\n";

using testing::Batch;
using testing::Outcome;

// The names in the scratch folder, to show that nothing was left behind.
std::vector<std::string> Names(const TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct ClashCase {
    const char* name;
    // Puts data.txt (and what else the case needs) in place and returns the
    // arguments after "--draws".
    std::function<std::vector<std::string>(const TempDir&)> args;
    const char* message;
};

const ClashCase kClashes[] = {
    {"draws on the data file",
     [](const TempDir& d) {
         return std::vector<std::string>{d.File("data.txt"), d.File("data.txt"), d.File("r.txt")};
     },
     "is the data file itself"},
    {"draws on a hard link to the data file",
     [](const TempDir& d) {
         fs::create_hard_link(d.File("data.txt"), d.File("link.txt"));
         return std::vector<std::string>{d.File("link.txt"), d.File("data.txt"), d.File("r.txt")};
     },
     "is the data file itself"},
    {"draws on a symbolic link to the data file",
     [](const TempDir& d) {
         fs::create_symlink(d.File("data.txt"), d.File("link.txt"));
         return std::vector<std::string>{d.File("link.txt"), d.File("data.txt"), d.File("r.txt")};
     },
     "is the data file itself"},
    {"draws on the report that exists",
     [](const TempDir& d) {
         d.Write("r.txt", kOldReport);
         return std::vector<std::string>{d.File("r.txt"), d.File("data.txt"), d.File("r.txt")};
     },
     "is the report file"},
    {"draws on the report yet to be made",
     [](const TempDir& d) {
         return std::vector<std::string>{d.File("r.txt"), d.File("data.txt"), d.File("r.txt")};
     },
     "is the report file"},
    {"draws on the report by another spelling",
     [](const TempDir& d) {
         fs::create_directory(d.File("sub"));
         return std::vector<std::string>{d.File("sub/../r.txt"), d.File("data.txt"), d.File("r.txt")};
     },
     "is the report file"},
    {"draws through a linked folder onto the report",
     [](const TempDir& d) {
         fs::create_directory_symlink(d.Path(), d.File("here"));
         return std::vector<std::string>{d.File("here/r.txt"), d.File("data.txt"), d.File("r.txt")};
     },
     "is the report file"},
};

// The draws file gets the report's checks, before anything is written: the
// data file and an existing report keep their bytes and no file appears.
TEST(BatchOutputFiles, DrawsFileThatClashesIsRefusedBeforeAnythingIsWritten)
{
    for (const ClashCase& c : kClashes) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write("data.txt", kData);
        std::vector<std::string> args = c.args(dir);
        const bool reportExisted = fs::exists(args[2]);
        const std::vector<std::string> before = Names(dir);
        args.insert(args.begin(), "--draws");
        const Outcome o = Batch(args);
        EXPECT_EQ(o.status, kBatchRefused);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_EQ(ReadBytes(dir.File("data.txt")), kData);
        if (reportExisted) {
            EXPECT_EQ(ReadBytes(args[3]), kOldReport);
        }
        EXPECT_EQ(Names(dir), before);
    }
}

struct FailureCase {
    const char* name;
    std::string data;    // bytes of data.txt
    const char* report;  // name of the report in the folder
    int status;
};

// A run that ends before its end leaves an existing draws file as it was and
// no temporary file beside it.
TEST(BatchOutputFiles, ExistingDrawsFileSurvivesAFailedRun)
{
    const FailureCase cases[] = {
        {"data refused", "no markers\r\n", "r.txt", kBatchRefused},
        {"report cannot be created", kData, "missing/r.txt", kBatchWriteFailed},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write("data.txt", c.data);
        dir.Write("d.csv", kOldDraws);
        const Outcome o = Batch({"--draws", dir.File("d.csv"), dir.File("data.txt"), dir.File(c.report)});
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_EQ(ReadBytes(dir.File("d.csv")), kOldDraws);
        EXPECT_EQ(Names(dir), (std::vector<std::string>{"d.csv", "data.txt"}));
    }
}

// The summary file gets the same protection: never the data file, the report
// or the draws file, and an existing summary survives a run that fails.
TEST(BatchOutputFiles, SummaryFileNeitherClashesNorSuffersAFailedRun)
{
    const struct {
        const char* name;
        const char* summary;  // in the folder
        const char* report;
        int status;
    } cases[] = {
        {"summary on the data file", "data.txt", "r.txt", kBatchRefused},
        {"summary on the report", "r.txt", "r.txt", kBatchRefused},
        {"summary on the draws file", "d.csv", "r.txt", kBatchRefused},
        {"report cannot be created", "s.csv", "missing/r.txt", kBatchWriteFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write("data.txt", kData);
        dir.Write("d.csv", kOldDraws);
        dir.Write("s.csv", kOldDraws);
        const std::vector<std::string> before = Names(dir);
        const Outcome o = Batch({"--summary", dir.File(c.summary), "--draws", dir.File("d.csv"),
                                 dir.File("data.txt"), dir.File(c.report)});
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_EQ(ReadBytes(dir.File("data.txt")), kData);
        EXPECT_EQ(ReadBytes(dir.File("d.csv")), kOldDraws);
        EXPECT_EQ(ReadBytes(dir.File("s.csv")), kOldDraws);
        EXPECT_EQ(Names(dir), before);
    }
}

TEST(BatchOutputFiles, DrawsFolderMissingLeavesTheReportAlone)
{
    TempDir dir;
    dir.Write("data.txt", kData);
    dir.Write("r.txt", kOldReport);
    const Outcome o = Batch({"--draws", dir.File("missing/d.csv"), dir.File("data.txt"), dir.File("r.txt")});
    EXPECT_EQ(o.status, kBatchWriteFailed);
    EXPECT_NE(o.err.find("No such file or directory"), std::string::npos) << o.err;
    EXPECT_EQ(ReadBytes(dir.File("r.txt")), kOldReport);
}

// A finished run puts the draws in place of the old file, with the
// permissions of a newly made file, and leaves nothing else behind; a
// device is written as it is.
TEST(BatchOutputFiles, SuccessfulRunReplacesTheDrawsFile)
{
    TempDir dir;
    dir.Write("data.txt", kData);
    dir.Write("d.csv", kOldDraws);
    const Outcome o = Batch({"--draws", dir.File("d.csv"), dir.File("data.txt"), dir.File("r.txt")});
    ASSERT_EQ(o.status, kBatchDone) << o.err;
    EXPECT_EQ(ReadBytes(dir.File("d.csv")).rfind("mu1,mu2,sigma1,sigma2,rho\n", 0), 0u);
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"d.csv", "data.txt", "r.txt"}));
    const auto perms = fs::status(dir.File("d.csv")).permissions();
    EXPECT_NE(perms & fs::perms::owner_read, fs::perms::none);
    EXPECT_EQ(Batch({"--draws", "/dev/null", dir.File("data.txt"), dir.File("r2.txt")}).status, kBatchDone);
}

// Another run holds the report (its writer's lock): this run is refused and
// the other run's lines stay.
TEST(BatchOutputFiles, ReportBeingWrittenByAnotherRunIsRefused)
{
    TempDir dir;
    dir.Write("data.txt", kData);
    ReportWriter other;
    std::string error;
    ASSERT_TRUE(Succeeded(other.Create(dir.File("r.txt")), error)) << error;
    other.WriteLine("the other run");
    other.EndSection();
    const Outcome o = Batch({dir.File("data.txt"), dir.File("r.txt")});
    EXPECT_EQ(o.status, kBatchWriteFailed);
    EXPECT_NE(o.err.find("another run is writing this report now"), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(ReadBytes(dir.File("r.txt")), "the other run\r\n");
    ASSERT_TRUE(Succeeded(other.Close(), error)) << error;
}

int Shell(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The report without its first line, the data file's path.
std::string AfterHeader(const std::string& report)
{
    return report.substr(report.find("\r\n"));
}

// A shell's process substitution hands the data as a pipe that can be read
// once; the report is that of the file itself.
TEST(BatchOutputFiles, DataFromAPipe)
{
    TempDir dir;
    const std::string exe = KESTRANE_BATCH_EXE;
    ASSERT_EQ(Shell("'" + exe + "' '" + kExample + "' '" + dir.File("file.txt") + "' > /dev/null"), 0);
    ASSERT_EQ(Shell("bash -c \"'" + exe + "' <(cat '" + kExample + "') '" + dir.File("pipe.txt") +
                    "'\" > /dev/null"),
              0);
    EXPECT_EQ(AfterHeader(ReadBytes(dir.File("pipe.txt"))), AfterHeader(ReadBytes(dir.File("file.txt"))));
}

// LC_NUMERIC alone sets the decimal separator, with LANG unset and the
// messages in C: "160,7 66,8" is one pair, not 160 and 7.
TEST(BatchOutputFiles, CommaDecimalsFromLcNumericAlone)
{
    TempDir dir;
    const std::string exe = KESTRANE_BATCH_EXE;
    const std::string data = std::string(KESTRANE_TEST_DATA) + "/comma.txt";
    ASSERT_EQ(Shell("env -u LC_ALL -u LANG LC_MESSAGES=C LC_NUMERIC=de_DE.UTF-8 '" + exe + "' '" + data +
                    "' '" + dir.File("r.txt") + "' > /dev/null"),
              0);
    const std::string report = ReadBytes(dir.File("r.txt"));
    EXPECT_NE(report.find("\r\n     160,7      66,8\r\n"), std::string::npos);
}

// The pictures come from a module beside the tool, found from the tool's own
// folder whatever the current folder is; without the module the tool still
// analyses, and --plots alone is refused as bad usage, naming the module.
TEST(BatchOutputFiles, PlotsComeFromTheModuleBesideTheTool)
{
    TempDir dir;
    const std::string exe = KESTRANE_BATCH_EXE;
    ASSERT_EQ(Shell("cd '" + dir.Path().string() + "' && '" + exe + "' --plots p --size 320x240 '" +
                    kExample + "' r.txt > /dev/null 2>&1"),
              0);
    for (const char* name : {"mu1.bmp", "rho.png", "sigma2.svg", "overview.png"})
        EXPECT_TRUE(fs::is_regular_file(dir.File(std::string("p/") + name))) << name;

    const std::string alone = dir.File("kestrane-batch");
    fs::copy_file(exe, alone);
    const std::string err = dir.File("err.txt");
    EXPECT_EQ(
        Shell("cd '" + dir.Path().string() + "' && '" + alone + "' '" + kExample + "' r2.txt > /dev/null"),
        0);
    EXPECT_EQ(AfterHeader(ReadBytes(dir.File("r2.txt"))), AfterHeader(ReadBytes(dir.File("r.txt"))));
    EXPECT_EQ(Shell("cd '" + dir.Path().string() + "' && '" + alone + "' --plots q '" + kExample +
                    "' r3.txt 2> '" + err + "'"),
              kBatchUsage);
    const std::string said = ReadBytes(err);
    EXPECT_NE(said.find("the picture module \"" + dir.File("kestrane-plots.so") + "\" cannot be loaded"),
              std::string::npos)
        << said;
    EXPECT_FALSE(fs::exists(dir.File("q")));
}

// Installed, the tool is PREFIX/bin/kestrane-batch and its module
// PREFIX/lib/kestrane/kestrane-plots.so; a module beside the tool, as in the
// build tree, is the one opened where both are there.
TEST(BatchOutputFiles, InstalledToolOpensTheModuleUnderItsPrefix)
{
    TempDir dir;
    const fs::path exe = KESTRANE_BATCH_EXE;
    fs::create_directories(dir.Path() / "bin");
    fs::create_directories(dir.Path() / "lib" / "kestrane");
    const fs::path tool = dir.Path() / "bin" / "kestrane-batch";
    fs::copy_file(exe, tool);
    fs::copy_file(exe.parent_path() / "kestrane-plots.so",
                  dir.Path() / "lib" / "kestrane" / "kestrane-plots.so");
    const std::string cd = "cd '" + dir.Path().string() + "' && '" + tool.string() + "' ";
    ASSERT_EQ(Shell(cd + "--plots p --size 320x240 '" + kExample + "' r.txt > /dev/null 2>&1"), 0);
    EXPECT_TRUE(fs::is_regular_file(dir.File("p/overview.png")));

    testing::WriteBytes(dir.File("bin/kestrane-plots.so"), "not a module\n");
    const std::string err = dir.File("err.txt");
    EXPECT_EQ(Shell(cd + "--plots q '" + kExample + "' r2.txt 2> '" + err + "'"), kBatchUsage);
    const std::string said = ReadBytes(err);
    EXPECT_NE(said.find("the picture module \"" + dir.File("bin/kestrane-plots.so") + "\" cannot be loaded"),
              std::string::npos)
        << said;
}

}  // namespace
}  // namespace Kestrane
