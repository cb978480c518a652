// What kestrane-batch may write and when: the draws file never lands on the
// data file or the report, under any name, nor a picture on any of the
// run's files; an existing draws file or report survives every refusal and
// failure; a report another run is writing is refused; the data may come
// from a pipe; the number locale is LC_NUMERIC's. An output that is a link
// replaces the link's target, a device or pipe is written in place, every
// output's failure (standard output too) names its cause, and a signal
// leaves no temporary file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "batch/BatchTool.h"
#include "output/ReplacingFile.h"
#include "report/ReportWriter.h"
#include "tests/batch/BatchRun.h"
#include "tests/support/Outcome.h"
#include "tests/support/TempDir.h"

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

// The module draws in the tool's number locale, which the tool hands it
// through its entry: under a comma locale the pictures' figures carry
// decimal commas, as the windows' do.
TEST(BatchOutputFiles, ModulePicturesInTheToolsNumberLocale)
{
    TempDir dir;
    const std::string exe = KESTRANE_BATCH_EXE;
    const std::string data = std::string(KESTRANE_TEST_DATA) + "/comma.txt";
    ASSERT_EQ(Shell("cd '" + dir.Path().string() + "' && env -u LC_ALL -u LANG LC_MESSAGES=C " +
                    "LC_NUMERIC=de_DE.UTF-8 '" + exe + "' --plots p --size 320x240 '" + data +
                    "' r.txt > /dev/null 2>&1"),
              0);
    const std::string svg = ReadBytes(dir.File("p/mu1.svg"));
    const std::size_t start = svg.find("Mod(mu1) = ");
    ASSERT_NE(start, std::string::npos);
    // "Mod(mu1) = 173,677   95%CI = [170,412, 176,921]"
    const std::string title = svg.substr(start, svg.find('<', start) - start);
    EXPECT_NE(title.find(','), std::string::npos) << title;
    EXPECT_EQ(title.find('.'), std::string::npos) << title;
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

// Every name under the folder, hidden ones included, relative to it; links
// to folders are not entered.
std::vector<std::string> Tree(const fs::path& root)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        names.push_back(entry.path().lexically_relative(root).string());
    std::sort(names.begin(), names.end());
    return names;
}

// The names of hidden temporary files (".NAME.XXXXXX") under the folder.
std::vector<std::string> Temporaries(const fs::path& root)
{
    std::vector<std::string> hidden;
    for (const std::string& name : Tree(root))
        if (fs::path(name).filename().string().rfind('.', 0) == 0)
            hidden.push_back(name);
    return hidden;
}

const char kDrawsHeader[] = "mu1,mu2,sigma1,sigma2,rho\n";
const char kSummaryHeader[] = "parameter,mean,sd,";

// A draws, summary or picture name of the longest length a file system
// takes is written, its hidden name cut short.
TEST(BatchOutputFiles, LongestNamesAreWritten)
{
    TempDir dir;
    dir.Write("data.txt", kData);
    const std::string draws = std::string(251, 'd') + ".csv";
    const std::string summary = std::string(251, 's') + ".csv";
    ASSERT_EQ(draws.size(), 255u);
    dir.Write(draws, kOldDraws);
    const Outcome o = Batch({"--draws", dir.File(draws), "--summary", dir.File(summary), dir.File("data.txt"),
                             dir.File("r.txt")});
    ASSERT_EQ(o.status, kBatchDone) << o.err;
    EXPECT_EQ(ReadBytes(dir.File(draws)).rfind(kDrawsHeader, 0), 0u);
    EXPECT_EQ(ReadBytes(dir.File(summary)).rfind(kSummaryHeader, 0), 0u);
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"data.txt", draws, "r.txt", summary}));
}

struct LinkCase {
    const char* name;
    const char* option;  // --draws or --summary
    // Makes the links in the folder and returns the path to give the option.
    std::function<std::string(const TempDir&)> setUp;
    const char* target;  // in the folder: the file that gets the output
    const char* header;  // what the target starts with afterwards
};

const LinkCase kLinkCases[] = {
    {"draws through a link into another folder", "--draws",
     [](const TempDir& d) {
         fs::create_directories(d.File("shared"));
         fs::create_directories(d.File("mine"));
         d.Write("shared/d.csv", kOldDraws);
         fs::create_symlink("../shared/d.csv", d.File("mine/d.csv"));
         return d.File("mine/d.csv");
     },
     "shared/d.csv", kDrawsHeader},
    {"summary through a link into another folder", "--summary",
     [](const TempDir& d) {
         fs::create_directories(d.File("shared"));
         d.Write("shared/s.csv", kOldDraws);
         fs::create_symlink(d.File("shared/s.csv"), d.File("s.csv"));
         return d.File("s.csv");
     },
     "shared/s.csv", kSummaryHeader},
    {"draws through two links", "--draws",
     [](const TempDir& d) {
         d.Write("real.csv", kOldDraws);
         fs::create_symlink("real.csv", d.File("second.csv"));
         fs::create_symlink("second.csv", d.File("first.csv"));
         return d.File("first.csv");
     },
     "real.csv", kDrawsHeader},
    {"draws through a link to a file yet to be made", "--draws",
     [](const TempDir& d) {
         fs::create_directories(d.File("shared"));
         fs::create_symlink("shared/new.csv", d.File("d.csv"));
         return d.File("d.csv");
     },
     "shared/new.csv", kDrawsHeader},
    // The link's "../d.csv" is read from the folder it lies in, real/sub,
    // not from the linked folder's own name.
    {"draws through a link in a linked folder", "--draws",
     [](const TempDir& d) {
         fs::create_directories(d.File("real/sub"));
         d.Write("real/d.csv", kOldDraws);
         fs::create_symlink("../d.csv", d.File("real/sub/d.csv"));
         fs::create_directory_symlink(d.File("real/sub"), d.File("here"));
         return d.File("here/d.csv");
     },
     "real/d.csv", kDrawsHeader},
};

// A name that is a symbolic link keeps its link: the file the link leads
// to gets the output, made beside that file, and nothing else changes.
TEST(BatchOutputFiles, OutputThroughALinkReplacesTheLinksTarget)
{
    for (const LinkCase& c : kLinkCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write("data.txt", kData);
        const std::string path = c.setUp(dir);
        std::vector<std::pair<std::string, fs::path>> links;
        for (const std::string& name : Tree(dir.Path()))
            if (fs::is_symlink(dir.File(name)))
                links.emplace_back(name, fs::read_symlink(dir.File(name)));
        std::vector<std::string> expected = Tree(dir.Path());
        expected.push_back("r.txt");
        expected.push_back(c.target);
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());

        const Outcome o = Batch({c.option, path, dir.File("data.txt"), dir.File("r.txt")});
        ASSERT_EQ(o.status, kBatchDone) << o.err;
        EXPECT_EQ(ReadBytes(dir.File(c.target)).rfind(c.header, 0), 0u);
        for (const auto& [name, to] : links) {
            EXPECT_TRUE(fs::is_symlink(dir.File(name))) << name;
            EXPECT_EQ(fs::read_symlink(dir.File(name)), to) << name;
        }
        EXPECT_EQ(Tree(dir.Path()), expected);
    }
}

// The tool itself, its standard output on `out` (not redirected where -1),
// its standard error into the file errPath, with the signals it handles at
// their defaults; the pid.
pid_t SpawnTool(const std::vector<std::string>& args, int out, const std::string& errPath)
{
    std::vector<std::string> all{KESTRANE_BATCH_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out >= 0)
        posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ})
        sigaddset(&defaults, s);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

int WaitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// The draws written into something that holds no file to replace: a
// device stays the device, a FIFO stays a FIFO and its reader gets every
// draw, and so does the reader of a standard output that is a socket,
// which cannot be opened again by its name.
TEST(BatchOutputFiles, DevicesPipesAndSocketsAreWrittenInPlace)
{
    TempDir dir;
    dir.Write("data.txt", kData);
    const Outcome null = Batch({"--draws", "/dev/null", dir.File("data.txt"), dir.File("r.txt")});
    EXPECT_EQ(null.status, kBatchDone) << null.err;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    const std::string fifo = dir.File("d.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string read;
    std::thread reader([&] { read = ReadBytes(fifo); });
    const Outcome o = Batch({"--draws", fifo, dir.File("data.txt"), dir.File("r2.txt")});
    // A run that never opened the FIFO would leave the reader waiting.
    if (const int unblock = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); unblock >= 0)
        ::close(unblock);
    reader.join();
    EXPECT_EQ(o.status, kBatchDone) << o.err;
    EXPECT_EQ(read.rfind(kDrawsHeader, 0), 0u);
    EXPECT_EQ(std::count(read.begin(), read.end(), '\n'), 100001);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(Temporaries(dir.Path()), std::vector<std::string>{});

    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    const pid_t pid = SpawnTool({"--draws", "/dev/stdout", dir.File("data.txt"), dir.File("r3.txt")}, ends[1],
                                dir.File("err.txt"));
    ::close(ends[1]);
    std::string received;
    std::thread receiver([&] {
        char block[4096];
        for (ssize_t n; (n = ::read(ends[0], block, sizeof block)) > 0;)
            received.append(block, static_cast<std::size_t>(n));
    });
    ASSERT_GT(pid, 0);
    const int status = WaitFor(pid);
    receiver.join();
    ::close(ends[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kBatchDone) << ReadBytes(dir.File("err.txt"));
    EXPECT_EQ(received.rfind(kDrawsHeader, 0), 0u);
    EXPECT_EQ(std::count(received.begin(), received.end(), '\n'), 100001);
}

struct StandardOutputCase {
    const char* name;
    const char* option;
    const char* path;
    const char* redirect;  // the shell's, into out.csv
    const char* starts;    // what out.csv starts with
};

// The draws or the summary named by a descriptor of the process go to
// the file or pipe that descriptor holds, as the shell redirected it, and
// the "was saved." line then to standard error.
TEST(BatchOutputFiles, OutputToStandardOutputFollowsTheRedirection)
{
    const StandardOutputCase cases[] = {
        {"draws to /dev/stdout into a file", "--draws", "/dev/stdout", "> out.csv", kDrawsHeader},
        {"draws to /proc/self/fd/1 into a file", "--draws", "/proc/self/fd/1", "> out.csv", kDrawsHeader},
        {"draws to /dev/stdout appended to a file", "--draws", "/dev/stdout", ">> out.csv",
         "earlier line\nmu1,mu2,"},
        {"draws to /dev/stdout through a pipe", "--draws", "/dev/stdout", "| cat > out.csv", kDrawsHeader},
        {"summary to /dev/stdout into a file", "--summary", "/dev/stdout", "> out.csv", kSummaryHeader},
    };
    const std::string exe = KESTRANE_BATCH_EXE;
    for (const StandardOutputCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write("data.txt", kData);
        dir.Write("out.csv", "earlier line\n");
        EXPECT_EQ(Shell("cd '" + dir.Path().string() + "' && '" + exe + "' " + c.option + " " + c.path +
                        " data.txt r.txt 2> err.txt " + c.redirect),
                  0)
            << ReadBytes(dir.File("err.txt"));
        const std::string out = ReadBytes(dir.File("out.csv"));
        EXPECT_EQ(out.rfind(c.starts, 0), 0u) << out.substr(0, 80);
        EXPECT_EQ(out.find("was saved"), std::string::npos);
        EXPECT_NE(ReadBytes(dir.File("err.txt")).find("r.txt was saved."), std::string::npos);
        EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
    }
}

// The installed tool run by the shell in `dir`, on data.txt with the
// report `report`, stderr into err.txt and its standard output as
// `redirect` sends it; the exit status.
int RunInFolder(const TempDir& dir, const std::string& args, const std::string& report,
                const std::string& redirect)
{
    return Shell("cd '" + dir.Path().string() + "' && '" + KESTRANE_BATCH_EXE + "' " + args + " data.txt " +
                 report + " 2> err.txt " + redirect);
}

struct ReportToStandardOutputCase {
    const char* name;
    const char* args;      // before the data file and the report
    const char* report;    // the report's path, in the run's folder
    const char* redirect;  // the shell's, into out.txt, which holds "earlier line\n"
    bool keepsEarlier;     // whether out.txt keeps its line
    bool draws;            // out.txt gets the draws, not the report
};

// A report on standard output, by one of the names of the descriptor or by
// the name of the file it is redirected to, arrives whole: after what a
// `>>` keeps, never emptied, with no "was saved." line inside it (that line
// goes to standard error). `--draws -` writes the draws there, as
// `--summary -` writes the summary.
TEST(BatchOutputFiles, ReportToStandardOutputArrivesWhole)
{
    const ReportToStandardOutputCase cases[] = {
        {"/dev/stdout into a file", "", "/dev/stdout", "> out.txt", false, false},
        {"/dev/stdout appended to a file", "", "/dev/stdout", ">> out.txt", true, false},
        {"/dev/stdout through a pipe", "", "/dev/stdout", "| cat > out.txt", false, false},
        {"/dev/fd/1 appended to a file", "", "/dev/fd/1", ">> out.txt", true, false},
        {"/proc/self/fd/1 through a pipe", "", "/proc/self/fd/1", "| cat >> out.txt", true, false},
        {"the file standard output is appended to, by its name", "", "out.txt", ">> out.txt", true, false},
        {"the file standard output is redirected to, by its name", "--density rho", "out.txt", "> out.txt",
         false, false},
        {"draws to - into a file", "--draws -", "r.txt", "> out.txt", false, true},
        {"draws to - appended to a file", "--draws -", "r.txt", ">> out.txt", true, true},
        {"exact draws to - into a file", "--exact-draws -", "r.txt", "> out.txt", false, true},
    };
    for (const ReportToStandardOutputCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write("data.txt", kData);
        dir.Write("out.txt", "earlier line\n");
        std::vector<std::string> args;
        std::istringstream words(c.args);
        for (std::string word; words >> word;)
            args.push_back(word == "-" ? dir.File("draws.csv") : word);
        args.push_back(dir.File("data.txt"));
        args.push_back(dir.File("expected.txt"));
        const Outcome expected = Batch(args);
        ASSERT_EQ(expected.status, kBatchDone) << expected.err;
        const std::string wanted =
            c.draws ? ReadBytes(dir.File("draws.csv")) : AfterHeader(ReadBytes(dir.File("expected.txt")));

        EXPECT_EQ(RunInFolder(dir, c.args, c.report, c.redirect), 0) << ReadBytes(dir.File("err.txt"));
        std::string out = ReadBytes(dir.File("out.txt"));
        const std::string earlier = "earlier line\n";
        EXPECT_EQ(out.rfind(earlier, 0) == 0, c.keepsEarlier) << out.substr(0, 80);
        if (c.keepsEarlier)
            out.erase(0, earlier.size());
        if (c.draws) {
            EXPECT_EQ(out, wanted);
        } else {
            EXPECT_EQ(out.rfind("Data file...", 0), 0u) << out.substr(0, 80);
            EXPECT_EQ(AfterHeader(out), wanted);
        }
        EXPECT_EQ(out.find("was saved"), std::string::npos);
        EXPECT_NE(ReadBytes(dir.File("err.txt")).find(" was saved."), std::string::npos);
    }
}

struct TwoOnStandardOutputCase {
    const char* name;
    const char* args;      // before the data file and the report
    const char* report;    // the report's path, in the run's folder
    const char* redirect;  // the shell's, into out.txt
    const char* message;   // in the refusal
};

// Standard output takes one output only: a second would be written into
// the first, so the run is refused before anything is written. Devices
// that keep no offset, such as /dev/null, still take any number.
TEST(BatchOutputFiles, TwoOutputsOnStandardOutputAreRefused)
{
    const TwoOnStandardOutputCase cases[] = {
        {"draws to /dev/stdout, summary to -", "--draws /dev/stdout --summary -", "r.txt", "> out.txt",
         "The draws file \"/dev/stdout\" and the summary \"-\" both go to standard output"},
        {"draws to -, summary to /dev/fd/1", "--draws - --summary /dev/fd/1", "r.txt", ">> out.txt",
         "The draws file \"-\" and the summary \"/dev/fd/1\" both go to standard output"},
        {"report to /dev/stdout, summary to -", "--summary -", "/dev/stdout", ">> out.txt",
         "The report \"/dev/stdout\" and the summary \"-\" both go to standard output"},
        {"report to /proc/self/fd/1, draws to -", "--draws -", "/proc/self/fd/1", "> out.txt",
         "The report \"/proc/self/fd/1\" and the draws file \"-\" both go to standard output"},
        {"report by the name of the file, draws to -", "--draws -", "out.txt", ">> out.txt",
         "/out.txt\" and the draws file \"-\" both go to standard output"},
        {"report to /dev/stdout, text to -", "--text -", "/dev/stdout", "> out.txt",
         "The report \"/dev/stdout\" and the text \"-\" both go to standard output"},
        {"draws to -, text to /dev/fd/1", "--draws - --text /dev/fd/1", "r.txt", ">> out.txt",
         "The draws file \"-\" and the text \"/dev/fd/1\" both go to standard output"},
        {"exact draws to -, summary to -", "--exact-draws - --summary -", "r.txt", "> out.txt",
         "The exact draws file \"-\" and another output both go to standard output"},
    };
    for (const TwoOnStandardOutputCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write("data.txt", kData);
        dir.Write("out.txt", "earlier line\n");
        EXPECT_EQ(RunInFolder(dir, c.args, c.report, c.redirect), kBatchRefused);
        EXPECT_NE(ReadBytes(dir.File("err.txt")).find(c.message), std::string::npos)
            << ReadBytes(dir.File("err.txt"));
        // What the shell's `>` emptied stays empty.
        const bool appends = std::string(c.redirect).find(">>") != std::string::npos;
        EXPECT_EQ(ReadBytes(dir.File("out.txt")), appends ? "earlier line\n" : "");
        EXPECT_EQ(Names(dir), (std::vector<std::string>{"data.txt", "err.txt", "out.txt"}));
    }

    // The report into /dev/null, which standard output is too.
    TempDir dir;
    dir.Write("data.txt", kData);
    EXPECT_EQ(RunInFolder(dir, "--summary -", "/dev/null", "> /dev/null"), 0)
        << ReadBytes(dir.File("err.txt"));
}

// A stream that takes nothing, as a full standard output does.
class RefusingBuffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
};

// A full disk or a reader that has gone fails the run with status 3 and the
// system's reason, for every output, standard output included.
TEST(BatchOutputFiles, FullDiskOrClosedPipeFailsWithTheReason)
{
    TempDir dir;
    dir.Write("data.txt", kData);
    const struct {
        const char* name;
        std::vector<std::string> options;
        const char* message;
    } inProcess[] = {
        {"summary file on a full disk",
         {"--summary", "/dev/full"},
         "The summary file \"/dev/full\" could not be written completely: No space left on device."},
        {"draws file on a full disk",
         {"--draws", "/dev/full"},
         "The draws file \"/dev/full\" could not be written completely: No space left on device."},
    };
    for (const auto& c : inProcess) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {dir.File("data.txt"), dir.File("r.txt")});
        const Outcome o = Batch(args);
        EXPECT_EQ(o.status, kBatchWriteFailed);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find("was saved"), std::string::npos) << o.err;
    }
    {
        SCOPED_TRACE("summary to a standard output that takes nothing");
        RefusingBuffer refusing;
        std::ostream out(&refusing);
        std::ostringstream err;
        EXPECT_EQ(RunBatch({"--summary", "-", dir.File("data.txt"), dir.File("r.txt")}, out, err),
                  kBatchWriteFailed);
        EXPECT_NE(err.str().find("Standard output cannot be written: "), std::string::npos) << err.str();
        EXPECT_EQ(err.str().find("was saved"), std::string::npos) << err.str();
    }

    const struct {
        const char* name;
        std::vector<std::string> options;
        std::function<int()> out;  // the descriptor for standard output
        const char* message;
    } tool[] = {
        {"summary to standard output on a full disk",
         {"--summary", "-"},
         [] { return ::open("/dev/full", O_WRONLY | O_CLOEXEC); },
         "Standard output cannot be written: No space left on device."},
        {"saved line to standard output on a full disk",
         {},
         [] { return ::open("/dev/full", O_WRONLY | O_CLOEXEC); },
         "Standard output cannot be written: No space left on device."},
        {"summary to a pipe without a reader",
         {"--summary", "-"},
         [] {
             int ends[2];
             if (::pipe2(ends, O_CLOEXEC) != 0)
                 return -1;
             ::close(ends[0]);
             return ends[1];
         },
         "Standard output cannot be written: Broken pipe."},
    };
    for (const auto& c : tool) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {dir.File("data.txt"), dir.File("r.txt")});
        const int out = c.out();
        ASSERT_GE(out, 0);
        const pid_t pid = SpawnTool(args, out, dir.File("err.txt"));
        ::close(out);
        ASSERT_GT(pid, 0);
        const int status = WaitFor(pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), kBatchWriteFailed);
        EXPECT_NE(ReadBytes(dir.File("err.txt")).find(c.message), std::string::npos)
            << ReadBytes(dir.File("err.txt"));
    }
}

// A draws or summary file that cannot be made says why before the run.
TEST(BatchOutputFiles, OutputThatCannotBeOpenedSaysWhy)
{
    TempDir dir;
    dir.Write("data.txt", kData);
    fs::create_directories(dir.File("folder"));
    fs::create_symlink("loop.csv", dir.File("loop.csv"));
    const struct {
        const char* name;
        const char* option;
        std::string path;
        std::string message;
    } cases[] = {
        {"summary in a missing folder", "--summary", dir.File("missing/s.csv"),
         "The summary file \"" + dir.File("missing/s.csv") +
             "\" cannot be written: No such file or directory."},
        {"summary that is a link to itself", "--summary", dir.File("loop.csv"),
         "The summary file \"" + dir.File("loop.csv") +
             "\" cannot be written: Too many levels of symbolic links."},
        {"draws that are a folder", "--draws", dir.File("folder"),
         "The draws file \"" + dir.File("folder") + "\" cannot be written: Is a directory."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> before = Tree(dir.Path());
        const Outcome o = Batch({c.option, c.path, dir.File("data.txt"), dir.File("r.txt")});
        EXPECT_EQ(o.status, kBatchWriteFailed);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_EQ(Tree(dir.Path()), before);
    }
}

// A picture writer that only notes what it was asked for.
struct PlotsAsked {
    int calls = 0;
    PlotRequest request;
    PlotWriter Writer()
    {
        return [this](const PlotRequest& r, const Posterior&,
                      std::span<const ChainRun>) -> cmmn::Expected<void, std::string> {
            ++calls;
            request = r;
            return {};
        };
    }
};

// A picture's name in the folder may be no other file of the run, under
// any name: refused before anything is written, naming both.
TEST(BatchOutputFiles, PictureThatIsAnotherFileOfTheRunIsRefused)
{
    const struct {
        const char* name;
        std::vector<std::string> args;  // in the folder, after --plots p
        const char* picture;
        const char* message;  // before the other file's path
        const char* other;
    } cases[] = {
        {"report", {"data.txt", "p/mu1.svg"}, "p/mu1.svg", "\" is the report \"", "p/mu1.svg"},
        {"data file",
         {"p/overview.png", "r.txt"},
         "p/overview.png",
         "\" is the data file \"",
         "p/overview.png"},
        {"draws file",
         {"--draws", "p/mu1-trace.png", "data.txt", "r.txt"},
         "p/mu1-trace.png",
         "\" is the draws file \"",
         "p/mu1-trace.png"},
        {"summary file",
         {"--summary", "p/rho.bmp", "data.txt", "r.txt"},
         "p/rho.bmp",
         "\" is the summary file \"",
         "p/rho.bmp"},
        {"report through a link", {"data.txt", "old.txt"}, "p/sigma2.png", "\" is the report \"", "old.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::create_directories(dir.File("p"));
        dir.Write("data.txt", kData);
        dir.Write("p/overview.png", kData);
        dir.Write("old.txt", kOldReport);
        fs::create_symlink("../old.txt", dir.File("p/sigma2.png"));
        const std::vector<std::string> before = Tree(dir.Path());
        std::vector<std::string> args{"--plots", dir.File("p")};
        for (const std::string& a : c.args)
            args.push_back(a.rfind("--", 0) == 0 ? a : dir.File(a));
        PlotsAsked plots;
        std::ostringstream out, err;
        EXPECT_EQ(RunBatch(args, out, err, plots.Writer()), kBatchRefused);
        EXPECT_NE(
            err.str().find("The picture \"" + dir.File(c.picture) + c.message + dir.File(c.other) + "\""),
            std::string::npos)
            << err.str();
        EXPECT_EQ(plots.calls, 0);
        EXPECT_EQ(Tree(dir.Path()), before);
        EXPECT_EQ(ReadBytes(dir.File("p/overview.png")), kData);
        EXPECT_EQ(ReadBytes(dir.File("old.txt")), kOldReport);
    }
}

// Each side may be up to 32767 pixels, the whole picture up to 2^26 pixels
// (8192 x 8192); a larger one is bad usage that names the bound.
TEST(BatchOutputFiles, PictureSizeIsBoundedInPixels)
{
    TempDir dir;
    dir.Write("data.txt", kData);
    const char* kSides = "each from 100 to 32767 and at most 67108864 pixels in all";
    const struct {
        const char* size;
        int status;
        const char* says;  // in the refusal, which always states its bounds
    } cases[] = {
        {"8192x8192", kBatchDone, ""},
        {"32767x2048", kBatchDone, ""},
        {"100x100", kBatchDone, ""},
        {"8193x8192", kBatchUsage,
         "--size 8193x8192 is 67117056 pixels; a picture may have at most 67108864"},
        {"32767x32767", kBatchUsage, "at most 67108864 pixels"},
        {"99x600", kBatchUsage, kSides},
        {"800x32768", kBatchUsage, kSides},
        {"800", kBatchUsage, kSides},
        {"800x600x2", kBatchUsage, kSides},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        PlotsAsked plots;
        std::ostringstream out, err;
        EXPECT_EQ(
            RunBatch({"--plots", dir.File("p"), "--size", c.size, dir.File("data.txt"), dir.File("r.txt")},
                     out, err, plots.Writer()),
            c.status)
            << err.str();
        if (c.status == kBatchDone) {
            EXPECT_EQ(std::to_string(plots.request.width) + "x" + std::to_string(plots.request.height),
                      c.size);
        } else {
            EXPECT_EQ(plots.calls, 0);
            EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        }
    }
}

// A pictures folder that cannot be made or entered ends the run with
// status 3 and the system's reason, and leaves no temporary file.
TEST(BatchOutputFiles, PicturesFolderThatCannotBeMadeSaysWhy)
{
    const struct {
        const char* name;
        std::function<std::string(const TempDir&)> folder;
        const char* reason;
        bool needsNonRoot;
    } cases[] = {
        {"a link loop",
         [](const TempDir& d) {
             fs::create_symlink("loop", d.File("loop"));
             return d.File("loop/p");
         },
         "Too many levels of symbolic links", false},
        {"a path longer than PATH_MAX",
         [](const TempDir& d) { return d.File(std::string(200, 'a') + "/" + std::string(5000, 'b')); },
         "File name too long", false},
        {"a file in the way",
         [](const TempDir& d) {
             d.Write("plain", "");
             return d.File("plain/p");
         },
         "Not a directory", false},
        {"a folder that may not be entered",
         [](const TempDir& d) {
             fs::create_directories(d.File("locked"));
             fs::permissions(d.File("locked"), fs::perms::none);
             return d.File("locked/p");
         },
         "Permission denied", true},
    };
    for (const auto& c : cases) {
        // Root enters every folder.
        if (c.needsNonRoot && ::geteuid() == 0)
            continue;
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write("data.txt", kData);
        const std::string folder = c.folder(dir);
        const std::vector<std::string> before = Names(dir);
        PlotsAsked plots;
        std::ostringstream out, err;
        EXPECT_EQ(RunBatch({"--plots", folder, "--draws", dir.File("d.csv"), "--summary", dir.File("s.csv"),
                            dir.File("data.txt"), dir.File("r.txt")},
                           out, err, plots.Writer()),
                  kBatchWriteFailed);
        EXPECT_NE(err.str().find("The pictures folder \""), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(std::string("\" cannot be made: ") + c.reason + "."), std::string::npos)
            << err.str();
        EXPECT_EQ(Names(dir), before);
        if (fs::exists(dir.File("locked")))
            fs::permissions(dir.File("locked"), fs::perms::owner_all);
    }
}

// A picture that cannot be written whole is not put in place: the old file
// stays, no temporary file is left, and the message names the cause (here
// a limit on file sizes, which the tool meets as a failed write).
TEST(BatchOutputFiles, PictureThatCannotBeWrittenNamesItsCause)
{
    TempDir dir;
    fs::create_directories(dir.File("p"));
    dir.Write("p/mu1.bmp", kOldDraws);
    const std::string exe = KESTRANE_BATCH_EXE;
    EXPECT_EQ(Shell("cd '" + dir.Path().string() + "' && ulimit -f 200 && '" + exe +
                    "' --plots p --size 400x400 '" + kExample + "' r.txt 2> err.txt"),
              kBatchWriteFailed);
    const std::string err = ReadBytes(dir.File("err.txt"));
    EXPECT_NE(err.find("The picture \"" + dir.File("p/mu1.bmp") + "\" cannot be written: File too large."),
              std::string::npos)
        << err;
    EXPECT_EQ(ReadBytes(dir.File("p/mu1.bmp")), kOldDraws);
    EXPECT_EQ(Tree(dir.File("p")), std::vector<std::string>{"mu1.bmp"});
}

// SIGINT and SIGTERM remove the temporary draws and summary files and end
// the tool by that signal (status 130 and 143 in a shell). The tool is
// held where both exist: its report is a FIFO that nobody opens.
TEST(BatchOutputFiles, SignalRemovesTheTemporaryFiles)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        dir.Write("data.txt", kData);
        dir.Write("d.csv", kOldDraws);
        ASSERT_EQ(::mkfifo(dir.File("r.fifo").c_str(), 0600), 0);
        const pid_t pid = SpawnTool({"--draws", dir.File("d.csv"), "--summary", dir.File("s.csv"),
                                     dir.File("data.txt"), dir.File("r.fifo")},
                                    -1, dir.File("err.txt"));
        ASSERT_GT(pid, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Temporaries(dir.Path()).size() < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(Temporaries(dir.Path()).size(), 2u);
        ::kill(pid, signal);
        const int status = WaitFor(pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << ReadBytes(dir.File("err.txt"));
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(Names(dir), (std::vector<std::string>{"d.csv", "data.txt", "err.txt", "r.fifo"}));
        EXPECT_EQ(ReadBytes(dir.File("d.csv")), kOldDraws);
    }
}

}  // namespace
}  // namespace Kestrane
