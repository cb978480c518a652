// The summary table and its verdict under a Japanese messages locale: this
// binary runs with LC_ALL=ja_JP.UTF-8, so the program's catalogue is in
// force for every test in it.
#include <gtest/gtest.h>

#include <algorithm>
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

// Several chains: their tuning blocks, the answers about rho and mu1 - mu2
// and the chain that disagrees, all in Japanese and within a terminal.
TEST_F(SummaryInJapanese, ChainsAndAnswersInJapanese)
{
    RunSummary summary = testing::Chains(64);
    summary.params[2].disagreement = {62, -12345.67, 1.00123};
    std::ostringstream out;
    WriteSummaryTable(out, summary);
    const std::vector<std::string> lines = Lines(out.str());
    const auto from = [&lines](const std::string& first, std::size_t count) {
        const auto at = std::find_if(lines.begin(), lines.end(),
                                     [&first](const std::string& line) { return line.rfind(first, 0) == 0; });
        EXPECT_GE(lines.end() - at, static_cast<std::ptrdiff_t>(count)) << first;
        return std::vector<std::string>(at, at + std::min<std::ptrdiff_t>(lines.end() - at, count));
    };
    EXPECT_EQ(from("各連鎖の本実行の採択率:", 3),
              (std::vector<std::string>{
                  "各連鎖の本実行の採択率:", "連鎖  段階数    mu1    mu2  sigma1  sigma2    rho",
                  "1          3  0.450  0.450   0.450   0.450  0.450"}));
    EXPECT_EQ(
        from("P(rho > 0)", 6),
        (std::vector<std::string>{
            "P(rho > 0) = 0.8750（MCSE 0.013）、P(rho < 0) = 0.1250（MCSE 0.013）。",
            "rho の厳密な事後分布: 平均 1.450、中央値 1.498、95% 区間 1.010 ～ 1.990、P(rho > 0) = 0.9000。",
            "標本の rho の中央値は、厳密な中央値から 0.5 MCSE 離れています。",
            "rho = 0 に対する rho != 0 のベイズ因子: 7.39（対数 2.00）。相関があることの肯定的な証拠です。",
            "rho = 0 に対する片側ベイズ因子: rho > 0 は 12.2（対数 2.50）、rho < 0 は 0.223（対数 -1.50）。"
            "rho の事前分布: 一様分布。",
            "P(mu1 > mu2) = 0.2500（MCSE 0.02）、P(mu1 < mu2) = 0.7500（MCSE 0.02）。",
        }));
    EXPECT_EQ(
        Lines(Verdict(summary)),
        (std::vector<std::string>{
            "判定: どのパラメータも R-hat が 1.01 未満、バルク ESS とテール ESS が 400 を超えていますが、"
            "他と食い違う連鎖があります。",
            "次の連鎖は他の連鎖と食い違っています:",
            "  sigma1: 連鎖 63、平均が他の連鎖から -12345.7 SE、除くと R-hat 1.001",
            "全連鎖をまとめた数値を信用する前に、その連鎖のトレースを確かめてください。",
        }));
    // The first line wraps as the one-chain verdict's does; the others fit.
    const std::vector<std::string> verdict = Lines(Verdict(summary));
    for (std::size_t i = 1; i < verdict.size(); ++i)
        EXPECT_LT(Columns(verdict[i]), 80u) << verdict[i];
}

}  // namespace
}  // namespace Kestrane
