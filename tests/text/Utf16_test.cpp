/*
 * Checks the conversion of UTF-16 bytes to UTF-8, the count of zero bytes, and two guesses at
 * whether bytes are UTF-16. Input is written as raw bytes, so both byte orders can be tested on
 * any machine. The table tests name the row with SCOPED_TRACE, and EXPECT lets the loop go on to
 * the rows after a failure.
 */
#include "text/Utf16.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;
using Kestrane::CountZeroBytes;
using Kestrane::LooksLikeUnmarkedUtf16;
using Kestrane::LooksLikeUtf16;
using Kestrane::Utf16ToUtf8;

struct Utf16Case {
    const char* name;
    std::string_view units;
    // Read low byte first, 3D D8 00 DE is the pair D83D DE00: 0x10000 + 0x3D * 0x400 + 0x200 =
    // U+1F600, in UTF-8 F0 9F 98 80.
    bool bigEndian;
    bool valid;
    std::string_view utf8;  // where valid
};

// Each UTF-8 length, both byte orders, the surrogate pairs at both ends of
// their range, and every way a surrogate can lack its partner.
const Utf16Case kUtf16Cases[] = {
    {"empty", ""sv, false, true, ""sv},
    {"ASCII, little-endian", "A\0"sv, false, true, "A"sv},
    {"ASCII, big-endian", "\0A"sv, true, true, "A"sv},
    {"NUL", "\0\0"sv, false, true, "\0"sv},
    {"two bytes", "\xE9\0"sv, false, true, "\xC3\xA9"sv},
    {"three bytes", "\x42\x30"sv, false, true, "\xE3\x81\x82"sv},
    {"U+FFFF", "\xFF\xFF"sv, false, true, "\xEF\xBF\xBF"sv},
    {"byte-order mark kept as text", "\xFF\xFE"sv, true, true, "\xEF\xBF\xBE"sv},
    {"pair, little-endian", "\x3D\xD8\x00\xDE"sv, false, true, "\xF0\x9F\x98\x80"sv},
    {"pair, big-endian", "\xD8\x3D\xDE\x00"sv, true, true, "\xF0\x9F\x98\x80"sv},
    {"lowest pair", "\x00\xD8\x00\xDC"sv, false, true, "\xF0\x90\x80\x80"sv},
    {"U+10FFFF", "\xFF\xDB\xFF\xDF"sv, false, true, "\xF4\x8F\xBF\xBF"sv},
    {"odd byte at the end", "A\0B"sv, false, false, ""sv},
    {"high surrogate at the end", "A\0\x3D\xD8"sv, false, false, ""sv},
    {"lone low surrogate", "\x00\xDE"sv, false, false, ""sv},
    {"high surrogate before ASCII",
     "\x3D\xD8"
     "A\0"sv,
     false, false, ""sv},
    {"two high surrogates", "\x3D\xD8\x3D\xD8\x00\xDE"sv, false, false, ""sv},
    {"lone low surrogate, big-endian", "\0A\xDC\x00"sv, true, false, ""sv},
};

TEST(Utf16, ToUtf8)
{
    for (const Utf16Case& c : kUtf16Cases) {
        SCOPED_TRACE(c.name);
        // A refused conversion must leave this text as it was, and a good one must replace it,
        // even with the empty result of the first row.
        std::string utf8 = "untouched";
        EXPECT_EQ(Utf16ToUtf8(c.units, c.bigEndian, utf8), c.valid);
        EXPECT_EQ(utf8, c.valid ? std::string(c.utf8) : "untouched");
    }
}

TEST(Utf16, ToUtf8IntoTheStringItReads)
{
    // The length is explicit because a bare pointer would end at the first zero byte: 2 bytes of
    // mark and 5 units make 12. The literal is split so that \xFE does not take in the digit 1.
    std::string bytes("\xFF\xFE"
                      "1\0,\0\x42\x30\r\0\n\0",
                      12);
    // The input view points into the output string, so no unit may be overwritten before it is
    // read.
    ASSERT_TRUE(Utf16ToUtf8(std::string_view(bytes).substr(2), false, bytes));
    EXPECT_EQ(bytes, "1,\xE3\x81\x82\r\n");
}

TEST(Utf16, ZeroBytesAtEvenAndOddOffsets)
{
    // Seven bytes are three whole pairs and a zero left over at offset 6, which would make the
    // even count 3.
    const Kestrane::ZeroBytes zeros = CountZeroBytes("a\0\0b\0\0\0"sv);
    EXPECT_EQ(zeros.even, 2u);  // offsets 2 and 4; the odd last byte is not counted
    EXPECT_EQ(zeros.odd, 2u);   // offsets 1 and 5
}

std::string Repeated(std::string_view unit, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += unit;
    return s;
}

// Pins the least length at 8 units, or 16 bytes. In the half-ASCII row only four of the eight odd
// offsets hold zero, and that still passes.
TEST(Utf16, LooksLikeUtf16)
{
    const struct {
        const char* name;
        // Owned, because Repeated returns a temporary that a view would outlive.
        std::string start;
        bool utf16;
    } cases[] = {
        {"empty", "", false},
        {"seven units", Repeated("1\0"sv, 7), false},
        {"eight units, little-endian", Repeated("1\0"sv, 8), true},
        {"eight units, big-endian",
         Repeated("\0"
                  "1"sv,
                  8),
         true},
        {"with a mark", "\xFF\xFE" + Repeated("1\0"sv, 8), true},
        {"NUL bytes alone", std::string(32, '\0'), false},
        {"half the units ASCII", Repeated("1\0\x42\x30"sv, 4), true},
        {"code page 932", Repeated("\x93\xFC"sv, 8), false},
        {"ASCII", Repeated("12"sv, 8), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LooksLikeUtf16(c.start), c.utf16);
    }
}

// One unit is enough here, unlike in LooksLikeUtf16. The last row puts its 100 zeros after
// kUtf16Sample bytes of ASCII, where they must not count.
TEST(Utf16, LooksLikeUnmarkedUtf16)
{
    const struct {
        const char* name;
        std::string bytes;
        bool utf16;
    } cases[] = {
        {"empty", "", false},
        {"one unit", std::string("1\0"sv), true},
        {"a table, little-endian",
         Repeated("1\0,\0"
                  "2\0\n\0"sv,
                  10),
         true},
        {"a table, big-endian",
         Repeated("\0"
                  "1\0,\0"
                  "2\0\n"sv,
                  10),
         true},
        {"NUL bytes alone", std::string(32, '\0'), false},
        {"UTF-8", "x,y\n1,2\n", false},
        {"zeros beyond the sample", std::string(Kestrane::kUtf16Sample, 'a') + Repeated("1\0"sv, 100), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LooksLikeUnmarkedUtf16(c.bytes), c.utf16);
    }
}

}  // namespace
