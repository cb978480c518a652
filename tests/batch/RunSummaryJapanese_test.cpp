// The summary table and its verdict under a Japanese messages locale: this
// binary runs with LC_ALL=ja_JP.UTF-8, so the program's catalogue is in
// force for every test in it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "batch/RunSummary.h"
#include "platform/Translations.h"
#include "tests/batch/SummaryCases.h"

namespace Kestrane {
namespace {

using testing::Summary;

// Terminal columns of UTF-8 text whose non-ASCII characters are all
// Japanese: two for each of those, one for every other.
std::size_t Columns(const std::string& utf8)
{
    std::size_t columns = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80)
            ++columns;
        else if (byte >= 0xC0)
            columns += 2;
    }
    return columns;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class SummaryInJapanese : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadProgramCatalogue()); }
};

TEST_F(SummaryInJapanese, TableHeaderAndColumnsLineUpOnATerminal)
{
    std::ostringstream out;
    WriteSummaryTable(out, Summary());
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0],
              "Kestrane 0.1.0: 10000 回の調整段階を 3 回、続いて 100000 回の本実行。生成器 MRG32k3a、"
              "調整段階のストリーム 0-2、本実行のストリーム 3。");
    const std::string& header = lines[2];
    const std::string& row = lines[3];
    EXPECT_EQ(Columns(header), Columns(row));
    // The mean of 1.5 ends under the end of its heading, two columns wide
    // per character.
    const std::size_t heading = header.find("平均");
    ASSERT_NE(heading, std::string::npos) << header;
    EXPECT_EQ(Columns(header.substr(0, heading)) + 4, Columns(row.substr(0, row.find("1.500") + 5)));
}

TEST_F(SummaryInJapanese, VerdictLinesInJapaneseFitATerminal)
{
    RunSummary summary = Summary();
    summary.params[0].chain.rhat = 1.05;
    summary.params[3].chain.essTail = 12.4;
    const std::vector<std::string> lines = Lines(Verdict(summary));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "判定: 次のパラメータは R-hat 1.01 未満、バルク・テール ESS 400 超に届きません:",
                         "  mu1: R-hat 1.050",
                         "  sigma2: テール ESS 12",
                         "それらの数値を表示された桁まで信用しないでください。",
                     }));
    for (const std::string& line : lines)
        EXPECT_LT(Columns(line), 80u) << line;
    EXPECT_EQ(
        Lines(Verdict(Summary())),
        std::vector<std::string>{"判定: どのパラメータも R-hat が 1.01 未満、バルク ESS とテール ESS が 400 "
                                 "を超えています。この連鎖はこれらの数値に十分な長さです。"});
}

TEST_F(SummaryInJapanese, RowsLeftOutInJapanese)
{
    RunSummary summary = Summary();
    summary.settings.rowsLeftOut = 2;
    summary.settings.leftOutLines = {4, 9};
    std::ostringstream out;
    WriteSummaryTable(out, summary);
    EXPECT_EQ(Lines(out.str()).at(1), "x か y が欠けていて除いた行: 2 行。除いた行: 4、9。");
}

}  // namespace
}  // namespace Kestrane
