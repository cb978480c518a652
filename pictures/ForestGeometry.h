// The forest plots of a run over many groups: one line per group with its
// median as a square on its 95% interval and its number of pairs, the
// pooled estimates as diamonds below a rule, a round axis under them and
// each line's figures as text at the right. The picture keeps the width
// asked for where everything fits and grows where a name, a figure or the
// intervals need more room; its height follows the number of lines, so that
// no name is ever cut off and no text covers another. Only a picture that
// would pass the largest a bitmap holds has its text made smaller. A pure function of
// the lines, the picture size and a text measure.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cmmn/NumberFormat.h"
#include "pictures/ChartGeometry.h"

namespace Kestrane {

inline constexpr char kForestWordsContext[] = "Kestrane::Forest";

// The largest picture a bitmap holds, as for every picture of --plots: its
// text shrinks, to a pixel at the least, until the picture fits.
inline constexpr int kForestMostSide = 32767;
inline constexpr long long kForestMostPixels = 1LL << 26;

// The forest plots' words, as forms with numbered places: English as
// given here, or the user's language through the front end's catalogue.
struct ForestWords {
    std::string rhoTitle;         // forest.*
    std::string differenceTitle;  // forest-difference.*
    std::string group;            // the names' column
    std::string pairs;            // the column of n
    std::string figures;          // the column of the figures: median [lower, upper]
    std::string interval;         // one line's figures: %1 [%2, %3]
    std::string common;           // the pooled lines' names
    std::string random;

    static ForestWords English();
    template <class Translate>
    static ForestWords Translated(Translate translate)
    {
        ForestWords w = English();
        for (std::string* form : {&w.rhoTitle, &w.differenceTitle, &w.group, &w.pairs, &w.figures,
                                  &w.interval, &w.common, &w.random})
            *form = translate(form->c_str());
        return w;
    }
};

struct ForestLine {
    std::string name;
    long long n = 0;  // pairs; none shown for a pooled line
    double median = 0, lower = 0, upper = 0;
    bool pooled = false;  // a diamond below the rule
};

struct ForestPicture {
    Chart chart;
    int width = 0, height = 0;
    BoxF plot;  // where the intervals are drawn, above the axis
    AxisTicks ticks;
    int pixels = 0;  // the texts' em size
    std::string title;
    // Each line's centre, in the order given; the rule's height, 0 where no
    // line is pooled.
    std::vector<double> centres;
    double rule = 0;
};

// Lines in the order given, each pooled line after every group's. `limits`
// bounds the axis (rho's [-1, 1]); decimals for the figures at the right.
ForestPicture LayoutForestPicture(int pw, int ph, const std::string& title, const std::string& xTitle,
                                  const std::vector<ForestLine>& lines, int decimals,
                                  const std::optional<std::array<double, 2>>& limits,
                                  const TextMeasure& measure,
                                  const cmmn::NumberLocale& loc = cmmn::UserNumberLocale(),
                                  const ForestWords& words = ForestWords::English());

// The decimals that show the narrowest interval's width to two significant
// digits, at least `least`, at most 6.
int ForestDecimals(const std::vector<ForestLine>& lines, int least);

// The group lines sorted by their medians, ties in the order given; the
// pooled lines stay after them.
std::vector<ForestLine> ByEstimate(std::vector<ForestLine> lines);

}  // namespace Kestrane
