// The summary table and its verdict under a Japanese messages locale: this
// binary runs with LC_ALL=ja_JP.UTF-8, so the program's catalogue is in
// force for every test in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchTool.h"
#include "platform/Translations.h"
#include "summary/RunSummary.h"
#include "tests/batch/BatchRun.h"
#include "tests/batch/ParagraphCases.h"
#include "tests/summary/SummaryCases.h"
#include "tests/support/TempDir.h"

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
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0],
              "Kestrane 0.1.0: 10000 回の調整段階を 3 回、続いて 100000 回の本実行。生成器 MRG32k3a、"
              "調整段階のストリーム 0-2、本実行のストリーム 3。");
    EXPECT_EQ(lines[2], "抽出値から（95% 区間: 2.5% ～ 97.5% は等裾、hpd95 は最高密度）:");
    const std::string& header = lines[3];
    const std::string& row = lines[4];
    // The row names its column as a Japanese text names it.
    EXPECT_EQ(row.rfind("mu1（height）", 0), 0u) << row;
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
        from("rho の厳密な事後分布", 6),
        (std::vector<std::string>{
            "rho の厳密な事後分布: 中央値 1.498、95% 等裾確信区間 1.010 ～ 1.990、P(rho > 0) = 0.9000。",
            "ρ = 0 に対する ρ ≠ 0 のベイズ因子（ρ に −1 から 1 の一様事前分布）: 7.39（ln 2.00）。相関がある"
            "ことの肯定的な証拠です。",
            "片側ベイズ因子（同じ事前分布）: ρ = 0 に対する ρ > 0 は 12.2（ln 2.50）、ρ < 0 は 0.223（ln "
            "-1.50）。",
            "抽出値での確認: P(rho > 0) = 0.8750（MCSE 0.013）。抽出値の中央値は厳密な中央値から 0.5 MCSE "
            "離れています。",
            "抽出値の 95% 区間: 等裾 1.000 ～ 2.000、最高密度 0.950 ～ 1.900。",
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
    // A share without an MCSE is said in words.
    summary.rhoSign.mcseAbove = std::numeric_limits<double>::quiet_NaN();
    std::ostringstream words;
    WriteSummaryTable(words, summary);
    EXPECT_NE(words.str().find("P(rho > 0) = 0.8750（MCSE: 全抽出値が片側）。"), std::string::npos)
        << words.str();
}

class ParagraphInJapanese : public ::testing::TestWithParam<testing::ParagraphCase> {
protected:
    void SetUp() override { ASSERT_TRUE(LoadProgramCatalogue()); }
    testing::TempDir dir;
};

// --text - of each golden data set in Japanese, as a paper in Japanese
// would quote it.
TEST_P(ParagraphInJapanese, ForEachDataSet)
{
    const testing::ParagraphCase& c = GetParam();
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--text", "-", c.data, dir.File("report.txt")});
    const auto run = testing::Batch(args);
    ASSERT_EQ(run.status, kBatchDone) << run.err;
    EXPECT_EQ(run.out, std::string(c.japanese) + "\n");
}

INSTANTIATE_TEST_SUITE_P(DataSets, ParagraphInJapanese, ::testing::ValuesIn(testing::ParagraphCases()),
                         testing::ParagraphCaseName);

// The sentence on the checks where they fail, one chain and several.
TEST_F(SummaryInJapanese, ParagraphSaysWhichParametersFallShort)
{
    RunSummary one = Summary();
    one.params[3].chain.essTail = 12;
    one.params[4].chain.rhat = 1.05;
    const std::string oneText = ResultsParagraph(one);
    const std::string oneSentence =
        "100,000 個の抽出値からなるマルコフ連鎖は σ2 と ρ で収束の基準（分割 R-hat が 1.01 未満、バルクと"
        "テールの有効サンプルサイズが 400 超）に届かず、これらの数値は表示された桁までは信頼できない。";
    EXPECT_EQ(oneText.substr(oneText.size() - oneSentence.size()), oneSentence);
    RunSummary apart = testing::Chains(3);
    apart.params[0].disagreement.z = 5;
    apart.params[1].chain.essBulk = 300;
    apart.params[2].chain.rhat = 1.2;
    const std::string apartText = ResultsParagraph(apart);
    const std::string apartSentence =
        "各 100,000 個の抽出値からなる 3 本のマルコフ連鎖は μ1、μ2 と σ1 で収束の基準（R-hat が 1.01 未満、"
        "バルクとテールの有効サンプルサイズが 400 "
        "超、他と食い違う連鎖なし）に届かず、これらの数値は表示された"
        "桁までは信頼できない。";
    EXPECT_EQ(apartText.substr(apartText.size() - apartSentence.size()), apartSentence);
}

}  // namespace
}  // namespace Kestrane
