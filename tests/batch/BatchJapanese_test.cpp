// The batch tool's own messages and --help under a Japanese messages locale,
// and English where the messages locale is not Japanese, through the
// installed program as a user runs it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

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
    {"HelpInJapanese", "LANG=ja_JP.UTF-8", "--help", "使い方: kestrane-batch [--density LIST]"},
    {"UsageProblemInJapanese", "LC_ALL=ja_JP.UTF-8", "--bogus a b",
     "kestrane-batch: 不明なオプション --bogus\n\n使い方: kestrane-batch"},
    {"RefusalInJapanese", "LC_MESSAGES=ja_JP.UTF-8", "DATA REPORT", "データファイル \""},
    {"ReportFailureInJapanese", "LANG=ja_JP.UTF-8", "GOOD NOWHERE", "結果ファイル "},
    {"AmbiguousColumnsInJapanese", "LANG=ja_JP.UTF-8", "SURVEY REPORT", "kestrane-batch: データファイル \""},
    {"EnglishWhereLcMessagesIsNotJapanese", "LC_MESSAGES=C LANG=ja_JP.UTF-8", "--bogus a b",
     "kestrane-batch: unknown option --bogus\n\nusage: kestrane-batch"},
    {"EnglishWithoutLocale", "", "--help", "usage: kestrane-batch [--density LIST]"},
};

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
    const std::string command = std::string("env -u LC_ALL -u LC_MESSAGES -u LANG ") + c.environment + " '" +
                                KESTRANE_BATCH_EXE + "' " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, got);
    ::pclose(pipe);
    EXPECT_EQ(output.substr(0, c.expectedStart.size()), c.expectedStart) << output;
}

INSTANTIATE_TEST_SUITE_P(Locales, BatchLanguage, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LanguageCase>& row) { return row.param.name; });

}  // namespace
}  // namespace Kestrane
