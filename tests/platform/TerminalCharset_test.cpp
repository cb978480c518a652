#include "platform/TerminalCharset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace Kestrane {
namespace {

// "日本" in EUC-JP.
const std::string kNihonEuc = "\xC6\xFC\xCB\xDC";

TEST(FromUtf8, ConvertsPassesForeignBytesAndMarksWhatTheSetLacks)
{
    EXPECT_EQ(FromUtf8("日本 ok", "EUC-JP"), kNihonEuc + " ok");
    // A file name already in EUC-JP is not UTF-8: its bytes pass.
    EXPECT_EQ(FromUtf8("\"" + kNihonEuc + "\" 日本", "EUC-JP"), "\"" + kNihonEuc + "\" " + kNihonEuc);
    EXPECT_EQ(FromUtf8("한 日本", "EUC-JP"), "\\xed\\x95\\x9c " + kNihonEuc);
    EXPECT_EQ(FromUtf8("cut \xE6\x97", "EUC-JP"), "cut \\xe6\\x97");
    EXPECT_EQ(FromUtf8("", "EUC-JP"), "");
    EXPECT_EQ(FromUtf8("日本", "NO-SUCH-SET"), "日本");
    EXPECT_TRUE(Representable("日本、（）「」", "EUC-JP"));
    EXPECT_FALSE(Representable("日本", "ISO-8859-1"));
    EXPECT_TRUE(Representable("plain", "ISO-8859-1"));
}

// What a terminal's set cannot show is written as the escapes of its bytes:
// a character the set lacks, and bytes that are no text of it, such as a
// file name in code page 932, whose pairs stay together.
TEST(FromUtf8, EscapesWhatTheSetCannotShow)
{
    // "データ" in code page 932: a trail byte of each pair is ASCII.
    const std::string dataCp932 = "\x83\x66\x81\x5B\x83\x5E";
    const std::string dataEscaped = "\\x83\\x66\\x81\\x5b\\x83\\x5e";
    const struct {
        const char* name;
        std::string text;
        const char* charset;
        std::string shown;
    } cases[] = {
        {"emoji in EUC-JP", "\"\xF0\x9F\x98\x80.csv\"", "EUC-JP", "\"\\xf0\\x9f\\x98\\x80.csv\""},
        {"emoji beside Japanese in EUC-JP", "日本\xF0\x9F\x98\x80", "EUC-JP",
         kNihonEuc + "\\xf0\\x9f\\x98\\x80"},
        {"code page 932 name in EUC-JP", "\"" + dataCp932 + ".csv\"", "EUC-JP",
         "\"" + dataEscaped + ".csv\""},
        {"code page 932 name in UTF-8", "\"" + dataCp932 + ".csv\"", "", "\"" + dataEscaped + ".csv\""},
        {"EUC-JP name in EUC-JP", "\"" + kNihonEuc + "\"", "EUC-JP", "\"" + kNihonEuc + "\""},
        {"UTF-8 in UTF-8", "日本 \xF0\x9F\x98\x80", "", "日本 \xF0\x9F\x98\x80"},
        {"a stray byte in UTF-8",
         "a\xFF"
         "b",
         "", "a\\xffb"},
        {"ASCII", "plain [text]", "", "plain [text]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FromUtf8(c.text, c.charset), c.shown);
    }
}

TEST(CharsetStreamBuf, ConvertsLineByLine)
{
    std::ostringstream target;
    {
        CharsetStreamBuf buf(target, "EUC-JP");
        std::ostream out(&buf);
        out << "日";
        EXPECT_EQ(target.str(), "");  // a character may come in pieces
        out << "本\n"
            << "end";
        EXPECT_EQ(target.str(), kNihonEuc + "\n");
        out.flush();
        EXPECT_EQ(target.str(), kNihonEuc + "\nend");
    }
}

// Runs with LOCPATH naming the Japanese locales the tests compile.
TEST(TerminalCharset, OfTheLocaleThatGovernsCharacters)
{
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> environment;
        std::string charset;
    } cases[] = {
        {"nothing set", {}, ""},
        {"UTF-8", {{"LANG", "ja_JP.UTF-8"}}, ""},
        {"EUC-JP", {{"LANG", "ja_JP.EUC-JP"}}, "EUC-JP"},
        {"LC_CTYPE over LANG", {{"LC_CTYPE", "C"}, {"LANG", "ja_JP.EUC-JP"}}, ""},
        {"LC_ALL over LC_CTYPE", {{"LC_ALL", "ja_JP.EUC-JP"}, {"LC_CTYPE", "ja_JP.UTF-8"}}, "EUC-JP"},
        {"messages alone do not decide", {{"LC_MESSAGES", "ja_JP.EUC-JP"}}, ""},
        // No system has this territory, whichever locales it has generated.
        {"not generated: by its name", {{"LANG", "xx_YY.eucJP@nothing"}}, "eucJP"},
        {"not generated, no set named", {{"LANG", "xx_YY"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANG"})
            ::unsetenv(variable);
        for (const auto& [variable, value] : c.environment)
            ::setenv(variable, value, 1);
        EXPECT_EQ(TerminalCharset(), c.charset);
    }
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANG"})
        ::unsetenv(variable);
}

}  // namespace
}  // namespace Kestrane
