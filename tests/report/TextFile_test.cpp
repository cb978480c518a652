#include "report/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/TempDir.h"
#include "tests/support/Outcome.h"

namespace {

using Kestrane::Cp932LineReader;
using Kestrane::ReportWriter;
using Kestrane::testing::ReadBytes;
using Kestrane::testing::Succeeded;
using Kestrane::testing::TempDir;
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

// ASCII lines take a short way past the decoder and trade buffers with the
// caller's string; every line must still read as the decoder reads it, also
// right after a longer or a non-ASCII line, and an ASCII start does not hide
// a broken pair after it.
struct MixedLine {
    const char* name;
    std::string bytes;
    Status status;
};

const MixedLine kMixedLines[] = {
    {"long ASCII", "1234.5678\t" + std::string(300, '9'), Status::Line},
    {"short ASCII after a long one", "1 2", Status::Line},
    {"CP932 pair",
     "1\x81\x40"
     "2 \x83\x66",
     Status::Line},
    {"ASCII after CP932", "3 4", Status::Line},
    {"backslash and tilde", "\\~ 5", Status::Line},
    {"empty", "", Status::Line},
    {"Windows-only byte", "6 \xA0", Status::Line},
    {"broken pair after ASCII", "7 8 \x81", Status::BadEncoding},
    {"ASCII after a broken line", "9 10", Status::Line},
    {"ASCII head, broken pair past the window", "1 2 " + std::string(70000, 'x') + "\x81",
     Status::BadEncoding},
    {"last", "11 12", Status::Line},
};

TEST(Cp932LineReader, AsciiLinesReadAsTheDecoderReadsThem)
{
    for (const Kestrane::LineKeep keep : {Kestrane::LineKeep{}, Kestrane::LineKeep{2, true}}) {
        SCOPED_TRACE(keep.fields);
        std::string bytes;
        for (const MixedLine& c : kMixedLines)
            bytes += c.bytes + "\r\n";
        TempFile file;
        WriteBytes(file.Path(), bytes);
        Cp932LineReader reader;
        ASSERT_TRUE(reader.Open(file.Path()));
        std::string line;
        for (const MixedLine& c : kMixedLines) {
            SCOPED_TRACE(c.name);
            ASSERT_EQ(reader.ReadLine(line, keep), c.status);
            if (c.status != Status::Line)
                continue;
            const auto decoded = Kestrane::Cp932ToUtf8(c.bytes);
            ASSERT_TRUE(decoded);
            EXPECT_EQ(line, *decoded);  // every Line here is shorter than the keep window
        }
        EXPECT_EQ(reader.ReadLine(line, keep), Status::End);
    }
}

// The line end and the ASCII test look at eight bytes at a time: a line end,
// or a CP932 pair whose bytes are a line end's with the top bit set, at every
// place of lines around a word's length is found where it is.
TEST(Cp932LineReader, LineEndsAndPairsAtEveryPlace)
{
    for (const std::string end : {"\n", "\r", "\r\n"}) {
        for (const std::string pair : {"", "\x8A\x8D", "\x83\x66"}) {
            std::string bytes;
            std::vector<std::string> lines;
            for (std::size_t length = 0; length <= 24; ++length) {
                for (std::size_t at = 0; at <= length; at += pair.empty() ? length + 1 : 1) {
                    std::string line(length, 'a');
                    line.insert(at, pair);
                    bytes += line + end;
                    const auto decoded = Kestrane::Cp932ToUtf8(line);
                    ASSERT_TRUE(decoded);
                    lines.push_back(*decoded);
                }
            }
            SCOPED_TRACE(::testing::PrintToString(end) + " " + ::testing::PrintToString(pair));
            TempFile file;
            WriteBytes(file.Path(), bytes);
            EXPECT_EQ(ReadAllLines(file.Path()), lines);
        }
    }
}

struct KeepCase {
    const char* name;
    std::string bytes;  // one line, without its line end
    Kestrane::LineKeep keep;
    std::string kept;
};

// Lines far longer than the reader keeps whole: only the fields asked for
// stay, cut where SeekStr would cut, whatever follows them.
const std::string kLong(100000, 'x');
const std::string kLongDigits(100000, '7');
const KeepCase kKeeps[] = {
    {"two fields of three", "1.5 2.5 " + kLong, {2, true}, "1.5 2.5"},
    {"leading and repeated separators", "  1\t/ 2 ,, " + kLong, {2, true}, "  1\t/ 2"},
    {"comma separates", "1,2," + kLong, {2, true}, "1,2"},
    {"comma as decimal separator", "1,5 2,5 " + kLong, {2, false}, "1,5 2,5"},
    {"ideographic spaces",
     "1\x81\x40"
     "2\x81\x40" +
         kLong,
     {2, true},
     "1\u3000"
     "2"},
    {"a second field longer than the window",
     "1 " + kLongDigits + " " + kLong,
     {2, true},
     "1 " + kLongDigits},
    {"one field only", kLongDigits, {2, true}, kLongDigits},
    {"nothing kept", "1 2 " + kLong, {0, true}, ""},
    {"the whole line", "1 2 " + kLong, {-1, true}, "1 2 " + kLong},
};

TEST(Cp932LineReader, KeepsOnlyTheFieldsAskedFor)
{
    for (const KeepCase& c : kKeeps) {
        SCOPED_TRACE(c.name);
        TempFile file;
        WriteBytes(file.Path(), c.bytes + "\r\nnext\r\n");
        Cp932LineReader reader;
        ASSERT_TRUE(reader.Open(file.Path()));
        std::string line;
        EXPECT_EQ(reader.ReadLine(line, c.keep), Status::Line);
        EXPECT_EQ(line, c.kept);
        EXPECT_EQ(reader.Head(), c.bytes.substr(0, 4));
        EXPECT_EQ(reader.ReadLine(line), Status::Line);
        EXPECT_EQ(line, "next");
        EXPECT_EQ(reader.Offset(), c.bytes.size() + 8);
    }
}

// The part of a line that is not kept is still checked: a broken pair far
// behind the kept fields makes the line invalid.
TEST(Cp932LineReader, UnkeptBytesAreStillChecked)
{
    TempFile file;
    WriteBytes(file.Path(), "1 2 " + kLong + "\x81\r\n");
    Cp932LineReader reader;
    ASSERT_TRUE(reader.Open(file.Path()));
    std::string line;
    EXPECT_EQ(reader.ReadLine(line, {2, true}), Status::BadEncoding);
    EXPECT_EQ(reader.LineNumber(), 1);
}

TEST(Cp932LineReader, LineOverTheLimitStopsTheReader)
{
    TempFile file;
    WriteBytes(file.Path(), "title\r\n" + std::string(Cp932LineReader::kMaxLineBytes + 1, 'x'));
    Cp932LineReader reader;
    ASSERT_TRUE(reader.Open(file.Path()));
    EXPECT_TRUE(reader.IsRegularFile());
    std::string line;
    EXPECT_EQ(reader.ReadLine(line, {0, true}), Status::Line);
    EXPECT_EQ(reader.ReadLine(line, {0, true}), Status::TooLong);
    EXPECT_EQ(reader.LineNumber(), 2);
}

TEST(Cp932LineReader, DeviceIsNoRegularFile)
{
    Cp932LineReader reader;
    ASSERT_TRUE(reader.Open("/dev/null"));
    EXPECT_FALSE(reader.IsRegularFile());
    std::string line;
    EXPECT_EQ(reader.ReadLine(line), Status::End);
}

TEST(Cp932LineReader, OpenFailureGivesReason)
{
    Cp932LineReader reader;
    std::string error;
    EXPECT_FALSE(Succeeded(reader.Open("/nonexistent-kestrane-folder/data.txt"), error));
    EXPECT_EQ(error, "No such file or directory");
    std::string line;
    EXPECT_EQ(reader.ReadLine(line), Status::IoError);
}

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
