// Files a user should never give the reader, and files at the edges of what it
// accepts: devices, pipes, folders, huge lines, byte-order marks, extreme
// magnitudes, stray bytes. Each is read to a result or refused with its
// message; none may crash the reader, hang it or grow its memory without end.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "input/DataReader.h"
#include "tests/support/TempDir.h"

namespace Kestrane {
namespace {

using testing::TempDir;

// A writer whose reader has gone must see EPIPE, not die of SIGPIPE.
const bool kSigpipeIgnored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;

const cmmn::NumberLocale kC{};
const cmmn::NumberLocale kGerman{"de_DE", ",", "-"};

const std::string kPairs = "1 2\r\n3 5\r\n4 9\r\n";
const std::string kThreePairs = "/\r\n" + kPairs + "/\r\n";

// ASCII text as UTF-16, little-endian or big-endian, without a byte-order
// mark.
std::string Utf16(const std::string& ascii, bool bigEndian = false)
{
    std::string bytes;
    for (const char c : ascii)
        bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return bytes;
}

// Hands data to the reader through a pipe or a FIFO. A writer thread sends
// the bytes and closes its end, so any amount fits; the reader sees the end
// of the data as it would from a shell's process substitution.
class Stream {
public:
    Stream() = default;
    ~Stream() { Finish(); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // A pipe, read through /dev/fd.
    std::string Pipe(std::string bytes)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return "/dev/fd/-1";
        readEnd_ = fds[0];
        Send(fds[1], std::move(bytes));
        return "/dev/fd/" + std::to_string(readEnd_);
    }

    // A named FIFO; the writer opens it once the reader does.
    std::string Fifo(const std::string& path, std::string bytes)
    {
        ::mkfifo(path.c_str(), 0600);
        writer_ = std::thread([path, bytes = std::move(bytes)] {
            const int fd = ::open(path.c_str(), O_WRONLY);
            WriteAll(fd, bytes);
        });
        return path;
    }

    // Closes the test's own read end first, so that a writer whose reader
    // stopped early fails with EPIPE instead of waiting for ever.
    void Finish()
    {
        if (readEnd_ >= 0)
            ::close(readEnd_);
        readEnd_ = -1;
        if (writer_.joinable())
            writer_.join();
    }

private:
    static void WriteAll(int fd, const std::string& bytes)
    {
        // A reader that refuses early closes its end: the writer then gets
        // EPIPE (SIGPIPE is ignored in this binary) and stops.
        std::size_t done = 0;
        while (fd >= 0 && done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        if (fd >= 0)
            ::close(fd);
    }

    void Send(int fd, std::string bytes)
    {
        writer_ = std::thread([fd, bytes = std::move(bytes)] { WriteAll(fd, bytes); });
    }

    int readEnd_ = -1;
    std::thread writer_;
};

struct Inputs {
    TempDir& dir;
    Stream& stream;
};

struct HostileCase {
    const char* name;
    std::function<std::string(Inputs&)> make;  // puts the input in place, returns its path
    int pairs;                                 // analysed with this many pairs; 0 for a refusal
    int line;                                  // the line a refusal names, 0 for none
    const char* message;                       // part of the refusal
    double firstX = 0;                         // x of the first pair when analysed
    cmmn::NumberLocale loc = kC;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

std::function<std::string(Inputs&)> File(std::string bytes)
{
    return [bytes = std::move(bytes)](Inputs& in) { return in.dir.Write("data.txt", bytes); };
}

std::function<std::string(Inputs&)> Pipe(std::string bytes)
{
    return [bytes = std::move(bytes)](Inputs& in) { return in.stream.Pipe(bytes); };
}

// The large inputs are built when their case runs, not when the binary
// starts (test discovery runs it too).
std::function<std::string(Inputs&)> LargeFile(std::string (*bytes)())
{
    return [bytes](Inputs& in) { return in.dir.Write("data.txt", bytes()); };
}

std::function<std::string(Inputs&)> LargePipe(std::string (*bytes)())
{
    return [bytes](Inputs& in) { return in.stream.Pipe(bytes()); };
}

std::string MillionLines()
{
    std::string bytes = "/ start\r\n";
    bytes.reserve(16u << 20);
    for (long long i = 0; i < 1000000; ++i)
        bytes += std::to_string(i % 1000) + ' ' + std::to_string((i * 7919) % 1013) + "\r\n";
    return bytes + "/ end\r\n";
}

std::string TenMegabyteIgnoredField()
{
    return "/\r\n1 2 " + std::string(10u << 20, 'x') + "\r\n3 5\r\n4 9\r\n/\r\n";
}

std::string TenMegabytePreambleLine()
{
    return std::string(10u << 20, '#') + "\r\n" + kThreePairs;
}

std::string BadByteFarIntoAnIgnoredField()
{
    return "/\r\n1 2 " + std::string(1u << 20, 'x') + "\x85\x40\r\n3 5\r\n4 9\r\n/\r\n";
}

// A table whose header, of 4000 bytes, fills most of the reader's first
// 4096 bytes: only the lines within them are judged.
std::string LongCsvHeader()
{
    std::string bytes = std::string(3994, 'h') + ",w\r\n";
    for (int i = 0; i < 1000; ++i)
        bytes += std::to_string(i) + "," + std::to_string(i % 7) + "\r\n";
    return bytes;
}

std::string LineOverTheLimit()
{
    return std::string((64u << 20) + 1, 'x');
}

// A data line whose second field runs past the reader's first 64 KiB read
// and ends in an ideographic space (0x81 0x40) whose lead byte is the last
// byte of that read: the pair is split between two reads. `tail` follows.
std::string SplitIdeographicSpace(const std::string& tail)
{
    const std::string head = "/\r\n1 0.";
    const std::size_t leadOffset = (1u << 16) - 1;
    std::string bytes = head + std::string(leadOffset - head.size() - 1, '0') + "5";
    bytes += "\x81\x40" + tail + "\r\n3 5\r\n4 9\r\n/\r\n";
    return bytes;
}

std::string SplitIdeographicSpaceWithNote()
{
    return SplitIdeographicSpace("note");
}

std::string SplitIdeographicSpaceWithBadTail()
{
    return SplitIdeographicSpace("\x81");
}

const HostileCase kCases[] = {
    {"dev_zero", [](Inputs&) { return std::string("/dev/zero"); }, 0, 1, "runs on for more than 64 MiB"},
    {"pipe", Pipe("title\r\n" + kThreePairs + "trailer\r\n"), 3, 0, "", 1},
    {"pipe_comma_locale", Pipe("/\r\n1,5 2\r\n3 5,5\r\n4 9\r\n/\r\n"), 3, 0, "", 1.5, kGerman},
    {"pipe_of_a_million_lines", LargePipe(MillionLines), 1000000, 0, "", 0},
    {"pipe_refused_for_its_content", Pipe("/\r\n1 2\r\n/\r\n"), 0, 0, "1 pair between its markers"},
    {"pipe_without_end", Pipe("/\r\n" + kPairs), 0, 0, "no end marker"},
    {"fifo", [](Inputs& in) { return in.stream.Fifo(in.dir.File("fifo"), kThreePairs); }, 3, 0, "", 1},
    {"folder", [](Inputs& in) { return in.dir.Path().string(); }, 0, 0, "it is a folder"},
    {"windows_bytes_in_the_third_field", File("/\r\n1 2 \x80\xA0\xFD\xFE\xFF\r\n3 5\r\n4 9\r\n/\r\n"), 3, 0,
     "", 1},
    {"windows_byte_in_a_number", File("/\r\n1\xFD 2\r\n3 5\r\n4 9\r\n/\r\n"), 0, 2, "is not a number"},
    {"only_subnormal_numbers", File("/\r\n1e-310 2e-310\r\n3e-310 5e-310\r\n4e-310 9e-310\r\n/\r\n"), 0, 0,
     "first variable differ, but they are so close to zero"},
    {"magnitude_1e_minus_300", File("/\r\n1 1e-300\r\n3 3e-300\r\n4 2e-300\r\n/\r\n"), 0, 0,
     "second variable differ, but they are so close to zero"},
    {"magnitude_1e300", File("/\r\n1e300 2\r\n-1e300 5\r\n3e300 9\r\n/\r\n"), 0, 0,
     "its values are too large"},
    {"magnitude_1e400", File("/\r\n1e400 2\r\n3 5\r\n4 9\r\n/\r\n"), 0, 2,
     "\"1e400\" is a number too large to hold"},
    {"full_width_digits", File("/\r\n1 2\r\n3 \x82\x50\x82\x55\x82\x54.\x82\x51\r\n4 9\r\n/\r\n"), 0, 3,
     "holds full-width characters. Type numbers in half-width characters, as \"165.2\"."},
    {"escape_sequences_in_a_number", File("/\r\n1 2\r\n\x1b]2;owned\x07\x1b[2J\x1b[3J 5\r\n4 9\r\n/\r\n"), 0,
     3, "\"\\x1b]2;owned\\x07\\x1b[2J\\x1b[3J\" is not a number."},
    {"escape_sequence_as_the_only_field", File("/\r\n1 2\r\n\x1b[31m\r\n4 9\r\n/\r\n"), 0, 3,
     "only one field, \"\\x1b[31m\""},
    {"utf16_without_byte_order_mark", File(Utf16("title\r\n" + kThreePairs)), 0, 0, "is UTF-16 text"},
    {"utf16_big_endian_without_byte_order_mark", File(Utf16(kThreePairs, true)), 0, 0, "is UTF-16 text"},
    {"utf16_through_a_pipe", Pipe(Utf16(kThreePairs)), 0, 0, "is UTF-16 text"},
    {"utf16_byte_order_mark_before_a_title", File("\xFF\xFE" + Utf16("title\r\n" + kThreePairs)), 0, 0,
     "is UTF-16 text"},
    // Found by the fuzz target: two NUL bytes in eight are too few to tell
    // UTF-16.
    {"two_nul_bytes_are_no_utf16", File(std::string("\0\n\xaa\x04\0\xf0 5", 8)), 0, 0, "no start marker", 0,
     kGerman},
    {"tsv", File("height\tweight\r\n157.8\t48.9\r\n189.1\t94.3\r\n"), 0, 0, "look like a table"},
    {"csv_through_a_pipe", Pipe("\"h\",\"w\"\n157.8,48.9\n189.1,94.3\n"), 0, 0, "look like a table"},
    {"csv_with_a_long_header", LargeFile(LongCsvHeader), 0, 0, "look like a table"},
    {"utf8_byte_order_mark_before_the_marker", File("\xEF\xBB\xBF/ start\r\n" + kPairs + "/ end\r\n"), 0, 1,
     "byte-order mark of UTF-8"},
    {"utf16_byte_order_mark_before_the_marker", File(std::string("\xFF\xFE/\0\r\0\n\0", 8) + kThreePairs), 0,
     1, "byte-order mark of UTF-16"},
    {"byte_order_mark_before_a_title", File("\xEF\xBB\xBFtitle\r\n" + kThreePairs), 3, 0, "", 1},
    {"million_lines", LargeFile(MillionLines), 1000000, 0, "", 0},
    {"ten_megabyte_ignored_field", LargeFile(TenMegabyteIgnoredField), 3, 0, "", 1},
    {"ten_megabyte_preamble_line", LargeFile(TenMegabytePreambleLine), 3, 0, "", 1},
    {"bad_byte_far_into_an_ignored_field", LargeFile(BadByteFarIntoAnIgnoredField), 0, 2,
     "not valid Shift-JIS"},
    {"ideographic_space_split_between_reads", LargeFile(SplitIdeographicSpaceWithNote), 3, 0, "", 1},
    {"bad_tail_after_a_split_ideographic_space", LargeFile(SplitIdeographicSpaceWithBadTail), 0, 2,
     "not valid Shift-JIS"},
    {"line_over_the_limit", LargeFile(LineOverTheLimit), 0, 1, "runs on for more than 64 MiB"},
    {"start_marker_at_the_end_without_line_end", File("title\r\n/ start"), 0, 0, "no end marker"},
    {"start_marker_as_the_last_line", File("title\r\n/ start\r\n"), 0, 0, "no end marker"},
    {"nul_in_a_number", File(std::string("/\r\n1\0 2\r\n3 5\r\n4 9\r\n/\r\n", 22)), 0, 2, "is not a number"},
    {"nul_in_the_third_field", File(std::string("/\r\n1 2 \0\0\r\n3 5\r\n4 9\r\n/\r\n", 24)), 3, 0, "", 1},
    {"nul_bytes_only", File(std::string(4096, '\0')), 0, 0, "no start marker"},
    {"missing_file", [](Inputs& in) { return in.dir.File("absent.txt"); }, 0, 0,
     "cannot be read: No such file or directory"},
    {"unreadable_file",
     [](Inputs& in) {
         const std::string path = in.dir.Write("data.txt", kThreePairs);
         std::filesystem::permissions(path, std::filesystem::perms::none);
         return path;
     },
     0, 0, "cannot be read: Permission denied"},
};

class HostileInput : public ::testing::TestWithParam<HostileCase> {
protected:
    TempDir dir;
    Stream stream;
};

TEST_P(HostileInput, IsAnalysedOrRefusedWithItsMessage)
{
    ASSERT_TRUE(kSigpipeIgnored);
    const HostileCase& c = GetParam();
    if (std::string(c.name) == "unreadable_file" && ::geteuid() == 0)
        GTEST_SKIP() << "running as root, who may read any file";
    Inputs in{dir, stream};
    const std::string path = c.make(in);
    auto result = ReadDataFile(path, c.loc);
    stream.Finish();
    if (c.pairs > 0) {
        const auto* file = (result ? &result.value() : nullptr);
        ASSERT_NE(file, nullptr) << result.error().message;
        EXPECT_EQ(file->data.n(), c.pairs);
        EXPECT_EQ(file->data.X()[0][0], c.firstX);
        return;
    }
    const auto* error = (!result ? &result.error() : nullptr);
    ASSERT_NE(error, nullptr) << "analysed with " << result.value().data.n() << " pairs";
    EXPECT_NE(error->message.find(c.message), std::string::npos) << error->message;
    EXPECT_EQ(error->line, c.line) << error->message;
    EXPECT_EQ(error->message.rfind("The data file \"" + path + "\"", 0), 0u) << error->message;
    EXPECT_LT(error->message.size(), 400u);
    // Whatever the file holds, the terminal or the message box is sent no
    // control character of it.
    const auto control = std::find_if(error->message.begin(), error->message.end(), [](char ch) {
        return static_cast<unsigned char>(ch) < 0x20u || ch == 0x7F;
    });
    EXPECT_EQ(control, error->message.end()) << error->message;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileInput, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& param) { return param.param.name; });

// Read once from a pipe, a file gives the result or the refusal that it
// gives as a regular file read in two passes: the same checks in the same
// order.
// A data block of `lines` lines in several number forms and separators;
// the lines named in `bad` (1 for the block's first) hold no number.
std::string LargeBlock(int lines, std::initializer_list<int> bad)
{
    std::string bytes = "title\r\n/ start\r\n";
    for (int i = 1; i <= lines; ++i) {
        if (std::find(bad.begin(), bad.end(), i) != bad.end()) {
            bytes += "x" + std::to_string(i) + " 1\r\n";
            continue;
        }
        const std::string x = std::to_string(i % 997) + "." + std::to_string(i % 89);
        const std::string y = (i % 3 == 0 ? "-" : "") + std::to_string(i % 13) + "e-" + std::to_string(i % 4);
        const char* separator = i % 5 == 0 ? "\x81\x40" : (i % 5 == 1 ? "," : " \t");
        bytes += x + separator + y + (i % 7 == 0 ? " remark\r\n" : "\r\n");
    }
    return bytes + "/ end\r\n";
}

TEST(HostileInputStream, PipeGivesWhatTheRegularFileGives)
{
    const std::string contents[] = {
        // Long blocks in mixed forms, with bad lines deep inside: the first
        // one is reported.
        LargeBlock(50000, {}),
        LargeBlock(50000, {30000, 9000}),
        LargeBlock(50000, {1}),
        LargeBlock(8193, {8193}),
        "title\r\n" + kThreePairs,
        "/\r\n1 x\r\n3 5\r\n4 \x85\x40\r\n/\r\n",  // the encoding is judged before the numbers
        "/\r\n1 x\r\n3 5\r\n/\r\n",                // the count before the numbers
        "/\r\n1 2\r\n3\r\n4 y\r\n5 6\r\n/\r\n",    // the first bad line
        "/\r\n1 2\r\n1 5\r\n1 9\r\n/\r\n",         // the summary checks
        "/\r\n1 2\r\n3 5\r\n4 9\r\n",              // no end marker
        "no marker\r\n",
        "/\r\n1,5\t2,5\r\n3,5\t5,5\r\n4,5\t9,25\r\n/\r\n",  // decimal commas, with a notice
        Utf16(kThreePairs),                                 // UTF-16
        "x,y\r\n1,2\r\n3,5\r\n",                            // a table
    };
    for (const std::string& bytes : contents) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        TempDir dir;
        const std::string path = dir.Write("data.txt", bytes);
        const auto fromFile = ReadDataFile(path, kC);
        Stream stream;
        const std::string pipe = stream.Pipe(bytes);
        const auto fromPipe = ReadDataFile(pipe, kC);
        stream.Finish();
        ASSERT_EQ(fromFile.has_value(), fromPipe.has_value());
        if (const auto* file = (fromFile ? &fromFile.value() : nullptr)) {
            const auto& piped = fromPipe.value();
            ASSERT_EQ(file->data.n(), piped.data.n());
            for (int i = 0; i < file->data.n(); ++i) {
                EXPECT_EQ(file->data.X()[i][0], piped.data.X()[i][0]);
                EXPECT_EQ(file->data.X()[i][1], piped.data.X()[i][1]);
            }
            ASSERT_EQ(file->notices.size(), piped.notices.size());
            for (std::size_t i = 0; i < file->notices.size(); ++i)
                EXPECT_EQ(file->notices[i].values.back(), piped.notices[i].values.back());
            continue;
        }
        const DataError& a = fromFile.error();
        const DataError& b = fromPipe.error();
        EXPECT_EQ(a.line, b.line);
        EXPECT_EQ(a.message.substr(a.message.find('"', 15)), b.message.substr(b.message.find('"', 15)));
    }
}

}  // namespace
}  // namespace Kestrane
