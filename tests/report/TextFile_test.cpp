#include "report/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/TempDir.h"

namespace {

using Kestrane::Cp932LineReader;
using Kestrane::ReportWriter;
using Kestrane::testing::ReadBytes;
using Kestrane::testing::TempFile;
using Kestrane::testing::WriteBytes;
using Status = Cp932LineReader::Status;

std::vector<std::string> ReadAllLines(const std::string& path)
{
    Cp932LineReader reader;
    EXPECT_TRUE(reader.Open(path));
    std::vector<std::string> lines;
    std::string line;
    Status status;
    while ((status = reader.ReadLine(line)) == Status::Line)
        lines.push_back(line);
    EXPECT_EQ(status, Status::End);
    EXPECT_EQ(reader.LineNumber(), static_cast<int>(lines.size()));
    return lines;
}

struct LineEndCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

const LineEndCase kLineEnds[] = {
    {"CR LF", "a\r\nb\r\n", {"a", "b"}},
    {"LF", "a\nb\n", {"a", "b"}},
    {"CR", "a\rb\r", {"a", "b"}},
    {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
    {"last line without end", "a\r\nb", {"a", "b"}},
    {"empty lines", "\r\n\n\r\r\n", {"", "", "", ""}},
    {"CR CR is two ends", "a\r\rb", {"a", "", "b"}},
    {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
    {"empty file", "", {}},
    {"only a line end", "\r\n", {""}},
    {"CP932 text",
     "\x83\x66\x81\x5B\x83\x5E\r\n1\x81\x40"
     "2\r\n",
     {"データ", "1\u30002"}},
};

TEST(Cp932LineReader, LineEnds)
{
    for (const LineEndCase& c : kLineEnds) {
        SCOPED_TRACE(c.name);
        TempFile file;
        WriteBytes(file.Path(), c.bytes);
        EXPECT_EQ(ReadAllLines(file.Path()), c.lines);
    }
}

// A CR LF that straddles the reader's read-ahead chunk is still one line end.
TEST(Cp932LineReader, LongLinesAcrossChunks)
{
    const std::string longLine(70000, 'x');
    const std::string other(65535, 'y');
    TempFile file;
    WriteBytes(file.Path(), longLine + "\r\n" + other + "\r\n" + "z");
    EXPECT_EQ(ReadAllLines(file.Path()), (std::vector<std::string>{longLine, other, "z"}));
}

TEST(Cp932LineReader, BadEncodingKeepsLineNumberAndGoesOn)
{
    TempFile file;
    WriteBytes(file.Path(), "title\r\n1 2\x81\r\n3 4\r\n");
    Cp932LineReader reader;
    ASSERT_TRUE(reader.Open(file.Path()));
    std::string line;
    EXPECT_EQ(reader.ReadLine(line), Status::Line);
    EXPECT_EQ(reader.ReadLine(line), Status::BadEncoding);
    EXPECT_EQ(reader.LineNumber(), 2);
    EXPECT_EQ(line, "1 2\x81");
    EXPECT_EQ(reader.ReadLine(line), Status::Line);
    EXPECT_EQ(line, "3 4");
    EXPECT_EQ(reader.LineNumber(), 3);
    EXPECT_EQ(reader.ReadLine(line), Status::End);
}

TEST(Cp932LineReader, OpenFailureGivesReason)
{
    Cp932LineReader reader;
    std::string error;
    EXPECT_FALSE(reader.Open("/nonexistent-kestrane-folder/data.txt", &error));
    EXPECT_EQ(error, "No such file or directory");
    std::string line;
    EXPECT_EQ(reader.ReadLine(line), Status::IoError);
}

TEST(ReportWriter, WritesCp932WithCrLfAndNoBom)
{
    TempFile file;
    ReportWriter out;
    std::string error;
    ASSERT_TRUE(out.Create(file.Path(), &error)) << error;
    EXPECT_TRUE(out.IsOpen());
    EXPECT_EQ(out.Path(), file.Path());
    out.WriteLine("計算中です。");
    out.WriteLine("");
    out.WriteLine("\u22121,5 \uFF5E \u00E9");
    ASSERT_TRUE(out.Close(&error)) << error;
    EXPECT_FALSE(out.IsOpen());
    EXPECT_EQ(ReadBytes(file.Path()), "\x8C\x76\x8E\x5A\x92\x86\x82\xC5\x82\xB7\x81\x42\r\n"
                                      "\r\n"
                                      "-1,5 \x81\x60 ?\r\n");
}

TEST(ReportWriter, CreateReplacesExistingFile)
{
    TempFile file;
    WriteBytes(file.Path(), "an older and much longer report\r\n");
    ReportWriter out;
    std::string error;
    ASSERT_TRUE(out.Create(file.Path(), &error)) << error;
    out.WriteLine("new");
    ASSERT_TRUE(out.Close(&error)) << error;
    EXPECT_EQ(ReadBytes(file.Path()), "new\r\n");
}

TEST(ReportWriter, FlushMakesLinesVisible)
{
    TempFile file;
    ReportWriter out;
    std::string error;
    ASSERT_TRUE(out.Create(file.Path(), &error)) << error;
    out.WriteLine("a");
    ASSERT_TRUE(out.Flush(&error)) << error;
    EXPECT_EQ(ReadBytes(file.Path()), "a\r\n");
    out.WriteLine("b");
    ASSERT_TRUE(out.Close(&error)) << error;
    EXPECT_EQ(ReadBytes(file.Path()), "a\r\nb\r\n");
}

TEST(ReportWriter, CreateFailureNamesPathAndReason)
{
    ReportWriter out;
    std::string error;
    EXPECT_FALSE(out.Create("/nonexistent-kestrane-folder/report.txt", &error));
    EXPECT_FALSE(out.IsOpen());
    EXPECT_EQ(error, "cannot create the report file /nonexistent-kestrane-folder/report.txt: "
                     "No such file or directory");
}

// A folder without write permission; root may write anywhere, so the case
// needs an ordinary user.
TEST(ReportWriter, CreateFailureWithoutPermission)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root";
    TempFile folderName;
    const std::filesystem::path folder = folderName.Path() + ".d";
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(folder,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::string path = (folder / "report.txt").string();
    ReportWriter out;
    std::string error;
    EXPECT_FALSE(out.Create(path, &error));
    EXPECT_EQ(error, "cannot create the report file " + path + ": Permission denied");
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(folder);
}

// /dev/full accepts the open and fails every write with ENOSPC; the buffered
// lines fail only when they reach the device, and the failure sticks.
TEST(ReportWriter, FullDiskIsReported)
{
    ReportWriter out;
    std::string error;
    if (!out.Create("/dev/full", &error))
        GTEST_SKIP() << error;
    out.WriteLine("Data file...x");
    EXPECT_FALSE(out.Flush(&error));
    const std::string expected = "cannot write the report file /dev/full: No space left on device";
    EXPECT_EQ(error, expected);
    out.WriteLine("more");
    error.clear();
    EXPECT_FALSE(out.Flush(&error));
    EXPECT_EQ(error, expected);
    error.clear();
    EXPECT_FALSE(out.Close(&error));
    EXPECT_EQ(error, expected);
}

TEST(ReportWriter, FullDiskReportedByCloseAlone)
{
    ReportWriter out;
    std::string error;
    if (!out.Create("/dev/full", &error))
        GTEST_SKIP() << error;
    out.WriteLine("Data file...x");
    EXPECT_FALSE(out.Close(&error));
    EXPECT_EQ(error, "cannot write the report file /dev/full: No space left on device");
    EXPECT_FALSE(out.IsOpen());
}

}  // namespace
