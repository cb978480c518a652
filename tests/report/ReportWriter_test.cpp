#include "report/ReportWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "tests/support/Outcome.h"
#include "tests/support/TempDir.h"

namespace {

using Kestrane::ReportWriter;
using Kestrane::testing::ReadBytes;
using Kestrane::testing::Succeeded;
using Kestrane::testing::TempDir;
using Kestrane::testing::TempFile;
using Kestrane::testing::WriteBytes;

TEST(ReportWriter, WritesCp932WithCrLfAndNoBom)
{
    TempFile file;
    ReportWriter out;
    std::string error;
    ASSERT_TRUE(Succeeded(out.Create(file.Path()), error)) << error;
    EXPECT_TRUE(out.IsOpen());
    EXPECT_EQ(out.Path(), file.Path());
    out.WriteLine("計算中です。");
    out.WriteLine("");
    out.WriteLine("\u22121,5 \uFF5E \u00E9");
    ASSERT_TRUE(Succeeded(out.Close(), error)) << error;
    EXPECT_FALSE(out.IsOpen());
    EXPECT_EQ(ReadBytes(file.Path()), "\x8C\x76\x8E\x5A\x92\x86\x82\xC5\x82\xB7\x81\x42\r\n"
                                      "\r\n"
                                      "-1,5 \x81\x60 ?\r\n");
}

// WriteLines writes what WriteLine gives line by line, whether the text is
// ASCII (one write) or not (converted line by line), with empty lines and a
// last line that lacks its '\n'.
TEST(ReportWriter, WriteLinesEqualsLineByLine)
{
    const char* const kBlocks[] = {
        "         1         2\n         3         4\n",
        "\n\nData...\n\n",
        "\u22121,5      2,5\n\u8A08\u7B97\n\n",
        "no line end at the end",
        "",
    };
    for (const char* block : kBlocks) {
        SCOPED_TRACE(block);
        TempDir dir;
        ReportWriter a;
        ReportWriter b;
        std::string error;
        ASSERT_TRUE(Succeeded(a.Create(dir.File("block.txt")), error)) << error;
        ASSERT_TRUE(Succeeded(b.Create(dir.File("lines.txt")), error)) << error;
        a.WriteLine("before");
        b.WriteLine("before");
        a.WriteLines(block);
        b.LineSink::WriteLines(block);
        a.WriteLine("after");
        b.WriteLine("after");
        ASSERT_TRUE(Succeeded(a.Close(), error)) << error;
        ASSERT_TRUE(Succeeded(b.Close(), error)) << error;
        EXPECT_EQ(ReadBytes(dir.File("block.txt")), ReadBytes(dir.File("lines.txt")));
    }
}

// Lines already in the file's form (ASCII, CR LF ends) go to the file as
// they are: the bytes WriteLine gives line by line. A sink that names a line
// end but keeps the default split gets the same lines one by one.
TEST(ReportWriter, EncodedLinesEqualLineByLine)
{
    struct Case {
        const char* encoded;
        std::vector<std::string> lines;
    };
    const Case kCases[] = {
        {"         1         2\r\n         3         4\r\n",
         {"         1         2", "         3         4"}},
        {"\r\n\r\nData...\r\n", {"", "", "Data..."}},
        {"a\rb\nc\r\n", {"a\rb\nc"}},
        {"", {}},
    };
    struct CrLfSink : Kestrane::LineSink {
        std::vector<std::string> lines;
        void WriteLine(std::string_view line) override { lines.emplace_back(line); }
        std::string_view AsciiLineEnd() const override { return "\r\n"; }
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.encoded);
        TempDir dir;
        ReportWriter a;
        ReportWriter b;
        std::string error;
        ASSERT_TRUE(Succeeded(a.Create(dir.File("encoded.txt")), error)) << error;
        ASSERT_TRUE(Succeeded(b.Create(dir.File("lines.txt")), error)) << error;
        EXPECT_EQ(a.AsciiLineEnd(), "\r\n");
        a.WriteLine("before");
        b.WriteLine("before");
        a.WriteEncodedLines(c.encoded);
        for (const std::string& line : c.lines)
            b.WriteLine(line);
        a.WriteLine("after");
        b.WriteLine("after");
        ASSERT_TRUE(Succeeded(a.Close(), error)) << error;
        ASSERT_TRUE(Succeeded(b.Close(), error)) << error;
        EXPECT_EQ(ReadBytes(dir.File("encoded.txt")), ReadBytes(dir.File("lines.txt")));

        CrLfSink sink;
        sink.WriteEncodedLines(c.encoded);
        EXPECT_EQ(sink.lines, c.lines);
    }
}

// A report that replaces a file with bytes, of more encoded lines than one
// writeback step (8 MiB), holds exactly the lines written, as a new file
// does; the old bytes are gone, shorter or longer than the new ones.
TEST(ReportWriter, LargeEncodedReportReplacesTheOldOne)
{
    std::string block;
    for (int i = 0; i < 1000; ++i)
        block += "    123.45   -678.9\r\n";
    for (const std::size_t oldSize : {std::size_t{0}, std::size_t{10}, std::size_t{30} << 20}) {
        SCOPED_TRACE(oldSize);
        TempDir dir;
        const std::string path = dir.File("report.txt");
        if (oldSize > 0)
            WriteBytes(path, std::string(oldSize, 'x'));
        ReportWriter out;
        std::string error;
        ASSERT_TRUE(Succeeded(out.Create(path), error)) << error;
        out.WriteLine("Data...");
        std::string expected = "Data...\r\n";
        for (int b = 0; b < 500; ++b) {
            out.WriteEncodedLines(block);
            expected += block;
        }
        out.WriteLine("end");
        expected += "end\r\n";
        ASSERT_TRUE(Succeeded(out.Close(), error)) << error;
        ASSERT_GT(expected.size(), std::size_t{9} << 20);
        EXPECT_TRUE(ReadBytes(path) == expected);
    }
}

// Encoded lines after Close fail as WriteLine's do, and nothing reaches the
// file; no lines, no failure.
TEST(ReportWriter, EncodedLinesAfterCloseFail)
{
    TempFile file;
    ReportWriter out;
    std::string error;
    ASSERT_TRUE(Succeeded(out.Create(file.Path()), error)) << error;
    ASSERT_TRUE(Succeeded(out.Close(), error)) << error;
    out.WriteEncodedLines("");
    EXPECT_TRUE(Succeeded(out.Flush(), error)) << error;
    out.WriteEncodedLines("late\r\n");
    EXPECT_FALSE(Succeeded(out.Flush(), error));
    EXPECT_EQ(ReadBytes(file.Path()), "");
}

TEST(ReportWriter, CreateReplacesExistingFile)
{
    TempFile file;
    WriteBytes(file.Path(), "an older and much longer report\r\n");
    ReportWriter out;
    std::string error;
    ASSERT_TRUE(Succeeded(out.Create(file.Path()), error)) << error;
    out.WriteLine("new");
    ASSERT_TRUE(Succeeded(out.Close(), error)) << error;
    EXPECT_EQ(ReadBytes(file.Path()), "new\r\n");
}

TEST(ReportWriter, FlushMakesLinesVisible)
{
    TempFile file;
    ReportWriter out;
    std::string error;
    ASSERT_TRUE(Succeeded(out.Create(file.Path()), error)) << error;
    out.WriteLine("a");
    ASSERT_TRUE(Succeeded(out.Flush(), error)) << error;
    EXPECT_EQ(ReadBytes(file.Path()), "a\r\n");
    out.WriteLine("b");
    ASSERT_TRUE(Succeeded(out.Close(), error)) << error;
    EXPECT_EQ(ReadBytes(file.Path()), "a\r\nb\r\n");
}

TEST(ReportWriter, CreateFailureNamesPathAndReason)
{
    ReportWriter out;
    std::string error;
    EXPECT_FALSE(Succeeded(out.Create("/nonexistent-kestrane-folder/report.txt"), error));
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
    EXPECT_FALSE(Succeeded(out.Create(path), error));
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
    if (!Succeeded(out.Create("/dev/full"), error))
        GTEST_SKIP() << error;
    out.WriteLine("Data file...x");
    EXPECT_FALSE(Succeeded(out.Flush(), error));
    const std::string expected = "cannot write the report file /dev/full: No space left on device";
    EXPECT_EQ(error, expected);
    out.WriteLine("more");
    error.clear();
    EXPECT_FALSE(Succeeded(out.Flush(), error));
    EXPECT_EQ(error, expected);
    error.clear();
    EXPECT_FALSE(Succeeded(out.Close(), error));
    EXPECT_EQ(error, expected);
}

TEST(ReportWriter, FullDiskReportedByCloseAlone)
{
    ReportWriter out;
    std::string error;
    if (!Succeeded(out.Create("/dev/full"), error))
        GTEST_SKIP() << error;
    out.WriteLine("Data file...x");
    EXPECT_FALSE(Succeeded(out.Close(), error));
    EXPECT_EQ(error, "cannot write the report file /dev/full: No space left on device");
    EXPECT_FALSE(out.IsOpen());
}

// Two runs writing one report at the same time: the second is refused while
// the first holds the file, and the attempt leaves the first one's lines in
// place; once the first has closed, the name is free again.
TEST(ReportWriter, SecondWriterIsRefusedWithoutTruncating)
{
    TempFile file;
    ReportWriter first;
    std::string error;
    ASSERT_TRUE(Succeeded(first.Create(file.Path()), error)) << error;
    first.WriteLine("first");
    first.EndSection();

    ReportWriter second;
    EXPECT_FALSE(Succeeded(second.Create(file.Path()), error));
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(error, "cannot create the report file " + file.Path() +
                         ": another run is writing this report now. Wait until it has finished, or "
                         "choose another name for the report.");
    EXPECT_EQ(ReadBytes(file.Path()), "first\r\n");

    first.WriteLine("more");
    ASSERT_TRUE(Succeeded(first.Close(), error)) << error;
    EXPECT_EQ(ReadBytes(file.Path()), "first\r\nmore\r\n");
    ASSERT_TRUE(Succeeded(second.Create(file.Path()), error)) << error;
    second.WriteLine("second");
    ASSERT_TRUE(Succeeded(second.Close(), error)) << error;
    EXPECT_EQ(ReadBytes(file.Path()), "second\r\n");
}

// A device is not locked: several runs may write their reports to
// /dev/null at once.
TEST(ReportWriter, DeviceTakesSeveralWritersAtOnce)
{
    ReportWriter first;
    ReportWriter second;
    std::string error;
    ASSERT_TRUE(Succeeded(first.Create("/dev/null"), error)) << error;
    ASSERT_TRUE(Succeeded(second.Create("/dev/null"), error)) << error;
    first.WriteLine("first");
    second.WriteLine("second");
    EXPECT_TRUE(Succeeded(first.Close(), error)) << error;
    EXPECT_TRUE(Succeeded(second.Close(), error)) << error;
}

// A section ends on disk, not in the writer's buffer: another handle on the
// file sees it while the writer is still open.
TEST(ReportWriter, EndSectionPutsTheLinesOnDisk)
{
    TempFile file;
    ReportWriter out;
    std::string error;
    ASSERT_TRUE(Succeeded(out.Create(file.Path()), error)) << error;
    out.WriteLine("a");
    out.WriteLine("b");
    EXPECT_EQ(ReadBytes(file.Path()), "");
    out.EndSection();
    EXPECT_EQ(ReadBytes(file.Path()), "a\r\nb\r\n");
    ASSERT_TRUE(Succeeded(out.Close(), error)) << error;
}

TEST(ReportWriter, EndSectionFailureSticks)
{
    ReportWriter out;
    std::string error;
    if (!Succeeded(out.Create("/dev/full"), error))
        GTEST_SKIP() << error;
    out.WriteLine("Data file...x");
    out.EndSection();
    EXPECT_FALSE(Succeeded(out.Close(), error));
    EXPECT_EQ(error, "cannot write the report file /dev/full: No space left on device");
}

}  // namespace
