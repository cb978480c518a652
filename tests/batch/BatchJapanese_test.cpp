// The batch tool's own messages and --help under a Japanese messages locale,
// and English where the messages locale is not Japanese, through the
// installed program as a user runs it; and nothing of Qt's own on its
// standard error.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <iconv.h>
#include <sys/wait.h>

#include "tests/support/TempDir.h"

namespace Kestrane {
namespace {

using testing::TempDir;

struct LanguageCase {
    const char* name;
    const char* environment;  // for env(1), after -u of the locale variables
    // DATA stands for a table with one column of numbers, SURVEY for one
    // with three beside its row numbers, GOOD for the example, NOWHERE for
    // a report in a folder that does not exist.
    const char* arguments;
    std::string expectedStart;  // of everything the tool writes, stdout before stderr
};

void PrintTo(const LanguageCase& c, std::ostream* os)
{
    *os << c.name;
}

const LanguageCase kCases[] = {
    {"HelpInJapanese", "LANG=ja_JP.UTF-8", "--help", "使い方: kestrane-batch [--format F]"},
    {"UsageProblemInJapanese", "LC_ALL=ja_JP.UTF-8", "--bogus a b",
     "kestrane-batch: 不明なオプション --bogus\n使い方: kestrane-batch"},
    {"RefusalInJapanese", "LC_MESSAGES=ja_JP.UTF-8", "DATA REPORT", "データファイル \""},
    {"ReportFailureInJapanese", "LANG=ja_JP.UTF-8", "GOOD NOWHERE", "結果ファイル "},
    {"AmbiguousColumnsInJapanese", "LANG=ja_JP.UTF-8", "SURVEY REPORT", "kestrane-batch: データファイル \""},
    {"EnglishWhereLcMessagesIsNotJapanese", "LC_MESSAGES=C LANG=ja_JP.UTF-8", "--bogus a b",
     "kestrane-batch: unknown option --bogus\nusage: kestrane-batch"},
    {"EnglishWithoutLocale", "", "--help", "usage: kestrane-batch [--format F]"},
};

// Everything the installed tool writes, standard output before standard
// error, for a command line of env(1) after the locale variables are unset.
std::string ToolOutput(const std::string& environment, const std::string& arguments)
{
    const std::string command = "env -u LC_ALL -u LC_MESSAGES -u LANG -u LC_CTYPE " + environment + " '" +
                                KESTRANE_BATCH_EXE + "' " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return "(popen failed)";
    std::string output;
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, got);
    ::pclose(pipe);
    return output;
}

class BatchLanguage : public ::testing::TestWithParam<LanguageCase> {
protected:
    TempDir dir;
};

TEST_P(BatchLanguage, SpeaksTheMessagesLocale)
{
    const LanguageCase& c = GetParam();
    std::string arguments = c.arguments;
    const std::string data = dir.Write("one-column.csv", "name,x\na,1\nb,2\nc,3\n");
    const std::string survey =
        dir.Write("survey.csv", "ID,身長,体重,年齢\n1,157.8,48.9,31\n2,189.1,94.3,45\n3,160.0,54.2,22\n");
    if (const auto at = arguments.find("SURVEY"); at != std::string::npos)
        arguments.replace(at, 6, "'" + survey + "'");
    if (const auto at = arguments.find("DATA"); at != std::string::npos)
        arguments.replace(at, 4, "'" + data + "'");
    if (const auto at = arguments.find("REPORT"); at != std::string::npos)
        arguments.replace(at, 6, "'" + dir.File("report.txt") + "'");
    if (const auto at = arguments.find("GOOD"); at != std::string::npos)
        arguments.replace(at, 4, std::string("'") + KESTRANE_EXAMPLE + "'");
    if (const auto at = arguments.find("NOWHERE"); at != std::string::npos)
        arguments.replace(at, 7, "'" + dir.File("missing/report.txt") + "'");
    const std::string output = ToolOutput(c.environment, arguments);
    EXPECT_EQ(output.substr(0, c.expectedStart.size()), c.expectedStart) << output;
}

INSTANTIATE_TEST_SUITE_P(Locales, BatchLanguage, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LanguageCase>& row) { return row.param.name; });

// The system's reason inside a message in the messages locale too, where
// the C library has that locale (the tests compile it into the build).
TEST(BatchSystemErrors, InTheMessagesLocale)
{
    TempDir dir;
    const std::string arguments =
        std::string("'") + KESTRANE_EXAMPLE + "' '" + dir.File("missing/report.txt") + "'";
    const std::string locales = std::string("LOCPATH='") + KESTRANE_TEST_LOCALES + "' ";
    EXPECT_NE(ToolOutput(locales + "LANG=ja_JP.UTF-8", arguments)
                  .find("を作成できません: そのようなファイルやディレクトリはありません"),
              std::string::npos);
    EXPECT_NE(ToolOutput(locales + "LC_MESSAGES=ja_JP.EUC-JP LC_CTYPE=C", arguments)
                  .find("を作成できません: そのようなファイルやディレクトリはありません"),
              std::string::npos);
    EXPECT_NE(ToolOutput(locales + "LANG=C", arguments).find(": No such file or directory"),
              std::string::npos);
}

// `utf8` in EUC-JP, as the C library's converter gives it.
std::string EucJp(const std::string& utf8)
{
    const iconv_t cd = ::iconv_open("EUC-JP", "UTF-8");
    std::string in = utf8, out(2 * utf8.size(), '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t left = in.size(), room = out.size();
    ::iconv(cd, &from, &left, &to, &room);
    ::iconv_close(cd);
    out.resize(out.size() - room);
    return out;
}

// Under a Japanese locale whose character set is EUC-JP the messages come
// in EUC-JP, a file name given in EUC-JP keeps its bytes, and the CSV on
// standard output stays UTF-8, as every CSV the tool writes.
TEST(BatchCharset, MessagesInTheLocalesCharacterSet)
{
    TempDir dir;
    const std::string euc = std::string("LOCPATH='") + KESTRANE_TEST_LOCALES + "' LC_ALL=ja_JP.EUC-JP";
    EXPECT_EQ(
        ToolOutput(euc, "--bogus a b").rfind(EucJp("kestrane-batch: 不明なオプション --bogus\n使い方: "), 0),
        0u);

    const std::string eucName = dir.File(EucJp("データ.csv"));
    dir.Write(EucJp("データ.csv"), "name,x\na,1\nb,2\nc,3\n");
    EXPECT_EQ(ToolOutput(euc, "'" + eucName + "' '" + dir.File("r.txt") + "'")
                  .rfind(EucJp("データファイル \"") + eucName + "\"", 0),
              0u);

    // What EUC-JP cannot show, a name in code page 932 or an emoji, is
    // escaped; "データ" in code page 932 keeps each pair together.
    dir.Write("\x83\x66\x81\x5B\x83\x5E.csv", "name,x\na,1\nb,2\nc,3\n");
    const std::string cp932Name = dir.File("\x83\x66\x81\x5B\x83\x5E.csv");
    EXPECT_NE(ToolOutput(euc, "'" + cp932Name + "' '" + dir.File("r.txt") + "'")
                  .find("\"" + dir.File("\\x83\\x66\\x81\\x5b\\x83\\x5e.csv") + "\""),
              std::string::npos);
    const std::string emojiName = dir.Write("\xF0\x9F\x98\x80.csv", "name,x\na,1\nb,2\nc,3\n");
    EXPECT_NE(ToolOutput(euc, "'" + emojiName + "' '" + dir.File("r.txt") + "'")
                  .find("\"" + dir.File("\\xf0\\x9f\\x98\\x80.csv") + "\""),
              std::string::npos);

    const std::string utf8Name = dir.Write("身長.csv", "x,y\n1,2\n2,3.5\n3,3\n4,6\n5,5.5\n");
    const std::string csv = ToolOutput(euc, "--summary - '" + utf8Name + "' '" + dir.File("s.txt") + "'");
    EXPECT_NE(csv.find(",MRG32k3a,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("," + utf8Name + ",0,[],"), std::string::npos) << csv;
    EXPECT_NE(csv.find(dir.File("s.txt") + " was saved."), std::string::npos) << csv;
}

// Run as root under cron or ssh, without a runtime folder and without a
// display, --plots says what it saved and nothing of Qt's own.
TEST(BatchPlots, PrintNothingOfQtsOwnWithoutARuntimeFolder)
{
    TempDir dir;
    const std::string report = dir.File("r.txt");
    const std::string output =
        ToolOutput("-u XDG_RUNTIME_DIR -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY TMPDIR='" +
                       dir.Path().string() + "'",
                   "--plots '" + dir.File("plots") + "' '" + KESTRANE_EXAMPLE + "' '" + report + "'");
    EXPECT_EQ(output, report + " was saved.\n");
}

// The titles of the pictures we draw beside the density windows' are in
// the messages locale too; the density pictures' own texts never change.
TEST(BatchPictureWords, InTheMessagesLocale)
{
    for (const char* language : {"LANG=ja_JP.UTF-8", "LANG=C"}) {
        SCOPED_TRACE(language);
        TempDir dir;
        const std::string arguments = "--plots '" + dir.File("p") + "' --size 400x300 '" + KESTRANE_EXAMPLE +
                                      "' '" + dir.File("r.txt") + "'";
        ToolOutput(language, arguments);
        const std::string trace = testing::ReadBytes(dir.File("p/mu1-trace.svg"));
        const bool japanese = std::string(language) == "LANG=ja_JP.UTF-8";
        EXPECT_EQ(trace.find(">反復<") != std::string::npos, japanese);
        EXPECT_EQ(trace.find(">iteration<") != std::string::npos, !japanese);
        EXPECT_EQ(testing::ReadBytes(dir.File("p/pairs.svg")).find("のうち") != std::string::npos, japanese);
        EXPECT_NE(testing::ReadBytes(dir.File("p/mu1.svg")).find("Mod(mu1)"), std::string::npos);
        // The legend of the rho picture's two curves, each one text element
        // whatever scripts it mixes.
        const std::string rho = testing::ReadBytes(dir.File("p/rho.svg"));
        EXPECT_EQ(rho.find(">厳密な事後分布<") != std::string::npos, japanese);
        EXPECT_EQ(rho.find(">抽出値（カーネル）<") != std::string::npos, japanese);
        EXPECT_EQ(rho.find(">exact posterior<") != std::string::npos, !japanese);
        EXPECT_NE(rho.find("Mod(rho)"), std::string::npos);
    }
}

// The reader's refusals and notices of a marker file, whole, in Japanese:
// the values from the file stay as they are, control bytes escaped.
TEST(BatchJapanese, MarkerFileMessages)
{
    TempDir dir;
    const struct {
        const char* name;
        std::string data;
        std::string expected;  // after "データファイル "PATH""
    } cases[] = {
        {"decimal commas", "/\r\n157,8\t48,9\r\n189,1\t94,3\r\n160,2\t54,2\r\n/\r\n",
         "\": どのデータ行も、2 行目の \"157,8\" と \"48,9\" のように小数点にコンマを使った 2 "
         "つの数値に見えますが、"
         "現在のロケール（ja_JP）の小数点はピリオドなので、コンマがフィールドを区切り、2 行目は x = 157、y = "
         "8 "
         "と読まれます。コンマが小数点であれば、小数点がコンマのロケールで実行してください（たとえば LC_ALL "
         "を設定せずに LC_NUMERIC=de_DE.UTF-8）。\n"},
        {"full-width digits", "/\r\n1 2\r\n\x82\x50\x82\x55\x82\x54.\x82\x51 5\r\n4 9\r\n/\r\n",
         "\" の 3 行目: \"１６５.２\" は数値ではありません。全角文字が含まれています。数値は \"165.2\" "
         "のように半角で入力してください。\n"},
        {"too large", "/\r\n1 2\r\n1e309 5\r\n4 9\r\n/\r\n",
         "\" の 3 行目: \"1e309\" は大きすぎて保持できない数値です（約 1.8e308 を超えています）。約 1e154 "
         "を超える値は分析できません。変数を 10 のべきで割り、結果をその単位で読んでください。\n"},
        {"control bytes", "/\r\n1 2\r\n\x1b[2J 5\r\n4 9\r\n/\r\n",
         "\" の 3 行目: \"\\x1b[2J\" は数値ではありません。\n"},
        {"UTF-16",
         std::string("/\0\r\0\n\0"
                     "1\0 \0"
                     "2\0\r\0\n\0/\0\r\0\n\0",
                     22),
         "\": ファイルは UTF-16 のテキストで（最初の行のバイトが 1 つおきに 0 "
         "です）、Shift-JIS（コードページ "
         "932）のテキストではありません。ファイルを Shift-JIS（コードページ "
         "932）のテキストとして保存してください。\n"},
        {"table without markers", "x\ty\r\n1\t2\r\n3\t5\r\n",
         "\": 開始マーカーが見つかりません。データは最初の文字が \"/\" "
         "の行の後に置いてください。このファイルの行は"
         "表のように見えます。表として読むには、名前の末尾を .csv か .tsv に変えるか、開くダイアログで "
         "\"CSV File\" を選ぶか、kestrane-batch を --format table を付けて実行してください。\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = dir.Write("data.txt", c.data);
        const std::string report = dir.File("report.txt");
        const std::string output = ToolOutput("LANG=ja_JP.UTF-8", "'" + data + "' '" + report + "'");
        const std::string expected = "データファイル \"" + data + c.expected;
        EXPECT_EQ(output.substr(0, expected.size()), expected) << output;
    }
}

}  // namespace
}  // namespace Kestrane
