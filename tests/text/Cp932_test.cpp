#include "text/Cp932.h"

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
    const char* const invalid[] = {"\x81", "ab\x81", "\x81\x20", "\x81\xFD", "1 \xE0", "\xFF\x81"};
    for (const char* bytes : invalid) {
        SCOPED_TRACE(::testing::PrintToString(std::string(bytes)));
        EXPECT_EQ(Cp932ToUtf8(bytes), std::nullopt);
    }
}

struct WindowsByteCase {
    const char* name;
    std::string cp932;
    const char* utf8;
};

// Single bytes outside iconv's table that Windows decodes to characters of
// their own. 0x80 and 0xA0 are also trail bytes: after a lead byte they
// belong to its pair (0x8180 is the division sign).
const WindowsByteCase kWindowsBytes[] = {
    {"0x80", "\x80", "\u0080"},
    {"0xA0", "\xA0", "\uF8F0"},
    {"0xFD", "\xFD", "\uF8F1"},
    {"0xFE", "\xFE", "\uF8F2"},
    {"0xFF", "\xFF", "\uF8F3"},
    {"among text", "1 2 \x83\x66\xFD\xA0x\x80", "1 2 \u30C7\uF8F1\uF8F0x\u0080"},
    {"0x80 as a trail byte", "\x81\x80\x80", "\u00F7\u0080"},
    {"0xA0 as a trail byte", "\x88\xA0", "\u5516"},
};

TEST(Cp932, WindowsOnlySingleBytesDecode)
{
    for (const WindowsByteCase& c : kWindowsBytes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Cp932ToUtf8(c.cp932), std::optional<std::string>(c.utf8));
    }
}

// Text fed in pieces cut at every position, a pair split between two
// pieces included, is judged as the whole would be.
TEST(Cp932, CheckerAgreesWithTheDecoderWhereverTheTextIsCut)
{
    const std::string texts[] = {"\x83\x66\x81\x5B\x83\x5E 1\x81\x40"
                                 "2",
                                 "ab\x81",
                                 "\x81\x20x",
                                 "\xFD\xA0\x88\xA0",
                                 "x\x85\x40y",
                                 ""};
    for (const std::string& text : texts) {
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            SCOPED_TRACE(::testing::PrintToString(text) + " cut at " + std::to_string(cut));
            Kestrane::Cp932Checker checker;
            checker.Feed(std::string_view(text).substr(0, cut));
            checker.Feed(std::string_view(text).substr(cut));
            EXPECT_EQ(checker.Valid(), Cp932ToUtf8(text).has_value());
        }
    }
}

}  // namespace
