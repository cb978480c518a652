#include "report/Cp932.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Kestrane::Cp932ToUtf8;
using Kestrane::Utf8ToCp932;

struct RoundTripCase {
    const char* name;
    const char* utf8;
    const char* cp932;
};

// Characters where code page 932 differs from strict Shift-JIS (the wave
// dash, circled digits, the backslash and tilde in the ASCII range), plus
// half-width kana and plain Japanese text.
const RoundTripCase kRoundTrips[] = {
    {"ascii", "Data file...C:\\x~y", "Data file...C:\\x~y"},
    {"fullwidth tilde", "\uFF5E", "\x81\x60"},
    {"circled one", "\u2460", "\x87\x40"},
    {"kanji", "入力データファイル名 ?",
     "\x93\xFC\x97\xCD\x83\x66\x81\x5B\x83\x5E\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC ?"},
    {"ideographic space", "1\u30002",
     "1\x81\x40"
     "2"},
    {"half-width kana", "\uFF71", "\xB1"},
    {"fullwidth hyphen-minus", "\uFF0D", "\x81\x7C"},
    {"empty", "", ""},
};

TEST(Cp932, RoundTrips)
{
    for (const RoundTripCase& c : kRoundTrips) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932);
        EXPECT_EQ(Cp932ToUtf8(c.cp932), std::optional<std::string>(c.utf8));
    }
}

TEST(Cp932, UnencodableBecomesQuestionMark)
{
    EXPECT_EQ(Utf8ToCp932("a\u00E9b"), "a?b");
    EXPECT_EQ(Utf8ToCp932("\U0001F600\u30C7"), "?\x83\x66");
    // Bytes that are not UTF-8 at all: each broken piece is one "?".
    EXPECT_EQ(Utf8ToCp932("x\xFFy"), "x?y");
    EXPECT_EQ(Utf8ToCp932("\xE3\x83"
                          "a"),
              "?a");
}

// U+2212 would become 0x817C, which reads back as U+FF0D: written as the
// hyphen-minus it stays a minus sign a number parser understands.
TEST(Cp932, MinusSignBecomesHyphenMinus)
{
    EXPECT_EQ(Utf8ToCp932("\u22121,5"), "-1,5");
    EXPECT_EQ(Utf8ToCp932("データ \u22122"), "\x83\x66\x81\x5B\x83\x5E -2");
}

TEST(Cp932, InvalidBytesAreNotText)
{
    const char* const invalid[] = {"\x81", "ab\x81", "\xA0", "\x80", "\x81\x20", "\xFD"};
    for (const char* bytes : invalid) {
        SCOPED_TRACE(::testing::PrintToString(std::string(bytes)));
        EXPECT_EQ(Cp932ToUtf8(bytes), std::nullopt);
    }
}

}  // namespace
