/*
 * Checks which byte strings pass as well-formed UTF-8 and how many terminal columns a text takes.
 * Both tests walk a table and name the row with SCOPED_TRACE, so a failure in one row does not
 * hide the others.
 */
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;
using Kestrane::IsUtf8;
using Kestrane::TerminalColumns;

struct Utf8Case {
    const char* name;
    // The sv suffix keeps the zero byte of the NUL row in the length. The kana row splits its
    // literal because a hex escape would take in the letter a.
    std::string_view bytes;
    bool valid;
};

// The edges of each sequence length, the overlong forms below them, the
// surrogates, the end of Unicode, sequences cut short or broken in the
// middle, and the eight-byte ASCII steps meeting a longer character.
const Utf8Case kUtf8Cases[] = {
    {"empty", ""sv, true},
    {"ASCII over several steps", "0.5\t1.25\r\n2.75,3\r\n"sv, true},
    {"NUL", "\0"sv, true},
    {"two bytes, lowest", "\xC2\x80"sv, true},
    {"two bytes, overlong C1", "\xC1\xBF"sv, false},
    {"two bytes, overlong C0 80", "\xC0\x80"sv, false},
    {"three bytes, lowest", "\xE0\xA0\x80"sv, true},
    {"three bytes, overlong", "\xE0\x9F\xBF"sv, false},
    {"below the surrogates", "\xED\x9F\xBF"sv, true},
    {"high surrogate", "\xED\xA0\x80"sv, false},
    {"low surrogate", "\xED\xBF\xBF"sv, false},
    {"above the surrogates", "\xEE\x80\x80"sv, true},
    {"four bytes, lowest", "\xF0\x90\x80\x80"sv, true},
    {"four bytes, overlong", "\xF0\x8F\xBF\xBF"sv, false},
    {"U+10FFFF", "\xF4\x8F\xBF\xBF"sv, true},
    {"above U+10FFFF", "\xF4\x90\x80\x80"sv, false},
    {"lead F5", "\xF5\x80\x80\x80"sv, false},
    {"byte FE", "\xFE"sv, false},
    {"byte FF", "\xFF"sv, false},
    {"lone continuation", "\x80"sv, false},
    {"cut short at the end", "\xE3\x81"sv, false},
    {"ASCII inside a character", "\xE3\x41\x82"sv, false},
    {"byte-order mark", "\xEF\xBB\xBF/"sv, true},
    {"kana between ASCII steps",
     "abcdefgh\xE3\x81\x82"
     "abcdefgh"sv,
     true},
    {"cut short after seven ASCII", "abcdefg\xE3\x81"sv, false},
    {"code page 932", "\x93\xFC\x97\xCD"sv, false},
};

// A lead byte with the right number of continuations is not enough: E0 9F BF gives 0x1F * 0x40 +
// 0x3F = 0x7FF, which fits in two bytes, so it must fail. In the row with seven ASCII letters the
// lead E3 is the eighth byte, so a step of eight must not pass over it.
TEST(Utf8, IsUtf8OnlyForWellFormedText)
{
    for (const Utf8Case& c : kUtf8Cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsUtf8(c.bytes), c.valid);
    }
}

TEST(Utf8, TerminalColumnsCountWideCharactersTwice)
{
    const struct {
        const char* name;
        std::string_view text;
        // Neither bytes nor characters: the accented and the mixed row both have 5 bytes and 3
        // characters, yet take 1 + 1 + 1 = 3 and 1 + 1 + 2 = 4 columns.
        std::size_t columns;
    } cases[] = {
        {"empty", "", 0},
        {"ASCII", "--data FILE", 11},
        {"accented letter", "\xC3\xA9t\xC3\xA9", 3},
        {"kana", "\xE3\x81\x82\xE3\x81\x84", 4},
        {"full-width letter", "\xEF\xBC\xA1", 2},
        {"four bytes count as wide", "\xF0\x9F\x98\x80", 2},
        {"mixed", "x \xE5\x80\xA4", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TerminalColumns(c.text), c.columns);
    }
}

}  // namespace
