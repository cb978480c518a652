#include "text/LineReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/Outcome.h"
#include "tests/support/TempDir.h"

namespace {

using Kestrane::Cp932LineReader;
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

// The chunked reading of a data file reads at offsets of its own while the
// line reader goes on where it was; a read past the end comes short, and
// the size stays the one the file had when opened.
TEST(Cp932LineReader, ReadsAtAnOffsetWhateverTheLinesRead)
{
    TempFile file;
    WriteBytes(file.Path(), "/ start\r\n1 2\r\n3 4\r\n");
    Cp932LineReader reader;
    ASSERT_TRUE(reader.Open(file.Path()));
    EXPECT_EQ(reader.OpenedSize(), 19u);
    std::string line;
    ASSERT_EQ(reader.ReadLine(line), Status::Line);
    char bytes[8] = {};
    const auto got = reader.ReadAt(14, bytes, sizeof bytes);
    ASSERT_TRUE(got);
    EXPECT_EQ(std::string(bytes, *got), "3 4\r\n");
    ASSERT_EQ(reader.ReadLine(line), Status::Line);
    EXPECT_EQ(line, "1 2");
    WriteBytes(file.Path(), "/ start\r\n");
    EXPECT_EQ(reader.OpenedSize(), 19u);
    const auto cut = reader.ReadAt(9, bytes, sizeof bytes);
    ASSERT_TRUE(cut);
    EXPECT_EQ(*cut, 0u);
}

TEST(Cp932LineReader, FindsLineEndsEightBytesAtATime)
{
    const std::string bytes = std::string(21, 'x') + "\r" + std::string(9, 'y') + "\n";
    EXPECT_EQ(Kestrane::FindLineEnd(bytes, 0), 21u);
    EXPECT_EQ(Kestrane::FindLineEnd(bytes, 22), 31u);
    EXPECT_EQ(Kestrane::FindLineEnd(bytes, 32), bytes.size());
    EXPECT_EQ(Kestrane::FindLineEnd(std::string(17, 'z'), 3), 17u);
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

}  // namespace
