// The golden data sets with the results paragraph that --text writes for
// each, in English and in Japanese: marker files, whose columns are x and
// y, a spreadsheet's CSV export whose columns are named, and four chains.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace Kestrane::testing {

// Supplies a table of expected results for value-parameterized GoogleTest suites. Each row ties a
// data file and its command-line options to the exact paragraph expected in either language.
// ParagraphCases() builds the rows afresh on each call, and a suite would take them as its
// parameters. GoogleTest can then pass each row to ParagraphCaseName() for the test's name and to
// PrintTo() for its messages. Both use only the row's name, so that one field identifies a case
// wherever it is reported.
struct ParagraphCase {
    // Becomes part of a GoogleTest test name, so it must be unique in the table, not empty, and
    // made of ASCII letters, digits or underscores.
    const char* name;
    // One element per argument: an option and its value are separate strings, as in "--chains",
    // "4". The two column names stay together in one element, joined by a comma.
    std::vector<std::string> options;  // before DATA
    // A std::string, not a pointer like the texts below, because most paths are joined at run time
    // and the row has to own the result.
    std::string data;
    // Points to a string literal, which outlives every copy of the row. Compare it as a string,
    // since two const char pointers compare by address. Negative numbers and differences use the
    // sign −, not the ASCII hyphen that R-hat has.
    const char* english;
    // Carries the same figures as the English text, so a changed result has to be edited in both.
    // Column names stand in 「」 where the correlation is reported, but bare in the difference of
    // the means.
    const char* japanese;
};

// Adjacent literals join with nothing between them, so a space at a break must sit inside the
// quotes. Small and NamedColumnsOfAnExcelExport expect equal figures and differ only in the column
// names. Correlated and FourChains read the same file, but four chains give the mean difference
// one more decimal: 123.3 [117.9, 128.7] against 123 [118, 129]. FourChains also words the
// convergence sentence differently, with R-hat in place of split R-hat and a clause on chains that
// disagree.
inline std::vector<ParagraphCase> ParagraphCases()
{
    // Making this a std::string lets + append the file names below, which two plain literals would
    // not allow. Each name brings its own leading slash. KESTRANE_EXAMPLE is used whole, as a
    // complete path. Both macros must be defined before this header is compiled.
    const std::string data = KESTRANE_TEST_DATA;
    return {
        {"Small",
         {},
         data + "/small.txt",
         "Under a bivariate normal model with flat priors, the posterior median of the correlation ρ between "
         "x "
         "and y (n = 12 pairs) was .42, 95% credible interval [−.18, .79], P(ρ > 0) = .922. With a uniform "
         "prior on ρ from −1 to 1, the Bayes factor for ρ ≠ 0 against ρ = 0 was BF10 = 1.12. The posterior "
         "median of the difference between the means, μ1 − μ2 (x − y), was 28, 95% credible interval [21, "
         "35], "
         "P(μ1 > μ2) > .999. The Markov chain of 100,000 draws passed its convergence checks: split R-hat "
         "below 1.01 and bulk and tail effective sample sizes above 400 for every parameter.",
         "2 変量正規モデルと平坦な事前分布のもとで、「x」と「y」の相関 ρ（n = 12 対）の事後中央値は .42、95% "
         "確信区間は [−.18, .79]、P(ρ > 0) = .922 であった。ρ = 0 に対する ρ ≠ 0 のベイズ因子は、ρ に −1 "
         "から 1 "
         "の一様事前分布のもとで BF10 = 1.12 であった。平均の差 μ1 − μ2（x − y）の事後中央値は 28、95% "
         "確信区間は [21, 35]、P(μ1 > μ2) > .999 であった。100,000 個の抽出値からなるマルコフ連鎖は収束の基準"
         "を満たした（すべてのパラメータで分割 R-hat が 1.01 未満、バルクとテールの有効サンプルサイズが 400 "
         "超）。"},
        {"Correlated",
         {},
         data + "/correlated.txt",
         "Under a bivariate normal model with flat priors, the posterior median of the correlation ρ between "
         "x "
         "and y (n = 30 pairs) was −.63, 95% credible interval [−.81, −.35], P(ρ > 0) < .001. With a uniform "
         "prior on ρ from −1 to 1, the Bayes factor for ρ ≠ 0 against ρ = 0 was BF10 = 316. The posterior "
         "median of the difference between the means, μ1 − μ2 (x − y), was 123, 95% credible interval [118, "
         "129], P(μ1 > μ2) > .999. The Markov chain of 100,000 draws passed its convergence checks: split "
         "R-hat below 1.01 and bulk and tail effective sample sizes above 400 for every parameter.",
         "2 変量正規モデルと平坦な事前分布のもとで、「x」と「y」の相関 ρ（n = 30 対）の事後中央値は "
         "−.63、95% "
         "確信区間は [−.81, −.35]、P(ρ > 0) < .001 であった。ρ = 0 に対する ρ ≠ 0 のベイズ因子は、ρ に −1 "
         "から 1 の一様事前分布のもとで BF10 = 316 であった。平均の差 μ1 − μ2（x − y）の事後中央値は "
         "123、95% "
         "確信区間は [118, 129]、P(μ1 > μ2) > .999 であった。100,000 個の抽出値からなるマルコフ連鎖は収束の"
         "基準を満たした（すべてのパラメータで分割 R-hat が 1.01 未満、バルクとテールの有効サンプルサイズが "
         "400 超）。"},
        {"Example",
         {},
         KESTRANE_EXAMPLE,
         "Under a bivariate normal model with flat priors, the posterior median of the correlation ρ between "
         "x "
         "and y (n = 40 pairs) was .76, 95% credible interval [.59, .87], P(ρ > 0) > .999. With a uniform "
         "prior on ρ from −1 to 1, the Bayes factor for ρ ≠ 0 against ρ = 0 was BF10 = 2.5 × 10^6. The "
         "posterior median of the difference between the means, μ1 − μ2 (x − y), was 104.5, 95% credible "
         "interval [101.8, 107.2], P(μ1 > μ2) > .999. The Markov chain of 100,000 draws passed its "
         "convergence checks: split R-hat below 1.01 and bulk and tail effective sample sizes above 400 for "
         "every parameter.",
         "2 変量正規モデルと平坦な事前分布のもとで、「x」と「y」の相関 ρ（n = 40 対）の事後中央値は .76、95% "
         "確信区間は [.59, .87]、P(ρ > 0) > .999 であった。ρ = 0 に対する ρ ≠ 0 のベイズ因子は、ρ に −1 から "
         "1 の一様事前分布のもとで BF10 = 2.5 × 10^6 であった。平均の差 μ1 − μ2（x − y）の事後中央値は "
         "104.5、"
         "95% 確信区間は [101.8, 107.2]、P(μ1 > μ2) > .999 であった。100,000 個の抽出値からなるマルコフ連鎖は"
         "収束の基準を満たした（すべてのパラメータで分割 R-hat が 1.01 未満、バルクとテールの有効サンプル"
         "サイズが 400 超）。"},
        {"NamedColumnsOfAnExcelExport",
         {"--columns", "不安得点,抑うつ得点"},
         data + "/anxiety-depression.csv",
         "Under a bivariate normal model with flat priors, the posterior median of the correlation ρ between "
         "不安得点 and 抑うつ得点 (n = 12 pairs) was .42, 95% credible interval [−.18, .79], P(ρ > 0) = "
         ".922. "
         "With a uniform prior on ρ from −1 to 1, the Bayes factor for ρ ≠ 0 against ρ = 0 was BF10 = 1.12. "
         "The posterior median of the difference between the means, μ1 − μ2 (不安得点 − 抑うつ得点), was 28, "
         "95% credible interval [21, 35], P(μ1 > μ2) > .999. The Markov chain of 100,000 draws passed its "
         "convergence checks: split R-hat below 1.01 and bulk and tail effective sample sizes above 400 for "
         "every parameter.",
         "2 変量正規モデルと平坦な事前分布のもとで、「不安得点」と「抑うつ得点」の相関 ρ（n = 12 対）の事後"
         "中央値は .42、95% 確信区間は [−.18, .79]、P(ρ > 0) = .922 であった。ρ = 0 に対する ρ ≠ 0 のベイズ"
         "因子は、ρ に −1 から 1 の一様事前分布のもとで BF10 = 1.12 であった。平均の差 μ1 − μ2（不安得点 − "
         "抑うつ得点）の事後中央値は 28、95% 確信区間は [21, 35]、P(μ1 > μ2) > .999 であった。100,000 個の"
         "抽出値からなるマルコフ連鎖は収束の基準を満たした（すべてのパラメータで分割 R-hat が 1.01 未満、"
         "バルクとテールの有効サンプルサイズが 400 超）。"},
        {"FourChains",
         {"--chains", "4"},
         data + "/correlated.txt",
         "Under a bivariate normal model with flat priors, the posterior median of the correlation ρ between "
         "x "
         "and y (n = 30 pairs) was −.63, 95% credible interval [−.81, −.35], P(ρ > 0) < .001. With a uniform "
         "prior on ρ from −1 to 1, the Bayes factor for ρ ≠ 0 against ρ = 0 was BF10 = 316. The posterior "
         "median of the difference between the means, μ1 − μ2 (x − y), was 123.3, 95% credible interval "
         "[117.9, 128.7], P(μ1 > μ2) > .999. The 4 Markov chains of 100,000 draws each passed their "
         "convergence checks: R-hat below 1.01 and bulk and tail effective sample sizes above 400 for every "
         "parameter, and no chain apart from the others.",
         "2 変量正規モデルと平坦な事前分布のもとで、「x」と「y」の相関 ρ（n = 30 対）の事後中央値は "
         "−.63、95% "
         "確信区間は [−.81, −.35]、P(ρ > 0) < .001 であった。ρ = 0 に対する ρ ≠ 0 のベイズ因子は、ρ に −1 "
         "から 1 の一様事前分布のもとで BF10 = 316 であった。平均の差 μ1 − μ2（x − y）の事後中央値は 123.3、"
         "95% 確信区間は [117.9, 128.7]、P(μ1 > μ2) > .999 であった。各 100,000 個の抽出値からなる 4 本の"
         "マルコフ連鎖は収束の基準を満たした（すべてのパラメータで R-hat が 1.01 未満、バルクとテールの有効"
         "サンプルサイズが 400 超、他と食い違う連鎖なし）。"},
    };
}

// Has the signature GoogleTest expects of a name generator, the optional last argument of
// INSTANTIATE_TEST_SUITE_P. Without one, tests are numbered by their position, so a filter could
// not pick out FourChains by name.
inline std::string ParagraphCaseName(const ::testing::TestParamInfo<ParagraphCase>& shape)
{
    return shape.param.name;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ParagraphCase. Without it, a failure message would show the raw bytes of the struct.
inline void PrintTo(const ParagraphCase& c, std::ostream* os)
{
    *os << c.name;
}

}  // namespace Kestrane::testing
